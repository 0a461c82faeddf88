// Accuracy and time of the smoothing spline over many distinct ages, some very close.
// Each case smooths growth-like values at 100 to 9,000 ages with the library's CSPL
// and reports, as counters, the largest relative error of its fitted values (errF)
// and leverages (errLev) and the largest error of its second derivatives relative to
// their largest magnitude (errD2) against a quad-precision solution of the band
// system B gamma = Q'y, B = R + alpha Q'D^2Q, built with the same single-precision
// thirds. The same band solution in double precision, the smoother's earlier
// formulation (leverages as 1 - alpha sd^2 diag(Q B^-1 Q')), gives oldErrF and
// oldErrLev beside them. BM_SmootherThroughPlan measures the same for the smooths of
// backfitting's later passes, which carry new values through a kept plan.

#include "smoother.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using Quad = __float128;

template <class Real>
Real magnitude(Real v)
{
    return v < Real(0) ? -v : v;
}

template <class Real>
struct BandSolution {
    std::vector<Real> f, gamma, leverage;
};

// The natural cubic smoothing spline by its band system, in the precision Real:
// LDL' of the pentadiagonal B, the solve for gamma, f = y - alpha D^2 Q gamma, and
// the leverages from the central band of B^-1 (selected-inverse recurrences).
template <class Real>
BandSolution<Real> bandSolution(const std::vector<double>& xd, const std::vector<double>& yd,
                                const std::vector<double>& sdd, double alphaD)
{
    const std::size_t n = xd.size(), m = n - 2;
    const Real alpha = alphaD;
    std::vector<Real> h(n - 1), var(n);
    for (std::size_t i = 0; i + 1 < n; ++i)
        h[i] = Real(xd[i + 1]) - Real(xd[i]);
    for (std::size_t i = 0; i < n; ++i)
        var[i] = Real(sdd[i]) * Real(sdd[i]);
    // Column j of Q (interior knot j + 1) has q0, q1, q2 at knots j, j + 1, j + 2.
    std::vector<Real> q0(m), q1(m), q2(m), d(m), e1(m, Real(0)), e2(m, Real(0)), rhs(m);
    for (std::size_t j = 0; j < m; ++j) {
        q0[j] = Real(1) / h[j];
        q1[j] = -Real(1) / h[j] - Real(1) / h[j + 1];
        q2[j] = Real(1) / h[j + 1];
        rhs[j] = (Real(yd[j + 2]) - Real(yd[j + 1])) / h[j + 1] - (Real(yd[j + 1]) - Real(yd[j])) / h[j];
    }
    for (std::size_t j = 0; j < m; ++j) {
        d[j] = (h[j] + h[j + 1]) * Real(splinelik::Third) +
               alpha * (q0[j] * q0[j] * var[j] + q1[j] * q1[j] * var[j + 1] + q2[j] * q2[j] * var[j + 2]);
        if (j + 1 < m)
            e1[j] = h[j + 1] * Real(splinelik::Sixth) +
                    alpha * (q1[j] * q0[j + 1] * var[j + 1] + q2[j] * q1[j + 1] * var[j + 2]);
        if (j + 2 < m)
            e2[j] = alpha * q2[j] * q0[j + 2] * var[j + 2];
    }
    std::vector<Real> piv(m), l1(m, Real(0)), l2(m, Real(0));
    for (std::size_t j = 0; j < m; ++j) {
        piv[j] = d[j];
        if (j + 1 < m) {
            l1[j] = e1[j] / piv[j];
            d[j + 1] -= l1[j] * e1[j];
            if (j + 2 < m)
                e1[j + 1] -= l1[j] * e2[j];
        }
        if (j + 2 < m) {
            l2[j] = e2[j] / piv[j];
            d[j + 2] -= l2[j] * e2[j];
        }
    }
    std::vector<Real> g(m);
    for (std::size_t j = 0; j < m; ++j)
        g[j] = rhs[j] - (j >= 1 ? l1[j - 1] * g[j - 1] : Real(0)) - (j >= 2 ? l2[j - 2] * g[j - 2] : Real(0));
    for (std::size_t j = m; j-- > 0;)
        g[j] = g[j] / piv[j] - (j + 1 < m ? l1[j] * g[j + 1] : Real(0)) - (j + 2 < m ? l2[j] * g[j + 2] : Real(0));
    // Central band of B^-1: s0 diagonal, s1 and s2 the first two subdiagonals.
    std::vector<Real> s0(m), s1(m, Real(0)), s2(m, Real(0));
    for (std::size_t j = m; j-- > 0;) {
        if (j + 1 < m)
            s1[j] = -(l1[j] * s0[j + 1] + (j + 2 < m ? l2[j] * s1[j + 1] : Real(0)));
        if (j + 2 < m)
            s2[j] = -(l1[j] * s1[j + 1] + l2[j] * s0[j + 2]);
        s0[j] = Real(1) / piv[j] - (j + 1 < m ? l1[j] * s1[j] : Real(0)) - (j + 2 < m ? l2[j] * s2[j] : Real(0));
    }
    const auto sigma = [&](std::size_t a, std::size_t b) {
        if (a > b)
            std::swap(a, b);
        return b - a == 0 ? s0[a] : b - a == 1 ? s1[a] : b - a == 2 ? s2[a] : Real(0);
    };
    BandSolution<Real> out{std::vector<Real>(n), std::vector<Real>(n, Real(0)), std::vector<Real>(n)};
    for (std::size_t j = 0; j < m; ++j)
        out.gamma[j + 1] = g[j];
    for (std::size_t i = 0; i < n; ++i) {
        // Row i of Q: columns i - 2 (q2), i - 1 (q1), i (q0) where they exist.
        std::size_t cols[3];
        Real coef[3];
        std::size_t k = 0;
        if (i >= 2)
            cols[k] = i - 2, coef[k++] = q2[i - 2];
        if (i >= 1 && i - 1 < m)
            cols[k] = i - 1, coef[k++] = q1[i - 1];
        if (i < m)
            cols[k] = i, coef[k++] = q0[i];
        Real qg = Real(0), hd = Real(0);
        for (std::size_t a = 0; a < k; ++a) {
            qg += coef[a] * g[cols[a]];
            for (std::size_t b = 0; b < k; ++b)
                hd += coef[a] * coef[b] * sigma(cols[a], cols[b]);
        }
        out.f[i] = Real(yd[i]) - alpha * var[i] * qg;
        out.leverage[i] = Real(1) - alpha * var[i] * hd;
    }
    return out;
}

