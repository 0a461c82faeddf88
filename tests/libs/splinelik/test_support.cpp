/*
 * Moves the process into a fresh temporary folder and back, reads files whole, and multiplies the
 * long double reference matrices.
 */
#include "test_support.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace splinelik::test {

ScopedTempDir::ScopedTempDir() : previous_(std::filesystem::current_path())
{
    // mkdtemp overwrites the six X's in place, so pattern holds the real folder name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "splinelik-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
    std::filesystem::current_path(path_);
}

ScopedTempDir::~ScopedTempDir()
{
    // The error_code overloads report failure without throwing, which would end the program if it
    // happened during unwinding.
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

Dense multiply(const Dense& x, const Dense& y)
{
    // Starts at zero, so products can accumulate; y must be at least as large as x.
    Dense out(x.n);
    for (std::size_t i = 0; i < x.n; ++i)
        for (std::size_t k = 0; k < x.n; ++k)
            for (std::size_t j = 0; j < x.n; ++j)
                out(i, j) += x(i, k) * y(k, j);
    return out;
}

}  // namespace splinelik::test
