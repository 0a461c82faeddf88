#include "information.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace splinelik {

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

Matrix full(const Information& i)
{
    return {{{i.ll, i.lm, i.ls}, {i.lm, i.mm, i.ms}, {i.ls, i.ms, i.ss}}};
}

bool finite(const Information& i)
{
    return std::isfinite(i.ll) && std::isfinite(i.mm) && std::isfinite(i.ss) && std::isfinite(i.lm) &&
           std::isfinite(i.ls) && std::isfinite(i.ms);
}

// Is the symmetric matrix positive semi-definite, by its leading minors (and the
// trailing ones, which a zero first minor leaves undecided)?
bool positiveDefinite(const Matrix& d)
{
    const double m1 = d[0][0];
    const double m2 = d[0][0] * d[1][1] - d[0][1] * d[0][1];
    const double m3 = d[0][0] * (d[1][1] * d[2][2] - d[1][2] * d[1][2]) -
                      d[0][1] * (d[0][1] * d[2][2] - d[1][2] * d[0][2]) +
                      d[0][2] * (d[0][1] * d[1][2] - d[1][1] * d[0][2]);
    return m1 > 0.0 && m2 > 0.0 && m3 > 0.0;
}

// The lower triangle C with C C' = e (e positive definite).
Matrix cholesky(const Matrix& e)
{
    Matrix c{};
    for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t k = 0; k <= r; ++k) {
            double sum = e[r][k];
            for (std::size_t j = 0; j < k; ++j)
                sum = sum - c[r][j] * c[k][j];
            c[r][k] = r == k ? std::sqrt(sum) : sum / c[k][k];
        }
    return c;
}

// The inverse of a lower triangle.
Matrix lowerInverse(const Matrix& c)
{
    Matrix v{};
    for (std::size_t r = 0; r < 3; ++r) {
        v[r][r] = 1.0 / c[r][r];
        for (std::size_t k = 0; k < r; ++k) {
            double sum = 0.0;
            for (std::size_t j = k; j < r; ++j)
                sum = sum - c[r][j] * v[j][k];
            v[r][k] = sum / c[r][r];
        }
    }
    return v;
}

// a b', and a d b' for a diagonal d.
Matrix product(const Matrix& a, const Matrix& b)
{
    Matrix p{};
    for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t k = 0; k < 3; ++k)
            for (std::size_t j = 0; j < 3; ++j)
                p[r][k] = p[r][k] + a[r][j] * b[k][j];
    return p;
}
Matrix product(const Matrix& a, const std::array<double, 3>& d, const Matrix& b)
{
    Matrix p{};
    for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t k = 0; k < 3; ++k)
            for (std::size_t j = 0; j < 3; ++j)
                p[r][k] = p[r][k] + a[r][j] * d[j] * b[k][j];
    return p;
}

Matrix transpose(const Matrix& a)
{
    Matrix t{};
    for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t k = 0; k < 3; ++k)
            t[r][k] = a[k][r];
    return t;
}

// Eigenvalues (the diagonal of a on return) and eigenvectors (the columns of v) of a
// symmetric matrix by Jacobi rotations.
void jacobi(Matrix& a, Matrix& v)
{
    v = {{{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}}};
    constexpr int MaxSweeps = 50;
    for (int sweep = 0; sweep < MaxSweeps; ++sweep) {
        const double off = std::abs(a[0][1]) + std::abs(a[0][2]) + std::abs(a[1][2]);
        const double diagonal = std::abs(a[0][0]) + std::abs(a[1][1]) + std::abs(a[2][2]);
        if (!(off > 1e-15 * diagonal))
            return;
        for (std::size_t p = 0; p < 2; ++p)
            for (std::size_t q = p + 1; q < 3; ++q) {
                if (a[p][q] == 0.0)
                    continue;
                const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
                const double t = (theta >= 0.0 ? 1.0 : -1.0) / (std::abs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0);
                const double s = t * c;
                for (std::size_t k = 0; k < 3; ++k) {
                    const double x = a[k][p], y = a[k][q];
                    a[k][p] = c * x - s * y;
                    a[k][q] = s * x + c * y;
                }
                for (std::size_t k = 0; k < 3; ++k) {
                    const double x = a[p][k], y = a[q][k];
                    a[p][k] = c * x - s * y;
                    a[q][k] = s * x + c * y;
                }
                for (std::size_t k = 0; k < 3; ++k) {
                    const double x = v[k][p], y = v[k][q];
                    v[k][p] = c * x - s * y;
                    v[k][q] = s * x + c * y;
                }
            }
    }
}

}  // namespace

Information expectedInformation(double L, double M, double S)
{
    return {
        .ll = std::pow(S, 2.0) * 1.75,
        .mm = (1.0 / std::pow(S, 2.0) + 2.0 * std::pow(L, 2.0)) / std::pow(M, 2.0),
        .ss = 2.0 / std::pow(S, 2.0),
        .lm = -(0.5 / M),
        .ls = S * L,
        .ms = 2.0 * L / (S * M),
    };
}