enum Layout { Even, WholeDays, RoundedContinuous, NearTies, Clusters };

// n ages over 0 to 20 years: evenly spread; whole days (n of the 7,305, all of them
// when n is larger) or uniform ages, rounded to 0.001 year as the program rounds
// working ages of that size; pairs or clusters of six ages 1e-5 of the range apart.
std::vector<double> ages(Layout layout, std::size_t n)
{
    std::mt19937_64 rng(17);
    constexpr double Range = 20.0, Close = 1e-5 * Range;
    std::vector<double> x;
    const auto rounded = [](double a) { return std::nearbyint(a * 1000.0) / 1000.0; };
    switch (layout) {
    case Even:
        for (std::size_t i = 0; i < n; ++i)
            x.push_back(Range * static_cast<double>(i) / static_cast<double>(n - 1));
        break;
    case WholeDays:
    case RoundedContinuous: {
        // n distinct values of the grid the rounding leaves: days, or thousandths.
        const int points = layout == WholeDays ? 7305 : 20001;
        std::vector<int> grid(static_cast<std::size_t>(points));
        for (int k = 0; k < points; ++k)
            grid[static_cast<std::size_t>(k)] = k;
        std::ranges::shuffle(grid, rng);
        grid.resize(std::min(n, grid.size()));
        for (const int k : grid)
            x.push_back(layout == WholeDays ? rounded(k / 365.25) : k / 1000.0);
        std::ranges::sort(x);
        break;
    }
    case NearTies:
    case Clusters: {
        const std::size_t group = layout == NearTies ? 2 : 6;
        const std::size_t groups = (n + group - 1) / group;
        for (std::size_t i = 0; i < n; ++i)
            x.push_back((Range - Close * static_cast<double>(group)) * static_cast<double>(i / group) /
                            static_cast<double>(groups - 1) +
                        Close * static_cast<double>(i % group));
        break;
    }
    }
    return x;
}

