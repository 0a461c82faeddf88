#pragma once
// Text of the program's own files: their 8-bit encoding, the reading of their lines and
// the replacing write. Used by the System File, settings, Z-score and export files.
//
// Every file the program writes or reads itself is Latin-1 (ISO 8859-1): one byte per
// character, the same on every machine, so a file keeps its names and labels when it
// moves. A character that Latin-1 cannot hold is written as "?"; it never adds bytes
// that could be taken for a line end or a TAB.

#include "data/messages.h"
#include "data/text_scan.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <system_error>

// Line end of every line the program writes, and the bare CR that separates the lines
// of a description block.
inline constexpr char16_t FileCr = u'\r';
inline const QString FileLineEnd = QStringLiteral("\r\n");
inline constexpr char16_t FileTab = u'\t';

// What the System File, Z-score and export writers show when the file could not be
// written completely (the old file is then still there), and what the readers of files
// the user chose show when a file cannot be read.
inline const QString WriteFailedMessage = QStringLiteral("Error occurred in closing file.");
inline const QString ReadFailedMessage = QStringLiteral("Error encountered in opening file.");
// The writers' refusal of fit results made on an earlier state of the working set.
inline const QString StaleFitMessage =
    QStringLiteral("The data changed after the last fit. Click Fit to update model before saving.");

// The text as Latin-1 bytes; a character outside Latin-1 (one code point, even when
// it takes two UTF-16 units) becomes "?".
QByteArray EncodeFileText(const QString& text);

// Latin-1 bytes as text.
QString DecodeFileText(const QByteArray& bytes);

// A name, label or path as it may stand inside one field of a line: TAB, CR and LF,
// which would split the field or the line, become blanks. Everything else is kept.
QString FieldText(const QString& text);

// The fields joined by TAB, ended by CR LF: one line of a file.
QString TabLine(std::initializer_list<QString> fields);

// Writes text to path as a whole: the bytes go to a new file beside it, which replaces
// the old one only once it is complete, so a failure at any point leaves the old file
// as it was (a full disk included: nothing replaces the old file before every byte of
// the new one was written out). An existing file that this user may not write is not
// replaced, nor anything that is no plain file (a folder, a device, a pipe), also
// through a link. A path that is a link, or a chain of links, is followed to its end
// (LinkEnd): the file there gets the new bytes and the links stay. Returns false on any
// failure; reason, when given, then holds the system's error of the step that failed
// (empty when none is known, as for a chain of links or a name that is no plain file).
//
// The new file has no name while it is written. Only for the moment between its
// completion and its rename over the old file does it carry a temporary name: the
// file's name, TemporaryFileMark and six letters or digits (all through the write where
// the file system has no unnamed files). A program killed in that moment leaves such a
// file behind; the next write of the same file removes it. A write in progress locks its
// temporary, so that two writes of one file at once (two runs of the program) never take
// each other's for such a leftover.
bool WriteFileReplacing(const QString& path, const QString& text, std::error_code* reason = nullptr);
inline const QString TemporaryFileMark = QStringLiteral(".lms-new-");

// The file a chain of links at path ends in (path itself when it is no link), also when
// that file does not exist yet; nothing for a chain the system does not follow (more
// than MaxLinkHops links in the whole name, its folders' included, or a loop). Each
// link is followed as the system follows it: a relative target is taken from the folder
// the link really lies in, after the links among its own folders (a ".." in a link
// reached through a folder link leads out of the folder linked to, not out of the
// folder of the link's name).
inline constexpr int MaxLinkHops = 40;  // the most links the system itself follows in one name
std::optional<QString> LinkEnd(const QString& path);

// Whether the system refuses to follow path because its chain of links is longer than
// it follows or loops (in the file's name or in its folders).
bool LinkChainTooLong(const QString& path);

// What the program says of a file behind such a chain, in place of "does not exist" or
// WriteFailedMessage.
inline QString LinkChainMessage(const QString& path)
{
    return QStringLiteral("File ") + QuotedText(path) + QStringLiteral(" lies behind a chain of links that is too long or loops.");
}

// The one place that decides what the user is told of a path the program could not
// reach. Its links are named first (LinkChainMessage) whatever the use; then
// - Choose, a file picked in File > Open or the recent files: "does not exist" when it
//   is not there, else nothing (an empty text);
// - Read, a chosen file a reader could not open: NotRegularFileMessage for a name that
//   is no plain file, else ReadFailedMessage;
// - Write, a file a writer could not write: WriteFailedMessage, and under it why: a name
//   that is no plain file, a folder that does not exist, or the system's reason (a
//   read-only file system, no space left).
enum class FileUse { Choose, Read, Write };
QString FileFailureMessage(const QString& path, FileUse use, const std::error_code& reason = {});

