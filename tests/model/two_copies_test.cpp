// Two copies of the program fitting at once from one installation: each fits in a
// folder of its own, so neither fails, nor reads the other's record as its own, because
// of the other. The copies are fit_copy processes (fit_copy_main.cpp), started together.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <array>
#include <memory>

namespace {

TEST(TwoCopies, EachFitsAndReadsOnlyItsOwnFiles)
{
    // Seconds each copy fits for: some hundreds of fits each, the two overlapping all along.
    constexpr int Seconds = 3;
    constexpr int Wait = 60'000;  // ms; far more than 3 s of fitting and the start
    QTemporaryDir installation;  // the folder both start from, as the program's
    QTemporaryDir runtime;       // the user's runtime folder, which they share
    ASSERT_TRUE(installation.isValid() && runtime.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());

    std::array<std::unique_ptr<QProcess>, 2> copies;
    for (int set = 0; set < 2; ++set) {
        copies[set] = std::make_unique<QProcess>();
        copies[set]->setProcessEnvironment(environment);
        copies[set]->setWorkingDirectory(installation.path());
        copies[set]->start(QStringLiteral(FIT_COPY_PROGRAM),
                           {QString::number(set), QString::number(Seconds)});
    }
    for (int set = 0; set < 2; ++set) {
        SCOPED_TRACE(set);
        QProcess& copy = *copies[set];
        ASSERT_TRUE(copy.waitForFinished(Wait)) << "the copy did not end";
        const QString report = QString::fromLatin1(copy.readAllStandardOutput()).trimmed();
        SCOPED_TRACE(report.toStdString());
        const QRegularExpressionMatch fits =
            QRegularExpression(QStringLiteral("^fits (\\d+) wrong 0 failed 0 messages 0$")).match(report);
        ASSERT_TRUE(fits.hasMatch());
        EXPECT_GE(fits.captured(1).toInt(), 50);
        EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(copy.exitCode(), 0);
    }
    // Nothing written where they started, and their own folders gone with them.
    EXPECT_TRUE(QDir(installation.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    EXPECT_TRUE(QDir(runtime.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

}  // namespace
