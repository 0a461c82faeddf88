// Every reader of a file meets a pipe, and every writer a chain of links: a reader
// refuses at once what is no plain file (the settings keep their start-up values, a file
// the user chose is named in a message and the data shown stay), and a writer writes
// through every link to the file at the end.

#include "data/app_state.h"
#include "data/file_text.h"
#include "data/recent_files.h"
#include "data/settings_files.h"
#include "data/start_defaults.h"
#include "data/system_file.h"
#include "data/text_reader.h"
#include "file_test_support.h"
#include "sample_data_set.h"
#include "support/recording_messages.h"
#include "support/scoped_locale.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// How long a reader may take on a pipe: far more than a refusal needs, far less than
// anyone waits for a program.
constexpr auto Allowed = 1s;

// Runs read while a pipe at path has no writer, and tells how long it took. A reader
// that still waits for a writer after Allowed gets one that writes nothing, so that it
// returns (and the test fails on the time) rather than hanging.
std::chrono::steady_clock::duration timeOnPipe(const QString& path, const std::function<void()>& read)
{
    const QByteArray name = QFile::encodeName(path);
    std::atomic<bool> done{false};
    std::thread rescue([&] {
        const auto until = std::chrono::steady_clock::now() + Allowed;
        while (!done && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(5ms);
        // Opening for writing without waiting succeeds only while a reader waits in its
        // open; a reader may open the pipe more than once.
        while (!done) {
            if (const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK); fd >= 0)
                ::close(fd);
            std::this_thread::sleep_for(5ms);
        }
    });
    const auto start = std::chrono::steady_clock::now();
    read();
    const auto took = std::chrono::steady_clock::now() - start;
    done = true;
    rescue.join();
    return took;
}

std::unique_ptr<AppState> startUpState()
{
    auto state = std::make_unique<AppState>();
    SetStartupDefaults(*state);
    return state;
}

QString sampleSettings(const AppState& s)
{
    QString text;
    for (const double v : {double(s.Fit.FitLimits[1]), double(s.Fit.FitLimits[2]), s.Fit.FitTolerances[2],
                           s.Fit.FitTolerances[3], s.Fit.FitTolerances[4], double(s.Exp.ExpKind),
                           s.Cent.CentEqualStep, double(s.Cent.CentCount), double(s.Win.WinLeft[1]),
                           double(s.Win.WinWidth[3]), double(s.Win.WinUseShown[5]), double(s.Set.SetRecentCount)})
        text += QString::number(v, 'g', 17) + u' ';
    return text;
}

TEST(ReadersOfPipes, EveryReaderRefusesAPipeAtOnce)
{
    // Before, each of them waited in its open for a writer that never came: the main
    // window stood, and the program never answered again.
    const ScopedDefaultLocale locale{QStringLiteral("C")};
    enum class Expect { StartUpSettings, Refused };
    const struct {
        const char* name;
        Expect expect;
        std::function<void(const QString& folder, const QString& path, AppState&, Messages&)> read;
    } readers[] = {
        {"limits", Expect::StartUpSettings, [](const QString& f, const QString&, AppState& s, Messages&) { ReadLimitsFile(f, s); }},
        {"winuse", Expect::StartUpSettings, [](const QString& f, const QString&, AppState& s, Messages&) { ReadWinuseFile(f, s); }},
        {"prefsds", Expect::StartUpSettings, [](const QString& f, const QString&, AppState& s, Messages&) { ReadPrefsdsFile(f, s); }},
        {"filelist", Expect::StartUpSettings, [](const QString& f, const QString&, AppState& s, Messages&) { ReadFileList(s.Set, f); }},
        {"growth.lms", Expect::Refused,
         [](const QString&, const QString& p, AppState& s, Messages& m) { ReadSystemFile(p, s, m); }},
        {"growth.txt", Expect::Refused,  // the preview of File > Open
         [](const QString&, const QString& p, AppState& s, Messages& m) { ReadTextPreview(s.Data, p, m); }},
        {"data.txt", Expect::Refused,  // the whole read after the data-type dialog
         [](const QString&, const QString& p, AppState& s, Messages& m) {
             s.Data.DataFormat = 1;
             s.Data.DataSeparator = 1;
             s.Data.DataFieldAge = 1;
             s.Data.DataFieldMeasure = 2;
             ReadTextDataFile(s.Data, p, m);
         }},
    };
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(reader.name));
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        const std::unique_ptr<AppState> state = startUpState();
        // A data set already shown, which a refused file leaves in place.
        filetest::fillSampleDataSet(*state);
        const QString before = sampleSettings(*state);
        RecordingMessages messages;

        const auto took = timeOnPipe(path, [&] { reader.read(dir.path(), path, *state, messages); });
        EXPECT_LT(took, Allowed);
        EXPECT_EQ(sampleSettings(*state), before);
        // The whole read of a text file starts from an empty store (File > Open reads it
        // into a copy of the data shown); every other reader leaves the records alone.
        if (QString::fromLatin1(reader.name) != QStringLiteral("data.txt"))
            EXPECT_EQ(state->Data.DataRowCount, 6);
        if (reader.expect == Expect::StartUpSettings) {
            EXPECT_TRUE(messages.entries().empty());
        } else {
            ASSERT_EQ(messages.entries().size(), 1u);
            EXPECT_EQ(messages.entries()[0].text, path + QStringLiteral(" is not a regular file."));
            EXPECT_EQ(state->Data.DataLoadError, 1);
        }
        // The pipe is still a pipe.
        struct stat s {};
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &s), 0);
        EXPECT_TRUE(S_ISFIFO(s.st_mode));
    }
}