// WriteFileReplacing for a file the user chose (a System File, a Z-score or export
// file): on a failure the user is told why (FileFailureMessage) and false returned.
bool WriteFileTelling(const QString& path, const QString& text, Messages& messages);

// FileFailureMessage for a chosen path, nothing for one that exists.
std::optional<QString> UnreachableFileMessage(const QString& path);

// The same for bytes written as they are (the recent-file list keeps each path's bytes).
bool WriteBytesReplacing(const QString& path, const QByteArray& bytes, std::error_code* reason = nullptr);

// Whether a new file is written without a name where the file system has unnamed files
// (the default). Turned off, every write takes the road of a file system without them
// (a FUSE folder), where the new file has its temporary name all through the write; the
// tests of that road run on any file system so.
void SetUnnamedFilesUsed(bool used);

// Opens path for reading only when it is a plain file, through any links: a pipe, a
// device or a folder is refused before it is opened, and a name that becomes one in the
// moment before the open is refused after it. Nothing waits: a pipe without a writer
// would otherwise hold the program in the open for ever, and a device's open may wait on
// it. NotRegular tells such a name from one that cannot be opened at all.
enum class OpenedFile { Opened, Failed, NotRegular };
OpenedFile OpenPlainFile(QFile& file, const QString& path);

// What a reader of a file the user chose says of a name that is no plain file.
inline QString NotRegularFileMessage(const QString& path)
{
    return QuotedText(path) + QStringLiteral(" is not a regular file.");
}

// Reads a file line by line. A line ends at CR LF, a bare CR or a bare LF (files moved
// from other systems end their lines with LF); the last line needs no line end. A line
// longer than MaxLineLength counts as a read failure: no file of the program holds one,
// and it keeps an unrelated or damaged file from filling the memory. Only the line being
// read and one chunk of the file are held at any time.
class FileLines {
public:
    static constexpr std::int32_t MaxLineLength = 1 << 20;
    static constexpr qint64 NoByteLimit = std::numeric_limits<qint64>::max();

    enum class Result { Line, End, Failed };

    // False when the file cannot be opened for reading or is no plain file
    // (OpenPlainFile; notRegular() tells which). With a byte limit the file reads as if
    // it ended after that many bytes, so that a file of any size costs no more than the
    // limit.
    bool open(const QString& path, qint64 byteLimit = NoByteLimit);

    // Whether the last open refused the name as no plain file.
    bool notRegular() const { return m_notRegular; }

    // Whether the reading stopped at the byte limit: the file may go on, and a last line
    // without its line end may be cut short.
    bool limitReached() const { return m_limitReached; }

    // The next line as Latin-1 text without its line end; End after the last line,
    // Failed when the file cannot be read further.
    Result next(QString& line);

    // The next line's bytes without its line end. A line longer than maxLength fails
    // the read as soon as that many bytes of it were read.
    Result nextBytes(QByteArray& line, qsizetype maxLength = MaxLineLength);

    // After nextBytes failed on a line longer than its limit: passes over the rest of
    // that line and its line end. False when the file cannot be read further.
    bool skipLine();

    // Whether reading the file failed (rather than a line being too long).
    bool readFailed() const { return m_failed; }

    // Whether the line last returned ended with its line end; only the file's last line
    // may lack one, and in a file whose every line the program ended that is a cut file.
    bool lineEnded() const { return m_lineEnded; }

private:
    bool fill();

    QFile m_file;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_atEnd = false;
    bool m_failed = false;
    bool m_lineEnded = false;
    qint64 m_bytesLeft = NoByteLimit;
    bool m_limitReached = false;
    bool m_notRegular = false;
};

// The TAB-separated fields of one line, in order (NextFieldTab): blanks inside a field
// are kept, trailing blanks of the line are not a field, and past the last field every
// call gives an empty field.
class TabFields {
public:
    explicit TabFields(const QString& line) : m_line(line) {}

    QString next()
    {
        NextFieldTab(m_start, m_pos, m_len, m_line);
        return ScannedPiece(m_line, m_start, m_len);
    }

private:
    const QString m_line;  // shares the caller's text
    std::int32_t m_start = 0;
    std::int32_t m_pos = 0;
    std::int32_t m_len = 0;
};
