// What a fit's status says is true: a converged fit stands at the maximum of its
// penalised likelihood (continued from its own result with its smoothing parameters
// held, it does not move), a fit stopped at the outer limit was still climbing, a fit
// that cannot climb has failed, and none of this depends on the scale of the weights.
// Also what the fit leaves behind: nothing in memory, and a "hat.txt" whose
// correlations hold for straight lines too.

#include "fit_support.h"
#include "iteration.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace splinelik;
using namespace splinelik::test;

namespace {

// Growth-like data with one record in 37 taken three times over or a third of itself.
LmsData withOutliers(LmsData d)
{
    for (std::int32_t i = 1; i <= d.n; i += 37)
        d.y[static_cast<std::size_t>(i)] *= i % 2 == 1 ? 3.0 : 1.0 / 3.0;
    return d;
}

struct ModelCase {
    const char* name;
    LmsData data;
    std::array<double, 4> edf;
    std::int32_t link;
};

}  // namespace

TEST(FitConvergence, AConvergedFitContinuedFromItsOwnResultDoesNotMove)
{
    // Fitted from new starting curves, then once more from the curves it left with its
    // smoothing parameters held (FIT with ISTART 0 and IALPHA 1: the same penalised
    // likelihood): a fit at its maximum moves its penalised deviance by less than 0.1.
    // creeps_4000 once stopped 15.7 short of its maximum, outliers_4000 36,000 short,
    // both "converged"; frozen_log_201 and frozen_line_125 ended at the outer limit
    // with curves that never moved (deviances 871,176 and 50,213); ridge_385 crept
    // along a flat ridge past the default 20 cycles.
    ScopedTempDir dir;
    const LmsData growth = simulate(2000, 0.1, 5, referenceCurves());
    const LmsCurves wide{[](double) { return 0.5; }, [](double t) { return 0.5 + 0.3 * t; },
                         [](double) { return 0.8; }};
    const ModelCase cases[] = {
        {"growth 3/5/3 identity", growth, {0, 3, 5, 3}, 0},
        {"growth 3/5/3 log", growth, {0, 3, 5, 3}, 1},
        {"growth, outliers 2/4/2 identity", withOutliers(growth), {0, 2, 4, 2}, 0},
        {"growth, outliers 4/7/4 log", withOutliers(growth), {0, 4, 7, 4}, 1},
        {"growth, straight lines 2/2/2 identity", growth, {0, 2, 2, 2}, 0},
        {"growth, straight lines 2/2/2 log", growth, {0, 2, 2, 2}, 1},
        {"wide S near a median of 0.5, 3/5/3 identity", simulate(1000, 0.1, 111, wide), {0, 3, 5, 3}, 0},
        {"creeps_4000 2/5/2 identity", readCaseFile("creeps_4000.txt"), {0, 2, 5, 2}, 0},
        {"outliers_4000 2/3/2 identity", readCaseFile("outliers_4000.txt"), {0, 2, 3, 2}, 0},
        {"frozen_log_201 2/4/2 log", readCaseFile("frozen_log_201.txt"), {0, 2, 4, 2}, 1},
        {"frozen_line_125 2/4/2 log", readCaseFile("frozen_line_125.txt"), {0, 2, 4, 2}, 1},
        {"nonpositive_160 2/4/2 identity", readCaseFile("nonpositive_160.txt"), {0, 2, 4, 2}, 0},
        {"slow_33 2/4/2 identity", readCaseFile("slow_33.txt"), {0, 2, 4, 2}, 0},
        {"ridge_385 2/4/2 log", readCaseFile("ridge_385.txt"), {0, 2, 4, 2}, 1},
    };
    for (const ModelCase& c : cases) {
        SCOPED_TRACE(c.name);
        FitRun r;
        r.prepare(c.data);
        r.edf = c.edf;
        r.ilink = {0, 0, c.link, c.link};
        r.fit(c.data);
        ASSERT_EQ(r.ifault, 0);
        expectTargetsMet(r, c.edf);
        expectStaysPut(r, c.data, c.edf);
    }
}

