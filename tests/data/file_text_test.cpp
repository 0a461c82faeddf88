// Text of the program's own files: the 8-bit encoding, the line reader and the write
// that replaces a file only once the new one is complete.

#include "data/file_text.h"

#include "file_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>
#include <functional>
#include <thread>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QStringList readLines(const QString& path, FileLines::Result* last = nullptr)
{
    FileLines lines;
    QStringList all;
    if (!lines.open(path))
        return all;
    QString line;
    FileLines::Result r;
    while ((r = lines.next(line)) == FileLines::Result::Line)
        all << line;
    if (last)
        *last = r;
    return all;
}

// A child process writes path with one text and the other in turn and is killed after
// the given microseconds. False when no child could be started.
bool killWhileWriting(const QString& path, const QByteArray& one, const QByteArray& other, useconds_t after)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        for (bool b = false;; b = !b)
            WriteBytesReplacing(path, b ? other : one);
    }
    ::usleep(after);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return true;
}

TEST(EncodeFileText, OneByteForEveryCharacter)
{
    EXPECT_EQ(EncodeFileText(QStringLiteral("Größe µm")), QByteArray("Gr\xF6\xDF" "e \xB5m"));
    // Outside Latin-1: one "?" per character, a surrogate pair included.
    EXPECT_EQ(EncodeFileText(QStringLiteral("a\u20AC") + QString::fromUcs4(U"\U0001F600") + "b"),
              QByteArray("a??b"));
    EXPECT_EQ(DecodeFileText(QByteArray("Gr\xF6\xDF" "e")), QStringLiteral("Größe"));
}

TEST(FieldText, LineAndFieldBreaksBecomeBlanks)
{
    EXPECT_EQ(FieldText(QStringLiteral("a\tb\rc\nd")), QStringLiteral("a b c d"));
}

TEST(FileLines, EveryKindOfLineEnd)
{
    QTemporaryDir dir;
    const struct {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},            // LF only, from other systems
        {"a\r\n\r\nb", {"a", "", "b"}},    // an empty line is a line; no final line end
        {"a\r\rb", {"a", "", "b"}},
        {"x\ty  \r\n", {"x\ty  "}},        // blanks are kept for the field scanner
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        const QString path = dir.filePath(QStringLiteral("lines"));
        filetest::writeBytes(path, c.bytes);
        FileLines::Result last{};
        EXPECT_EQ(readLines(path, &last), c.lines);
        EXPECT_EQ(last, FileLines::Result::End);
    }
}

TEST(FileLines, CrLfAcrossTheReadBuffer)
{
    // Lines whose CR falls on every position around the 64 KiB read size.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long"));
    for (int shift = -2; shift <= 2; ++shift) {
        SCOPED_TRACE(shift);
        QByteArray bytes(64 * 1024 - 1 + shift, 'x');
        bytes += "\r\nsecond\r\nthird";
        filetest::writeBytes(path, bytes);
        const QStringList lines = readLines(path);
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines[0].size(), 64 * 1024 - 1 + shift);
        EXPECT_EQ(lines[1], QStringLiteral("second"));
        EXPECT_EQ(lines[2], QStringLiteral("third"));
    }
}

TEST(FileLines, ALineLongerThanTheCallersLimitFailsAtThatLimit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long"));
    // Lines of 10 bytes pass; an 11th byte fails, within one read or across reads.
    for (const qsizetype length : {11, 200 * 1024}) {
        SCOPED_TRACE(length);
        filetest::writeBytes(path, "a\r\n" + QByteArray(10, 'x') + "\n" + QByteArray(length, 'y') + "\rccc\r\n");
        FileLines lines;
        ASSERT_TRUE(lines.open(path));
        QStringList kept;
        QByteArray line;
        FileLines::Result r;
        while ((r = lines.nextBytes(line, 10)) == FileLines::Result::Line)
            kept << QString::fromLatin1(line);
        EXPECT_EQ(kept, (QStringList{"a", QString(10, u'x')}));
        EXPECT_EQ(r, FileLines::Result::Failed);
    }
}

TEST(FileLines, OverlongLineFailsTheRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("garbage"));
    filetest::writeBytes(path, "first\r\n" + QByteArray(FileLines::MaxLineLength + 10, 'g'));
    FileLines::Result last{};
    EXPECT_EQ(readLines(path, &last), QStringList{QStringLiteral("first")});
    EXPECT_EQ(last, FileLines::Result::Failed);
    FileLines missing;
    EXPECT_FALSE(missing.open(dir.filePath(QStringLiteral("none"))));
}

TEST(WriteFileReplacing, ReplacesTheOldFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    filetest::writeBytes(path, "old contents that are longer");
    ASSERT_TRUE(WriteFileReplacing(path, QStringLiteral("new\r\n")));
    EXPECT_EQ(filetest::readBytes(path), QByteArray("new\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.txt")});
}

TEST(WriteFileReplacing, AKilledWriteLeavesAWholeFileAndTheNextOneNoTemporary)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("growth.lms"));
    // Large enough that a kill often lands while the bytes are being written.
    const QByteArray first(3 << 20, 'a'), second(2 << 20, 'b');
    filetest::writeBytes(path, first);
    const QStringList alone{QStringLiteral("growth.lms")};
    for (int trial = 0; trial < 12; ++trial) {
        SCOPED_TRACE(trial);
        ASSERT_TRUE(killWhileWriting(path, first, second, 2000 + 1700 * trial));
        const QByteArray now = filetest::readBytes(path);
        EXPECT_TRUE(now == first || now == second) << now.size() << " bytes";
        // Nothing is left but the file: a kill while the bytes are written leaves no name.
        const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        for (const QString& name : left)
            EXPECT_TRUE(name == alone[0] || name.startsWith(alone[0] + TemporaryFileMark)) << name.toStdString();
    }

    // What a kill between the completion and the rename leaves is removed by the next
    // write of that file; a user's file of a like name, and another file's temporary, stay.
    const QStringList planted{QStringLiteral("growth.lms") + TemporaryFileMark + QStringLiteral("a1B2c3"),
                              QStringLiteral("growth.lms.backup"), QStringLiteral("growth.lms.a1B2c3"),
                              QStringLiteral("boys.lms") + TemporaryFileMark + QStringLiteral("Zz9Yy8")};
    for (const QString& name : planted)
        filetest::writeBytes(dir.filePath(name), "half");
    ASSERT_TRUE(WriteBytesReplacing(path, second));
    EXPECT_EQ(filetest::readBytes(path), second);
    QStringList expected = planted.mid(1);
    expected.append(alone);
    expected.sort();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

// While it lives, every write takes the road of a file system without unnamed files.
class WithoutUnnamedFiles {
public:
    WithoutUnnamedFiles() { SetUnnamedFilesUsed(false); }
    ~WithoutUnnamedFiles() { SetUnnamedFilesUsed(true); }
    WithoutUnnamedFiles(const WithoutUnnamedFiles&) = delete;
    WithoutUnnamedFiles& operator=(const WithoutUnnamedFiles&) = delete;
};

