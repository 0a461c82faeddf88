#include "data/file_text.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr qint64 ReadChunk = 64 * 1024;

std::atomic<bool> unnamedFilesUsed{true};

#ifdef Q_OS_UNIX

// Letters of the program's temporary names after the mark.
constexpr int TemporaryLetters = 6;
// Names a fresh temporary is tried under before the write gives up (another one of
// the same name exists only by a one-in-billions chance).
constexpr int TemporaryNameTries = 100;

QString temporaryName(const QString& fileName)
{
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = fileName + TemporaryFileMark;
    for (int i = 0; i < TemporaryLetters; ++i)
        name += QLatin1Char(Letters[QRandomGenerator::global()->bounded(static_cast<int>(sizeof Letters - 1))]);
    return name;
}

// A file descriptor that is closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Handed on to whoever closes it now.
    void release() { m_fd = -1; }
    // Closed now, so that a failure to close counts.
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd = -1;
};

// A temporary that no lock tells about (a file system without locks) belongs to no
// running write once it has been left untouched this long: a write fills its temporary
// within seconds, and only a program killed before the rename leaves one behind.
constexpr qint64 StaleTemporarySeconds = 60 * 60;

// A write holds a lock on its temporary from its creation until it is renamed over the
// old file, so that another write of the same file (another run of the program, or a
// second save at once) leaves it alone. The lock goes with the last descriptor of the
// temporary, also when the program is killed. Where the file system has no locks the
// write goes on without one (the temporary's age then protects it).
void lockTemporary(int fd)
{
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

// Whether the file still has a name: a named temporary found unlocked in the moment
// between its creation and its lock was removed as a leftover by another write.
bool stillNamed(int fd)
{
    struct stat s {};
    return ::fstat(fd, &s) != 0 || s.st_nlink > 0;
}

// Removes the temporary at path when no running write holds it: a program killed
// between the creation and the rename left it.
void removeIfStale(const QByteArray& path)
{
    int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0 && errno == EACCES)
        fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    Descriptor file(fd);
    struct stat opened {};
    if (!file.valid() || ::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode))
        return;
    if (::flock(file.get(), LOCK_SH | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK || errno == EINTR)
            return;  // a running write holds it
        if (QDateTime::currentSecsSinceEpoch() - opened.st_mtime < StaleTemporarySeconds)
            return;
    }
    // Only the file that was found unlocked, not one a new write made under its name.
    struct stat named {};
    if (::lstat(path.constData(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
        ::unlink(path.constData());
}

// Only the program's own temporaries of this file: its name, the mark and six letters
// or digits. A user's "growth.lms.backup" beside "growth.lms" is no such name.
void removeStaleTemporaries(const QDir& folder, const QString& fileName)
{
    const QRegularExpression own(QStringLiteral("^") + QRegularExpression::escape(fileName + TemporaryFileMark)
                                 + QStringLiteral("[A-Za-z0-9]{%1}$").arg(TemporaryLetters));
    const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries)
        if (own.match(entry).hasMatch())
            removeIfStale(QFile::encodeName(folder.filePath(entry)));
}

// The file being replaced: its folder and its path as the system names them, and its
// name as the program's temporaries carry it. error takes the system's error number of
// the step that failed, which the message of a failed save gives as its reason.
struct Replacement {
    QByteArray folder;
    QByteArray target;
    QString fileName;
    int& error;

    bool fail(int number = errno) const
    {
        error = number;
        return false;
    }
};

enum class Outcome { Done, Failed, Unsupported };

// Every byte written and on the disk; a new file replaces an old one only after this.
bool writeOut(int fd, const QByteArray& bytes, const Replacement& r)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return r.fail(n < 0 ? errno : ENOSPC);  // nothing taken: the disk is full
        data += n;
        left -= n;
    }
    return ::fsync(fd) == 0 || r.fail();
}

