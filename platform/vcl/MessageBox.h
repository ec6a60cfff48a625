#pragma once

#include <QString>

#include <functional>

// The message-box flags and results the program uses, with the values of the
// Windows message box they stand for.
enum : unsigned {
    MB_OK = 0x0,
    MB_YESNO = 0x4,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONINFORMATION = 0x40,
    MB_TASKMODAL = 0x2000,
};

enum : int { IDOK = 1, IDYES = 6, IDNO = 7 };

class QWidget;

// Shows a modal box with the buttons, icon and default button the flags ask
// for (the first button is the default) and returns IDOK, IDYES or IDNO;
// 0 when no box could be shown. Standard button texts follow the loaded
// translations. owner may be null (a box of its own, as for the fatal report).
int ShowMessageBox(QWidget *owner, const QString &text, const QString &caption, unsigned flags);

// One seam for tests: while a handler is set, every box goes to it instead of
// the screen, and its result is returned as the box's.
namespace MessageBoxSeam {
using Handler = std::function<int(const QString &text, const QString &caption, unsigned flags)>;
void setHandler(Handler handler);
void reset();
} // namespace MessageBoxSeam
