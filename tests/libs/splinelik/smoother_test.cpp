// The smoothing spline against an independent dense solution of the same penalised
// least-squares problem, and against its known limits.

#include "smoother.h"
#include "test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

using splinelik::test::Dense;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Guard = -31415.926;
constexpr std::size_t GuardSize = 16;

// Scratch matrices inside guard zones, poisoned with NaN so that any value the
// smoother reads before writing it shows in the result.
struct Scratch {
    std::vector<double> c, wk;
    std::size_t n;
    explicit Scratch(std::size_t knots)
        : c(4 * knots + 2 * GuardSize, Guard), wk(7 * knots + 2 * GuardSize, Guard), n(knots)
    {
        std::fill_n(c.begin() + GuardSize, 4 * n, NaN);
        std::fill_n(wk.begin() + GuardSize, 7 * n, NaN);
    }
    std::span<double> cBlock() { return {c.data() + GuardSize, 4 * n}; }
    std::span<double> wkBlock() { return {wk.data() + GuardSize, 7 * n}; }
    bool guardsIntact() const
    {
        const auto intact = [&](const std::vector<double>& v, std::size_t inner) {
            return std::all_of(v.begin(), v.begin() + GuardSize, [](double g) { return g == Guard; }) &&
                   std::all_of(v.begin() + static_cast<std::ptrdiff_t>(GuardSize + inner), v.end(),
                               [](double g) { return g == Guard; });
        };
        return intact(c, 4 * n) && intact(wk, 7 * n);
    }
};

struct Smooth {
    std::vector<double> f, d2, hd;
    double pen = NaN, tr = NaN;
    bool guardsIntact = false;
};

Smooth smooth(const std::vector<double>& x, const std::vector<double>& y,
              const std::vector<double>& sd, double alpha, double edf = 3.0, int iflag = 0,
              int itr = 1, splinelik::SmoothingPlan* plan = nullptr)
{
    Scratch s(x.size());
    Smooth r{std::vector<double>(x.size(), NaN), std::vector<double>(x.size(), NaN),
             std::vector<double>(x.size(), NaN)};
    splinelik::CSPL(x, y, sd, r.f, alpha, r.pen, r.tr, edf, iflag, itr, s.cBlock(), s.wkBlock(),
                    r.d2, r.hd, plan);
    r.guardsIntact = s.guardsIntact();
    return r;
}

// How a smooth is made: by itself, or as a later pass of backfitting makes it, through
// a plan that an earlier smooth of other values over the same knots, standard
// deviations and smoothing parameter made.
enum class Road { Plain, ThroughPlan };

Smooth smoothBy(Road road, const std::vector<double>& x, const std::vector<double>& y,
                const std::vector<double>& sd, double alpha)
{
    if (road == Road::Plain)
        return smooth(x, y, sd, alpha);
    splinelik::SmoothingPlan plan;
    std::vector<double> other(y.rbegin(), y.rend());
    smooth(x, other, sd, alpha, 3.0, 0, 1, &plan);
    return smooth(x, y, sd, alpha, 3.0, 0, 1, &plan);
}

const char* nameOf(Road road) { return road == Road::Plain ? "plain" : "through a plan"; }

// The same problem solved densely: minimise sum(((y - f) / sd)^2) + alpha f'K f with
// K = Q R^-1 Q', where R is built with the same single-precision thirds and sixths.
struct Reference {
    std::vector<double> f, leverage, gamma;
    double trace = 0.0, penalty = 0.0;
};

