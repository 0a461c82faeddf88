// The fit under log links for M and S on data that once ran away or crept: skewed and
// widely spread, small S with steep medians and outliers; the divergence test of the
// backfitting, and edfs that stay on their targets until the fit converges.

#include "fit_support.h"
#include "iteration.h"
#include "test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

using namespace splinelik;
using namespace splinelik::test;

namespace {

// Skewed growth-like data: L from lBase rising by 0.1 a year, a wavy median and an S
// of sBase rising by 5% a year.
LmsData growth(std::int32_t n, unsigned seed, double lBase, double sBase)
{
    const LmsCurves c{[=](double t) { return lBase + 0.1 * t; },
                      [](double t) { return 20.0 + 5.0 * t + 3.0 * std::sin(t); },
                      [=](double t) { return sBase * (1.0 + 0.05 * t); }};
    return simulate(n, 0.1, seed, c);
}

}  // namespace

TEST(FitLogLinks, ConvergeWithinFourStandardErrorsOfTheTruth)
{
    ScopedTempDir dir;
    const LmsCurves truth = referenceCurves();
    const LmsData d = simulate(10000, 0.05, 3, truth);
    FitRun r;
    r.prepare(d);
    r.ilink = {0, 0, 1, 1};
    r.fit(d);
    ASSERT_EQ(r.ifault, 0);
    expectTargetsMet(r, {0, 3, 5, 3});
    expectWithinFourStandardErrors(r, truth);
}

