#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, which a Linux session sends its processes at log-off and
// shut-down, into a signal on the user-interface thread. The signal handler
// only writes one byte to a pipe; everything else happens in the event loop.
class SigtermWatcher : public QObject {
    Q_OBJECT
public:
    explicit SigtermWatcher(QObject *parent = nullptr);
    ~SigtermWatcher() override;

signals:
    void received();

private:
    void drain();

    QSocketNotifier *m_notifier = nullptr;
};