TEST(ReadersOfPipes, AFolderIsNoFileEither)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("set.lms"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const std::unique_ptr<AppState> state = startUpState();
    RecordingMessages messages;
    EXPECT_FALSE(ReadSystemFile(folder, *state, messages));
    ASSERT_EQ(messages.entries().size(), 1u);
    EXPECT_EQ(messages.entries()[0].text, folder + QStringLiteral(" is not a regular file."));
    FileLines lines;
    EXPECT_FALSE(lines.open(folder));
    EXPECT_TRUE(lines.notRegular());
    EXPECT_FALSE(lines.open(dir.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(lines.notRegular());
}

// A link at path to target.
void link(const QString& target, const QString& path)
{
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
}

QString linkTarget(const QString& path)
{
    struct stat s {};
    if (::lstat(QFile::encodeName(path).constData(), &s) != 0 || !S_ISLNK(s.st_mode))
        return {};
    return QFile::symLinkTarget(path);
}

TEST(WritersThroughLinks, AChainOfTwoLinksIsWrittenThroughToItsEnd)
{
    // A -> B -> C: before, the save followed one link and renamed the new file over B, so
    // B became a plain file and C kept its old bytes.
    const ScopedDefaultLocale locale{QStringLiteral("C")};
    const struct {
        const char* name;
        std::function<bool(const QString& folder, AppState&)> write;
    } writers[] = {
        {"limits", [](const QString& f, AppState& s) { return WriteLimitsFile(f, s); }},
        {"winuse", [](const QString& f, AppState& s) { return WriteWinuseFile(f, s); }},
        {"prefsds", [](const QString& f, AppState& s) { return WritePrefsdsFile(f, s); }},
        {"filelist", [](const QString& f, AppState& s) { return WriteFileList(s.Set, f); }},
        {"growth.lms",
         [](const QString& f, AppState& s) {
             RecordingMessages messages;
             return WriteSystemFile(QDir(f).filePath(QStringLiteral("growth.lms")), s, messages);
         }},
    };
    for (const bool endExists : {true, false}) {
        for (const auto& writer : writers) {
            SCOPED_TRACE(std::string(writer.name) + (endExists ? "" : ", the end not there yet"));
            const std::unique_ptr<AppState> state = startUpState();
            filetest::fillSampleDataSet(*state);
            AddRecentFile(state->Set, QStringLiteral("/data/growth.txt"));
            const QString name = QString::fromLatin1(writer.name);

            // The bytes the writer writes to a plain file.
            QTemporaryDir plain;
            ASSERT_TRUE(writer.write(plain.path(), *state));
            const QByteArray bytes = filetest::readBytes(QDir(plain.path()).filePath(name));
            ASSERT_FALSE(bytes.isEmpty());

            // The program's folder holds A; B lies in another folder, C in a third, B
            // naming C by a relative path.
            QTemporaryDir root;
            const QDir top(root.path());
            ASSERT_TRUE(top.mkpath(QStringLiteral("program")) && top.mkpath(QStringLiteral("middle"))
                        && top.mkpath(QStringLiteral("end")));
            const QString a = top.filePath(QStringLiteral("program/") + name);
            const QString b = top.filePath(QStringLiteral("middle/b"));
            const QString c = top.filePath(QStringLiteral("end/c"));
            if (endExists)
                filetest::writeBytes(c, "old\r\n");
            link(QStringLiteral("../end/c"), b);
            link(b, a);

            EXPECT_TRUE(writer.write(top.filePath(QStringLiteral("program")), *state));
            EXPECT_EQ(linkTarget(a), b) << "A is no longer the link to B";
            EXPECT_EQ(linkTarget(b), c) << "B is no longer the link to C";
            EXPECT_EQ(filetest::readBytes(c), bytes);
            EXPECT_EQ(QDir(top.filePath(QStringLiteral("middle"))).entryList(QDir::Files | QDir::System | QDir::Hidden),
                      QStringList{QStringLiteral("b")});
        }
    }
}

TEST(WritersThroughLinks, ALoopOfLinksIsRefused)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a"));
    const QString b = dir.filePath(QStringLiteral("b"));
    link(b, a);
    link(a, b);
    EXPECT_FALSE(WriteFileReplacing(a, QStringLiteral("new\r\n")));
    EXPECT_EQ(linkTarget(a), b);
    EXPECT_EQ(linkTarget(b), a);
}

}  // namespace