template <class Real = long double>
Reference denseSpline(const std::vector<double>& x, const std::vector<double>& y,
                      const std::vector<double>& sd, double alpha)
{
    using Matrix = splinelik::test::DenseMatrix<Real>;
    const std::size_t n = x.size();
    Reference ref{y, std::vector<double>(n, 1.0), std::vector<double>(n, 0.0),
                  static_cast<double>(n), 0.0};
    if (n < 3)
        return ref;  // no interior knot: nothing to penalise, every point its own fit
    const std::size_t m = n - 2;
    std::vector<Real> h(n - 1), weight(n);
    for (std::size_t k = 0; k + 1 < n; ++k)
        h[k] = Real(x[k + 1]) - Real(x[k]);
    for (std::size_t k = 0; k < n; ++k)
        weight[k] = Real(1) / (Real(sd[k]) * Real(sd[k]));

    // Interior knot j (0-based j = 1 .. n-2) is row/column j - 1 of R.
    Matrix r(m), rExact(m);
    for (std::size_t j = 1; j + 1 < n; ++j) {
        r(j - 1, j - 1) = (h[j - 1] + h[j]) * Real(splinelik::Third);
        rExact(j - 1, j - 1) = (h[j - 1] + h[j]) / Real(3);
        if (j + 2 < n) {
            r(j - 1, j) = r(j, j - 1) = h[j] * Real(splinelik::Sixth);
            rExact(j - 1, j) = rExact(j, j - 1) = h[j] / Real(6);
        }
    }
    const Matrix rInv = splinelik::test::inverse(r);
    std::vector<std::vector<Real>> q(n, std::vector<Real>(m, Real(0)));
    for (std::size_t j = 1; j + 1 < n; ++j) {
        q[j - 1][j - 1] = Real(1) / h[j - 1];
        q[j][j - 1] = -Real(1) / h[j - 1] - Real(1) / h[j];
        q[j + 1][j - 1] = Real(1) / h[j];
    }
    // Q R^-1, then (Q R^-1) Q'.
    std::vector<std::vector<Real>> qr(n, std::vector<Real>(m, Real(0)));
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t i = 0; i < m; ++i)
            for (std::size_t j = 0; j < m; ++j)
                qr[a][j] += q[a][i] * rInv(i, j);
    Matrix system(n);
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = 0; b < n; ++b) {
            Real k = Real(0);
            for (std::size_t j = 0; j < m; ++j)
                k += qr[a][j] * q[b][j];
            system(a, b) = Real(alpha) * k;
        }
    for (std::size_t a = 0; a < n; ++a)
        system(a, a) += weight[a];
    const Matrix sysInv = splinelik::test::inverse(system);

    Real trace = Real(0);
    std::vector<Real> f(n, Real(0));
    for (std::size_t a = 0; a < n; ++a) {
        for (std::size_t b = 0; b < n; ++b)
            f[a] += sysInv(a, b) * Real(y[b]) * weight[b];
        const Real hat = sysInv(a, a) * weight[a];
        ref.leverage[a] = static_cast<double>(hat);
        trace += hat;
        ref.f[a] = static_cast<double>(f[a]);
    }
    // The second derivatives straight from B gamma = Q'y, B = R + alpha Q'D^2Q, rather
    // than from differences of the fitted values over close ages.
    Matrix band(m);
    std::vector<Real> qy(m, Real(0)), gamma(m, Real(0));
    for (std::size_t i = 0; i < m; ++i) {
        for (std::size_t a = 0; a < n; ++a)
            qy[i] += q[a][i] * Real(y[a]);
        for (std::size_t j = 0; j < m; ++j) {
            Real qdq = Real(0);
            for (std::size_t a = 0; a < n; ++a)
                qdq += q[a][i] * q[a][j] / weight[a];
            band(i, j) = r(i, j) + Real(alpha) * qdq;
        }
    }
    const Matrix bandInv = splinelik::test::inverse(band);
    for (std::size_t i = 0; i < m; ++i)
        for (std::size_t j = 0; j < m; ++j)
            gamma[i] += bandInv(i, j) * qy[j];
    Real roughness = Real(0);
    for (std::size_t i = 0; i < m; ++i) {
        ref.gamma[i + 1] = static_cast<double>(gamma[i]);
        for (std::size_t j = 0; j < m; ++j)
            roughness += gamma[i] * rExact(i, j) * gamma[j];
    }
    ref.trace = static_cast<double>(trace);
    ref.penalty = static_cast<double>(Real(alpha) * roughness);
    return ref;
}

void expectRelative(double actual, double expected, double scale, double rel)
{
    EXPECT_LE(std::abs(actual - expected), rel * std::max(std::abs(expected), scale))
        << "actual " << actual << ", expected " << expected;
}

struct Problem {
    std::vector<double> x, y, sd;
};

