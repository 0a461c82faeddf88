// Hard cases of the fit, each with the outcome it must keep: its status and, for a fit
// that returns curves, curves the measurements allow. The guards of the long steps (a
// step taken on past its end stands only where it is better than the end, a runaway
// from curves that are no curve set of the model is halved back, the careful road
// stands where it climbed higher) each once stood, or would stand, between a set and a
// fit "converged" or left at the outer limit on curves far outside its data.

#include "fit_support.h"
#include "iteration.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

using namespace splinelik;
using namespace splinelik::test;

namespace {

// What the measurements allow any fit of them: a median at every age within the range
// of the measurements; an S (a coefficient of variation) nowhere above three times the spread
// of ln y over the whole set, a spread that holds both the scatter about the age trend
// and the trend itself; and a penalised deviance no higher than that of constant
// log-normal curves (L 0, M the weighted geometric mean of the measurements, S the
// weighted standard deviation of ln y). Constant curves are a curve set of every model
// here, with no roughness to pay: the maximum lies below that deviance, and a fit that
// has climbed for its cycles does.
struct DataBounds {
    double lowest = 0.0, highest = 0.0, spread = 0.0, constantDeviance = 0.0;
};

DataBounds boundsOf(const LmsData& d)
{
    const auto record = [&](std::int32_t i) { return static_cast<std::size_t>(i); };
    DataBounds b{.lowest = d.y[1], .highest = d.y[1]};
    double weight = 0.0, weightedLogs = 0.0, logs = 0.0;
    for (std::int32_t i = 1; i <= d.n; ++i) {
        const double y = d.y[record(i)], w = d.w[record(i)];
        b.lowest = std::min(b.lowest, y);
        b.highest = std::max(b.highest, y);
        weight += w;
        weightedLogs += w * std::log(y);
        logs += std::log(y);
    }
    const double meanLog = weightedLogs / weight;
    double squares = 0.0;
    for (std::int32_t i = 1; i <= d.n; ++i)
        squares += d.w[record(i)] * std::pow(std::log(d.y[record(i)]) - meanLog, 2);
    b.spread = std::sqrt(squares / weight);
    // At these curves every z is (ln y - meanLog) / spread: the weighted sum of z^2 is the
    // total weight.
    const double logLikelihood = -weight * std::log(b.spread) - weight / 2.0;
    const double constant = -(static_cast<double>(d.n) / 2.0) * std::log(TwoPi) - logs;
    b.constantDeviance = -2.0 * (logLikelihood + constant);
    return b;
}

// A fit from new starting curves, as the program makes the first fit of a set; M and S
// on the log scale when link is 1. A changed model is then fitted from the curves it
// left (ISTART 0 after a fit that returns curves).
FitRun newStart(const LmsData& d, const std::array<double, 4>& edf, std::int32_t link)
{
    FitRun r;
    r.prepare(d);
    r.edf = edf;
    r.ilink = {0, 0, link, link};
    r.fit(d);
    return r;
}

// The curves of `r` fitted again at `edf` and link, as the program fits a changed model.
void changeModel(FitRun& r, const std::array<double, 4>& edf, std::int32_t link)
{
    EXPECT_EQ(r.istart, 0) << "the fit before returned curves";
    r.edf = edf;
    r.ilink = {0, 0, link, link};
}

struct HardCase {
    const char* name;
    const char* file;
    std::array<double, 4> edf;
    std::int32_t link;
    std::int32_t outerLimit;
    std::int32_t status;
};

}  // namespace

