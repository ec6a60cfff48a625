# The three controls of the dialog, each a test program of its own.
acessos_add_test(tst_TAdvComboBox tst_TAdvComboBox.cpp LIBS platform_vcl)
acessos_add_test(tst_TAdvGlassButton tst_TAdvGlassButton.cpp LIBS platform_vcl)
acessos_add_test(tst_TLMDSimpleLabel tst_TLMDSimpleLabel.cpp LIBS platform_vcl)
