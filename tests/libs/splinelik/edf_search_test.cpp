// The search for the smoothing parameter that gives a spline its target edf (by which
// the iteration matches the edfs) against the plain search it
// stands for: ln(alpha) bracketed in steps of ln 10 from the start, the bracket bisected
// until an edf lies within `close` of the aim, a smooth at every step. The search must
// land on the same parameter bit for bit (the fits of converged data sets must not
// move) with fewer smooths.

#include "edfsearch.h"
#include "smoother.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

using namespace splinelik;

namespace {

struct PlainResult {
    double alpha = 0.0;
    int smooths = 0;
};

// The plain bracketing and bisection, with a smooth at every step.
PlainResult plainSearch(const std::function<double(double)>& edfAt, double alpha, double aim, double close)
{
    PlainResult r{alpha, 0};
    const auto edf = [&](double a) {
        ++r.smooths;
        return edfAt(a);
    };
    double u = std::log(alpha);
    double e = edf(alpha);
    if (!std::isfinite(u) || !std::isfinite(e))
        return r;
    const double step = e > aim ? std::log(10.0) : -std::log(10.0);
    double lo = u, hi = u;
    bool bracketed = false;
    for (int i = 0; i < 40 && !bracketed; ++i) {
        const double next = u + step;
        const double en = edf(std::exp(next));
        if ((en - aim) * (e - aim) <= 0.0) {
            lo = step > 0.0 ? u : next;
            hi = step > 0.0 ? next : u;
            bracketed = true;
        }
        u = next;
        e = en;
    }
    if (!bracketed)
        return r;
    double mid = 0.5 * (lo + hi);
    for (int i = 0; i < 60; ++i) {
        mid = 0.5 * (lo + hi);
        const double em = edf(std::exp(mid));
        if (std::abs(em - aim) < close)
            break;
        (em > aim ? lo : hi) = mid;
    }
    r.alpha = std::exp(mid);
    return r;
}

// The edf of the cubic smoothing spline over n knots (uneven, some close together)
// with working standard deviations that vary by a factor of 30, as a function of alpha.
struct SplineEdf {
    std::vector<double> x, y, sd, f, d2, hd, c, wk;
    explicit SplineEdf(std::size_t n, unsigned seed)
        : x(n), y(n), sd(n), f(n), d2(n), hd(n), c(4 * n), wk(7 * n)
    {
        std::mt19937_64 rng(seed);
        std::uniform_real_distribution<double> u(0.0, 1.0);
        double age = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            age += i % 7 == 3 ? 1e-4 : 0.05 + u(rng);
            x[i] = age;
            y[i] = std::sin(age / 5.0) + u(rng);
            sd[i] = 0.1 * std::exp(3.4 * u(rng));
        }
    }
    double operator()(double alpha)
    {
        double penalty = 0.0, trace = 0.0;
        CSPL(x, y, sd, f, alpha, penalty, trace, 3.0, -1, 1, c, wk, d2, hd);
        return trace;
    }
};

}  // namespace

// Aims from just above the straight line to near interpolation, from starts a
// million times too stiff or too loose and from starts already on the aim, over the
// real smoother; the plain search's parameter each time, in fewer smooths overall.
TEST(EdfSearch, LandsOnThePlainSearchsParameterInFewerSmooths)
{
    struct Case {
        std::size_t knots;
        double aim;
        double start;  // the parameter the search starts from
    };
    const Case cases[] = {
        {201, 3.0, 1e-6}, {201, 3.0, 1.0},   {201, 3.0, 1e6},  {201, 5.0, 1e-3}, {201, 5.0, 1e3},
        {201, 2.005, 1.0}, {201, 2.005, 1e9}, {201, 40.0, 1.0}, {2000, 7.0, 1e-5}, {2000, 7.0, 1e5},
        {2000, 4.0, 30.0}, {12, 9.0, 1.0},   {12, 11.5, 1.0}, {5, 4.0, 1e4},
    };
    const double close = 0.01 * 0.05;
    int plainSmooths = 0, searchSmooths = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.knots << " knots, aim " << c.aim << ", start " << c.start);
        SplineEdf edf(c.knots, static_cast<unsigned>(c.knots));
        const PlainResult plain = plainSearch(std::ref(edf), c.start, c.aim, close);
        // And again from the parameter found: it meets the aim at once in both.
        for (const double start : {c.start, plain.alpha}) {
            const PlainResult expected = plainSearch(std::ref(edf), start, c.aim, close);
            EdfSearch search(std::ref(edf));
            double slope = -0.25;
            EXPECT_EQ(search.find(start, c.aim, close, slope), expected.alpha);
            EXPECT_LT(slope, 0.0);
            plainSmooths += expected.smooths;
            searchSmooths += static_cast<int>(search.smooths());

            // Told the edf at the start, it smooths there no more and lands alike.
            int smooths = 0;
            EdfSearch told([&](double a) {
                ++smooths;
                return edf(a);
            });
            double toldSlope = -0.25;
            EXPECT_EQ(told.find(start, c.aim, close, toldSlope, edf(start)), expected.alpha);
            EXPECT_EQ(smooths, static_cast<int>(told.smooths()) - 1);
        }
        EXPECT_LT(std::abs(edf(plain.alpha) - c.aim), close);
    }
    EXPECT_LT(searchSmooths, 0.6 * plainSmooths) << plainSmooths << " smooths in the plain search";
}

// An aim the smoother cannot reach within the 40 bracketing steps (beyond the number of
// knots), and a start that is no number, leave the parameter as it was; an edf that
// flattens onto a plateau is still bracketed and bisected as the plain search does it.
TEST(EdfSearch, LeavesWhatItCannotBracketAndFollowsAPlateau)
{
    const double close = 0.0005;
    SplineEdf edf(30, 7);
    double slope = -0.25;
    EdfSearch search(std::ref(edf));
    EXPECT_EQ(search.find(10.0, 31.0, close, slope), 10.0);
    EXPECT_TRUE(std::isnan(search.find(NAN, 5.0, close, slope)));

    // 2 + 8 / (1 + alpha^(1/4)) up to ln(alpha) = 5, then flat: aims on and beside the
    // plateau.
    const auto plateau = [](double alpha) {
        const double u = std::min(std::log(alpha), 5.0);
        return 2.0 + 8.0 / (1.0 + std::exp(u / 4.0));
    };
    for (const double aim : {6.0, 2.0 + 8.0 / (1.0 + std::exp(1.25)), 3.0}) {
        for (const double start : {1e-3, 1e2, 1e8}) {
            SCOPED_TRACE(testing::Message() << "aim " << aim << ", start " << start);
            EdfSearch flat(plateau);
            double s = -0.25;
            EXPECT_EQ(flat.find(start, aim, close, s), plainSearch(plateau, start, aim, close).alpha);
        }
    }
}