TEST(FitCases, EachHardCaseKeepsItsStatusOnCurvesItsDataAllow)
{
    // Each set is fitted as the program fits it (ages rounded as the program rounds
    // them, new starting curves). No step of its road changes M or S more than
    // MaxChangePerStep-fold at any age. A fit that returns curves (0 or 4) keeps within
    // the bounds of its data above; a converged one stands at a maximum (continued from
    // its own result with its smoothing parameters held, it moves by less than 0.1).
    // - leaps_1961: a step taken on past its end stands at a trial only where that is
    //   better than the end; kept at its first trial even where worse, the fit leaps
    //   away, S reaching 10^11 and L 150 over a few steps, and "converges" there at a
    //   penalised deviance 15,000 above its maximum.
    // - spurt_8525: a step taken on past its end goes only where M and S stay within
    //   MaxChangePerStep of the step's start, as every step does; taken further, a step
    //   changed S 26-fold at some ages, to be halved back six times in the cycles after.
    // - runaway_38 (a model with no top, S heading to 0 at some ages) fails within the
    //   default 20 cycles; given 15 it is still climbing, and the careful road, which
    //   climbed higher than the long steps' (penalised deviance 1,588, above the constant
    //   curves' 585), stands.
    ScopedTempDir dir;
    const HardCase cases[] = {
        {"leaps_1961 2/4/2 log", "leaps_1961.txt", {0, 2, 4, 2}, 1, 20, 0},
        {"spurt_8525 2/4/2 log", "spurt_8525.txt", {0, 2, 4, 2}, 1, 20, 0},
        {"runaway_38 3/5/3 identity, 15 cycles", "runaway_38.txt", {0, 3, 5, 3}, 0, 15, 4},
        {"runaway_38 3/5/3 identity", "runaway_38.txt", {0, 3, 5, 3}, 0, 20, 999},
        {"outlier_32 4/7/4 identity", "outlier_32.txt", {0, 4, 7, 4}, 0, 20, 0},
        {"nonpositive_160 2/4/2 identity", "nonpositive_160.txt", {0, 2, 4, 2}, 0, 20, 0},
        {"slow_33 2/4/2 identity", "slow_33.txt", {0, 2, 4, 2}, 0, 20, 0},
        {"ridge_385 2/4/2 log", "ridge_385.txt", {0, 2, 4, 2}, 1, 20, 0},
        {"line_65 3/2/3 identity", "line_65.txt", {0, 3, 2, 3}, 0, 20, 0},
        {"frozen_log_201 2/4/2 log", "frozen_log_201.txt", {0, 2, 4, 2}, 1, 20, 0},
        {"frozen_line_125 2/4/2 log", "frozen_line_125.txt", {0, 2, 4, 2}, 1, 20, 0},
        {"creeps_4000 2/5/2 identity", "creeps_4000.txt", {0, 2, 5, 2}, 0, 20, 0},
        {"outliers_4000 2/3/2 identity", "outliers_4000.txt", {0, 2, 3, 2}, 0, 20, 0},
    };
    for (const HardCase& c : cases) {
        SCOPED_TRACE(c.name);
        const LmsData d = readRoundedCaseFile(c.file);
        const DataBounds bounds = boundsOf(d);
        FitRun r;
        r.prepare(d);
        r.edf = c.edf;
        r.ilink = {0, 0, c.link, c.link};
        r.itlim[2] = c.outerLimit;
        IterationReport report;
        r.fitDirect(d, report);
        EXPECT_EQ(r.ifault, c.status);
        // Every road here takes steps that move M or S, so the report of the road that
        // stands records a change (a check of nothing recorded would pass on zeros).
        EXPECT_GT(report.largestStepChange, 0.0) << "the largest change of M or S by a step";
        EXPECT_LE(report.largestStepChange, std::log(MaxChangePerStep)) << "the largest change of M or S by a step";
        if (r.ifault != c.status || (c.status != 0 && c.status != 4))
            continue;
        const auto m = r.block(work::MG), s = r.block(work::SG);
        const auto [lowestM, highestM] = std::ranges::minmax_element(m);
        EXPECT_GE(*lowestM, bounds.lowest) << "the lowest median";
        EXPECT_LE(*highestM, bounds.highest) << "the highest median";
        EXPECT_LE(*std::ranges::max_element(s), 3.0 * bounds.spread)
            << "the largest S, where ln y spreads by " << bounds.spread;
        const double deviance = penalisedDeviance(r, d);
        EXPECT_LE(deviance, bounds.constantDeviance) << "the penalised deviance";
        if (c.status == 0)
            expectStaysPut(r, d, c.edf);
    }
}