TEST(FitConvergence, AFitStoppedAtTheOuterLimitWasStillClimbing)
{
    // Two outer cycles are too few for this fit: it ends with status 4, every step
    // judged having raised the penalised log-likelihood, the last one too, and the
    // record counts one cycle more than the limit.
    ScopedTempDir dir;
    const LmsData d = withOutliers(simulate(2000, 0.1, 7, referenceCurves()));
    FitRun r;
    r.prepare(d);
    r.itlim[2] = 2;
    IterationReport report;
    r.fitDirect(d, report);
    ASSERT_EQ(r.ifault, 4);
    ASSERT_EQ(report.pll.size(), 3u);
    EXPECT_GT(report.pll[1], report.pll[0]);
    EXPECT_GT(report.pll[2], report.pll[1]);
    EXPECT_EQ(parseMonitor(readFile("monitor")).cycles, 3);
    EXPECT_FALSE(report.frozen);
}

TEST(FitConvergence, AFitThatCannotClimbHasFailed)
{
    // 42 records rounded to three digits at 4/7/4: the likelihood climbs without a
    // maximum as L falls, until no halving of a step raises it any more. The fit has
    // failed (999, no record; the retry from the log-normal start and both again with
    // the careful steps fail alike),
    // where it used to run to the outer limit and offer curves that did not move.
    ScopedTempDir dir;
    const LmsData d = readCaseFile("unbounded_42.txt");
    FitRun r;
    r.prepare(d);
    r.edf = {0, 4, 7, 4};
    r.itlim[2] = 100;
    IterationReport report;
    r.fitDirect(d, report);
    EXPECT_EQ(r.ifault, 999);
    EXPECT_TRUE(report.frozen);
    EXPECT_EQ(report.attempts, 4);
    EXPECT_EQ(readFile("monitor"), "");
    EXPECT_FALSE(std::filesystem::exists("hat.txt"));
}

TEST(FitConvergence, WeightsOnAnyScaleGiveTheSameFit)
{
    // Survey-like weights from 0.5 to 2, then all multiplied by 10^k: the same status,
    // cycles and edfs, and -2 times the log-likelihood multiplied by exactly 10^k (the
    // deviances hold the unweighted constant beside it). Weights that mix 1 and 10^6
    // fit as their copy divided by 10^6 does.
    ScopedTempDir dir;
    LmsData base = simulate(1500, 0.1, 21, referenceCurves());
    std::mt19937_64 rng(21);
    std::uniform_real_distribution<double> u(0.5, 2.0);
    for (std::size_t i = 1; i < base.w.size(); ++i)
        base.w[i] = u(rng);
    const auto fitWith = [&](double factor, std::int32_t link) {
        LmsData d = base;
        for (std::size_t i = 1; i < d.w.size(); ++i)
            d.w[i] *= factor;
        FitRun r;
        r.prepare(d);
        r.ilink = {0, 0, link, link};
        r.fit(d);
        return std::pair{r, parseMonitor(readFile("monitor"))};
    };
    for (const std::int32_t link : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "link " << link);
        const auto [one, oneRecord] = fitWith(1.0, link);
        ASSERT_EQ(one.ifault, 0);
        for (const int k : {-6, -3, 3, 6, 9}) {
            SCOPED_TRACE(testing::Message() << "weights times 10^" << k);
            const double factor = std::pow(10.0, k);
            const auto [scaled, record] = fitWith(factor, link);
            EXPECT_EQ(scaled.ifault, one.ifault);
            EXPECT_EQ(record.cycles, oneRecord.cycles);
            for (std::size_t c = 1; c <= 3; ++c)
                EXPECT_NEAR(scaled.edf[c], one.edf[c], 1e-6) << c;
            EXPECT_NEAR(scaled.result[1], factor * one.result[1], 1e-8 * std::abs(factor * one.result[1]));
            EXPECT_NEAR(scaled.result[5], factor * one.result[5], 1e-8 * std::abs(factor * one.result[5]));
        }
    }
    LmsData mixed = base, rescaled = base;
    for (std::size_t i = 1; i < mixed.w.size(); ++i) {
        mixed.w[i] = i % 3 == 0 ? 1e6 : 1.0;
        rescaled.w[i] = mixed.w[i] / 1e6;
    }
    FitRun a, b;
    a.prepare(mixed);
    a.fit(mixed);
    b.prepare(rescaled);
    b.fit(rescaled);
    EXPECT_EQ(a.ifault, 0);
    EXPECT_EQ(b.ifault, 0);
    for (std::size_t c = 1; c <= 3; ++c)
        EXPECT_NEAR(a.edf[c], b.edf[c], 1e-6) << c;
}

