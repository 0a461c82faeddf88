#include "platform/library_loader.h"

#include <dlfcn.h>

#include <map>

namespace platform {

const std::filesystem::path& programFolder()
{
    static const std::filesystem::path folder = [] {
        std::error_code error;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
        if (error)
            throw LibraryError("Cannot find the folder of the running program: " + error.message());
        return exe.parent_path();
    }();
    return folder;
}

std::filesystem::path libraryPath(const std::string& name)
{
    return programFolder() / ("lib" + name + ".so");
}

void* resolveEntry(const std::string& name, const char* entry)
{
    // One handle per library for the whole run; a failed load is retried at the next
    // call, so that a library put in place later is still found.
    static std::map<std::string, void*> handles;
    const auto path = libraryPath(name);
    auto found = handles.find(name);
    if (found == handles.end()) {
        dlerror();
        void* const handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* const why = dlerror();
            throw LibraryError("Cannot load the numerical library " + path.string() +
                               (why != nullptr ? std::string(": ") + why : std::string()));
        }
        found = handles.emplace(name, handle).first;
    }
    dlerror();
    void* const address = dlsym(found->second, entry);
    if (address == nullptr)
        throw LibraryError("The numerical library " + path.string() + " has no entry " + entry + ".");
    return address;
}

}  // namespace platform
