// Identity-link fits that plain Fisher scoring could not finish (the penalised
// log-likelihood two-cycled to the outer limit, or a step drove M or S below zero),
// the retry from the log-normal start that stands only when it is the better outcome,
// and the continuation of a straight-line model that does not converge on its own road
// from its neighbour at edf 2.05, under the same rule.

#include "fit_support.h"
#include "iteration.h"
#include "test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace splinelik;
using namespace splinelik::test;

namespace {

// Growth-like data over ages 0 to 20 with a wide spread: the median climbs 100 units
// over the first years, S is 0.25 and more, L is 1.
LmsCurves steepGrowth()
{
    return {[](double) { return 1.0; },
            [](double a) { return 50.0 + 100.0 * (1.0 - std::exp(-a / 6.0)) + 1.5 * a; },
            [](double a) { return 0.25 * (1.0 + 0.01 * a); }};
}

// n records on ages 0 to 20 in steps of ageStep, so that many records share an age.
LmsData steepSet(std::int32_t n, double ageStep, unsigned seed)
{
    return simulateOverTwentyYears(n, ageStep, seed, steepGrowth());
}

// The state a fit leaves for its caller: the work array, the in-out arguments and
// both files.
struct FitOutcome {
    std::vector<double> work;
    std::array<double, 4> edf{}, alpha{}, start{};
    std::array<double, 7> result{};
    std::int32_t istart = 0, ifault = 0;
    std::string monitor, hat;
};

FitOutcome outcomeOf(const FitRun& r)
{
    return {r.work.WorkRealArea, r.edf, r.alpha, r.start, r.result, r.istart, r.ifault,
            readFile("monitor"), readFile("hat.txt")};
}

// A retry that did no better leaves everything as the first attempt left it.
void expectSameOutcome(const FitOutcome& kept, const FitOutcome& first)
{
    EXPECT_EQ(kept.ifault, first.ifault);
    EXPECT_EQ(kept.istart, first.istart);
    EXPECT_EQ(kept.edf, first.edf);
    EXPECT_EQ(kept.alpha, first.alpha);
    EXPECT_EQ(kept.start, first.start);
    EXPECT_EQ(kept.result, first.result);
    EXPECT_EQ(kept.monitor, first.monitor);
    EXPECT_EQ(kept.hat, first.hat);
    EXPECT_TRUE(kept.work == first.work);
}

}  // namespace

TEST(FitIdentity, TwoCyclingAndCollapsingFitsConvergeOnTheirTargetsNearTheTruth)
{
    const struct {
        const char* name;
        std::int32_t n;
        double ageStep;
    } cases[] = {
        {"plain scoring two-cycled to the outer limit", 500, 1.0},
        {"plain scoring took M or S below zero in both attempts", 300, 2.0},
    };
    ScopedTempDir dir;
    const LmsCurves truth = steepGrowth();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LmsData d = steepSet(c.n, c.ageStep, 1);
        FitRun r;
        r.prepare(d);
        IterationReport report;
        r.fitDirect(d, report);

        ASSERT_EQ(r.ifault, 0);

        const std::array<double, 4> targets{0, 3, 5, 3};
        for (std::size_t k = 1; k <= 3; ++k)
            EXPECT_LT(std::abs(r.edf[k] - targets[k]), r.tol[4]) << "curve " << k;
        const MonitorFields m = parseMonitor(readFile("monitor"));
        EXPECT_LT(m.cycles, r.itlim[2]);

        expectWithinFourStandardErrors(r, truth);
    }
}

