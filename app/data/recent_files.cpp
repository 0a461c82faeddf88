#include "data/recent_files.h"

#include "data/data_paths.h"
#include "data/file_text.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace {

// The file holds file names, so it is written in the platform's file-name encoding: a
// path that the file system accepts survives the round trip.
QString decodePath(const QByteArray& line)
{
    return QFile::decodeName(line);
}

QByteArray encodePath(const QString& path)
{
    return QFile::encodeName(path);
}

}  // namespace

void ReadFileList(SetState& set, const QString& programFolder)
{
    set.SetRecentCount = 0;
    set.SetFileListPath = pathInFolder(programFolder, FileListName);
    set.SetRecentFiles.fill(QString());

    // Only the lines the list keeps are read: a damaged or foreign file of any size
    // costs no more than nine paths, and a line longer than any path ends the list
    // (the paths before it stay).
    FileLines lines;
    if (!lines.open(set.SetFileListPath))
        return;
    std::int32_t kept = 0;
    QByteArray line;
    while (kept < MaxRecentFiles && lines.nextBytes(line, MaxRecentPathBytes) == FileLines::Result::Line) {
        if (!line.isEmpty())
            set.SetRecentFiles[++kept] = decodePath(line);
    }
    set.SetRecentCount = kept;
}

bool WriteFileList(SetState& set, const QString& programFolder)
{
    set.SetFileListPath = pathInFolder(programFolder, FileListName);
    QSaveFile file(set.SetFileListPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (std::int32_t i = 1; i <= set.SetRecentCount; ++i)
        file.write(encodePath(set.SetRecentFiles[i]) + "\r\n");
    return file.commit();
}

void AddRecentFile(SetState& set, const QString& openPath)
{
    const auto first = set.SetRecentFiles.begin() + 1;
    const auto listed = std::find(first, first + set.SetRecentCount, openPath);
    if (listed != first + set.SetRecentCount) {
        std::rotate(first, listed, listed + 1);
        return;
    }
    set.SetExitSeparatorShown = 1;
    if (set.SetRecentCount < MaxRecentFiles)
        ++set.SetRecentCount;
    // The last listed path drops out when the list is full.
    std::move_backward(first, first + set.SetRecentCount - 1, first + set.SetRecentCount);
    *first = openPath;
}