TEST(FitConvergence, NothingOfAFitOutlivesItsCall)
{
    // 100,000 records at 9,000 distinct ages: the memory in use after FIT is what it
    // was before, to a few kilobytes (the plans of the smoothers once stayed with the
    // thread, some 400 kilobytes). A small fit first loads the library and whatever
    // the first call of a process sets up.
    ScopedTempDir dir;
    const LmsData small = simulate(300, 0.1, 3, referenceCurves());
    FitRun warm;
    warm.prepare(small);
    warm.fit(small);
    ASSERT_EQ(warm.ifault, 0);
    std::mt19937_64 rng(3);
    std::normal_distribution<double> normal(0.0, 1.0);
    const LmsCurves curves = referenceCurves();
    LmsData d;
    d.n = 100000;
    for (std::int32_t i = 0; i < d.n; ++i)
        addRecord(d, static_cast<double>(i % 9000) * 10.0 / 9000.0, curves, rng, normal);
    FitRun r;
    r.prepare(d);
    ASSERT_EQ(r.ng, 9000);
    const std::size_t before = mallinfo2().uordblks;
    r.fit(d);
    const std::size_t after = mallinfo2().uordblks;
    EXPECT_EQ(r.ifault, 0);
    EXPECT_LT(after > before ? after - before : before - after, 8u * 1024u);
}

namespace {

// The three correlation fields of each "hat.txt" record.
std::vector<std::array<double, 3>> hatCorrelations(const std::string& text)
{
    std::vector<std::array<double, 3>> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        double age = 0.0;
        std::array<double, 3> r{};
        if (fields >> age >> r[0] >> r[1] >> r[2])
            rows.push_back(r);
    }
    return rows;
}

}  // namespace

TEST(FitConvergence, StraightLinesCorrelateInHatTxtAsTheirNeighboursDo)
{
    // L and S straight lines (2/4/2) against the same model with edf 2.05 for both: the
    // correlations of the L-M, L-S and M-S estimates at each age agree within 0.05,
    // where they once were 0 for every line. A fit that fails leaves no "hat.txt", not
    // even the one an earlier fit wrote.
    ScopedTempDir dir;
    const LmsData d = simulate(3000, 0.1, 31, referenceCurves());
    const auto hatOf = [&](std::array<double, 4> edf) {
        FitRun r;
        r.prepare(d);
        r.edf = edf;
        r.fit(d);
        EXPECT_EQ(r.ifault, 0);
        return hatCorrelations(readFile("hat.txt"));
    };
    const auto line = hatOf({0, 2, 4, 2});
    const auto near = hatOf({0, 2.05, 4, 2.05});
    ASSERT_EQ(line.size(), near.size());
    ASSERT_FALSE(line.empty());
    for (std::size_t i = 0; i < line.size(); ++i)
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_NE(line[i][k], 0.0) << i << ' ' << k;
            EXPECT_NEAR(line[i][k], near[i][k], 0.05) << i << ' ' << k;
        }

    FitRun failing;
    failing.prepare(d);
    failing.edf = {0, 3, 0, 3};
    failing.start = {0, 1, -1, 0};
    failing.fit(d);
    EXPECT_EQ(failing.ifault, 16);
    EXPECT_FALSE(std::filesystem::exists("hat.txt"));
}

