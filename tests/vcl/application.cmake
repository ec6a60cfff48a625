# The application object, the form, the boxes and the failure reports.
acessos_add_test(tst_reports tst_reports.cpp LIBS platform_vcl)
acessos_add_test(tst_application tst_application.cpp LIBS platform_vcl)

# A small program with the real start-up and end, run by tst_lifecycle.
qt_add_executable(acessos_probe probe.cpp)
target_link_libraries(acessos_probe PRIVATE platform_vcl)
set_target_properties(acessos_probe PROPERTIES ENABLE_EXPORTS ON)

acessos_add_test(tst_lifecycle tst_lifecycle.cpp LIBS platform_vcl)
target_compile_definitions(tst_lifecycle PRIVATE PROBE_PATH="$<TARGET_FILE:acessos_probe>")
add_dependencies(tst_lifecycle acessos_probe)