TEST(WriteFileReplacing, TwoWritesAtOnceWithoutUnnamedFilesBothSucceed)
{
    // Two runs of the program save one file at once in a folder without unnamed files
    // (a FUSE folder), where each new file has its temporary name all through its write.
    // Before, each write removed the other's temporary as a leftover while it was being
    // written, and that save failed.
    const WithoutUnnamedFiles namedOnly;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("growth.lms"));
    const QByteArray first(2 << 20, 'a'), second(2 << 20, 'b');
    constexpr int Saves = 25;
    std::atomic<int> ready{0};
    const auto saveRepeatedly = [&](const QByteArray& bytes, int& failed) {
        ++ready;
        while (ready < 2)
            std::this_thread::yield();  // both start together
        for (int i = 0; i < Saves; ++i)
            failed += WriteBytesReplacing(path, bytes) ? 0 : 1;
    };
    int failedFirst = 0, failedSecond = 0;
    std::thread other(saveRepeatedly, std::cref(second), std::ref(failedSecond));
    saveRepeatedly(first, failedFirst);
    other.join();
    EXPECT_EQ(failedFirst, 0);
    EXPECT_EQ(failedSecond, 0);
    const QByteArray now = filetest::readBytes(path);
    EXPECT_TRUE(now == first || now == second) << now.size() << " bytes";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("growth.lms")});

    // What a killed program left, held by no write, is still removed by the next one:
    // a temporary of a run killed while writing, and one planted as such a leftover.
    for (int trial = 0; trial < 4; ++trial) {
        SCOPED_TRACE(trial);
        ASSERT_TRUE(killWhileWriting(path, first, second, 3000 + 2500 * trial));
        filetest::writeBytes(path + TemporaryFileMark + QStringLiteral("a1B2c3"), "half");
        ASSERT_TRUE(WriteBytesReplacing(path, second));
        EXPECT_EQ(filetest::readBytes(path), second);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("growth.lms")});
    }
}

TEST(WriteFileReplacing, ANewFileHasTheUsersRightsAndAReplacedOneKeepsItsOwn)
{
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("new.txt"));
    const QString kept = dir.filePath(QStringLiteral("kept.txt"));
    filetest::writeBytes(kept, "old");
    filetest::setMode(kept, 0640);
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(WriteBytesReplacing(fresh, "one"));
    ASSERT_TRUE(WriteBytesReplacing(kept, "two"));
    ::umask(mask);
    struct stat s {};
    ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &s), 0);
    EXPECT_EQ(s.st_mode & 0777, 0644u);
    ASSERT_EQ(::stat(QFile::encodeName(kept).constData(), &s), 0);
    EXPECT_EQ(s.st_mode & 0777, 0640u);
    EXPECT_EQ(filetest::readBytes(kept), QByteArray("two"));
}

TEST(WriteFileReplacing, FailureLeavesTheOldFile)
{
    QTemporaryDir dir;
    filetest::setMode(dir.path(), 0755);
    const QString locked = dir.filePath(QStringLiteral("locked"));
    const QString readOnly = dir.filePath(QStringLiteral("open"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("locked")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("open")));
    const QString inLocked = locked + QStringLiteral("/file.lms");
    const QString readOnlyFile = readOnly + QStringLiteral("/file.lms");
    filetest::writeBytes(inLocked, "old");
    filetest::writeBytes(readOnlyFile, "old");
    filetest::setMode(locked, 0555);     // a folder without write access
    filetest::setMode(readOnly, 0777);   // a writable folder ...
    filetest::setMode(readOnlyFile, 0444);  // ... holding a read-only file
    {
        const filetest::WithoutRootRights unprivileged;
        EXPECT_FALSE(WriteFileReplacing(inLocked, QStringLiteral("new")));
        EXPECT_FALSE(WriteFileReplacing(readOnlyFile, QStringLiteral("new")));
        EXPECT_FALSE(WriteFileReplacing(dir.filePath(QStringLiteral("missing/x")), QStringLiteral("new")));
    }
    EXPECT_EQ(filetest::readBytes(inLocked), QByteArray("old"));
    EXPECT_EQ(filetest::readBytes(readOnlyFile), QByteArray("old"));
    EXPECT_EQ(QDir(readOnly).entryList(QDir::Files), QStringList{QStringLiteral("file.lms")});
    filetest::setMode(locked, 0755);
}

