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

TEST(SaveAsTargetOf, ATypedSuffixDecidesAndOnlyANameWithoutOneGetsTheChosenTypes)
{
    constexpr auto System = SaveAsKind::SystemFile;
    constexpr auto ZScores = SaveAsKind::ZScoreFile;
    const struct {
        const char* typed;
        const char* chosenSuffix;
        const char* written;
        SaveAsKind kind;
    } cases[] = {
        {"/d/boys", "lms", "/d/boys.lms", System},
        {"/d/boys", "txt", "/d/boys.txt", ZScores},
        {"/d/boys.lms", "txt", "/d/boys.lms", System},  // the name wins over the filter
        {"/d/boys.LMS", "txt", "/d/boys.LMS", System},
        {"/d/boys.txt", "lms", "/d/boys.txt", ZScores},
        {"/d/boys.v2", "lms", "/d/boys.v2", ZScores},   // any other suffix: z-scores
        {"/d/boys.Lms", "lms", "/d/boys.Lms", ZScores},  // as Open takes it: text data
        {"/d.v1/boys", "lms", "/d.v1/boys.lms", System},  // a dot in the folder is no suffix
        {"/d/boys.", "txt", "/d/boys.txt", ZScores},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const SaveAsTarget target = SaveAsTargetOf(QString::fromLatin1(c.typed), QString::fromLatin1(c.chosenSuffix));
        EXPECT_EQ(target.path, QString::fromLatin1(c.written));
        EXPECT_EQ(target.kind, c.kind);
        // What is written as a System File is opened as one, and nothing else is.
        EXPECT_EQ(IsSystemFilePath(target.path), c.kind == System);
    }
}

}  // namespace
