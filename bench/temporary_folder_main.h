#pragma once
// The main() of a benchmark whose fits write "monitor" and "hat.txt" into the current
// folder: it runs the benchmarks in a temporary folder of its own and removes it after.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline int RunBenchmarksInTemporaryFolder(int argc, char** argv, const char* folderPrefix)
{
    const auto previous = std::filesystem::current_path();
    std::string folder =
        (std::filesystem::temp_directory_path() / (std::string(folderPrefix) + "-XXXXXX")).string();
    if (::mkdtemp(folder.data()) == nullptr)
        return 1;
    std::filesystem::current_path(folder);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
    return 0;
}
