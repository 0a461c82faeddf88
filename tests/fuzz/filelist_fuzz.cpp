// Fuzz target of the recent-file list's reader: any bytes as "filelist". At most nine
// paths, each a full one, none empty, none twice and none longer than a path can be. The list written back reads
// back the same, and written once more gives the same bytes: no run changes a path.

#include "data/recent_files.h"
#include "fuzz_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void requireRoundTrip(SetState& set)
{
    static const QTemporaryDir next;
    fuzz::require(WriteFileList(set, next.path()), "the list could not be written");
    const QByteArray written = fileBytes(set.SetFileListPath);
    SetState back;
    ReadFileList(back, next.path());
    fuzz::require(back.SetRecentCount == set.SetRecentCount, "the list changed in length");
    for (std::int32_t i = 1; i <= set.SetRecentCount; ++i) {
        fuzz::require(back.SetRecentFiles[i] == set.SetRecentFiles[i], "a path reads back as another");
        fuzz::require(back.SetRecentFileBytes[i] == set.SetRecentFileBytes[i], "a path's bytes changed");
    }
    fuzz::require(WriteFileList(back, next.path()) && fileBytes(back.SetFileListPath) == written,
                  "the list written again differs");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SetState& set = fuzz::state().Set;
    fuzz::writeInput(FileListName, data, size);
    ReadFileList(set, fuzz::folder().path());
    fuzz::require(set.SetRecentCount >= 0 && set.SetRecentCount <= MaxRecentFiles, "too many recent files");
    for (std::int32_t i = 1; i <= set.SetRecentCount; ++i) {
        fuzz::require(!set.SetRecentFiles[i].isEmpty(), "an empty recent file");
        fuzz::require(set.SetRecentFileBytes[i].size() <= MaxRecentPathBytes, "a recent file longer than a path");
        fuzz::require(QDir::isAbsolutePath(set.SetRecentFiles[i]), "a recent file that is no full path");
        for (std::int32_t j = 1; j < i; ++j)
            fuzz::require(set.SetRecentFileBytes[j] != set.SetRecentFileBytes[i], "a recent file listed twice");
    }
    for (std::int32_t i = set.SetRecentCount + 1; i <= MaxRecentFiles; ++i)
        fuzz::require(set.SetRecentFiles[i].isEmpty(), "an item beyond the count");
    requireRoundTrip(set);
    return 0;
}
