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

// A thread that, once `after` has passed and done is still false, gives every reader
// waiting in its open of the pipe at name a writer that writes nothing, so that it
// returns (and the test fails on the time) rather than hanging.
std::thread pipeRescue(const QByteArray& name, std::chrono::steady_clock::duration after,
                       const std::atomic<bool>& done)
{
    return std::thread([&name, after, &done] {
        const auto until = std::chrono::steady_clock::now() + after;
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
}

// Runs read while a pipe at path has no writer, and tells how long it took; a reader
// that still waits after Allowed is let go.
std::chrono::steady_clock::duration timeOnPipe(const QString& path, const std::function<void()>& read)
{
    const QByteArray name = QFile::encodeName(path);
    std::atomic<bool> done{false};
    std::thread rescue = pipeRescue(name, Allowed, done);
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
        if (QString::fromLatin1(reader.name) != QStringLiteral("data.txt")) {
            EXPECT_EQ(state->Data.DataRowCount, 6);
        }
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

// The bytes a writer leaves in the plain file name of a fresh folder; none when it fails.
QByteArray bytesWritten(const QString& name, const std::function<bool(const QString& folder)>& write)
{
    QTemporaryDir plain;
    if (!write(plain.path()))
        return {};
    return filetest::readBytes(QDir(plain.path()).filePath(name));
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

            const QByteArray bytes = bytesWritten(name, [&](const QString& f) { return writer.write(f, *state); });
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

namespace {

// growth.lms as the System File writer writes it, or a settings file as its writer does.
struct NamedWriter {
    const char* name;
    std::function<bool(const QString& folder, AppState&, Messages&)> write;
};

const NamedWriter systemFileAndLimits[] = {
    {"limits", [](const QString& f, AppState& s, Messages&) { return WriteLimitsFile(f, s); }},
    {"growth.lms",
     [](const QString& f, AppState& s, Messages& m) {
         return WriteSystemFile(QDir(f).filePath(QStringLiteral("growth.lms")), s, m);
     }},
};

// count links in folder, link0 -> link1 -> ... -> the end; the path of link0.
QString chainOfLinks(const QDir& folder, int count, const QString& end)
{
    for (int i = 0; i < count; ++i) {
        const QString next = i + 1 < count ? QStringLiteral("link%1").arg(i + 1) : end;
        link(next, folder.filePath(QStringLiteral("link%1").arg(i)));
    }
    return folder.filePath(QStringLiteral("link0"));
}

}  // namespace

TEST(WritersThroughLinks, ARelativeLinkBehindAFolderLinkLeadsWhereTheSystemFollowsIt)
{
    // The layout a link farm makes: home/projects -> data/projects (a folder link) and
    // data/projects/<name> -> ../archive/<name>. The system takes ".." from the folder
    // the link really lies in, data/projects. The save used to take it from the path as
    // written, home/projects: it overwrote the unrelated home/archive/<name> and left
    // data/archive/<name>, the file the program had read, with its old bytes.
    const ScopedDefaultLocale locale{QStringLiteral("C")};
    for (const NamedWriter& writer : systemFileAndLimits) {
        SCOPED_TRACE(writer.name);
        const QString name = QString::fromLatin1(writer.name);
        const std::unique_ptr<AppState> state = startUpState();
        filetest::fillSampleDataSet(*state);
        RecordingMessages messages;
        const QByteArray bytes =
            bytesWritten(name, [&](const QString& f) { return writer.write(f, *state, messages); });
        ASSERT_FALSE(bytes.isEmpty());

        QTemporaryDir root;
        const QDir top(root.path());
        ASSERT_TRUE(top.mkpath(QStringLiteral("home/archive")) && top.mkpath(QStringLiteral("data/projects"))
                    && top.mkpath(QStringLiteral("data/archive")));
        link(QStringLiteral("../data/projects"), top.filePath(QStringLiteral("home/projects")));
        const QString inLinkedFolder = top.filePath(QStringLiteral("data/projects/") + name);
        link(QStringLiteral("../archive/") + name, inLinkedFolder);
        const QString end = top.filePath(QStringLiteral("data/archive/") + name);
        const QString unrelated = top.filePath(QStringLiteral("home/archive/") + name);
        filetest::writeBytes(end, "the file that was read\r\n");
        filetest::writeBytes(unrelated, "another file\r\n");

        EXPECT_TRUE(writer.write(top.filePath(QStringLiteral("home/projects")), *state, messages));
        EXPECT_EQ(filetest::readBytes(end), bytes);
        EXPECT_EQ(filetest::readBytes(unrelated), "another file\r\n");
        EXPECT_EQ(linkTarget(inLinkedFolder), end) << "the link is no longer a link";
        EXPECT_TRUE(messages.entries().empty());

        // With the end not there yet, the save makes it where the link leads.
        ASSERT_TRUE(QFile::remove(end));
        EXPECT_TRUE(writer.write(top.filePath(QStringLiteral("home/projects")), *state, messages));
        EXPECT_EQ(filetest::readBytes(end), bytes);
        EXPECT_EQ(filetest::readBytes(unrelated), "another file\r\n");
    }
}

TEST(WritersThroughLinks, AChainTooLongOrALoopIsSaidToBeOne)
{
    // The system follows 40 links in one name. A System File behind 41 was said not to
    // exist, and a save through 41 or through a loop said "Error occurred in closing
    // file.", neither of which tells the user what to mend. 40 links still lead to the
    // file, both ways.
    const ScopedDefaultLocale locale{QStringLiteral("C")};
    const std::unique_ptr<AppState> state = startUpState();
    filetest::fillSampleDataSet(*state);
    RecordingMessages quiet;
    const QString name = QStringLiteral("growth.lms");
    const QByteArray bytes = bytesWritten(
        name, [&](const QString& f) { return WriteSystemFile(QDir(f).filePath(name), *state, quiet); });
    ASSERT_FALSE(bytes.isEmpty());

    const struct {
        const char* name;
        int links;  // 0: a loop of two
        bool followed;
    } cases[] = {{"40 links", MaxLinkHops, true}, {"41 links", MaxLinkHops + 1, false}, {"a loop", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QDir folder(dir.path());
        const QString end = folder.filePath(name);
        QString path;
        if (c.links > 0) {
            filetest::writeBytes(end, bytes);
            path = chainOfLinks(folder, c.links, name);
        } else {
            path = folder.filePath(QStringLiteral("a.lms"));
            link(QStringLiteral("b.lms"), path);
            link(QStringLiteral("a.lms"), folder.filePath(QStringLiteral("b.lms")));
        }

        const std::unique_ptr<AppState> read = startUpState();
        RecordingMessages messages;
        EXPECT_EQ(ReadSystemFile(path, *read, messages), c.followed);
        if (c.links > 0)
            filetest::writeBytes(end, "old\r\n");  // so that the save shows where it went
        EXPECT_EQ(WriteSystemFile(path, *state, messages), c.followed);
        if (c.followed) {
            EXPECT_EQ(UnreachableFileMessage(path), std::nullopt);
            EXPECT_TRUE(messages.entries().empty());
            EXPECT_EQ(filetest::readBytes(end), bytes);
        } else {
            // What File > Open and the recent files say before any reader runs.
            EXPECT_EQ(UnreachableFileMessage(path), LinkChainMessage(path));
            ASSERT_EQ(messages.entries().size(), 2u);
            EXPECT_EQ(messages.entries()[0].text, LinkChainMessage(path));
            EXPECT_EQ(messages.entries()[1].text, LinkChainMessage(path));
            if (c.links > 0) {
                EXPECT_EQ(filetest::readBytes(end), "old\r\n");
            }
        }
    }
    EXPECT_EQ(LinkChainMessage(QStringLiteral("/data/growth.lms")),
              QStringLiteral("File /data/growth.lms lies behind a chain of links that is too long or loops."));
}

TEST(WritersThroughLinks, TheSystemsCountOfLinksInTheWholeNameDecides)
{
    // 30 links to the folder and 20 in the file's name: neither chain alone is too long,
    // but the system counts all 50 in one name and opens nothing there. A save walked
    // the name's chain alone and wrote a file that could then not be opened again.
    const ScopedDefaultLocale locale{QStringLiteral("C")};
    const std::unique_ptr<AppState> state = startUpState();
    filetest::fillSampleDataSet(*state);
    QTemporaryDir dir;
    const QDir top(dir.path());
    ASSERT_TRUE(top.mkpath(QStringLiteral("real")));
    const QDir real(top.filePath(QStringLiteral("real")));
    filetest::writeBytes(real.filePath(QStringLiteral("growth.lms")), "old\r\n");
    const QString folderLinks = chainOfLinks(top, 30, QStringLiteral("real"));
    chainOfLinks(real, 20, QStringLiteral("growth.lms"));
    const QString path = folderLinks + QStringLiteral("/link0");

    RecordingMessages messages;
    EXPECT_FALSE(WriteSystemFile(path, *state, messages));
    EXPECT_EQ(filetest::readBytes(real.filePath(QStringLiteral("growth.lms"))), "old\r\n");
    EXPECT_EQ(messages.texts(), std::vector<QString>{LinkChainMessage(path)});
    EXPECT_EQ(LinkEnd(path), std::nullopt);
}

// Opening a file the user chose takes three steps, and each keeps something of its own
// from happening: the look at the name before the open, the open that never waits, and
// the look at what was opened.
TEST(PlainFilesOnly, APipeIsNotOpenedAtAll)
{
    // A program waiting to write into a pipe is not met by a reader that opens it and
    // goes at once: the look at the name refuses the pipe before any open.
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("growth.lms"));
    const QByteArray name = QFile::encodeName(pipe);
    ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
    std::atomic<bool> writerOpened{false};
    std::thread writer([&] {
        const int fd = ::open(name.constData(), O_WRONLY);  // waits for a reader
        writerOpened = true;
        if (fd >= 0)
            ::close(fd);
    });
    std::this_thread::sleep_for(100ms);  // the writer waits in its open by now
    QFile file;
    EXPECT_EQ(OpenPlainFile(file, pipe), OpenedFile::NotRegular);
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(writerOpened) << "the reader opened the pipe";
    // The test's own reader lets the writer go.
    while (!writerOpened) {
        if (const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK); fd >= 0) {
            std::this_thread::sleep_for(5ms);
            ::close(fd);
        }
    }
    writer.join();
}

TEST(PlainFilesOnly, ANameThatBecomesAPipeAfterTheLookNeitherWaitsNorReadsEmpty)
{
    // Another program swaps the name between a file and a pipe without a writer, as
    // fast as it can. A reader whose look saw the file and whose open met the pipe once
    // waited for a writer for ever (the open that never waits holds that) or read the
    // pipe as an empty file (the look at what was opened holds that).
    QTemporaryDir dir;
    const QDir folder(dir.path());
    const QByteArray name = QFile::encodeName(folder.filePath(QStringLiteral("growth.lms")));
    const QByteArray plain = QFile::encodeName(folder.filePath(QStringLiteral("plain")));
    const QByteArray pipe = QFile::encodeName(folder.filePath(QStringLiteral("pipe")));
    const QByteArray spare = QFile::encodeName(folder.filePath(QStringLiteral("spare")));
    filetest::writeBytes(QFile::decodeName(plain), "data\r\n");
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    ASSERT_EQ(::link(plain.constData(), name.constData()), 0);

    std::atomic<bool> done{false};
    std::thread swapper([&] {
        for (bool toPipe = true; !done; toPipe = !toPipe) {
            ::unlink(spare.constData());
            if (::link((toPipe ? pipe : plain).constData(), spare.constData()) == 0)
                ::rename(spare.constData(), name.constData());
        }
    });
    // A reader that waits is let go after a while, so that the test ends and fails.
    constexpr auto Swapping = 1500ms;
    std::thread rescue = pipeRescue(pipe, Swapping + Allowed, done);
    int opened = 0;
    int refused = 0;
    int wrong = 0;
    std::chrono::steady_clock::duration longest{};
    const auto until = std::chrono::steady_clock::now() + Swapping;
    while (std::chrono::steady_clock::now() < until) {
        const auto start = std::chrono::steady_clock::now();
        QFile file;
        const OpenedFile result = OpenPlainFile(file, QFile::decodeName(name));
        if (result == OpenedFile::Opened)
            ++(file.readAll() == "data\r\n" ? opened : wrong);
        else
            ++(result == OpenedFile::NotRegular ? refused : wrong);
        longest = std::max(longest, std::chrono::steady_clock::now() - start);
    }
    done = true;
    swapper.join();
    rescue.join();
    EXPECT_GT(opened, 0);
    EXPECT_GT(refused, 0);
    EXPECT_EQ(wrong, 0);
    EXPECT_LT(longest, Allowed);
}
