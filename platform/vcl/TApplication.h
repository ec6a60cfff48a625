#pragma once

#include "Classes.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class TForm;
class Exception;
class QApplication;

// The application object: owns the QApplication (whose event handling is
// guarded: a failure leaving any event is shown in the error box and the loop
// goes on), the application title, the main form and the components it owns.
class TApplication : public QObject {
    Q_OBJECT
public:
    // Platform start-up: makes the guarded QApplication, computes the title
    // from /proc/self/exe, loads the translations for the system locale and a
    // Tahoma stand-in where Tahoma is missing, and watches SIGTERM.
    TApplication(int &argc, char **argv);
    ~TApplication() override;

    void Initialize();
    bool MainFormOnTaskBar = false;

    // Stores the new form in ref (empties it again if construction fails);
    // the first form created becomes the main form. The form is owned here.
    template <class T> void CreateForm(T *&ref)
    {
        ref = nullptr;
        try {
            ref = new T();
        } catch (...) {
            ref = nullptr;
            throw;
        }
        addForm(ref);
    }

    // Shows the main form (OnShow first, then centring, then on screen) and
    // runs the message loop until the terminated flag is set.
    void Run();

    // Asks the application to end: queues the quit behind what is already
    // queued; closes no window.
    void Terminate();
    bool Terminated() const { return m_terminated; }

    TForm *MainForm() const { return m_mainForm; }
    const QString &Title() const { return m_title; }

    // The application message box: owner is the active window, others are
    // disabled while it is shown, and the active window is restored after.
    int MessageBox(const QString &text, const QString &caption, unsigned flags);

    // The error report for a failure caught around a handler.
    void ShowException(const Exception &e);

    // Reports the exception being handled (call it inside a catch block):
    // an Exception as it is, a std::exception by its what() text.
    void HandleCurrentException();

    // End steps: destroys the forms it owns (a failure here reaches the fatal report).
    void DestroyComponents();

    // The top-level run: platform start-up, the program main block inside the
    // run-time library's top-level handler, then the end steps. Returns the
    // exit code: 0, or 1 after the fatal error box.
    static int Execute(int &argc, char **argv, void (*programMain)());

signals:
    // The loop has taken the quit that Terminate posted; it ends after the
    // events being delivered now.
    void quitTaken();

private:
    void addForm(TForm *form);
    // The end steps with their failure report: 0, or 1 after the fatal box.
    int runEndSteps();
    // Log-off or shut-down: the end steps at once, then the process ends.
    void endSession();

    std::unique_ptr<QApplication> m_qapp;
    std::vector<TForm *> m_forms;
    TForm *m_mainForm = nullptr;
    QString m_title;
    bool m_terminated = false;
    bool m_quitPending = false;
    bool m_ending = false;
};

extern TApplication *Application;
