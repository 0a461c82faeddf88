#pragma once
// Helpers of the fitting library's tests: a temporary current folder for the files
// the fit writes, and a small dense solver that gives independent reference values.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace splinelik::test {

// Makes a fresh temporary folder the current folder for the lifetime of the object,
// then returns to the previous folder and removes it, so that "monitor" and
// "hat.txt" never land in the source tree.
class ScopedTempDir {
public:
    ScopedTempDir();
    ~ScopedTempDir();
    ScopedTempDir(const ScopedTempDir&) = delete;
    ScopedTempDir& operator=(const ScopedTempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

// The whole text of a file, or an empty string when it does not exist.
std::string readFile(const std::filesystem::path& path);

// A dense square matrix in long double, row-major.
struct Dense {
    std::size_t n = 0;
    std::vector<long double> a;
    explicit Dense(std::size_t size) : n(size), a(size * size, 0.0L) {}
    long double& operator()(std::size_t i, std::size_t j) { return a[i * n + j]; }
    long double operator()(std::size_t i, std::size_t j) const { return a[i * n + j]; }
};

// The inverse by Gauss-Jordan elimination with partial pivoting.
Dense inverse(Dense m);
Dense multiply(const Dense& x, const Dense& y);

}  // namespace splinelik::test