TEST(FitConvergence, AnEdfAsLargeAsTheDistinctAgesIsMet)
{
    // Seven distinct ages and M at edf 7: the spline through every age, which no
    // smoothing parameter reaches exactly. The fit converges with M within a tenth of
    // the edf tolerance of 7 (it once searched in vain and stayed at the outer limit with
    // M at edf 4.5).
    ScopedTempDir dir;
    const LmsData d = simulate(400, 10.0 / 6.0, 55, referenceCurves());
    for (const std::int32_t link : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "link " << link);
        FitRun r;
        r.prepare(d);
        ASSERT_EQ(r.ng, 7);
        r.edf = {0, 2, 7, 2};
        r.ilink = {0, 0, link, link};
        r.fit(d);
        EXPECT_EQ(r.ifault, 0);
        EXPECT_NEAR(r.edf[2], 7.0, 0.1 * r.tol[4]);
    }
}

TEST(FitConvergence, AFitConvergingInThePassAfterTheLimitRecordsNoMoreCyclesThanTheLimit)
{
    // The pass after the outer limit judges the limit's last step. A fit that converges
    // there made no more steps than the limit allows: status 0 and a record that shows
    // at most the limit, so that the cycles never tell it apart from a fit that ran out
    // of them. nonpositive_160 at 3/5/3 with log links once recorded 21 cycles at the
    // default 20. The growth set converges at some pass P with room to spare; with the
    // limit at P - 1 it converges in the pass after the limit.
    ScopedTempDir dir;
    const LmsData growth = simulate(2000, 0.1, 5, referenceCurves());
    const ModelCase cases[] = {
        {"nonpositive_160 3/5/3 log", readCaseFile("nonpositive_160.txt"), {0, 3, 5, 3}, 1},
        {"growth 3/5/3 identity", growth, {0, 3, 5, 3}, 0},
        {"growth 3/5/3 log", growth, {0, 3, 5, 3}, 1},
    };
    for (const ModelCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fitWithLimit = [&](std::int32_t limit) {
            FitRun r;
            r.prepare(c.data);
            r.edf = c.edf;
            r.ilink = {0, 0, c.link, c.link};
            r.itlim[2] = limit;
            r.fit(c.data);
            return std::pair{r.ifault, parseMonitor(readFile("monitor")).cycles};
        };
        const auto [status, cycles] = fitWithLimit(20);
        ASSERT_EQ(status, 0);
        EXPECT_LE(cycles, 20);
        const auto [free, passes] = fitWithLimit(100);
        ASSERT_EQ(free, 0);
        ASSERT_GE(passes, 3);
        const auto [tight, recorded] = fitWithLimit(passes - 1);
        EXPECT_EQ(tight, 0);
        EXPECT_EQ(recorded, passes - 1);
    }
}

