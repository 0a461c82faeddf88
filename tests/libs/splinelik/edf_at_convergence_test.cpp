// The edfs a fit reports against the trace of its smoothers at convergence, computed
// apart: the natural cubic spline penalty K of the distinct ages formed densely, the
// working weights W = the expected information per unit weight at the fitted curves
// times the summed prior weight at each age, and edf = trace((W + alpha K)^-1 W) with
// the smoothing parameter the fit ended with.

#include "fit_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

using namespace splinelik::test;

namespace {

// The penalty matrix K = Q R^-1 Q' of the natural cubic spline on knots x (f'K f is
// the integral of f''^2 of the spline through f), row-major n x n.
std::vector<long double> penaltyMatrix(std::span<const double> x)
{
    using Real = long double;
    const std::size_t n = x.size();
    const std::size_t m = n - 2;
    std::vector<Real> h(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i)
        h[i] = Real(x[i + 1]) - Real(x[i]);
    // Q' (m x n): row j for interior knot j + 1.
    const auto qt = [&](std::size_t j, std::size_t a) -> Real {
        if (a == j)
            return 1 / h[j];
        if (a == j + 1)
            return -1 / h[j] - 1 / h[j + 1];
        if (a == j + 2)
            return 1 / h[j + 1];
        return 0;
    };
    // R^-1 Q' column by column through the tridiagonal R.
    std::vector<Real> rq(m * n, 0), c(m), d(m);
    for (std::size_t a = 0; a < n; ++a) {
        for (std::size_t j = 0; j < m; ++j) {
            const Real diag = (h[j] + h[j + 1]) / 3;
            const Real below = j > 0 ? h[j] / 6 : 0;
            const Real above = j + 1 < m ? h[j + 1] / 6 : 0;
            const Real den = diag - (j > 0 ? below * c[j - 1] : 0);
            c[j] = above / den;
            d[j] = (qt(j, a) - (j > 0 ? below * d[j - 1] : 0)) / den;
        }
        rq[(m - 1) * n + a] = d[m - 1];
        for (std::size_t j = m - 1; j-- > 0;)
            rq[j * n + a] = d[j] - c[j] * rq[(j + 1) * n + a];
    }
    std::vector<Real> k(n * n, 0);
    for (std::size_t j = 0; j < m; ++j)
        for (std::size_t a = j; a <= j + 2; ++a)
            for (std::size_t b = 0; b < n; ++b)
                k[a * n + b] += qt(j, a) * rq[j * n + b];
    return k;
}

// trace((W + alpha K)^-1 W) by the Cholesky factor C of W + alpha K: the diagonal of
// the inverse is the column sums of squares of C^-1.
double denseTrace(const std::vector<long double>& k, const std::vector<double>& w, double alpha)
{
    using Real = long double;
    const std::size_t n = w.size();
    std::vector<Real> a(n * n);
    for (std::size_t i = 0; i < n * n; ++i)
        a[i] = Real(alpha) * k[i];
    for (std::size_t i = 0; i < n; ++i)
        a[i * n + i] += w[i];
    for (std::size_t j = 0; j < n; ++j) {
        Real s = a[j * n + j];
        for (std::size_t p = 0; p < j; ++p)
            s -= a[j * n + p] * a[j * n + p];
        a[j * n + j] = std::sqrt(s);
        for (std::size_t i = j + 1; i < n; ++i) {
            Real t = a[i * n + j];
            for (std::size_t p = 0; p < j; ++p)
                t -= a[i * n + p] * a[j * n + p];
            a[i * n + j] = t / a[j * n + j];
        }
    }
    // C^-1 column by column (lower triangular), row-major in inv.
    std::vector<Real> inv(n * n, 0);
    for (std::size_t col = 0; col < n; ++col) {
        inv[col * n + col] = 1 / a[col * n + col];
        for (std::size_t i = col + 1; i < n; ++i) {
            Real t = 0;
            for (std::size_t p = col; p < i; ++p)
                t -= a[i * n + p] * inv[p * n + col];
            inv[i * n + col] = t / a[i * n + i];
        }
    }
    Real trace = 0;
    for (std::size_t i = 0; i < n; ++i) {
        Real d = 0;
        for (std::size_t r = i; r < n; ++r)
            d += inv[r * n + i] * inv[r * n + i];
        trace += d * w[i];
    }
    return static_cast<double>(trace);
}

}  // namespace

// The weighted set on which an independent fit reached a lower deviance at the same
// targets: its edfs count each curve's block of the joint smoother of the three
// coupled curves, ours each curve's own smoother, the one the backfitting applies.
// Ours must be that smoother's trace at the curves the fit ends with, under either
// link (a log link weighs the information by the square of the curve).
TEST(EdfAtConvergence, ReportedEdfsAreTheDenseTraceOfTheFinalSmoothers)
{
    // The smoother's edf weighs with the exact thirds, the curve was smoothed with the
    // single-precision ones: a relative difference of 2^-25 in edf - 2, 1e-7 here. The
    // edfs under the information at the last step's start, not at the final curves,
    // are 1e-4 off.
    constexpr double Tolerance = 1e-6;
    ScopedTempDir dir;
    const LmsData d = readRoundedCaseFile("higher_max_3980.txt");
    for (const std::int32_t link : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "link " << link);
        FitRun r;
        r.prepare(d);
        r.ilink = {0, 0, link, link};
        r.fit(d);
        ASSERT_EQ(r.ifault, 0);
        const auto ng = static_cast<std::size_t>(r.ng);
        const auto x = r.block(work::XG), l = r.block(work::LG), m = r.block(work::MG),
                   s = r.block(work::SG), wg = r.block(work::WG);
        const std::vector<long double> k = penaltyMatrix(x);
        for (std::size_t c = 0; c < 3; ++c) {
            std::vector<double> w(ng);
            for (std::size_t i = 0; i < ng; ++i) {
                const double L = l[i], M = m[i], S = s[i];
                // The expected information of one record of unit weight in L, M or S.
                const double perUnit = c == 0   ? 1.75 * S * S
                                       : c == 1 ? (1.0 + 2.0 * L * L * S * S) / (M * M * S * S)
                                                : 2.0 / (S * S);
                const double factor = c == 0 || link == 0 ? 1.0 : (c == 1 ? M : S);
                w[i] = perUnit * factor * factor * wg[i];
            }
            const double dense = denseTrace(k, w, r.alpha[c + 1]);
            EXPECT_NEAR(r.edf[c + 1], dense, Tolerance) << "curve " << c;
        }
    }
}
