#pragma once

#include <QObject>

class QSocketNotifier;

namespace minamori {

// Turns SIGTERM, SIGINT and SIGHUP into an ordinary close of the window, so that the shutdown
// sequence (save an edited list, remember the folder) runs when the system or the user ends the
// process that way. The signal handler only writes a byte to a socket; the event loop then
// emits terminationRequested.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    void terminationRequested();

private:
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace minamori
