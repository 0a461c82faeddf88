// The folder of a running copy: private, its own, in the runtime folder or else the
// temporary one, and gone with everything in it when the copy ends.

#include "platform/run_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <stdlib.h>

namespace fs = std::filesystem;

namespace {

// A folder of the test's own, removed at the end.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string name = (fs::temp_directory_path() / "run_folder_test-XXXXXX").string();
        EXPECT_NE(::mkdtemp(name.data()), nullptr);
        m_path = name;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// XDG_RUNTIME_DIR set (or unset) for one scope.
class ScopedRuntimeDir {
public:
    explicit ScopedRuntimeDir(const std::optional<std::string>& value)
    {
        if (const char* const old = std::getenv("XDG_RUNTIME_DIR"))
            m_old = old;
        if (value)
            ::setenv("XDG_RUNTIME_DIR", value->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }
    ~ScopedRuntimeDir()
    {
        if (m_old)
            ::setenv("XDG_RUNTIME_DIR", m_old->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }

private:
    std::optional<std::string> m_old;
};

TEST(RunFolder, IsPrivateAndItsOwnAndGoesWithEverythingInIt)
{
    ScratchFolder place;
    std::ofstream(place.path() / "kept.txt") << "the user's own file";
    fs::path first, second;
    {
        const platform::RunFolder a({place.path()});
        const platform::RunFolder b({place.path()});
        first = a.path();
        second = b.path();
        ASSERT_FALSE(first.empty());
        ASSERT_FALSE(second.empty());
        EXPECT_NE(first, second);
        EXPECT_EQ(first.parent_path(), place.path());
        EXPECT_EQ(first.filename().string().rfind("LMStavoli-", 0), 0u);
        EXPECT_EQ(fs::status(first).permissions() & fs::perms::all, fs::perms::owner_all);
        // What a fit leaves, and a link to a file outside, which is removed, not followed.
        std::ofstream(first / "monitor") << "a record";
        fs::create_directory(first / "inner");
        std::ofstream(first / "inner" / "hat.txt") << "records";
        fs::create_symlink(place.path() / "kept.txt", first / "link");
    }
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));
    std::ifstream kept(place.path() / "kept.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the user's own file");
}

TEST(RunFolder, TakesTheNextPlaceWhenOneRefusesAndNothingWhenAllDo)
{
    ScratchFolder place;
    const fs::path missing = place.path() / "missing";
    {
        const platform::RunFolder folder({missing, place.path()});
        EXPECT_EQ(folder.path().parent_path(), place.path());
    }
    const platform::RunFolder none({missing});
    EXPECT_TRUE(none.path().empty());
}

TEST(RunFolder, AFolderAKilledCopyLeftDoesNotStandInTheWay)
{
    // A copy that was killed left its folder; the next start makes one beside it.
    ScratchFolder place;
    const fs::path left = place.path() / "LMStavoli-abc123";
    fs::create_directory(left);
    const platform::RunFolder folder({place.path()});
    EXPECT_FALSE(folder.path().empty());
    EXPECT_NE(folder.path(), left);
    EXPECT_TRUE(fs::exists(left));
}

TEST(RunFolder, ThePlacesAreTheRuntimeFolderThenTheTemporaryOne)
{
    ScratchFolder runtime;
    const fs::path temporary = fs::temp_directory_path();
    const struct {
        const char* name;
        std::optional<std::string> value;
        std::vector<fs::path> want;
    } cases[] = {
        {"set", runtime.path().string(), {runtime.path(), temporary}},
        {"unset", std::nullopt, {temporary}},
        {"relative", std::string("run/user"), {temporary}},
        {"not a folder", (runtime.path() / "missing").string(), {temporary}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedRuntimeDir scoped(c.value);
        EXPECT_EQ(platform::RunFolder::defaultPlaces(), c.want);
    }
}

}  // namespace
