#pragma once
// Ends the program's event loop when the system asks it to end (SIGTERM at logout or from
// `kill`, SIGHUP when its terminal goes, SIGINT from Ctrl+C), so that main() returns and
// removes what it made at start-up, the running copy's fit folder among it. Made once, by
// main(), after the application object.

#include <QObject>

#include <csignal>

class QSocketNotifier;

namespace platform {

class EndOnSignals : public QObject {
public:
    // The signals this object turns into the end of the event loop.
    static constexpr int Handled[] = {SIGTERM, SIGHUP, SIGINT};

    EndOnSignals();
    ~EndOnSignals() override;
    EndOnSignals(const EndOnSignals&) = delete;
    EndOnSignals& operator=(const EndOnSignals&) = delete;

private:
    void signalArrived();
    void endLoop();

    QSocketNotifier* m_notifier = nullptr;
    int m_exitCode = 0;
};

}  // namespace platform