TEST(FitIdentity, ARetryThatDoesNoBetterLeavesTheFirstResultAsItWas)
{
    // M held below zero fails in the first cycle from the given start and from the
    // log-normal start alike, with the long steps and with the careful ones: the retries,
    // no better, leave the first attempt standing as it was, its starting curves (L at
    // the starting power 1), its starting power, its record and the work array, which a
    // fit from the log-normal start alone leaves otherwise.
    ScopedTempDir dir;
    const LmsData d = steepSet(500, 1.0, 1);
    const auto run = [&](double startPower, IterationReport& report) {
        FitRun r;
        r.prepare(d);
        r.edf[2] = 0.0;
        r.start = {0, startPower, -1.0, 0};
        r.fitDirect(d, report);
        return std::pair{outcomeOf(r), r};
    };
    IterationReport retried, alone;
    auto [kept, fit] = run(1.0, retried);
    auto [logNormal, fitAlone] = run(0.0, alone);
    ASSERT_EQ(kept.ifault, 16);
    ASSERT_EQ(logNormal.ifault, 16);
    EXPECT_EQ(retried.attempts, 4);
    EXPECT_EQ(alone.attempts, 2);
    EXPECT_FALSE(retried.fromLogNormalStart);
    EXPECT_EQ(kept.istart, 1);
    EXPECT_EQ(kept.start[1], 1.0);
    EXPECT_THAT(fit.block(work::LG), testing::Each(1.0));
    EXPECT_THAT(fitAlone.block(work::LG), testing::Each(0.0));
    EXPECT_EQ(kept.monitor, "    3.0    0.0    3.0  M or S (-)    1\r\n");
    EXPECT_FALSE(kept.work == logNormal.work);
}

TEST(FitIdentity, ConstantCurvesWherePlainScoringRunsAwayReachTheirMaximum)
{
    // Edfs 1, 1, 1 on data whose median more than doubles with age and whose S is
    // small: plain scoring from the starting curves sent L, M and S beyond any range.
    // The fit ends at the constants that maximise the likelihood: moving any of them
    // lowers it.
    ScopedTempDir dir;
    const LmsCurves growth{[](double) { return 0.6; },
                           [](double a) { return 50.0 + 30.0 * (1.0 - std::exp(-a / 3.0)) + 6.0 * a; },
                           [](double a) { return 0.04 * (1.0 + 0.02 * a); }};
    const LmsData d = simulate(728, 0.1, 1, growth);
    FitRun r;
    r.prepare(d);
    r.edf = {0, 1, 1, 1};
    IterationReport report;
    r.fitDirect(d, report);
    ASSERT_EQ(r.ifault, 0);

    const double l = r.block(work::LG)[0], m = r.block(work::MG)[0], s = r.block(work::SG)[0];
    for (const auto curve : {work::LG, work::MG, work::SG})
        for (const double v : r.block(curve))
            EXPECT_EQ(v, r.block(curve)[0]);
    const auto logLik = [&](double L, double M, double S) {
        double ll = 0.0;
        for (std::size_t i = 1; i < d.y.size(); ++i) {
            const double q = std::log(d.y[i] / M);
            const double z = (std::exp(L * q) - 1.0) / (L * S);
            ll += d.w[i] * (L * q - std::log(S) - z * z / 2.0);
        }
        return ll;
    };
    const double best = logLik(l, m, s);
    for (const double sign : {-1.0, 1.0}) {
        EXPECT_LT(logLik(l + sign * 0.05, m, s), best);
        EXPECT_LT(logLik(l, m * (1.0 + sign * 0.01), s), best);
        EXPECT_LT(logLik(l, m, s * (1.0 + sign * 0.01)), best);
    }
}

TEST(FitIdentity, AFitWhosePlainScoringRanAwayConverges)
{
    // 81 records of a median climbing from 10 to near 100 within the first two years,
    // L -0.63, S 0.09, at 3 5 3 from the log-normal start: plain scoring turned the
    // penalised log-likelihood into no number (999) and the fit ended there. It
    // converges on its targets.
    ScopedTempDir dir;
    std::mt19937_64 rng(127);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const double l = -2.0 + 5.0 * u(rng), s = 0.05 + 0.2 * u(rng);
    const LmsCurves curves{[=](double) { return l; },
                           [](double t) { return 10.0 + 90.0 * (1.0 - std::exp(-t)); },
                           [=](double) { return s; }};
    const LmsData d = simulate(81, 0.5, 127, curves);
    const std::array<double, 4> targets{0, 3, 5, 3};
    FitRun r;
    r.prepare(d);
    r.edf = targets;
    r.start[1] = 0.0;
    r.fit(d);
    EXPECT_EQ(r.ifault, 0);
    expectTargetsMet(r, targets);
    EXPECT_EQ(readFile("monitor").size(), 52u);
}

