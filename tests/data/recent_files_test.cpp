// The recent-file list and its file "filelist" in the program's folder: newest first,
// at most nine, kept between runs without ever losing the old list to a failed write.

#include "data/recent_files.h"

#include "file_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <csignal>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

std::vector<QString> listed(const SetState& set)
{
    return {set.SetRecentFiles.begin() + 1, set.SetRecentFiles.begin() + 1 + set.SetRecentCount};
}

class RecentFiles : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString listPath() const { return folder.filePath("filelist"); }

    void writeList(const QByteArray& content) const
    {
        QFile file(listPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QByteArray readList() const
    {
        QFile file(listPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir folder;
    SetState set;
};

TEST_F(RecentFiles, ReadsTheFirstNinePathsWithAnyLineEnd)
{
    QByteArray content;
    for (int i = 1; i <= 12; ++i) {
        content += "/data/set" + QByteArray::number(i) + ".txt";
        content += i % 3 == 0 ? "\n" : i % 3 == 1 ? "\r\n" : "\r";
        if (i == 4)
            content += "\r\n\r\n\n";  // empty lines between paths
    }
    writeList(content);
    ReadFileList(set, folder.path());

    EXPECT_EQ(set.SetFileListPath, listPath());
    ASSERT_EQ(set.SetRecentCount, 9);
    std::vector<QString> want;
    for (int i = 1; i <= 9; ++i)
        want.push_back(QStringLiteral("/data/set%1.txt").arg(i));
    EXPECT_THAT(listed(set), ElementsAreArray(want));
}

TEST_F(RecentFiles, ShortListsAndMissingFiles)
{
    writeList("/a/one.lms\r\n/b/two words.txt\r\n/c/three.txt");  // no line end after the last
    ReadFileList(set, folder.path());
    EXPECT_THAT(listed(set), ElementsAre("/a/one.lms", "/b/two words.txt", "/c/three.txt"));

    QFile::remove(listPath());
    ReadFileList(set, folder.path());
    EXPECT_EQ(set.SetRecentCount, 0);
    EXPECT_TRUE(set.SetRecentFiles[1].isEmpty());  // nothing left from the list before
    EXPECT_EQ(set.SetExitSeparatorShown, 0);

    writeList("\r\n\r\n");
    ReadFileList(set, folder.path());
    EXPECT_EQ(set.SetRecentCount, 0);
}

TEST_F(RecentFiles, ALineThatNamesNoFileCostsOnlyItself)
{
    // A damaged list: a line three paths long and a line holding a NUL between paths.
    // Before, the long line became one menu item of that many characters, and a 200 MB
    // line took 1.2 GB to read; then it ended the list and every path after it was lost.
    writeList("/a/one.lms\r\n/" + QByteArray(MaxRecentPathBytes - 1, 'p') + "\r\n" + QByteArray(3 * MaxRecentPathBytes, 'x')
              + "\r\n/b/two.txt\r\n/c/nul\0.txt\r\n" + QByteArray(MaxRecentPathBytes + 1, 'q') + "\r/d/three.txt");
    ReadFileList(set, folder.path());
    ASSERT_EQ(set.SetRecentCount, 4);
    EXPECT_EQ(set.SetRecentFiles[1], QStringLiteral("/a/one.lms"));
    EXPECT_EQ(set.SetRecentFiles[2].size(), MaxRecentPathBytes);  // as long as a path may be
    EXPECT_EQ(set.SetRecentFiles[3], QStringLiteral("/b/two.txt"));
    EXPECT_EQ(set.SetRecentFiles[4], QStringLiteral("/d/three.txt"));
    EXPECT_TRUE(set.SetRecentFiles[5].isEmpty());
}

TEST_F(RecentFiles, EveryPathKeepsItsBytesThroughTwoRuns)
{
    // Each list is read and written by two runs in turn (start, then Exit): the file
    // stays byte for byte, and the menu shows each name readably. Before, bytes that
    // are not UTF-8 came back as U+FFFD in three bytes each, so a Latin-1 name changed
    // and a long one grew past the cap and took every path after it along.
    const QByteArray utf8 = QString::fromUtf8("/home/zoë/Wachstum 2024/größe.txt").toUtf8();
    const QByteArray latin1 = "/data/M\xFCller/boys.txt";
    const QByteArray ffRun = "/a/" + QByteArray(1400, '\xFF');
    const QByteArray atCap = "/c/" + QByteArray(MaxRecentPathBytes - 3, '\xE9');
    const struct {
        const char* name;
        std::vector<QByteArray> paths;
        std::vector<QString> shown;
    } cases[] = {
        {"UTF-8", {utf8, "/b"}, {QString::fromUtf8(utf8), QStringLiteral("/b")}},
        {"Latin-1", {latin1, "/b"}, {QString::fromUtf8("/data/Müller/boys.txt"), QStringLiteral("/b")}},
        {"0xFF run", {ffRun, "/b"}, {QString::fromLatin1(ffRun), QStringLiteral("/b")}},
        {"a line at the cap", {atCap, utf8, latin1}, {QString::fromLatin1(atCap), QString::fromUtf8(utf8),
                                                      QString::fromLatin1(latin1)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray content;
        for (const QByteArray& path : c.paths)
            content += path + "\r\n";
        writeList(content);
        for (int run = 1; run <= 2; ++run) {
            SetState next;
            ReadFileList(next, folder.path());
            EXPECT_THAT(listed(next), ElementsAreArray(c.shown));
            ASSERT_TRUE(WriteFileList(next, folder.path()));
            EXPECT_EQ(readList(), content);
        }
    }
}

TEST_F(RecentFiles, AnOpenedFileMovesUpWithTheBytesItWasReadAs)
{
    writeList("/d/new.txt\r\n/data/M\xFCller/boys.txt\r\n");
    ReadFileList(set, folder.path());
    AddRecentFile(set, set.SetRecentFiles[2]);  // chosen from the menu and read again
    AddRecentFile(set, QStringLiteral("/d/third.txt"));
    // A path whose text was set without its bytes goes out in the file system's form.
    set.SetRecentFiles[3] = QStringLiteral("/d/renamed.txt");
    ASSERT_TRUE(WriteFileList(set, folder.path()));
    EXPECT_EQ(readList(), "/d/third.txt\r\n/data/M\xFCller/boys.txt\r\n/d/renamed.txt\r\n");
}

TEST_F(RecentFiles, APipeIsNoListEvenWithItsWriterReady)
{
    // The list comes through a pipe whose writer stands ready with nine paths: a pipe is
    // no plain file, so nothing of it is read and nothing waits for the writer (before,
    // the reader took the paths, and with no writer it waited for ever).
    const QString pipe = listPath();
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QByteArray content;
    for (int i = 1; i <= 9; ++i)
        content += "/data/set" + QByteArray::number(i) + ".txt\r\n";
    std::promise<void> readerDone;
    std::shared_future<void> done = readerDone.get_future().share();
    bool written = false;
    std::thread writer([&] {
        // A writer's open without waiting succeeds only once a reader has the pipe open.
        while (done.wait_for(std::chrono::milliseconds(2)) == std::future_status::timeout) {
            const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            if (fd < 0)
                continue;
            written = ::write(fd, content.constData(), content.size()) == content.size();
            ::close(fd);
        }
    });
    ReadFileList(set, folder.path());
    readerDone.set_value();
    writer.join();
    EXPECT_FALSE(written);
    EXPECT_EQ(set.SetRecentCount, 0);
}

TEST_F(RecentFiles, NothingPastWhatNinePathsFillIsRead)
{
    // Nine paths as long as a path may be, each with its CR LF, are the most a list
    // holds. A line the end of that cuts is no path: its name goes on.
    const qsizetype full = 9 * (MaxRecentPathBytes + 2);
    QByteArray atTheCap;
    std::vector<QString> nine;
    for (char i = '1'; i <= '9'; ++i) {
        const QByteArray path = "/" + QByteArray(MaxRecentPathBytes - 2, 'p') + i;
        atTheCap += path + "\r\n";
        nine.push_back(QString::fromLatin1(path));
    }
    const QByteArray head = "/a/one.lms\r\n";
    const QByteArray filler = QByteArray(MaxRecentPathBytes + 1, 'x') + "\r\n";  // no path, passed over
    const auto upTo = [&](qsizetype size) {  // head, filler lines, then blank lines to size
        QByteArray bytes = head;
        while (bytes.size() + filler.size() <= size)
            bytes += filler;
        while (bytes.size() + 2 <= size)
            bytes += "\r\n";
        return bytes + QByteArray(size - bytes.size(), '\n');
    };
    const struct {
        const char* what;
        QByteArray content;
        std::vector<QString> want;
    } cases[] = {
        {"nine paths at the cap", atTheCap, nine},
        {"one blank line before them: the ninth loses its line end",
         "\r\n" + atTheCap, std::vector<QString>(nine.begin(), nine.end() - 1)},
        {"a path cut at the limit", upTo(full - 6) + "/cut/name.txt\r\n", {"/a/one.lms"}},
        {"a path that ends at the limit", upTo(full - 11) + "/whole.txt\n", {"/a/one.lms", "/whole.txt"}},
        {"a path past the limit", upTo(full) + "/past.txt\r\n", {"/a/one.lms"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeList(c.content);
        ReadFileList(set, folder.path());
        EXPECT_THAT(listed(set), ElementsAreArray(c.want));
    }
}

TEST_F(RecentFiles, AListWithoutEndIsReadInAMoment)
{
    // Before, passing over the rest of a line longer than a path read it to its end: a
    // list of 4 GiB without a line end took 40 s at start-up, and a link to a device
    // that never ends held the start-up for ever. The list is read in a child process
    // that is ended when it overruns.
    constexpr auto allowed = std::chrono::milliseconds(500);
    const auto readInTime = [&](std::int32_t& count) {
        const pid_t child = ::fork();
        if (child == 0) {
            SetState read;
            ReadFileList(read, folder.path());
            ::_exit(read.SetRecentCount);
        }
        const auto start = std::chrono::steady_clock::now();
        int status = 0;
        while (::waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() - start > allowed) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        count = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return true;
    };

    const QByteArray listName = QFile::encodeName(listPath());
    {
        SCOPED_TRACE("a link to /dev/zero");
        ASSERT_EQ(::symlink("/dev/zero", listName.constData()), 0);
        std::int32_t count = -1;
        EXPECT_TRUE(readInTime(count));
        EXPECT_EQ(count, 0);
        QFile::remove(listPath());
    }
    {
        SCOPED_TRACE("a path, then 4 GiB without a line end");
        writeList("/a/one.lms\r\n");
        // A sparse file: its 4 GiB of zero bytes take no room on the disk.
        ASSERT_EQ(::truncate(listName.constData(), off_t{4} << 30), 0);
        std::int32_t count = -1;
        EXPECT_TRUE(readInTime(count));
        EXPECT_EQ(count, 1);
    }
}

TEST_F(RecentFiles, AddedPathsGoToTheTop)
{
    for (const char* path : {"/d/1.txt", "/d/2.txt", "/d/3.txt", "/d/4.txt"})
        AddRecentFile(set, path);
    EXPECT_THAT(listed(set), ElementsAre("/d/4.txt", "/d/3.txt", "/d/2.txt", "/d/1.txt"));
    EXPECT_EQ(set.SetExitSeparatorShown, 1);

    // The third moves to the top; the two before it keep their order.
    AddRecentFile(set, "/d/2.txt");
    EXPECT_THAT(listed(set), ElementsAre("/d/2.txt", "/d/4.txt", "/d/3.txt", "/d/1.txt"));
    AddRecentFile(set, "/d/2.txt");
    EXPECT_THAT(listed(set), ElementsAre("/d/2.txt", "/d/4.txt", "/d/3.txt", "/d/1.txt"));
    // Paths compare exactly.
    AddRecentFile(set, "/D/2.txt");
    EXPECT_EQ(set.SetRecentFiles[1], "/D/2.txt");
    EXPECT_EQ(set.SetRecentCount, 5);
}

TEST_F(RecentFiles, ATenthFileDropsTheOldest)
{
    for (int i = 1; i <= 10; ++i)
        AddRecentFile(set, QStringLiteral("/d/%1.txt").arg(i));
    ASSERT_EQ(set.SetRecentCount, 9);
    EXPECT_EQ(set.SetRecentFiles[1], "/d/10.txt");
    EXPECT_EQ(set.SetRecentFiles[9], "/d/2.txt");

    // The last of a full list moves up without dropping anything.
    AddRecentFile(set, "/d/2.txt");
    EXPECT_EQ(set.SetRecentCount, 9);
    EXPECT_EQ(set.SetRecentFiles[1], "/d/2.txt");
    EXPECT_EQ(set.SetRecentFiles[9], "/d/3.txt");
}

TEST_F(RecentFiles, WrittenListReadsBackInTheNextRun)
{
    const QString accented = QString::fromUtf8("/home/zoë/Wachstum 2024/größe.txt");
    for (const QString& path : {QStringLiteral("/d/a.lms"), accented})
        AddRecentFile(set, path);
    ASSERT_TRUE(WriteFileList(set, folder.path()));
    EXPECT_EQ(readList(), accented.toUtf8() + "\r\n/d/a.lms\r\n");

    SetState nextRun;
    ReadFileList(nextRun, folder.path());
    EXPECT_THAT(listed(nextRun), ElementsAre(accented, "/d/a.lms"));

    // An empty list writes an empty file.
    SetState empty;
    ASSERT_TRUE(WriteFileList(empty, folder.path()));
    EXPECT_EQ(readList(), QByteArray());
}

TEST_F(RecentFiles, AFailedWriteKeepsTheOldList)
{
    writeList("/d/old.txt\r\n");
    AddRecentFile(set, "/d/new.txt");

    // A folder the program may not write into: the new list cannot even be begun.
    // Root ignores folder permissions, so the write runs without root's rights.
    filetest::setMode(folder.path(), 0555);
    bool written = true;
    {
        const filetest::WithoutRootRights unprivileged;
        written = WriteFileList(set, folder.path());
    }
    filetest::setMode(folder.path(), 0755);
    EXPECT_FALSE(written);
    EXPECT_EQ(readList(), "/d/old.txt\r\n");
}

TEST_F(RecentFiles, AFullDiskKeepsTheOldList)
{
    // Lists of these sizes on a disk that takes all but their last byte; the largest
    // is nine paths at the cap. Before, a list under the device's buffer replaced the
    // old one with an empty file and reported success.
    const QByteArray old = "/d/old.txt\r\n";
    for (const qsizetype size : {qsizetype{10}, qsizetype{818}, qsizetype{16000}, 9 * (MaxRecentPathBytes + 2)}) {
        SCOPED_TRACE(size);
        SetState full;
        for (qsizetype left = size, n = 1; left > 0; ++n) {
            const qsizetype line = std::min<qsizetype>(left, MaxRecentPathBytes + 2);
            AddRecentFile(full, QStringLiteral("/%1").arg(n) + QString(line - 4, u'p'));
            left -= line;
        }
        writeList(old);
        bool written = true;
        {
            const filetest::WithFileSizeLimit fullDisk(static_cast<rlim_t>(size - 1));
            ASSERT_TRUE(fullDisk.active());
            written = WriteFileList(full, folder.path());
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(readList(), old);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"filelist"});
        {
            const filetest::WithFileSizeLimit roomEnough(static_cast<rlim_t>(size));
            written = WriteFileList(full, folder.path());
        }
        EXPECT_TRUE(written);
        EXPECT_EQ(readList().size(), size);
    }
}

TEST_F(RecentFiles, AFailedWriteLeavesNoFileBehind)
{
    AddRecentFile(set, "/d/new.txt");

    // A folder that does not exist: nothing is written, nothing reported.
    EXPECT_FALSE(WriteFileList(set, folder.filePath("gone")));
    EXPECT_FALSE(QFile::exists(folder.filePath("gone")));

    // "filelist" taken by a folder: the write fails, the folder stays and no
    // temporary file is left beside it.
    ASSERT_TRUE(QDir(folder.path()).mkdir("filelist"));
    EXPECT_FALSE(WriteFileList(set, folder.path()));
    EXPECT_TRUE(QFileInfo(listPath()).isDir());
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

}  // namespace