TEST(FitCases, AChangedModelFittedFromTheLastCurvesConvergesWhereANewStartEnds)
{
    // The program fits a changed model from the curves the last fit left (ISTART 0), here
    // a fit left at the outer limit. The start is no curve set of the new model (its L is
    // not constant), so no step is judged against it, and the backfittings of the first
    // steps diverge. A step whose backfitting diverged and whose log-likelihood fell by
    // more than 1 per unit of weight from such a start has run away and is halved back,
    // on either road. Each fit converges where the model converges from new starting
    // curves.
    // - runaway_38 left at 2/4/2, then 1/4/3 with log links: the long steps fall to a
    //   penalised log-likelihood near -3.1 million and are still climbing at the outer
    //   limit; the careful steps, made again from the same curves, fall to near -2.7
    //   million, converge, and stand. Without the halving back the careful steps fell to
    //   -28 billion, and neither road converged.
    // - outlier_32 left at 5/9/5 or 6/10/6, then 1/3/1 with log links: the start is
    //   rougher than any curve set of the model; smoothing it, a step lowers the
    //   log-likelihood, but by less than 1 per unit of weight, and is not halved back: the
    //   long steps converge. Taken for runaways at a hundredth of that fall, the steps
    //   were halved back toward the rough start and the fit ended at the outer limit, 479
    //   and 4 above.
    ScopedTempDir dir;
    const struct {
        const char* name;
        const char* file;
        std::array<double, 4> before, model;
        bool carefulStands;
    } cases[] = {
        {"runaway_38 2/4/2 identity, then 1/4/3 log", "runaway_38.txt", {0, 2, 4, 2}, {0, 1, 4, 3}, true},
        {"outlier_32 5/9/5 identity, then 1/3/1 log", "outlier_32.txt", {0, 5, 9, 5}, {0, 1, 3, 1}, false},
        {"outlier_32 6/10/6 identity, then 1/3/1 log", "outlier_32.txt", {0, 6, 10, 6}, {0, 1, 3, 1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LmsData d = readRoundedCaseFile(c.file);
        const FitRun fresh = newStart(d, c.model, 1);
        ASSERT_EQ(fresh.ifault, 0);

        FitRun r = newStart(d, c.before, 0);
        ASSERT_EQ(r.ifault, 4);
        changeModel(r, c.model, 1);
        IterationReport report;
        r.fitDirect(d, report);
        EXPECT_EQ(r.ifault, 0);
        EXPECT_EQ(report.carefulRoad, c.carefulStands);
        EXPECT_NEAR(penalisedDeviance(r, d), penalisedDeviance(fresh, d), 0.1);
    }
}

TEST(FitCases, AChangedModelWhoseLongStepsTurnMOrSNonPositiveEndsAsTheCarefulStepsEnd)
{
    // overshoot_30 (set 156 of the sweep with seed 2002) left at the outer limit at 4/7/4
    // with identity links, then 2/4/2 from its curves: the long steps take M or S to 0 or
    // below (16), and their retry from the log-normal start fails (999), so the 16
    // stands on their road. Made again with the careful steps from the same curves, the
    // fit converges where a fit of the careful steps alone ends, and where the model
    // converges from new starting curves.
    ScopedTempDir dir;
    const LmsData d = readRoundedCaseFile("overshoot_30.txt");
    const std::array<double, 4> model{0, 2, 4, 2};
    const FitRun fresh = newStart(d, model, 0);
    ASSERT_EQ(fresh.ifault, 0);

    const auto fromTheLastCurves = [&](FitRun::Road road) {
        FitRun r = newStart(d, {0, 4, 7, 4}, 0);
        EXPECT_EQ(r.ifault, 4);
        changeModel(r, model, 0);
        IterationReport report;
        r.fitAlong(d, report, road);
        return r;
    };
    ASSERT_EQ(fromTheLastCurves(FitRun::Road::LongAlone).ifault, 16);
    const FitRun careful = fromTheLastCurves(FitRun::Road::CarefulAlone);
    ASSERT_EQ(careful.ifault, 0);
    const FitRun whole = fromTheLastCurves(FitRun::Road::Whole);
    EXPECT_EQ(whole.ifault, 0);
    EXPECT_EQ(penalisedDeviance(whole, d), penalisedDeviance(careful, d));
    EXPECT_NEAR(penalisedDeviance(whole, d), penalisedDeviance(fresh, d), 0.1);
}