TEST(FitStraightLine, AModelThatDoesNotConvergeIsContinuedFromItsNeighbourOnlyWhenThatIsBetter)
{
    // 65 records of a peaked median at 3 2 3 (M a straight line) under the identity
    // link: on its own road the fit creeps (twelve outer cycles are too few for it; it
    // once took more than twenty). Continued from its
    // neighbour at 2.05 it converges on its targets, M the weighted line of its working
    // values: edf exactly 2 (also in the monitor record), second derivatives 0, its
    // values on one line. Where the continuation can do no better (three outer cycles),
    // the first result stays as it was, work array, arguments and both files.
    ScopedTempDir dir;
    const LmsData d = readCaseFile("line_65.txt");
    const struct {
        const char* name;
        std::int32_t outerLimit;
        std::int32_t without, with;
    } cases[] = {
        {"twelve outer cycles", 12, 4, 0},
        {"three outer cycles", 3, 4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = [&](bool continuation, IterationReport& report, FitRun& r) {
            r.prepare(d);
            r.edf = {0, 3, 2, 3};
            r.itlim[2] = c.outerLimit;
            r.fitDirect(d, report, true, continuation);
            return outcomeOf(r);
        };
        IterationReport without, with;
        FitRun first, continued;
        const FitOutcome alone = run(false, without, first);
        const FitOutcome kept = run(true, with, continued);
        ASSERT_EQ(alone.ifault, c.without);
        ASSERT_EQ(kept.ifault, c.with);
        EXPECT_FALSE(without.continuedFromNearLine);
        EXPECT_EQ(with.continuedFromNearLine, c.with != c.without);
        if (c.with == c.without) {
            expectSameOutcome(kept, alone);
            continue;
        }
        EXPECT_EQ(kept.edf[2], 2.0);
        EXPECT_EQ(parseMonitor(kept.monitor).edf[1], 2.0);
        expectTargetsMet(continued, {0, 3, 2, 3});
        const auto mg = continued.block(work::MG);
        const auto d2 = continued.block(work::D2, 3).subspan(static_cast<std::size_t>(continued.ng),
                                                             static_cast<std::size_t>(continued.ng));
        const auto xg = continued.block(work::XG);
        const std::size_t last = mg.size() - 1;
        const double whole = (mg[last] - mg[0]) / (xg[last] - xg[0]);
        for (std::size_t i = 0; i < last; ++i) {
            EXPECT_NEAR((mg[i + 1] - mg[i]) / (xg[i + 1] - xg[i]), whole, 1e-9 * std::fabs(whole)) << i;
            EXPECT_EQ(d2[i], 0.0) << i;
        }
    }
}

TEST(FitIdentity, TheCarefulStepsStartFromTheCallsEntryAsAFitOfTheirOwnWould)
{
    // When the long steps fail, the careful steps start from the call's entry as it was
    // (the blocks of the work array a fit reads before it writes them): the fit that
    // stands (outlier_32 at 4/7/4, where the long steps fail, from new starting curves
    // and from the curves a fit of another model left) is, to the last bit, the fit the
    // careful steps alone make from the same arguments: work array, arguments, "monitor"
    // and "hat.txt".
    ScopedTempDir dir;
    const LmsData d = readCaseFile("outlier_32.txt");
    for (const bool fromCurves : {false, true}) {
        SCOPED_TRACE(fromCurves ? "from the curves of a fit at 1/3/1" : "from new starting curves");
        const auto fitWith = [&](StepRules rules, IterationReport& report) {
            FitRun r;
            r.prepare(d);
            if (fromCurves) {
                r.edf = {0, 1, 3, 1};
                r.fit(d);
                r.istart = 0;
            }
            r.edf = {0, 4, 7, 4};
            r.fitDirect(d, report, true, true, rules);
            return outcomeOf(r);
        };
        IterationReport both, careful;
        const FitOutcome standing = fitWith(StepRules::Long, both);
        const FitOutcome alone = fitWith(StepRules::Careful, careful);
        ASSERT_TRUE(both.carefulRoad);
        EXPECT_EQ(standing.ifault, 0);
        expectSameOutcome(standing, alone);
    }
}