Problem randomProblem(std::size_t n, std::mt19937& rng)
{
    std::uniform_real_distribution<double> step(0.3, 2.0), value(-5.0, 5.0), spread(0.5, 2.0);
    Problem p;
    double age = 2.385;
    for (std::size_t i = 0; i < n; ++i) {
        p.x.push_back(age);
        age += step(rng);
        p.y.push_back(value(rng));
        p.sd.push_back(spread(rng));
    }
    return p;
}

}  // namespace

TEST(SmoothingSpline, AgreesWithADenseSolutionOfTheSameProblem)
{
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<double> logAlpha(-2.0, 2.0);
    for (std::size_t n = 2; n <= 10; ++n) {
        for (int rep = 0; rep < 4; ++rep) {
            const Problem p = randomProblem(n, rng);
            const double alpha = std::pow(10.0, logAlpha(rng));
            const Reference ref = denseSpline(p.x, p.y, p.sd, alpha);
            for (const Road road : {Road::Plain, Road::ThroughPlan}) {
                SCOPED_TRACE(testing::Message()
                             << "n = " << n << ", alpha = " << alpha << ", " << nameOf(road));
                const Smooth s = smoothBy(road, p.x, p.y, p.sd, alpha);
                EXPECT_TRUE(s.guardsIntact);
                for (std::size_t i = 0; i < n; ++i) {
                    expectRelative(s.f[i], ref.f[i], 1.0, 1e-9);
                    expectRelative(s.d2[i], ref.gamma[i], 1e-3, 1e-9);
                    expectRelative(s.hd[i], ref.leverage[i], 1e-3, 1e-9);
                }
                // The edf weighs B^-1 with the exact thirds, the spline was built with the
                // single-precision ones, which differ from them by one common factor.
                expectRelative(s.tr, 2.0 + (ref.trace - 2.0) * (1.0 / 3.0) / splinelik::Third, 1.0, 1e-9);
                expectRelative(s.pen, ref.penalty, 1e-6, 1e-9);
                EXPECT_EQ(s.d2.front(), 0.0);
                EXPECT_EQ(s.d2.back(), 0.0);
            }
        }
    }
}

TEST(SmoothingSpline, KnownLimits)
{
    std::mt19937 rng(97);
    const Problem p = randomProblem(9, rng);
    const std::size_t n = p.x.size();

    // A very large smoothing parameter leaves the weighted least-squares line.
    double sw = 0, swx = 0, swy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double w = 1.0 / (p.sd[i] * p.sd[i]);
        sw += w;
        swx += w * p.x[i];
        swy += w * p.y[i];
    }
    const double xbar = swx / sw, ybar = swy / sw;
    double sxy = 0, sxx = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double w = 1.0 / (p.sd[i] * p.sd[i]);
        sxy += w * (p.x[i] - xbar) * (p.y[i] - ybar);
        sxx += w * (p.x[i] - xbar) * (p.x[i] - xbar);
    }
    const Smooth stiff = smooth(p.x, p.y, p.sd, 1e12);
    for (std::size_t i = 0; i < n; ++i)
        EXPECT_NEAR(stiff.f[i], ybar + sxy / sxx * (p.x[i] - xbar), 1e-8);
    EXPECT_NEAR(stiff.tr, 2.0, 1e-8);

    // A very small one interpolates, however small.
    for (const double alpha : {1e-12, 1e-200}) {
        const Smooth loose = smooth(p.x, p.y, p.sd, alpha);
        for (std::size_t i = 0; i < n; ++i)
            EXPECT_NEAR(loose.f[i], p.y[i], 1e-9);
        EXPECT_NEAR(loose.tr, static_cast<double>(n), 1e-6);
    }

    // Data on a straight line come back unchanged, without roughness, for any alpha.
    std::vector<double> line(n);
    for (std::size_t i = 0; i < n; ++i)
        line[i] = 2.385 - 0.7 * p.x[i];
    for (const double alpha : {1e-3, 1.0, 1e3}) {
        const Smooth s = smooth(p.x, line, p.sd, alpha);
        for (std::size_t i = 0; i < n; ++i)
            EXPECT_NEAR(s.f[i], line[i], 1e-12);
        EXPECT_LT(s.pen, 1e-20);
    }

    // Ages scaled by c with alpha scaled by c^3 describe the same problem.
    const double c = 7.3;
    std::vector<double> scaled(n);
    for (std::size_t i = 0; i < n; ++i)
        scaled[i] = p.x[i] * c;
    const Smooth a = smooth(p.x, p.y, p.sd, 2.5);
    const Smooth b = smooth(scaled, p.y, p.sd, 2.5 * c * c * c);
    for (std::size_t i = 0; i < n; ++i)
        EXPECT_NEAR(b.f[i], a.f[i], 1e-12);
    EXPECT_NEAR(b.tr, a.tr, 1e-12);
    EXPECT_NEAR(b.pen, a.pen, 1e-12 * a.pen);
}

