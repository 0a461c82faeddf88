// The real program asked by the system to end: it leaves its event loop and removes its
// own fit folder, as File > Exit does, whichever of the usual signals asks.

#include "platform/end_on_signals.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <array>
#include <csignal>
#include <memory>

namespace {

QStringList runFolders(const QString& runtime)
{
    return QDir(runtime).entryList({QStringLiteral("LMStavoli-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
}

TEST(ProgramEnd, TheSystemsRequestToEndRemovesTheRunFolder)
{
    constexpr int StartMs = 30'000;  // far more than the splash window's 2 s
    constexpr int EndMs = 30'000;
    constexpr int SignalExitBase = 128;
    constexpr auto& Signals = platform::EndOnSignals::Handled;

    // One copy a signal, all started at once; each has a runtime folder of its own, so
    // the folder each makes is known. Half are asked at once (during the splash window),
    // half once the main window stands.
    struct Copy {
        QTemporaryDir installation;
        QTemporaryDir runtime;
        QProcess process;
    };
    std::array<std::unique_ptr<Copy>, 2 * std::size(Signals)> copies;
    for (std::size_t i = 0; i < copies.size(); ++i) {
        copies[i] = std::make_unique<Copy>();
        Copy& c = *copies[i];
        ASSERT_TRUE(c.installation.isValid() && c.runtime.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), c.runtime.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        c.process.setProcessEnvironment(environment);
        c.process.setWorkingDirectory(c.installation.path());
        c.process.start(QStringLiteral(LMS_PROGRAM), {});
        ASSERT_TRUE(c.process.waitForStarted(StartMs));
    }
    // The folder stands before the program can be asked anything.
    for (const auto& c : copies) {
        const QDeadlineTimer made(StartMs);
        while (runFolders(c->runtime.path()).isEmpty() && !made.hasExpired())
            QThread::msleep(10);
        ASSERT_EQ(runFolders(c->runtime.path()).size(), 1);
    }
    const auto ask = [&](std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i)
            ASSERT_EQ(::kill(static_cast<pid_t>(copies[i]->process.processId()), Signals[i % std::size(Signals)]), 0);
    };
    ask(0, std::size(Signals));
    QThread::msleep(3000);  // the splash window has gone, the main loop runs
    ask(std::size(Signals), copies.size());
    for (std::size_t i = 0; i < copies.size(); ++i) {
        Copy& c = *copies[i];
        const int signal = Signals[i % std::size(Signals)];
        SCOPED_TRACE(testing::Message() << "signal " << signal << (i < std::size(Signals) ? " at once" : " later"));
        ASSERT_TRUE(c.process.waitForFinished(EndMs)) << "the program did not end";
        EXPECT_EQ(c.process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(c.process.exitCode(), SignalExitBase + signal);
        EXPECT_TRUE(runFolders(c.runtime.path()).isEmpty());
        // Nothing was written where it started.
        EXPECT_TRUE(QDir(c.installation.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }
}

}  // namespace