TEST(FitLogLinks, SmallSpreadConvergesOnItsTargetsNearTheTruth)
{
    ScopedTempDir dir;
    // S near 0.03 and measurements from 300000 to a million: the smoothing parameters
    // that suit M on its own scale are about the square of M too small for ln M, and
    // these fits used to run away while the edfs were matched (status 999, also after
    // the retry). ln M, ln S and L are straight lines, which every target of 2 or more
    // can follow.
    const struct {
        std::int32_t n;
        unsigned seed;
        double l;
        std::array<double, 4> edf;
    } cases[] = {
        {500, 7, -0.5, {0, 2, 6, 2}},
        {1000, 5, 0.5, {0, 2, 6, 2}},
        {5000, 12, -1.0, {0, 2, 4, 2}},
        {20000, 12, -1.5, {0, 2, 4, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "n " << c.n << ", seed " << c.seed);
        const LmsCurves truth{[&](double t) { return c.l + 0.1 * t; },
                              [](double t) { return 3.0e5 * std::exp(0.12 * t); },
                              [](double t) { return 0.03 * std::exp(0.05 * t); }};
        const LmsData d = simulate(c.n, 0.1, c.seed, truth);
        FitRun r;
        r.prepare(d);
        r.edf = c.edf;
        r.ilink = {0, 0, 1, 1};
        r.fit(d);
        ASSERT_EQ(r.ifault, 0);
        expectTargetsMet(r, c.edf);
        expectWithinFourStandardErrors(r, truth);
    }
}

TEST(FitLogLinks, SmallSpreadWithTargetsTooStiffForTheCurvesConverges)
{
    ScopedTempDir dir;
    // S near 0.03 with a median whose logarithm bends more than the targets allow: the
    // fits used to run away (status 999, also after the retry) while the edfs were
    // matched. The curves cannot follow the truth here, so only convergence on the
    // targets is asked for.
    const struct {
        std::int32_t n;
        unsigned seed;
        std::array<double, 4> edf;
    } cases[] = {
        {1000, 1, {0, 2, 4, 2}},
        {5000, 2, {0, 1, 3, 2}},
        {20000, 3, {0, 3, 5, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "n " << c.n << ", seed " << c.seed);
        const LmsData d = growth(c.n, c.seed, -0.5, 0.03);
        FitRun r;
        r.prepare(d);
        r.edf = c.edf;
        r.ilink = {0, 0, 1, 1};
        IterationReport report;
        r.fitDirect(d, report);
        EXPECT_EQ(r.ifault, 0);
        EXPECT_EQ(report.attempts, 1);
        expectTargetsMet(r, c.edf);
        EXPECT_EQ(readFile("monitor").size(), 52u);
    }
}

TEST(FitLogLinks, StronglySkewedWideDataConvergeFromTheLOneStart)
{
    ScopedTempDir dir;
    // Strongly skewed (L near -1.5) and widely spread: from L = 1 the log-link fit once
    // ran away and needed the log-normal start.
    const LmsData d = growth(700, 19, -1.5, 0.2);
    FitRun r;
    r.prepare(d);
    r.edf = {0, 2, 4, 2};
    r.ilink = {0, 0, 1, 1};
    r.fit(d);
    EXPECT_EQ(r.ifault, 0);
    EXPECT_EQ(r.istart, 0);
    expectTargetsMet(r, {0, 2, 4, 2});
    EXPECT_EQ(readFile("monitor").size(), 52u);
}

TEST(FitLogLinks, StepsSizedByTheObservedInformationNeedFewerCycles)
{
    ScopedTempDir dir;
    // Small S and a wavy median: steps sized by the expected information alone climb
    // this fit slowly; sized by the observed curvature they converge in fewer cycles,
    // on the same maximum (compared with the smoothing parameters held, so that both
    // climb the same penalised likelihood).
    const LmsData d = growth(700, 40, -0.5, 0.03);
    FitRun matched;
    matched.prepare(d);
    matched.ilink = {0, 0, 1, 1};
    matched.fit(d);
    ASSERT_EQ(matched.ifault, 0);
    const auto run = [&](bool observed, IterationReport& report) {
        FitRun r;
        r.prepare(d);
        r.ilink = {0, 0, 1, 1};
        r.alpha = matched.alpha;
        r.ialpha = 1;
        r.itlim[2] = 100;
        r.fitDirect(d, report, observed);
        return r;
    };
    IterationReport expected, observed;
    const FitRun byExpected = run(false, expected);
    const FitRun byObserved = run(true, observed);
    ASSERT_EQ(byExpected.ifault, 0);
    ASSERT_EQ(byObserved.ifault, 0);
    EXPECT_LT(observed.pll.size() + 3, expected.pll.size());
    EXPECT_NEAR(byObserved.result[5], byExpected.result[5], 0.05);
}

TEST(FitLogLinks, ABackfittingDivergesWhenItsChangeOfSGrowsPastTheTolerance)
{
    // The change of S: 1.5-fold growth counts only from 0.001 per unit weight, and a
    // change that is no number always.
    EXPECT_TRUE(ChangeOfSDiverged(2.0, 1.0, 1000.0, 0.001));
    EXPECT_FALSE(ChangeOfSDiverged(1.4, 1.0, 1000.0, 0.001));
    EXPECT_FALSE(ChangeOfSDiverged(0.9, 0.1, 1000.0, 0.001));
    EXPECT_TRUE(ChangeOfSDiverged(NAN, 1.0, 1000.0, 0.001));
}

TEST(FitLogLinks, APositivePenalisedLikelihoodThatRisesIsNoDivergence)
{
    ScopedTempDir dir;
    const LmsData d = simulate(2000, 0.1, 81, {[](double) { return 1.0; }, [](double) { return 50.0; },
                                               [](double) { return 0.1; }});
    FitRun r;
    r.prepare(d);
    r.fit(d);
    ASSERT_EQ(r.ifault, 0);
    // From S = 0.05 the penalised log-likelihood is positive, and the first scoring
    // step of S raises it by more than half, which the former test took for
    // divergence under the log link of M.
    std::ranges::fill(r.block(work::SG), 0.05);
    r.istart = 0;
    r.ilink = {0, 0, 1, 0};
    r.start[1] = 0.0;  // no retry
    IterationReport report;
    r.fitDirect(d, report);
    ASSERT_GE(report.pll.size(), 2u);
    EXPECT_GT(report.pll[0], 0.0);
    EXPECT_GT(report.pll[1], 1.5 * report.pll[0]);
    EXPECT_EQ(r.ifault, 0);
    EXPECT_EQ(readFile("monitor").size(), 52u);
}

TEST(FitEdfMatching, EveryConvergedFitMeetsItsTargets)
{
    ScopedTempDir dir;
    // Small S: the edfs drift off their targets as the curves move (the fits once
    // returned 0 with M at 5.03 or 4.8 for a target of 5); a converged fit has its
    // smoothing parameters set to meet them within a tenth of the edf tolerance.
    const struct {
        const char* name;
        std::int32_t n;
        unsigned seed;
        double l, s;
        std::array<double, 4> edf;
        std::int32_t link;
    } cases[] = {
        {"700, identity", 700, 38, -0.5, 0.03, {0, 3, 5, 3}, 0},
        {"4000, identity", 4000, 44, -0.5, 0.03, {0, 3, 5, 3}, 0},
        {"700, identity, L 2", 700, 110, 2.0, 0.03, {0, 3, 5, 3}, 0},
        {"700, log links", 700, 39, -0.5, 0.03, {0, 3, 5, 3}, 1},
        {"4000, log links, 4 8 4", 4000, 46, -0.5, 0.03, {0, 4, 8, 4}, 1},
        {"700, identity, 4 8 4", 700, 76, 0.5, 0.03, {0, 4, 8, 4}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LmsData d = growth(c.n, c.seed, c.l, c.s);
        FitRun r;
        r.prepare(d);
        r.edf = c.edf;
        r.ilink = {0, 0, c.link, c.link};
        r.fit(d);
        EXPECT_EQ(r.ifault, 0);
        expectTargetsMet(r, c.edf);
        const MonitorFields f = parseMonitor(readFile("monitor"));
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(f.edf[k], r.edf[k + 1], 0.05 + 1e-12);
    }
}

TEST(FitLogLink, SmallSWithOutliersWherePlainScoringExplodedConverges)
{
    // S 0.03 to 0.08, L 1 to 2, a steep median, one record in 37 taken 4 times over or
    // under: plain scoring's change of S exploded in the backfitting of the second
    // cycle, from the given and from the log-normal start alike (999). The same fits
    // converge on their targets, a target of 2 the straight line itself.
    ScopedTempDir dir;
    const struct {
        unsigned seed;
        std::int32_t n;
        std::array<double, 4> edf;
    } cases[] = {
        {2, 114, {0, 3, 5, 3}}, {26, 282, {0, 2, 4, 2}}, {30, 70, {0, 3, 5, 3}}, {42, 154, {0, 2, 4, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed);
        std::mt19937_64 rng(c.seed);
        std::uniform_real_distribution<double> u(0.0, 1.0);
        const double l0 = 1.0 + u(rng), l1 = 1.0 + u(rng);
        const double s0 = 0.03 + 0.05 * u(rng), s1 = 0.03 + 0.05 * u(rng);
        const LmsCurves curves{[=](double t) { return l0 + (l1 - l0) * t / 10.0; },
                               [](double t) { return 50.0 + 30.0 * (1.0 - std::exp(-t / 2.0)); },
                               [=](double t) { return s0 + (s1 - s0) * t / 10.0; }};
        LmsData d = simulate(c.n, 0.1, c.seed, curves);
        for (std::int32_t i = 1; i <= c.n; i += 37)
            d.y[static_cast<std::size_t>(i)] *= i % 2 == 1 ? 4.0 : 0.25;
        FitRun r;
        r.prepare(d);
        r.edf = c.edf;
        r.ilink = {0, 0, 1, 1};
        r.fit(d);
        EXPECT_EQ(r.ifault, 0);
        expectTargetsMet(r, c.edf);
        for (std::size_t k = 1; k <= 3; ++k) {
            if (c.edf[k] == 2.0) {
                EXPECT_EQ(r.edf[k], 2.0) << k;
            }
        }
    }
}