// The new file takes the rights of the old one; a new one those the user's mask allows,
// as the system gave them at creation.
void keepRights(int fd, const Replacement& r)
{
    struct stat old {};
    if (::stat(r.target.constData(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);
}

// Puts the complete new file in place of the old one from its temporary name.
bool renameOver(const QByteArray& temporary, const Replacement& r)
{
    if (::rename(temporary.constData(), r.target.constData()) == 0)
        return true;
    r.fail();
    ::unlink(temporary.constData());
    return false;
}

// The new file is written without a name, so that nothing of it can be left behind
// while it is written: a file that did not exist gets its name in one step once it is
// complete, an existing one is replaced by a rename from a temporary name that exists
// only for that moment. Unsupported where the file system has no unnamed files.
Outcome writeUnnamed(const Replacement& r, const QByteArray& bytes)
{
#ifdef O_TMPFILE
    if (!unnamedFilesUsed)
        return Outcome::Unsupported;
    Descriptor file(::open(r.folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (!file.valid())
        return Outcome::Unsupported;
    // Locked while it has no name yet; the lock lasts until the close after the rename.
    lockTemporary(file.get());
    keepRights(file.get(), r);
    if (!writeOut(file.get(), bytes, r))
        return Outcome::Failed;
    const QByteArray self = QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(file.get());
    const auto linkAs = [&](const QByteArray& name) {
        return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0;
    };
    if (linkAs(r.target))
        return file.close() || r.fail() ? Outcome::Done : Outcome::Failed;
    if (errno != EEXIST)
        return Outcome::Unsupported;  // no way to name it here (no /proc): named from the start
    for (int attempt = 0; attempt < TemporaryNameTries; ++attempt) {
        const QByteArray temporary = r.folder + '/' + QFile::encodeName(temporaryName(r.fileName));
        if (linkAs(temporary))
            return renameOver(temporary, r) && (file.close() || r.fail()) ? Outcome::Done : Outcome::Failed;
        if (errno != EEXIST) {
            r.fail();
            return Outcome::Failed;
        }
    }
    r.fail(EEXIST);
    return Outcome::Failed;
#else
    Q_UNUSED(r);
    Q_UNUSED(bytes);
    return Outcome::Unsupported;
#endif
}

// The new file is written under a temporary name and renamed over the old one; a kill
// while it is written leaves that temporary, which the next write of the file removes.
bool writeNamed(const Replacement& r, const QByteArray& bytes)
{
    for (int attempt = 0; attempt < TemporaryNameTries; ++attempt) {
        const QByteArray temporary = r.folder + '/' + QFile::encodeName(temporaryName(r.fileName));
        Descriptor file(::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!file.valid()) {
            if (errno == EEXIST)
                continue;
            return r.fail();
        }
        lockTemporary(file.get());
        if (!stillNamed(file.get()))
            continue;  // another name
        // A second descriptor keeps the lock from the close, which must succeed for the
        // bytes to count, until the rename is done.
        const Descriptor lock(::dup(file.get()));
        if (!lock.valid()) {
            r.fail();
            ::unlink(temporary.constData());
            return false;
        }
        keepRights(file.get(), r);
        if (!writeOut(file.get(), bytes, r) || !(file.close() || r.fail())) {
            ::unlink(temporary.constData());
            return false;
        }
        return renameOver(temporary, r);
    }
    return r.fail(EEXIST);
}

#endif

}  // namespace

void SetUnnamedFilesUsed(bool used) { unnamedFilesUsed = used; }

QByteArray EncodeFileText(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() <= 0xFF) {
            bytes.append(static_cast<char>(c.unicode()));
            continue;
        }
        // A character written as a surrogate pair is one character: one "?".
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        bytes.append('?');
    }
    return bytes;
}

QString DecodeFileText(const QByteArray& bytes) { return QString::fromLatin1(bytes); }

QString FieldText(const QString& text)
{
    QString safe = text;
    for (QChar& c : safe) {
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    }
    return safe;
}

QString TabLine(std::initializer_list<QString> fields)
{
    QString line;
    for (auto f = fields.begin(); f != fields.end(); ++f) {
        if (f != fields.begin())
            line += FileTab;
        line += *f;
    }
    return line + FileLineEnd;
}

namespace {

namespace fs = std::filesystem;

// A path as the system's functions take it and back: the bytes of the name on Unix,
// where a name need not be valid text.
fs::path systemPath(const QString& path)
{
#ifdef Q_OS_WIN
    return fs::path(path.toStdWString());
#else
    return fs::path(QFile::encodeName(path).toStdString());
#endif
}

QString programPath(const fs::path& path)
{
#ifdef Q_OS_WIN
    return QString::fromStdWString(path.native());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

// The replacing write; error takes the system's error number of a failure when one is
// known (0 otherwise).
bool writeBytesReplacing(const QString& path, const QByteArray& bytes, int& error)
{
    const QFileInfo existing(path);
    // Only a file is replaced: a folder, a device or a pipe (a settings file linked to
    // /dev/zero) would be taken away and a plain file put in its place.
    if (existing.exists() && !existing.isFile())
        return false;
    if (existing.exists() && !existing.isWritable()) {
#ifdef Q_OS_UNIX
        // Why: no right to write it, or a file system mounted read-only.
        error = ::access(QFile::encodeName(path).constData(), W_OK) != 0 ? errno : EACCES;
#endif
        return false;
    }
#ifdef Q_OS_UNIX
    // A link is followed to its end, through a chain of links: the file at the end is
    // replaced and every link stays. A link to no file yet names the file to make.
    const std::optional<QString> end = LinkEnd(path);
    if (!end)
        return false;
    const QFileInfo target(*end);
    const QDir folder = target.absoluteDir();
    removeStaleTemporaries(folder, target.fileName());
    const Replacement replacement{QFile::encodeName(folder.absolutePath()),
                                  QFile::encodeName(target.absoluteFilePath()), target.fileName(), error};
    const Outcome unnamed = writeUnnamed(replacement, bytes);
    if (unnamed != Outcome::Unsupported)
        return unnamed == Outcome::Done;
    error = 0;
    return writeNamed(replacement, bytes);
#else
    Q_UNUSED(error);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A text smaller than the device's buffer reaches the disk only when it is flushed,
    // and commit() renames the new file over the old one even when its own flush
    // failed (a full disk). So the flush is done and checked here, before the commit.
    const bool written = file.write(bytes) == bytes.size() && file.flush()
                         && file.error() == QFileDevice::NoError;
    if (!written) {
        file.cancelWriting();
        file.commit();  // removes the unfinished new file; the old one stays
        return false;
    }
    return file.commit();
#endif
}

bool tooManyLinks(const std::error_code& error) { return error == std::errc::too_many_symbolic_link_levels; }

// The reason a write failed, as the line under WriteFailedMessage says it: a folder
// that is not there by its name, anything else in the system's own words.
QString writeFailureReason(const QString& path, const std::error_code& reason)
{
    if (reason == std::errc::no_such_file_or_directory) {
        const QString folder = QFileInfo(path).absolutePath();
        if (!QFileInfo(folder).isDir())
            return QStringLiteral("The folder ") + QuotedText(QDir::toNativeSeparators(folder)) + QStringLiteral(" does not exist.");
    }
    return QStringLiteral("The system says: ") + QString::fromStdString(reason.message()) + u'.';
}

}  // namespace

bool LinkChainTooLong(const QString& path)
{
    std::error_code error;
    [[maybe_unused]] const fs::file_status status = fs::status(systemPath(path), error);
    return tooManyLinks(error);
}

std::optional<QString> LinkEnd(const QString& path)
{
    // This check carries the rule: the system counts every link it meets in the name,
    // those among its folders included, and a chain it will not follow is not written
    // through either, or the file written could not be opened again.
    if (LinkChainTooLong(path))
        return std::nullopt;
    fs::path at = fs::absolute(systemPath(path));
    for (int hops = 0;; ++hops) {
        std::error_code error;
        // Every link among the folders followed, so that a relative target is taken from
        // the folder the link really lies in.
        const fs::path folder = fs::canonical(at.parent_path(), error);
        if (error) {
            if (tooManyLinks(error))
                return std::nullopt;
            return programPath(at);  // a folder that is not there: the write fails there
        }
        const fs::path file = folder / at.filename();
        if (!fs::is_symlink(fs::symlink_status(file, error)))
            return programPath(file);  // the end, also when it does not exist yet
        // Spare: after the check above the system's count holds this walk within
        // MaxLinkHops. It only ends a walk that links changed since the check made endless.
        if (hops == MaxLinkHops)
            return std::nullopt;
        const fs::path target = fs::read_symlink(file, error);
        if (error || target.empty())
            return std::nullopt;
        at = target.is_absolute() ? target : folder / target;
    }
}

QString FileFailureMessage(const QString& path, FileUse use, const std::error_code& reason)
{
    if (LinkChainTooLong(path))
        return LinkChainMessage(path);
    const QFileInfo info(path);
    switch (use) {
    case FileUse::Choose:
        return info.exists() ? QString() : QStringLiteral("File ") + QuotedText(path) + QStringLiteral(" does not exist.");
    case FileUse::Read:
        return info.exists() && !info.isFile() ? NotRegularFileMessage(path) : ReadFailedMessage;
    case FileUse::Write:
        if (info.exists() && !info.isFile())
            return WriteFailedMessage + QStringLiteral("\n\n") + NotRegularFileMessage(path);
        if (!reason)
            return WriteFailedMessage;
        return WriteFailedMessage + QStringLiteral("\n\n") + writeFailureReason(path, reason);
    }
    return ReadFailedMessage;
}

std::optional<QString> UnreachableFileMessage(const QString& path)
{
    const QString message = FileFailureMessage(path, FileUse::Choose);
    if (message.isEmpty())
        return std::nullopt;
    return message;
}

bool WriteFileTelling(const QString& path, const QString& text, Messages& messages)
{
    std::error_code reason;
    if (WriteFileReplacing(path, text, &reason))
        return true;
    messages.show(FileFailureMessage(path, FileUse::Write, reason));
    return false;
}

bool WriteFileReplacing(const QString& path, const QString& text, std::error_code* reason)
{
    return WriteBytesReplacing(path, EncodeFileText(text), reason);
}

bool WriteBytesReplacing(const QString& path, const QByteArray& bytes, std::error_code* reason)
{
    int error = 0;
    const bool written = writeBytesReplacing(path, bytes, error);
    if (reason != nullptr)
        *reason = written || error == 0 ? std::error_code() : std::error_code(error, std::generic_category());
    return written;
}

OpenedFile OpenPlainFile(QFile& file, const QString& path)
{
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    // Three steps, each for a case of its own. The look at the name keeps a pipe or a
    // device from being opened at all: an open meets a program waiting to write into a
    // pipe, and opening some devices does something.
    struct stat named {};
    if (::stat(name.constData(), &named) != 0)
        return OpenedFile::Failed;
    if (!S_ISREG(named.st_mode))
        return OpenedFile::NotRegular;
    // A name that became a pipe after the look: the open never waits for a writer, and
    // the look at what was opened refuses it (read, it would be an empty file).
    Descriptor fd(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.valid())
        return OpenedFile::Failed;
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0)
        return OpenedFile::Failed;
    if (!S_ISREG(opened.st_mode))
        return OpenedFile::NotRegular;
    // A plain file never waits; the flag goes so that every read is an ordinary one.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return OpenedFile::Failed;
    if (!file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return OpenedFile::Failed;
    fd.release();
    return OpenedFile::Opened;
#else
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return OpenedFile::NotRegular;
    file.setFileName(path);
    return file.open(QIODevice::ReadOnly) ? OpenedFile::Opened : OpenedFile::Failed;
#endif
}

bool FileLines::open(const QString& path, qint64 byteLimit)
{
    if (m_file.isOpen())
        m_file.close();
    m_buffer.clear();
    m_pos = 0;
    m_atEnd = false;
    m_failed = false;
    m_bytesLeft = byteLimit;
    m_limitReached = false;
    const OpenedFile opened = OpenPlainFile(m_file, path);
    m_notRegular = opened == OpenedFile::NotRegular;
    return opened == OpenedFile::Opened;
}

bool FileLines::fill()
{
    if (m_atEnd || m_failed)
        return false;
    if (m_pos > 0) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    if (m_bytesLeft <= 0) {
        m_limitReached = true;
        m_atEnd = true;
        return false;
    }
    const QByteArray more = m_file.read(std::min(ReadChunk, m_bytesLeft));
    if (more.isEmpty()) {
        if (m_file.error() != QFileDevice::NoError)
            m_failed = true;
        m_atEnd = true;
        return false;
    }
    m_bytesLeft -= more.size();
    m_buffer.append(more);
    return true;
}

bool FileLines::skipLine()
{
    for (;;) {
        qsizetype i = m_pos;
        while (i < m_buffer.size() && m_buffer[i] != '\r' && m_buffer[i] != '\n')
            ++i;
        m_pos = i;
        if (i < m_buffer.size()) {
            // A CR at the end of the buffer waits for the LF that may follow it.
            if (m_buffer[i] == '\n' || i + 1 < m_buffer.size() || m_atEnd) {
                ++m_pos;
                if (m_buffer[i] == '\r' && m_pos < m_buffer.size() && m_buffer[m_pos] == '\n')
                    ++m_pos;
                return true;
            }
        }
        if (!fill()) {
            // The end of the file ends the line (and a CR that waited there).
            m_pos = m_buffer.size();
            return !m_failed;
        }
    }
}

FileLines::Result FileLines::next(QString& line)
{
    QByteArray bytes;
    const Result r = nextBytes(bytes);
    if (r == Result::Line)
        line = DecodeFileText(bytes);
    return r;
}

FileLines::Result FileLines::nextBytes(QByteArray& line, qsizetype maxLength)
{
    qsizetype searchFrom = m_pos;
    for (;;) {
        qsizetype end = -1;
        for (qsizetype i = searchFrom; i < m_buffer.size(); ++i) {
            if (m_buffer[i] == '\r' || m_buffer[i] == '\n') {
                end = i;
                break;
            }
        }
        // A CR at the end of the buffer may be the first half of CR LF. (With no line
        // end found, end is -1, which an empty buffer's size - 1 equals too.)
        const bool crAtBufferEnd = end >= 0 && end == m_buffer.size() - 1 && m_buffer[end] == '\r';
        const qsizetype length = (end >= 0 ? end : m_buffer.size()) - m_pos;
        if (length > maxLength)
            return Result::Failed;
        if (end >= 0 && (!crAtBufferEnd || m_atEnd)) {
            line = m_buffer.mid(m_pos, length);
            qsizetype next = end + 1;
            if (m_buffer[end] == '\r' && next < m_buffer.size() && m_buffer[next] == '\n')
                ++next;
            m_pos = next;
            m_lineEnded = true;
            return Result::Line;
        }
        const qsizetype unread = m_buffer.size() - m_pos;
        const bool more = fill();  // moves the unread rest to the front of the buffer
        if (m_failed)
            return Result::Failed;
        if (!more && end < 0) {
            if (m_pos < m_buffer.size()) {
                line = m_buffer.mid(m_pos);
                m_pos = m_buffer.size();
                m_lineEnded = false;
                return Result::Line;
            }
            return Result::End;
        }
        // Look again only at the new bytes, or from the CR that waited for its LF (at
        // the very end of the file that CR ends the last line).
        searchFrom = end >= 0 ? unread - 1 : unread;
    }
}
