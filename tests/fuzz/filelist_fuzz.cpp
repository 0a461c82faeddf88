// Fuzz target of the recent-file list's reader: any bytes as "filelist". At most nine
// paths, none empty and none longer than a path can be.

#include "data/recent_files.h"
#include "fuzz_support.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SetState& set = fuzz::state().Set;
    fuzz::writeInput(FileListName, data, size);
    ReadFileList(set, fuzz::folder().path());
    fuzz::require(set.SetRecentCount >= 0 && set.SetRecentCount <= MaxRecentFiles, "too many recent files");
    for (std::int32_t i = 1; i <= set.SetRecentCount; ++i) {
        fuzz::require(!set.SetRecentFiles[i].isEmpty(), "an empty recent file");
        fuzz::require(set.SetRecentFiles[i].size() <= MaxRecentPathBytes, "a recent file longer than a path");
    }
    for (std::int32_t i = set.SetRecentCount + 1; i <= MaxRecentFiles; ++i)
        fuzz::require(set.SetRecentFiles[i].isEmpty(), "an item beyond the count");
    return 0;
}
