#include "data/recent_files.h"

#include "data/data_paths.h"
#include "data/file_text.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

// Whether a line's bytes can name a file: not empty, no longer than a path, without a
// NUL (which no path holds) and without a byte that would split the line.
bool namesAFile(const QByteArray& bytes)
{
    return !bytes.isEmpty() && bytes.size() <= MaxRecentPathBytes && !bytes.contains('\0')
           && !bytes.contains('\r') && !bytes.contains('\n');
}

// Whether a line read may join the list as the File menu builds it: the full path of
// a file the Open dialog chose, not listed yet (a file opened again moves up rather
// than coming twice). A relative name or a repeated one is passed over.
bool listable(const SetState& set, std::int32_t kept, const QByteArray& bytes)
{
    if (!QDir::isAbsolutePath(RecentPathText(bytes)))
        return false;
    const auto first = set.SetRecentFileBytes.begin() + 1;
    return std::find(first, first + kept, bytes) == first + kept;
}

// The bytes of item i as they go into the file: those read or added with the path,
// unless the path was changed without them.
QByteArray itemBytes(const SetState& set, std::int32_t i)
{
    const QByteArray& kept = set.SetRecentFileBytes[static_cast<std::size_t>(i)];
    const QString& path = set.SetRecentFiles[static_cast<std::size_t>(i)];
    if (!kept.isEmpty() && RecentPathText(kept) == path)
        return kept;
    return QFile::encodeName(path);
}

}  // namespace

QString RecentPathText(const QByteArray& bytes)
{
    // A name in the file system's encoding reads as the file system reads it, so the
    // item opens that file; any other bytes are a name from an 8-bit system (Latin-1)
    // and are shown so.
    if (QByteArrayView(bytes).isValidUtf8())
        return QFile::decodeName(bytes);
    return QString::fromLatin1(bytes);
}

bool RecentNameOpenable(const SetState& set, std::int32_t i)
{
    return QFile::encodeName(set.SetRecentFiles[static_cast<std::size_t>(i)]) == itemBytes(set, i);
}

QString UnopenableNameMessage(const QString& path)
{
    return QStringLiteral("File ") + QuotedText(path) + QStringLiteral(" cannot be opened: its name is not in the system's encoding.");
}

void ReadFileList(SetState& set, const QString& programFolder)
{
    set.SetRecentCount = 0;
    set.SetFileListPath = pathInFolder(programFolder, FileListName);
    set.SetRecentFiles.fill(QString());
    set.SetRecentFileBytes.fill(QByteArray());

    // Only what nine paths can fill is read: a damaged or foreign file of any size, or
    // one that never ends (a link to a device), costs no more than a full list. A line
    // that names no file (longer than any path, or holding a NUL) is passed over; the
    // paths before and after it stay. A failed read keeps the paths read before it.
    FileLines lines;
    if (!lines.open(set.SetFileListPath, MaxFileListBytes))
        return;
    std::int32_t kept = 0;
    QByteArray line;
    while (kept < MaxRecentFiles) {
        const FileLines::Result r = lines.nextBytes(line, MaxRecentPathBytes);
        if (r == FileLines::Result::Line) {
            // A line the limit cut short is the start of a name, which names another file.
            if (!lines.lineEnded() && lines.limitReached())
                break;
            if (namesAFile(line) && listable(set, kept, line)) {
                ++kept;
                set.SetRecentFileBytes[static_cast<std::size_t>(kept)] = line;
                set.SetRecentFiles[static_cast<std::size_t>(kept)] = RecentPathText(line);
            }
            continue;
        }
        // The end, a failed read, or a line longer than any path: that line is left.
        if (r == FileLines::Result::End || lines.readFailed() || !lines.skipLine())
            break;
    }
    set.SetRecentCount = kept;
}

bool WriteFileList(SetState& set, const QString& programFolder)
{
    set.SetFileListPath = pathInFolder(programFolder, FileListName);
    QByteArray bytes;
    for (std::int32_t i = 1; i <= set.SetRecentCount; ++i) {
        const QByteArray path = itemBytes(set, i);
        // A path that one line cannot hold would come back as other paths or none.
        if (namesAFile(path))
            bytes += path + "\r\n";
    }
    return WriteBytesReplacing(set.SetFileListPath, bytes);
}

void AddRecentFile(SetState& set, const QString& openPath)
{
    const auto first = set.SetRecentFiles.begin() + 1;
    const auto listed = std::find(first, first + set.SetRecentCount, openPath);
    const auto firstBytes = set.SetRecentFileBytes.begin() + 1;
    if (listed != first + set.SetRecentCount) {
        // The path moves up with the bytes it was read as.
        const auto at = listed - first;
        std::rotate(first, listed, listed + 1);
        std::rotate(firstBytes, firstBytes + at, firstBytes + at + 1);
        return;
    }
    set.SetExitSeparatorShown = 1;
    if (set.SetRecentCount < MaxRecentFiles)
        ++set.SetRecentCount;
    // The last listed path drops out when the list is full.
    std::move_backward(first, first + set.SetRecentCount - 1, first + set.SetRecentCount);
    std::move_backward(firstBytes, firstBytes + set.SetRecentCount - 1, firstBytes + set.SetRecentCount);
    *first = openPath;
    *firstBytes = QFile::encodeName(openPath);
}
