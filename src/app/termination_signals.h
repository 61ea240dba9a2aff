#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace lumaplan {

// Turns SIGTERM, SIGINT and SIGHUP (a shutdown, Ctrl+C in a terminal, a closed terminal) into a call
// on the UI thread, so that the program can save what waits and leave its event loop in order instead
// of dying where it stands. The signal handler itself only writes one byte to a socket pair; the call
// comes from the event loop.
//
// One instance at a time; the previous handlers come back when it goes.
class TerminationSignals final : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(std::function<void(int signal)> onSignal, QObject* parent = nullptr);
    ~TerminationSignals() override;

    // Whether the handlers are in place (creating the socket pair can fail).
    bool isInstalled() const { return m_notifier != nullptr; }

private:
    void onReadable();

    std::function<void(int)> m_onSignal;
    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace lumaplan
