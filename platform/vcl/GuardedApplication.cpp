#include "GuardedApplication.h"

#include <QEvent>

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Nothing may cross Qt's dispatch, not even a failure of the report.
        try {
            if (onException)
                onException();
        } catch (...) {
        }
        return true;
    }
}

bool GuardedApplication::event(QEvent *event) {
    if (event->type() == QEvent::Quit) {
        if (onSessionEnd)
            onSessionEnd();
        return true;
    }
    return QApplication::event(event);
}
