#pragma once

#include "Classes.h"
#include "TForm.h"

class TADOConnection;
class TADOQuery;
class TAdvGlassButton;
class TAdvComboBox;
class TLMDSimpleLabel;
class TStringList;

class Tmain : public TForm {
    Q_OBJECT
public:
    Tmain(); // builds the stored form (_main_form.cpp)

    // Components of the stored form, in declaration order.
    TADOConnection *cn = nullptr;
    TADOQuery *q_postos = nullptr;
    TADOQuery *q_upd = nullptr;
    TAdvGlassButton *AdvGlassButton3 = nullptr;
    TAdvGlassButton *AdvGlassButton1 = nullptr;
    TAdvComboBox *cbconf = nullptr;
    TAdvComboBox *cbposto = nullptr;
    TLMDSimpleLabel *LMDSimpleLabel1 = nullptr;
    TLMDSimpleLabel *LMDSimpleLabel2 = nullptr;

    // Event handlers.
    void FormClose(TObject *Sender, TCloseAction &Action);
    void FormShow(TObject *Sender);
    void AdvGlassButton1Click(TObject *Sender);
    void cbpostoClick(TObject *Sender);
    void cbconfClick(TObject *Sender);
    void AdvGlassButton3Click(TObject *Sender);

private:
    void loadStoredForm();
};

// The unit's variables: the dialog, and the values list that FormShow creates
// (never freed: it lives until the process ends).
namespace unit_main {
extern Tmain *main;
extern TStringList *valores;
} // namespace unit_main
