#pragma once
// Helpers of the fitting library's tests: a temporary current folder for the files
// the fit writes, and a small dense solver that gives independent reference values.

#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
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

// A dense square matrix, row-major, in long double or, where long double's 64-bit
// mantissa is not enough for a reference, in quad precision.
template <class Real>
struct DenseMatrix {
    std::size_t n = 0;
    std::vector<Real> a;
    explicit DenseMatrix(std::size_t size) : n(size), a(size * size, Real(0)) {}
    Real& operator()(std::size_t i, std::size_t j) { return a[i * n + j]; }
    Real operator()(std::size_t i, std::size_t j) const { return a[i * n + j]; }
};
using Dense = DenseMatrix<long double>;
using Quad = __float128;

// The inverse by Gauss-Jordan elimination with partial pivoting.
template <class Real>
DenseMatrix<Real> inverse(DenseMatrix<Real> m)
{
    const auto magnitude = [](Real v) { return v < Real(0) ? -v : v; };
    const std::size_t n = m.n;
    DenseMatrix<Real> inv(n);
    for (std::size_t i = 0; i < n; ++i)
        inv(i, i) = Real(1);
    for (std::size_t col = 0; col < n; ++col) {
        std::size_t pivot = col;
        for (std::size_t r = col + 1; r < n; ++r)
            if (magnitude(m(r, col)) > magnitude(m(pivot, col)))
                pivot = r;
        for (std::size_t j = 0; j < n; ++j) {
            std::swap(m(col, j), m(pivot, j));
            std::swap(inv(col, j), inv(pivot, j));
        }
        const Real d = m(col, col);
        for (std::size_t j = 0; j < n; ++j) {
            m(col, j) /= d;
            inv(col, j) /= d;
        }
        for (std::size_t r = 0; r < n; ++r) {
            if (r == col)
                continue;
            const Real f = m(r, col);
            for (std::size_t j = 0; j < n; ++j) {
                m(r, j) -= f * m(col, j);
                inv(r, j) -= f * inv(col, j);
            }
        }
    }
    return inv;
}

Dense multiply(const Dense& x, const Dense& y);

}  // namespace splinelik::test
