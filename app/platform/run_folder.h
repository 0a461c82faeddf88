#pragma once
// The folder of one running copy of the program, in which the fitting library writes its
// files by bare name. Made by main() at start-up, current for every fit, removed at exit.

#include <filesystem>
#include <vector>

namespace platform {

// Two copies of the program started from one installation must not share the folder the
// fitting library writes "monitor" and "hat.txt" into: each would read the other's record
// as its own. So every copy makes a folder of its own, private (0700) and under a name
// no other copy takes, in the user's runtime folder or else the system's temporary one,
// and removes it with everything in it when it ends, also when the system asks it to end
// (EndOnSignals). A copy that crashes or is killed outright leaves its folder behind; the
// next start makes a new one beside it and never reads the old.
class RunFolder {
public:
    // Tries each place in turn; path() is empty when none would take a folder.
    explicit RunFolder(const std::vector<std::filesystem::path>& places = defaultPlaces());
    ~RunFolder();
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    // XDG_RUNTIME_DIR when it names a folder by an absolute path (the user's own,
    // emptied at logout), then the system's temporary folder (TMPDIR, else /tmp).
    static std::vector<std::filesystem::path> defaultPlaces();

private:
    std::filesystem::path m_path;
};

}  // namespace platform