TEST(SmoothingSpline, HeldAndConstantCurvesByTargetEdf)
{
    const std::vector<double> x{1, 2, 4, 7}, y{3, -1, 2, 5}, sd{1, 2, 0.5, 1};
    // Weighted mean with weights 1/sd^2 = 1, 1/4, 4, 1: (3 - 0.25 + 8 + 5) / 6.25.
    const double mean = 15.75 / 6.25;
    for (const double edf : {1.0, 1.99}) {
        const Smooth s = smooth(x, y, sd, 1.0, edf);
        EXPECT_THAT(s.f, testing::Each(testing::DoubleEq(mean)));
        EXPECT_EQ(s.tr, 1.0);
        EXPECT_EQ(s.pen, 0.0);
        EXPECT_TRUE(std::isnan(s.d2[0]) && std::isnan(s.hd[0]));  // untouched
    }
    const Smooth held = smooth(x, y, sd, 1.0, 0.5);
    EXPECT_TRUE(std::all_of(held.f.begin(), held.f.end(), [](double v) { return std::isnan(v); }));
    EXPECT_EQ(held.tr, 0.0);
    EXPECT_EQ(held.pen, 0.0);
}

TEST(SmoothingSpline, ATargetOfTwoIsTheWeightedLeastSquaresLine)
{
    // Weights 1/sd^2 = 1, 1/4, 4, 1 (sum 6.25): xbar = (1 + 0.5 + 16 + 7) / 6.25 = 3.92,
    // ybar = 15.75 / 6.25 = 2.52; Sxx = sum w (x - xbar)^2, Sxy likewise, by hand below.
    const std::vector<double> x{1, 2, 4, 7}, y{3, -1, 2, 5}, sd{1, 2, 0.5, 1};
    const std::vector<double> w{1, 0.25, 4, 1};
    const double xbar = 3.92, ybar = 2.52;
    double sxx = 0.0, sxy = 0.0;
    for (std::size_t i = 0; i < 4; ++i) {
        sxx += w[i] * (x[i] - xbar) * (x[i] - xbar);
        sxy += w[i] * (x[i] - xbar) * (y[i] - ybar);
    }
    // Whatever the smoothing parameter: the line, edf 2, no curvature or penalty, and
    // the leverages of the regression line, which sum to 2.
    for (const double alpha : {1e-6, 1.0, 1e9}) {
        const Smooth s = smooth(x, y, sd, alpha, 2.0);
        double sum = 0.0;
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(s.f[i], ybar + sxy / sxx * (x[i] - xbar), 1e-13);
            EXPECT_EQ(s.d2[i], 0.0);
            EXPECT_NEAR(s.hd[i], w[i] * (1.0 / 6.25 + (x[i] - xbar) * (x[i] - xbar) / sxx), 1e-14);
            sum += s.hd[i];
        }
        EXPECT_EQ(s.tr, 2.0);
        EXPECT_EQ(s.pen, 0.0);
        EXPECT_NEAR(sum, 2.0, 1e-14);
        // The limit of the spline as its smoothing parameter grows.
        const Smooth stiff = smooth(x, y, sd, 1e8, 3.0);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(stiff.f[i], s.f[i], 1e-6);
            EXPECT_NEAR(stiff.hd[i], s.hd[i], 1e-6);
        }
    }
}

