// Identity-link fits that plain Fisher scoring cannot finish: the penalised
// log-likelihood two-cycles to the outer limit, or a step drives M or S below zero in
// both attempts. The driver tries such a fit once more with the step control of the
// log links; its result stands only when it is the better outcome. A model with a
// straight-line curve that still does not converge (under either link) is continued
// from its neighbour at edf 2.05, under the same rule.

#include "fit_support.h"
#include "iteration.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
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

TEST(FitIdentityStepControl, TwoCyclingAndCollapsingFitsConvergeOnTheirTargetsNearTheTruth)
{
    const struct {
        const char* name;
        std::int32_t n;
        double ageStep;
        std::int32_t plainStatus;
    } cases[] = {
        {"two-cycles to the outer limit", 500, 1.0, 4},
        {"M or S below zero in both attempts", 300, 2.0, 16},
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

TEST(FitIdentityStepControl, ARetryThatDoesNoBetterLeavesTheFirstResultAsItWas)
{
    const struct {
        const char* name;
        std::int32_t outerLimit;
        double heldM;  // 0: M fitted
        std::int32_t status;
    } cases[] = {
        {"three outer cycles: not converged either way", 3, 0.0, 4},
        {"M held below zero: fails in the first cycle either way", 20, -1.0, 16},
    };
    ScopedTempDir dir;
    const LmsData d = steepSet(500, 1.0, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = [&](bool retry, IterationReport& report) {
            FitRun r;
            r.prepare(d);
            r.itlim[2] = c.outerLimit;
            if (c.heldM != 0.0) {
                r.edf[2] = 0.0;
                r.start[2] = c.heldM;
            }
            r.fitDirect(d, report, retry);
            return outcomeOf(r);
        };
        IterationReport without, with;
        const FitOutcome first = run(false, without);
        const FitOutcome kept = run(true, with);
        ASSERT_EQ(first.ifault, c.status);
        EXPECT_EQ(with.attempts, without.attempts + 1);

        expectSameOutcome(kept, first);
    }
}

TEST(FitIdentityStepControl, ConstantCurvesWherePlainScoringRunsAwayReachTheirMaximum)
{
    // Edfs 1, 1, 1 on data whose median more than doubles with age and whose S is
    // small: plain scoring from the starting curves sends L, M and S beyond any range.
    // With step control the fit ends at the constants that maximise the likelihood:
    // moving any of them lowers it.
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

TEST(FitIdentityStepControl, AFitWhoseLikelihoodRunsAwayConvergesThroughTheRetries)
{
    // 81 records of a median climbing from 10 to near 100 within the first two years,
    // L -0.63, S 0.09, at 3 5 3: plain scoring turns the penalised log-likelihood into
    // no number (999). From the log-normal start, with nothing else to try, that is
    // where the fit used to end; it now converges through the retries.
    ScopedTempDir dir;
    std::mt19937_64 rng(127);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const double l = -2.0 + 5.0 * u(rng), s = 0.05 + 0.2 * u(rng);
    const LmsCurves curves{[=](double) { return l; },
                           [](double t) { return 10.0 + 90.0 * (1.0 - std::exp(-t)); },
                           [=](double) { return s; }};
    const LmsData d = simulate(81, 0.5, 127, curves);
    const std::array<double, 4> targets{0, 3, 5, 3};
    for (const bool retries : {false, true}) {
        SCOPED_TRACE(testing::Message() << "retries " << retries);
        FitRun r;
        r.prepare(d);
        r.edf = targets;
        r.start[1] = 0.0;
        IterationReport report;
        r.fitDirect(d, report, retries);
        if (!retries) {
            EXPECT_EQ(r.ifault, 999);
            EXPECT_TRUE(report.diverged);
            EXPECT_EQ(readFile("monitor"), "");
            continue;
        }
        EXPECT_EQ(r.ifault, 0);
        EXPECT_GE(report.attempts, 2);
        expectTargetsMet(r, targets);
        EXPECT_EQ(readFile("monitor").size(), 52u);
    }
}

TEST(FitStraightLine, AModelThatDoesNotConvergeIsContinuedFromItsNeighbourOnlyWhenThatIsBetter)
{
    // A straight M through a median that rises 60 units over the first years (S 0.05,
    // L 1, weekly ages) at 3 2 3: on its own road the fit creeps to the outer limit
    // under either link. Continued from its neighbour at 2.05 it converges on its
    // targets, M the weighted line of its working values: edf exactly 2 (also in the
    // monitor record), second derivatives 0, its values (of ln M under the log link) on
    // one line. Where the continuation can do
    // no better (three outer cycles; S held below zero), the first result stays as it
    // was, work array, arguments and both files.
    ScopedTempDir dir;
    const LmsCurves curves{[](double) { return 1.0; },
                           [](double t) { return 50.0 + 60.0 * (1.0 - std::exp(-t / 2.5)) + 1.5 * t; },
                           [](double) { return 0.05; }};
    const LmsData d = simulateOverTwentyYears(300, 1.0 / 52.0, 2, curves);
    const struct {
        const char* name;
        std::int32_t link;
        std::int32_t outerLimit;
        double heldS;  // 0: S fitted
        std::int32_t without, with;
    } cases[] = {
        {"identity links", 0, 20, 0.0, 4, 0},
        {"log links", 1, 20, 0.0, 4, 0},
        {"three outer cycles", 0, 3, 0.0, 4, 4},
        {"S held below zero", 0, 20, -0.1, 16, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = [&](bool continuation, IterationReport& report, FitRun& r) {
            r.prepare(d);
            r.edf = {0, 3, 2, 3};
            r.ilink = {0, 0, c.link, c.link};
            r.itlim[2] = c.outerLimit;
            if (c.heldS != 0.0) {
                r.edf[3] = 0.0;
                r.start[3] = c.heldS;
            }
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
        const auto at = [&](std::size_t i) { return c.link == 1 ? std::log(mg[i]) : mg[i]; };
        const std::size_t last = mg.size() - 1;
        const double whole = (at(last) - at(0)) / (xg[last] - xg[0]);
        for (std::size_t i = 0; i < last; ++i) {
            EXPECT_NEAR((at(i + 1) - at(i)) / (xg[i + 1] - xg[i]), whole, 1e-9 * std::fabs(whole)) << i;
            EXPECT_EQ(d2[i], 0.0) << i;
        }
    }
}
