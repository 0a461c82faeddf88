#include "data/recent_files.h"

#include "data/data_paths.h"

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

    QFile file(set.SetFileListPath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return;  // a list half read is no list

    std::int32_t kept = 0;
    qsizetype begin = 0;
    while (begin < content.size() && kept < MaxRecentFiles) {
        qsizetype end = begin;
        while (end < content.size() && content[end] != '\r' && content[end] != '\n')
            ++end;
        if (end > begin)
            set.SetRecentFiles[++kept] = decodePath(content.mid(begin, end - begin));
        // CR LF is one line end; a bare CR or LF another; the empty lines between are skipped.
        begin = end + 1;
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
