// The folder of the current data set, where File > New puts its "new" data set.
// Folder names with "." or "_" in them are folders like any other.

#include "data/data_paths.h"

#include "data/app_state.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(DeriveDataFolder, TheFolderOfTheDataPath)
{
    const struct { const char* path; const char* folder; } cases[] = {
        {"/home/ana/growth/boys.txt", "/home/ana/growth/"},
        {"/home/ana/my_files/set.txt", "/home/ana/my_files/"},
        {"/data/v1.2/boys_2019.v3.lms", "/data/v1.2/"},
        {"/data/new", "/data/"},  // the path File > New gives
        {"/growth.txt", "/"},
        {"", ""},
    };
    for (const auto& c : cases) {
        auto state = std::make_unique<AppState>();
        state->Data.DataPath = QString::fromUtf8(c.path);
        state->Data.DataFolder = QStringLiteral("stale");
        DeriveDataFolder(state->Data);
        EXPECT_EQ(state->Data.DataFolder, QString::fromUtf8(c.folder)) << c.path;
        // A file name appended to the folder lands in it.
        if (!state->Data.DataPath.isEmpty()) {
            EXPECT_EQ(state->Data.DataFolder + "new", pathInFolder(state->Data.DataFolder, "new"));
        }
    }
}

}  // namespace