TEST(SmoothingSpline, WithoutTraceRequestPenaltyEdfAndDiagonalKeepTheirValues)
{
    const std::vector<double> x{1, 2, 4, 7, 8}, y{3, -1, 2, 5, 4}, sd{1, 2, 0.5, 1, 1};
    const Smooth full = smooth(x, y, sd, 0.8);
    const Smooth quick = smooth(x, y, sd, 0.8, 3.0, -1, 0);
    EXPECT_EQ(quick.f, full.f);
    EXPECT_EQ(quick.d2, full.d2);
    EXPECT_TRUE(std::isnan(quick.pen) && std::isnan(quick.tr));
    EXPECT_TRUE(std::all_of(quick.hd.begin(), quick.hd.end(), [](double v) { return std::isnan(v); }));
}

TEST(SmoothingSpline, OneOrTwoKnotsGiveThePointsThemselves)
{
    for (const auto& [x, y] : {std::pair{std::vector<double>{1.5, 4.0}, std::vector<double>{2.0, -3.0}},
                               std::pair{std::vector<double>{1.5}, std::vector<double>{2.0}}}) {
        const std::vector<double> sd(x.size(), 0.7);
        const Smooth s = smooth(x, y, sd, 5.0);
        EXPECT_TRUE(s.guardsIntact);
        EXPECT_EQ(s.f, y);
        EXPECT_THAT(s.d2, testing::Each(0.0));
        EXPECT_THAT(s.hd, testing::Each(1.0));  // each point its own fit
        EXPECT_EQ(s.tr, static_cast<double>(x.size()));
        EXPECT_EQ(s.pen, 0.0);
    }
}

namespace {

// Ages of a layout over about 0.2 to 18 years: evenly spread, in clusters of six one
// hundred-thousandth of the range apart, in pairs that close, or with gaps spread
// over five decades down to that close.
enum class Layout { Even, Clusters, NearTies, MixedGaps };

std::vector<double> layoutAges(Layout layout, std::size_t n, std::mt19937& rng)
{
    constexpr double First = 0.2, Span = 17.8;
    constexpr double Close = 1e-5 * Span;
    std::vector<double> x;
    switch (layout) {
    case Layout::Even:
        for (std::size_t i = 0; i < n; ++i)
            x.push_back(First + Span * static_cast<double>(i) / static_cast<double>(n - 1));
        break;
    case Layout::Clusters:
        for (std::size_t i = 0; i < n; ++i)
            x.push_back(First + (Span - 5 * Close) * static_cast<double>(i / 6) /
                                    static_cast<double>((n - 1) / 6) +
                        Close * static_cast<double>(i % 6));
        break;
    case Layout::NearTies:
        for (std::size_t i = 0; i < n; ++i)
            x.push_back(First + (Span - Close) * static_cast<double>(i / 2) /
                                    static_cast<double>((n - 1) / 2) +
                        Close * static_cast<double>(i % 2));
        break;
    case Layout::MixedGaps: {
        std::uniform_real_distribution<double> decades(-5.0, 0.0);
        std::vector<double> gaps(n - 1);
        double total = 0.0;
        for (double& g : gaps)
            total += g = std::pow(10.0, decades(rng));
        x.push_back(First);
        for (const double g : gaps)
            x.push_back(x.back() + g * Span / total);
        break;
    }
    }
    return x;
}

}  // namespace