namespace {

// The eigenvalues of a symmetric matrix, largest first, by the trigonometric solution of
// its characteristic cubic.
std::array<double, 3> eigenvalues(const Matrix& a)
{
    const double p1 = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
    if (p1 == 0.0) {
        std::array<double, 3> d{a[0][0], a[1][1], a[2][2]};
        std::sort(d.begin(), d.end(), std::greater<>());
        return d;
    }
    const double q = (a[0][0] + a[1][1] + a[2][2]) / 3.0;
    const double p2 = (a[0][0] - q) * (a[0][0] - q) + (a[1][1] - q) * (a[1][1] - q) +
                      (a[2][2] - q) * (a[2][2] - q) + 2.0 * p1;
    const double p = std::sqrt(p2 / 6.0);
    Matrix b{};
    for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t k = 0; k < 3; ++k)
            b[r][k] = (a[r][k] - (r == k ? q : 0.0)) / p;
    const double det = b[0][0] * (b[1][1] * b[2][2] - b[1][2] * b[2][1]) -
                       b[0][1] * (b[1][0] * b[2][2] - b[1][2] * b[2][0]) +
                       b[0][2] * (b[1][0] * b[2][1] - b[1][1] * b[2][0]);
    const double phi = std::acos(std::clamp(det / 2.0, -1.0, 1.0)) / 3.0;
    constexpr double Third = 2.0943951023931957;  // 2 pi / 3
    const double largest = q + 2.0 * p * std::cos(phi);
    const double smallest = q + 2.0 * p * std::cos(phi + Third);
    return {largest, 3.0 * q - largest - smallest, smallest};
}

// A unit eigenvector of the symmetric matrix a for its eigenvalue lambda: the largest
// cross product of two rows of a - lambda I. False when no cross product stands clear of
// rounding (lambda is repeated, or nearly).
bool eigenvector(const Matrix& a, double lambda, std::array<double, 3>& v)
{
    Matrix m = a;
    double scale = 0.0;
    for (std::size_t r = 0; r < 3; ++r) {
        m[r][r] -= lambda;
        for (std::size_t k = 0; k < 3; ++k)
            scale = std::max(scale, std::abs(a[r][k]));
    }
    const auto cross = [&](std::size_t i, std::size_t j) {
        return std::array<double, 3>{m[i][1] * m[j][2] - m[i][2] * m[j][1], m[i][2] * m[j][0] - m[i][0] * m[j][2],
                                     m[i][0] * m[j][1] - m[i][1] * m[j][0]};
    };
    double best = 0.0;
    for (const auto& [i, j] : {std::pair{0, 1}, {0, 2}, {1, 2}}) {
        const std::array<double, 3> c = cross(static_cast<std::size_t>(i), static_cast<std::size_t>(j));
        const double norm = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
        if (norm > best) {
            best = norm;
            v = c;
        }
    }
    if (!(best > 1e-16 * scale * scale * scale * scale))
        return false;
    const double length = std::sqrt(best);
    for (double& x : v)
        x /= length;
    return true;
}

}  // namespace

Information stepInformation(const Information& expected, const Information& observed, double least)
{
    // The expected information is positive definite only while L S is moderate (its
    // cross terms outgrow the diagonal beyond); where it is not, the steps are measured
    // against its diagonal.
    Matrix e = full(expected);
    if (!positiveDefinite(e))
        e = {{{expected.ll, 0.0, 0.0}, {0.0, expected.mm, 0.0}, {0.0, 0.0, expected.ss}}};
    const Information reference{e[0][0], e[1][1], e[2][2], e[0][1], e[0][2], e[1][2]};
    if (!finite(observed))
        return reference;
    const Matrix h = full(observed);
    Matrix d{};
    for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t k = 0; k < 3; ++k)
            d[r][k] = h[r][k] - least * e[r][k];
    if (positiveDefinite(d))
        return observed;
    // In the metric of the reference: e = C C', m = C^-1 h C^-T, and the step
    // information C (m + sum over its eigenvalues below `least` of (least - lambda) v v') C':
    // m with those eigenvalues raised to `least`.
    const Matrix c = cholesky(e);
    const Matrix ci = lowerInverse(c);
    const Matrix m = product(product(ci, transpose(h)), ci);  // C^-1 h C^-T (h symmetric)
    Matrix raised = m;
    bool solved = true;
    for (const double lambda : eigenvalues(m)) {
        if (!(lambda < least))
            continue;
        std::array<double, 3> v{};
        if (!eigenvector(m, lambda, v)) {
            solved = false;
            break;
        }
        for (std::size_t r = 0; r < 3; ++r)
            for (std::size_t k = 0; k < 3; ++k)
                raised[r][k] += (least - lambda) * v[r] * v[k];
    }
    if (!solved) {
        // Repeated eigenvalues: the rotations find the eigenvectors.
        Matrix a = m;
        Matrix vectors{};
        jacobi(a, vectors);
        const std::array<double, 3> lambda{std::max(a[0][0], least), std::max(a[1][1], least),
                                           std::max(a[2][2], least)};
        raised = product(vectors, lambda, vectors);
    }
    const Matrix s = product(product(c, transpose(raised)), c);  // C raised C'
    const Information step{s[0][0], s[1][1], s[2][2], s[0][1], s[0][2], s[1][2]};
    return finite(step) ? step : reference;
}

}  // namespace splinelik
