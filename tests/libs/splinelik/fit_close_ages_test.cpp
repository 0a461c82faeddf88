// Fits over thousands of distinct ages a day or less apart, as recorded ages in days
// give them: the smoother keeps its accuracy there, so the fit converges on its
// targets under both links, in as many cycles as over a coarse grid of ages.

#include "data/data_columns.h"
#include "data/work_state.h"
#include "fit_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace splinelik::test;

namespace {

// n records aged in whole days over 0 to 20 years (7,305 days), rounded as the
// program rounds the working ages (to 0.001 year here), or to 0.1 year (201 ages)
// when tenths is set; measurements from the Box-Cox normal of the curves.
LmsData wholeDays(std::int32_t n, unsigned seed, const LmsCurves& curves, bool tenths = false)
{
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<int> day(0, 7304);
    std::normal_distribution<double> normal(0.0, 1.0);
    WorkState ages;
    ages.WorkCount = n;
    for (std::int32_t i = 1; i <= n; ++i)
        ages.WorkAge[i] = day(rng) / 365.25;
    RoundWorkAges(ages);
    if (tenths)
        for (std::int32_t i = 1; i <= n; ++i)
            ages.WorkAge[i] = std::round(ages.WorkAge[i] * 10.0) / 10.0;
    LmsData d;
    d.n = n;
    for (std::int32_t i = 1; i <= n; ++i)
        addRecord(d, ages.WorkAge[i], curves, rng, normal);
    return d;
}

// Curves that a smoothing spline of any edf reproduces on the scale it fits them on:
// straight lines in age, for M and S their logarithms under a log link.
struct LinkCase {
    const char* name;
    std::int32_t link;  // of M and S
    LmsCurves truth;
};

}  // namespace

TEST(FitCloseAges, WholeDaysConvergeOnTheTargetsNearTheTruthUnderBothLinks)
{
    const std::array<double, 4> Targets{0, 3, 5, 3};
    const auto l = [](double t) { return 0.8 - 0.04 * t; };
    const LinkCase cases[] = {
        {"identity", 0, {l, [](double t) { return 50.0 + 3.0 * t; }, [](double t) { return 0.10 - 0.002 * t; }}},
        {"log", 1, {l, [](double t) { return 50.0 * std::exp(0.04 * t); },
                    [](double t) { return 0.10 * std::exp(-0.02 * t); }}},
    };
    ScopedTempDir dir;
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        const LmsData d = wholeDays(100000, 11, c.truth);
        FitRun r;
        r.prepare(d);
        ASSERT_GT(r.ng, 7000);
        r.ilink = {0, 0, c.link, c.link};
        r.edf = Targets;
        r.fit(d);
        ASSERT_EQ(r.ifault, 0);
        expectTargetsMet(r, Targets);
        expectWithinFourStandardErrors(r, c.truth);
    }
}

// Growth from birth, steep in the first years: the earlier smoother's noise over
// 7,305 close ages kept the log-link fit from converging (status 4 at the outer
// limit). Now both links converge on their targets in as many cycles (give or take
// two) as the same records at 201 ages.
TEST(FitCloseAges, WholeDaysTakeTheCyclesOfACoarseGridUnderBothLinks)
{
    const std::array<double, 4> Targets{0, 3, 5, 3};
    const LmsCurves growth{[](double t) { return 0.8 - 0.04 * t; },
                           [](double t) { return 50.0 + 30.0 * (1.0 - std::exp(-t / 4.0)) + 2.0 * t; },
                           [](double t) { return 0.10 - 0.002 * t; }};
    ScopedTempDir dir;
    for (const std::int32_t link : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "link " << link);
        std::array<int, 2> cycles{};
        for (const bool tenths : {true, false}) {
            const LmsData d = wholeDays(100000, 20240611, growth, tenths);
            FitRun r;
            r.prepare(d);
            ASSERT_GT(r.ng, tenths ? 200 : 7000);
            r.ilink = {0, 0, link, link};
            r.edf = Targets;
            r.fit(d);
            ASSERT_EQ(r.ifault, 0) << (tenths ? "201 ages" : "whole days");
            expectTargetsMet(r, Targets);
            cycles[tenths ? 0 : 1] = parseMonitor(readFile("monitor")).cycles;
        }
        EXPECT_LE(cycles[1], cycles[0] + 2) << "201 ages took " << cycles[0];
    }
}
