#pragma once
// Binds the entries of the numerical libraries. A library lib<name>.so is opened by
// its absolute path in the program's own folder at the first call of its entry and
// stays loaded for the rest of the run; nothing is looked up on the system path.

#include <filesystem>
#include <stdexcept>
#include <string>

namespace platform {

// A library or entry that cannot be found. The message names the file.
class LibraryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The folder of the running executable.
const std::filesystem::path& programFolder();

// The full path of lib<name>.so in the program's folder.
std::filesystem::path libraryPath(const std::string& name);

// Address of the exported entry of lib<name>.so; throws LibraryError when the file
// cannot be loaded or does not export the entry. Loaded libraries are never closed.
void* resolveEntry(const std::string& name, const char* entry);

// Typed form of resolveEntry, for a function type such as decltype(::RANK).
template <class Function>
Function* bindEntry(const std::string& name, const char* entry)
{
    return reinterpret_cast<Function*>(resolveEntry(name, entry));
}

}  // namespace platform