TEST(FitStatus, LimitsAndWeightsWithoutAVerdictAreRefused)
{
    // With no backfitting cycle the curves came back unmoved as "converged"; with no
    // outer cycle the edfs were nowhere near their targets; a negative weight was fitted;
    // an age whose records all weigh 0, or weights all 0, failed deep inside the fit (its
    // information is 0). Each is refused as the other bad arguments are: 999, no record,
    // the work unchanged.
    ScopedTempDir dir;
    const LmsData growth = simulate(500, 0.1, 17, referenceCurves());
    LmsData negative = growth;
    negative.w[7] = -1.0;
    LmsData weightlessAge = growth;
    for (std::int32_t i = 1; i <= weightlessAge.n; ++i)
        if (weightlessAge.x[static_cast<std::size_t>(i)] == growth.x[7])
            weightlessAge.w[static_cast<std::size_t>(i)] = 0.0;
    LmsData weightless = growth;
    std::fill(weightless.w.begin() + 1, weightless.w.end(), 0.0);
    const struct {
        const char* name;
        const LmsData& data;
        std::int32_t inner, outer;
    } cases[] = {
        {"no backfitting cycle", growth, 0, 20},
        {"no outer cycle", growth, 10, 0},
        {"a negative weight", negative, 10, 20},
        {"an age whose records all weigh 0", weightlessAge, 10, 20},
        {"all weights 0", weightless, 10, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FitRun r;
        r.prepare(c.data);
        const auto before = r.work.WorkRealArea;
        r.itlim[1] = c.inner;
        r.itlim[2] = c.outer;
        std::ofstream("monitor") << "an earlier record";
        r.fit(c.data);
        EXPECT_EQ(r.ifault, 999);
        EXPECT_EQ(readFile("monitor"), "");
        EXPECT_EQ(r.work.WorkRealArea, before);
    }
}

TEST(FitConvergence, AFitCreepingAlongAFlatRidgeConvergesWithinTheDefaultLimit)
{
    // slow_33 (33 weighted records, L and S straight lines) stood at its top by the
    // likelihood from cycle 20 but crept on by a few thousandths a cycle, "not
    // converged" until cycle 84. Its whole steps, which gain a steady share of the step
    // before, are now taken on along their direction: it converges within the default
    // 20 cycles: at the top of its smoothing parameters (a fit from new starting curves
    // given those parameters and 300 cycles reaches it within 0.001), and within 0.01
    // of where a fit given 300 cycles ends (the deviance the edf tolerance leaves open
    // here, its smoothing parameters landing elsewhere within it).
    ScopedTempDir dir;
    const LmsData d = readCaseFile("slow_33.txt");
    const auto fitWithLimit = [&](std::int32_t limit, const std::array<double, 4>* alpha) {
        FitRun r;
        r.prepare(d);
        r.edf = {0, 2, 4, 2};
        r.itlim[2] = limit;
        if (alpha) {
            r.alpha = *alpha;
            r.ialpha = 1;
        }
        r.fit(d);
        EXPECT_EQ(r.ifault, 0) << limit;
        return std::pair{penalisedDeviance(r, d), r.alpha};
    };
    const auto [atDefault, alpha] = fitWithLimit(20, nullptr);
    EXPECT_LE(parseMonitor(readFile("monitor")).cycles, 20);
    EXPECT_NEAR(fitWithLimit(300, &alpha).first, atDefault, 0.001);
    EXPECT_NEAR(fitWithLimit(300, nullptr).first, atDefault, 0.01);
}

TEST(FitConvergence, SmoothingParametersAndLongStepsSettleTogetherOnALargeSet)
{
    // wanders_49155 (49,155 records, 180 ages, a tenfold rise over the first ages, then
    // a plateau) at 3/5/3: each search set a smoothing parameter to its target at the
    // curves as they stood, the long steps then carried the curves far along a ridge of
    // the likelihood and the edfs past their targets the other way, and the next search
    // undid the last: the fit wandered for 10,000 cycles without converging. Its
    // searches now move by the slope the last round showed, and it converges within 40
    // cycles, on its targets and at the maximum of its penalised likelihood (continued
    // with its smoothing parameters held, it does not move).
    ScopedTempDir dir;
    const LmsData d = readCaseFile("wanders_49155.txt");
    FitRun r;
    r.prepare(d);
    r.itlim[2] = 40;
    r.fit(d);
    ASSERT_EQ(r.ifault, 0);
    EXPECT_LE(parseMonitor(readFile("monitor")).cycles, 40);
    expectTargetsMet(r, {0, 3, 5, 3});
    expectStaysPut(r, d, {0, 3, 5, 3});
}

TEST(FitConvergence, AMaximumTheCarefulStepsReachIsNotReportedAsFailed)
{
    // outlier_32 (32 records, 16 ages, one outlier) at 4/7/4: the long steps pass near
    // its maximum, go on past it and fail (999). Made again with the careful steps from
    // the same start, the fit converges at that maximum, penalised deviance 277.15 (where
    // the library before the long steps converged, and where a fit started from those
    // curves stays), and does not move when continued.
    ScopedTempDir dir;
    const LmsData d = readCaseFile("outlier_32.txt");
    FitRun r;
    r.prepare(d);
    r.edf = {0, 4, 7, 4};
    r.fit(d);
    ASSERT_EQ(r.ifault, 0);
    EXPECT_NEAR(penalisedDeviance(r, d), 277.15, 0.05);
    expectStaysPut(r, d, {0, 4, 7, 4});
}

TEST(FitConvergence, TheCarefulRoadStandsWhereItEndsBetterAndNeverTakesAStepOnPastItsEnd)
{
    // Where the long steps do not converge, the fit is made again with the careful steps
    // and the better result stands: the fit ends no worse than either road alone. The
    // long steps take a step that creeps along a flat direction on past its end; the
    // careful ones never do: their own report counts no such step, alone or where they
    // stand. Each set is fitted as the program fits it.
    // - wanders_49155 at 3/5/3 with the default 20 cycles: both roads end at the outer
    //   limit, the long steps (six of them taken on past their end) at a penalised
    //   deviance of 251,657.7, the careful ones at 259,050.7; the long steps stand.
    // - overshoot_30 at 4/7/4: the long steps fail (999), the careful ones end at the
    //   outer limit and stand.
    // - outlier_32 at 4/7/4 and overshoot_30 at 3/5/3: the long steps fail, the careful
    //   steps converge and stand (taken on past their end, they stood 0.02 higher).
    ScopedTempDir dir;
    const struct {
        const char* name;
        const char* file;
        std::array<double, 4> edf;
        std::int32_t longStatus, carefulStatus;
    } cases[] = {
        {"wanders_49155 3/5/3 identity", "wanders_49155.txt", {0, 3, 5, 3}, 4, 4},
        {"overshoot_30 4/7/4 identity", "overshoot_30.txt", {0, 4, 7, 4}, 999, 4},
        {"outlier_32 4/7/4 identity", "outlier_32.txt", {0, 4, 7, 4}, 999, 0},
        {"overshoot_30 3/5/3 identity", "overshoot_30.txt", {0, 3, 5, 3}, 999, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LmsData d = readRoundedCaseFile(c.file);
        struct Ending {
            std::int32_t status = 0;
            double deviance = 0.0;
            IterationReport report;
        };
        const auto fitAlong = [&](FitRun::Road road) {
            FitRun r;
            r.prepare(d);
            r.edf = c.edf;
            Ending e;
            r.fitAlong(d, e.report, road);
            e.status = r.ifault;
            e.deviance = penalisedDeviance(r, d);
            return e;
        };
        const Ending longAlone = fitAlong(FitRun::Road::LongAlone);
        const Ending carefulAlone = fitAlong(FitRun::Road::CarefulAlone);
        const Ending whole = fitAlong(FitRun::Road::Whole);
        ASSERT_EQ(longAlone.status, c.longStatus);
        ASSERT_EQ(carefulAlone.status, c.carefulStatus);
        EXPECT_EQ(whole.status, std::min(c.longStatus, c.carefulStatus));
        EXPECT_LE(whole.deviance, carefulAlone.deviance) << "the careful steps alone";
        if (longAlone.status == whole.status) {
            EXPECT_LE(whole.deviance, longAlone.deviance) << "the long steps alone";
        }
        EXPECT_EQ(carefulAlone.report.extensions, 0) << "the careful steps alone";
        if (whole.report.carefulRoad) {
            EXPECT_EQ(whole.report.extensions, 0) << "the careful steps where they stand";
        }
        EXPECT_EQ(whole.report.carefulRoad, c.longStatus != 4) << "the careful road stands";
    }
}