// Close ages cost the smoother no accuracy: fitted values, second derivatives and
// leverages agree with a quad-precision dense solution of the same problem, from
// nearly interpolating to nearly straight, on every layout.
TEST(SmoothingSpline, CloseAgesAgreeWithAQuadPrecisionSolution)
{
    constexpr std::size_t Knots = 36;
    const struct {
        const char* name;
        Layout layout;
    } layouts[] = {{"even", Layout::Even},
                   {"clusters", Layout::Clusters},
                   {"near ties", Layout::NearTies},
                   {"mixed gaps", Layout::MixedGaps}};
    std::mt19937 rng(5);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::uniform_real_distribution<double> spread(0.5, 2.0);
    for (const auto& l : layouts) {
        const std::vector<double> x = layoutAges(l.layout, Knots, rng);
        ASSERT_TRUE(std::ranges::is_sorted(x) && std::ranges::adjacent_find(x) == x.end());
        std::vector<double> y, sd;
        for (const double age : x) {
            sd.push_back(spread(rng));
            y.push_back(100.0 + 6.0 * age + 4.0 * std::sin(0.5 * age) + sd.back() * noise(rng));
        }
        // From an edf near the number of knots to one near 2.
        for (const double alpha : {1e-4, 1e-1, 1e2, 1e5}) {
            const Reference ref = denseSpline<splinelik::test::Quad>(x, y, sd, alpha);
            for (const Road road : {Road::Plain, Road::ThroughPlan}) {
                SCOPED_TRACE(testing::Message()
                             << l.name << ", alpha = " << alpha << ", " << nameOf(road));
                const Smooth s = smoothBy(road, x, y, sd, alpha);
                double gammaScale = 0.0;
                for (const double g : ref.gamma)
                    gammaScale = std::max(gammaScale, std::abs(g));
                for (std::size_t i = 0; i < Knots; ++i) {
                    expectRelative(s.f[i], ref.f[i], 0.0, 1e-12);
                    expectRelative(s.hd[i], ref.leverage[i], 0.0, 1e-12);
                    // Summed from residuals, which near interpolation are small beside the
                    // values: 8e-10 of the largest is the most that costs here.
                    expectRelative(s.d2[i], ref.gamma[i], gammaScale, 5e-9);
                }
                expectRelative(s.tr, 2.0 + (ref.trace - 2.0) * (1.0 / 3.0) / splinelik::Third, 1.0, 1e-12);
                expectRelative(s.pen, ref.penalty, 0.0, 1e-9);
            }
        }
    }
}

// A plan serves only the knots, standard deviations and smoothing parameter it was made
// for: given other ones, the smooth makes it anew and is the smooth through a fresh plan,
// bit for bit. And the edf alone, without smoothing any values, is CSPL's to the bit.
TEST(SmoothingSpline, APlanServesOnlyWhatItWasMadeForAndTheEdfAloneIsCSPLs)
{
    std::mt19937 rng(41);
    const Problem p = randomProblem(40, rng);
    Problem shifted = p;
    shifted.x.back() += 0.5;
    Problem reweighted = p;
    reweighted.sd[17] *= 1.5;
    const struct {
        const char* name;
        const Problem& problem;
        double alpha;
    } changes[] = {{"same", p, 3.0}, {"alpha", p, 3.0 * (1.0 + 1e-15)}, {"ages", shifted, 3.0},
                   {"standard deviations", reweighted, 3.0}};
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        splinelik::SmoothingPlan plan;
        smooth(p.x, p.y, p.sd, 3.0, 3.0, 0, 1, &plan);
        const Problem& q = change.problem;
        const Smooth kept = smooth(q.x, q.y, q.sd, change.alpha, 3.0, 0, 1, &plan);
        splinelik::SmoothingPlan fresh;
        const Smooth anew = smooth(q.x, q.y, q.sd, change.alpha, 3.0, 0, 1, &fresh);
        EXPECT_EQ(kept.f, anew.f);
        EXPECT_EQ(kept.d2, anew.d2);
        EXPECT_EQ(kept.hd, anew.hd);
        EXPECT_EQ(kept.tr, anew.tr);
        EXPECT_EQ(kept.pen, anew.pen);
    }
    for (const Layout layout : {Layout::Even, Layout::MixedGaps})
        for (const double alpha : {1e-6, 1e-1, 1e3, 1e9}) {
            const std::vector<double> x = layoutAges(layout, 50, rng);
            const std::vector<double> y(x.size(), 1.0), sd = randomProblem(x.size(), rng).sd;
            const Smooth s = smooth(x, y, sd, alpha);
            Scratch scratch(x.size());
            std::vector<double> hd(x.size(), NaN);
            EXPECT_EQ(splinelik::splineEdf(x, sd, alpha, scratch.wkBlock(), scratch.cBlock(), hd), s.tr);
            EXPECT_EQ(hd, s.hd);
            EXPECT_TRUE(scratch.guardsIntact());
        }
}