TEST(WriteFileReplacing, OnlyAPlainFileIsReplaced)
{
    // A settings file linked to /dev/zero: before, the write at exit put a plain file in
    // place of the device (the program run by root), or of a pipe. The device here is
    // one made beside the test when the system allows it, like /dev/null.
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    const QString device = dir.filePath(QStringLiteral("null"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
    QStringList paths{pipe, dir.filePath(QStringLiteral("link to pipe"))};
    ASSERT_EQ(::symlink(QFile::encodeName(pipe).constData(), QFile::encodeName(paths[1]).constData()), 0);
    if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        paths << device;
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(WriteFileReplacing(path, QStringLiteral("new\r\n")));
    }
    struct stat s {};
    ASSERT_EQ(::lstat(QFile::encodeName(pipe).constData(), &s), 0);
    EXPECT_TRUE(S_ISFIFO(s.st_mode));
    if (paths.size() == 3) {
        ASSERT_EQ(::lstat(QFile::encodeName(device).constData(), &s), 0);
        EXPECT_TRUE(S_ISCHR(s.st_mode));
    }
}

TEST(WriteFileReplacing, AFullDiskKeepsTheOldFileAndFails)
{
    // Texts below, at and above the device's buffer, each on a disk that takes all but
    // the last byte (and, to show the limit is the only cause, one that takes them all).
    const QByteArray old(5000, 'o');
    for (const qsizetype size : {10, 818, 16000, 40000}) {
        SCOPED_TRACE(size);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("file.lms"));
        filetest::writeBytes(path, old);
        QString text(size, u'\u00fc');  // one byte each in the file
        text[size - 1] = u'\n';
        bool written = true;
        {
            const filetest::WithFileSizeLimit fullDisk(static_cast<rlim_t>(size - 1));
            ASSERT_TRUE(fullDisk.active());
            written = WriteFileReplacing(path, text);
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(filetest::readBytes(path), old);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("file.lms")});
        {
            const filetest::WithFileSizeLimit roomEnough(static_cast<rlim_t>(size));
            written = WriteFileReplacing(path, text);
        }
        EXPECT_TRUE(written);
        EXPECT_EQ(filetest::readBytes(path), EncodeFileText(text));
    }
}

TEST(FileLines, SkipLinePassesOverTheRestOfALongLine)
{
    // The long line ends in CR LF split across the read buffer, and in a bare CR at
    // the very end of the file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lines"));
    const QByteArray longLine(64 * 1024 - 1, 'x');
    filetest::writeBytes(path, "a\r\n" + longLine + "\r\nb\r" + longLine + "\r");
    FileLines lines;
    ASSERT_TRUE(lines.open(path));
    QByteArray line;
    ASSERT_EQ(lines.nextBytes(line, 10), FileLines::Result::Line);
    EXPECT_EQ(line, "a");
    EXPECT_EQ(lines.nextBytes(line, 10), FileLines::Result::Failed);
    EXPECT_FALSE(lines.readFailed());
    EXPECT_TRUE(lines.skipLine());
    ASSERT_EQ(lines.nextBytes(line, 10), FileLines::Result::Line);
    EXPECT_EQ(line, "b");
    EXPECT_EQ(lines.nextBytes(line, 10), FileLines::Result::Failed);
    EXPECT_TRUE(lines.skipLine());
    EXPECT_EQ(lines.nextBytes(line, 10), FileLines::Result::End);
}

TEST(TabFields, FieldsInOrderThenEmpty)
{
    TabFields fields(QStringLiteral("1\t 2 \t\tlast  "));
    EXPECT_EQ(fields.next(), QStringLiteral("1"));
    EXPECT_EQ(fields.next(), QStringLiteral(" 2 "));
    EXPECT_EQ(fields.next(), QString());
    EXPECT_EQ(fields.next(), QStringLiteral("last"));
    EXPECT_EQ(fields.next(), QString());
    EXPECT_EQ(TabLine({QStringLiteral("a"), QString(), QStringLiteral("c")}), QStringLiteral("a\t\tc\r\n"));
}

}  // namespace
