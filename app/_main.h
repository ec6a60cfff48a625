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
    ~Tmain() override;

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

    // Destroys the queries, then the connection, closing it first so that a
    // failure to close still reaches the report.
    void BeforeDestruction() override;

private:
    void loadStoredForm();
    // The stored form names each handler; these find the method of that name.
    TNotifyEvent notifyHandler(const char *name);
    TCloseEvent closeHandler(const char *name);
};

// The unit's variables: the dialog, and the values list that FormShow creates
// (never freed: it lives until the process ends).
namespace unit_main {
extern Tmain *main;
extern TStringList *valores;
} // namespace unit_main
