#include "platform/run_folder.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include <stdlib.h>

namespace platform {

namespace {

// mkdtemp replaces the six X with characters that make the name unique and creates the
// folder with mode 0700, failing rather than taking a name that stands.
constexpr const char* FolderPattern = "LMStavoli-XXXXXX";

}  // namespace

std::vector<std::filesystem::path> RunFolder::defaultPlaces()
{
    std::vector<std::filesystem::path> places;
    if (const char* const runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr) {
        const std::filesystem::path folder(runtime);
        std::error_code error;
        if (folder.is_absolute() && std::filesystem::is_directory(folder, error))
            places.push_back(folder);
    }
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    places.push_back(error ? std::filesystem::path("/tmp") : temporary);
    return places;
}

RunFolder::RunFolder(const std::vector<std::filesystem::path>& places)
{
    for (const std::filesystem::path& place : places) {
        std::string name = (place / FolderPattern).string();
        if (::mkdtemp(name.data()) != nullptr) {
            m_path = name;
            return;
        }
    }
}

RunFolder::~RunFolder()
{
    if (m_path.empty())
        return;
    // Links inside are removed, never followed.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

}  // namespace platform