// throughPlan: each smooth goes through a plan that a smooth of other values over the
// same ages, standard deviations and alpha made, as the later passes of backfitting do.
void smootherAccuracy(benchmark::State& state, bool throughPlan)
{
    const auto layout = static_cast<Layout>(state.range(0));
    const double alpha = std::pow(10.0, static_cast<double>(state.range(2)));
    const std::vector<double> x = ages(layout, static_cast<std::size_t>(state.range(1)));
    const std::size_t n = x.size();
    std::mt19937_64 rng(29);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::vector<double> y(n), sd(n);
    for (std::size_t i = 0; i < n; ++i) {
        sd[i] = 3.0 / std::sqrt(1.0 + static_cast<double>(i % 13));
        y[i] = 50.0 + 30.0 * (1.0 - std::exp(-x[i] / 4.0)) + 2.0 * x[i] + sd[i] * noise(rng);
    }
    std::vector<double> f(n), d2(n), lev(n), c(4 * n), wk(7 * n);
    double pen = 0.0, tr = 0.0;
    splinelik::SmoothingPlan plan;
    splinelik::SmoothingPlan* const planUsed = throughPlan ? &plan : nullptr;
    if (throughPlan) {
        const std::vector<double> other(y.rbegin(), y.rend());
        splinelik::CSPL(x, other, sd, f, alpha, pen, tr, 3.0, -1, 1, c, wk, d2, lev, planUsed);
    }
    for (auto _ : state) {
        splinelik::CSPL(x, y, sd, f, alpha, pen, tr, 3.0, -1, 1, c, wk, d2, lev, planUsed);
        benchmark::DoNotOptimize(f.data());
    }
    const BandSolution<Quad> ref = bandSolution<Quad>(x, y, sd, alpha);
    const BandSolution<double> old = bandSolution<double>(x, y, sd, alpha);
    double errF = 0, errLev = 0, errD2 = 0, oldF = 0, oldLev = 0, d2Scale = 0;
    for (std::size_t i = 0; i < n; ++i)
        d2Scale = std::max(d2Scale, static_cast<double>(magnitude(ref.gamma[i])));
    for (std::size_t i = 0; i < n; ++i) {
        const double rf = static_cast<double>(ref.f[i]), rl = static_cast<double>(ref.leverage[i]);
        errF = std::max(errF, std::abs(f[i] - rf) / std::abs(rf));
        errLev = std::max(errLev, std::abs(lev[i] - rl) / rl);
        errD2 = std::max(errD2, std::abs(d2[i] - static_cast<double>(ref.gamma[i])) / d2Scale);
        oldF = std::max(oldF, std::abs(old.f[i] - rf) / std::abs(rf));
        oldLev = std::max(oldLev, std::abs(old.leverage[i] - rl) / rl);
    }
    state.counters["NG"] = static_cast<double>(n);
    state.counters["edf"] = tr;
    state.counters["errF"] = errF;
    state.counters["errLev"] = errLev;
    state.counters["errD2"] = errD2;
    state.counters["oldErrF"] = oldF;
    state.counters["oldErrLev"] = oldLev;
}

void BM_SmootherAccuracy(benchmark::State& state) { smootherAccuracy(state, false); }
void BM_SmootherThroughPlan(benchmark::State& state) { smootherAccuracy(state, true); }

// Layout, number of ages, log10 of alpha.
BENCHMARK(BM_SmootherAccuracy)
    ->ArgsProduct({{Even, WholeDays, RoundedContinuous, NearTies, Clusters}, {100, 1000, 9000}, {-2, 1, 4}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SmootherThroughPlan)
    ->ArgsProduct({{Even, WholeDays, RoundedContinuous, NearTies, Clusters}, {100, 1000, 9000}, {-2, 1, 4}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
