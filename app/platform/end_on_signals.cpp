#include "platform/end_on_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// A signal handler may do almost nothing safely: it writes the signal's number into a
// pipe, and the event loop, which watches the other end, does the rest.
int signalPipe[2] = {-1, -1};

extern "C" void noteSignal(int signal)
{
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &number, 1);
    errno = saved;
}

}  // namespace

EndOnSignals::EndOnSignals()
{
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;  // the signals keep their default action: the program ends at once
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &EndOnSignals::signalArrived);
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : Handled)
        ::sigaction(signal, &action, nullptr);
}

EndOnSignals::~EndOnSignals()
{
    if (m_notifier == nullptr)
        return;
    for (const int signal : Handled)
        std::signal(signal, SIG_DFL);
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void EndOnSignals::signalArrived()
{
    unsigned char number = 0;
    if (::read(signalPipe[0], &number, 1) != 1)
        return;
    // Left as a shell reports a program a signal ended; no window is asked whether it may
    // close, since the system's request cannot wait for an answer.
    constexpr int SignalExitBase = 128;
    m_exitCode = SignalExitBase + number;
    endLoop();
}

void EndOnSignals::endLoop()
{
    // Before the main loop runs (the splash window yields by processing events) there is
    // no loop to leave, and exit() would be lost: ask again once it runs.
    constexpr int RetryMs = 50;
    if (QThread::currentThread()->loopLevel() == 0)
        QTimer::singleShot(RetryMs, this, &EndOnSignals::endLoop);
    else
        QCoreApplication::exit(m_exitCode);
}

}  // namespace platform
