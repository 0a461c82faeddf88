// The deviance-by-edf plot: the runs of an edf loop collected into three series by the
// picked edfs, sorted by edf, and the chart they make.

#include "model/deviance_plot.h"

#include "model_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// One row of the loop's table: the edfs tried for L, M and S, the criterion reached, and a nonzero
// flag when the fit did not converge. The flag comes last and defaults to 0, so most rows can
// leave it out.
struct Run {
    std::int16_t l, m, s;
    double crit;
    std::int16_t notConverged = 0;
};

// The loop's run table, rows 1..runs.
FitState loopResults(const std::vector<Run>& runs)
{
    FitState fit;
    const auto n = static_cast<std::int32_t>(runs.size());
    fit.FitLoopCrit.reset(0, n, 0, 3);
    fit.FitLoopEdf.reset(0, n, 0, 3);
    // One element more than there are runs, because the loop below writes indices 1 to n; element
    // 0 stays unused.
    fit.FitLoopNotConv.assign(static_cast<std::size_t>(n) + 1, 0);
    for (std::int32_t r = 1; r <= n; ++r) {
        const Run& run = runs[static_cast<std::size_t>(r - 1)];
        fit.FitLoopEdf(r, 1) = run.l;
        fit.FitLoopEdf(r, 2) = run.m;
        fit.FitLoopEdf(r, 3) = run.s;
        fit.FitLoopCrit(r, 1) = run.crit;
        fit.FitLoopNotConv[r] = run.notConverged;
    }
    return fit;
}

TEST(DeviancePlot, ALoopOverTheEdfOfL)
{
    // L from 6 down to 2 in scrambled order, M = 5, S = 3; one run not converged.
    const FitState fit = loopResults({{4, 5, 3, 1004.0}, {2, 5, 3, 1010.0}, {6, 5, 3, 1001.0, 1},
                                      {3, 5, 3, 1006.0}, {5, 5, 3, 1002.5}});
    auto mon = std::make_unique<MonState>();
    // Each series varies one curve's edf and keeps the runs where the other two equal their picked
    // values. All five runs have M = 5 and S = 3, so all enter the L series, while only the run
    // with L = 4 enters the M and S series.
    mon->MonPlotFixL = 4;
    mon->MonPlotFixM = 5;
    mon->MonPlotFixS = 3;
    CollectDeviancePoints(fit, *mon);
    // Element 0 is a placeholder; the points start at index 1, in rising edf.
    EXPECT_EQ(mon->MonPlotEdfL, (std::vector<std::int16_t>{0, 2, 3, 4, 5, 6}));
    EXPECT_EQ(mon->MonPlotCritL, (std::vector<double>{0, 1010.0, 1006.0, 1004.0, 1002.5, 1001.0}));
    EXPECT_EQ(mon->MonPlotEdfM, (std::vector<std::int16_t>{0, 5}));  // the run with L = 4
    EXPECT_EQ(mon->MonPlotCritS, (std::vector<double>{0, 1004.0}));
    // The run with L = 6 did not converge and lies in the L series alone, so it counts once.
    EXPECT_EQ(mon->MonPlotNotConv, 1);

    GraphState graph;
    SetDevianceTitles(2, graph);
    EXPECT_TRUE(graph.GraphCurTitle.isEmpty());
    EXPECT_EQ(graph.GraphCurXTitle, QStringLiteral("Degrees of Freedom"));
    EXPECT_EQ(graph.GraphCurYTitle, QStringLiteral("GAIC(3)"));
    EXPECT_EQ(graph.GraphCurYTitleStyle, 1);

    const DevianceChart chart = BuildDevianceGraph(*mon, graph);
    EXPECT_EQ(chart.setCount, 3);
    EXPECT_EQ(chart.pointCount, 5);
    // An assertion, since the lines below index the three sets and must not run if one is absent.
    ASSERT_EQ(chart.sets.size(), 3u);
    EXPECT_EQ(chart.sets[0].colour, 3);  // L cyan, M blue, S green
    EXPECT_EQ(chart.sets[1].colour, 1);
    EXPECT_EQ(chart.sets[2].colour, 2);
    EXPECT_EQ(chart.sets[0].x, (std::vector<double>{2, 3, 4, 5, 6}));
    EXPECT_EQ(chart.sets[1].x, (std::vector<double>{5, 5, 5, 5, 5}));  // its one point repeated
    EXPECT_EQ(chart.sets[1].y, (std::vector<double>{1004, 1004, 1004, 1004, 1004}));
    EXPECT_EQ(chart.sets[2].lastLabel, QStringLiteral("S"));
    // Points count from one here, so 5 is the last of the five.
    EXPECT_EQ(chart.sets[2].lastLabelPoint, 5);
    // 20 below the smallest value and above the largest (981..1030), widened to ticks
    // in steps of 10.
    EXPECT_FLOAT_EQ(chart.yMin, 980.0f);
    EXPECT_FLOAT_EQ(chart.yMax, 1030.0f);
    EXPECT_EQ(chart.yIntervals, 5);
    EXPECT_TRUE(chart.xAutomatic);
    EXPECT_EQ(chart.leftTitle, QStringLiteral("GAIC(3)"));
    EXPECT_EQ(chart.bottomTitle, QStringLiteral("Degrees of Freedom\nBlue-M, Green-S, Cyan-L"));
}

// Checks the properties of the axis instead of exact limits, so any readable step passes. For
// 4607.40 to 4822.3 the padded range is 4587.40 to 4842.3; a step of 50 gives 4550 to 4850 in 6
// intervals and meets every condition below.
TEST(DeviancePlot, TheYAxisCoversThePaddedRangeWithReadableTicks)
{
    const struct { double low, high; } cases[] = {
        {4607.40, 4822.3},  // once labelled 4587.40, 4630.38, 4673.36 ...
        {1234.567, 1236.2},
        {98765.4, 123456.7},
        {-52.5, 18.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << ".." << c.high);
        const FitState fit = loopResults({{3, 5, 3, c.low}, {4, 5, 3, c.high}});
        auto mon = std::make_unique<MonState>();
        // With L picked as 3, the high value reaches the chart through the L series only; the M
        // and S series hold just the low one.
        mon->MonPlotFixL = 3;
        mon->MonPlotFixM = 5;
        mon->MonPlotFixS = 3;
        CollectDeviancePoints(fit, *mon);
        GraphState graph;
        SetDevianceTitles(0, graph);
        const DevianceChart chart = BuildDevianceGraph(*mon, graph);
        // The padding of 20 stays inside the axis, within one step of its ends.
        const double step = (static_cast<double>(chart.yMax) - chart.yMin) / chart.yIntervals;
        EXPECT_LE(chart.yMin, c.low - 20.0);
        EXPECT_GE(chart.yMax, c.high + 20.0);
        // Together with the two checks above, this bounds the axis from both sides: dropping the
        // first or last interval would cut into the padding.
        EXPECT_GT(chart.yMin + step, c.low - 20.0);
        EXPECT_LT(chart.yMax - step, c.high + 20.0);
        // A step of 1, 2, 2.5 or 5 times a power of ten, and every tick a multiple of it.
        const double magnitude = std::pow(10.0, std::floor(std::log10(step)));
        // Scales the step to between 1 and 10: a step of 50 has magnitude 10 and mantissa 5.
        const double mantissa = step / magnitude;
        EXPECT_TRUE(std::abs(mantissa - 1) < 1e-6 || std::abs(mantissa - 2) < 1e-6
                    || std::abs(mantissa - 2.5) < 1e-6 || std::abs(mantissa - 5) < 1e-6)
            << step;
        // The remainder is the signed distance to the nearest multiple, so a rounding error just
        // below a tick gives a tiny negative number, not nearly a whole step. If the lowest tick
        // is a multiple of the step, the others are too.
        EXPECT_NEAR(std::remainder(chart.yMin, step), 0.0, step * 1e-6);
        EXPECT_GE(chart.yIntervals, 3);
        EXPECT_LE(chart.yIntervals, 10);
    }
}

// With 9 picked for all three curves, the only run fails the match for each series, and the chart
// must fall back to a fixed empty frame.
TEST(DeviancePlot, PickedEdfsThatMatchNoRun)
{
    const FitState fit = loopResults({{3, 5, 3, 1004.0}});
    auto mon = std::make_unique<MonState>();
    mon->MonPlotFixL = 9;
    mon->MonPlotFixM = 9;
    mon->MonPlotFixS = 9;
    CollectDeviancePoints(fit, *mon);
    // Only the placeholder at index 0 is left.
    EXPECT_EQ(mon->MonPlotEdfL.size(), 1u);
    GraphState graph;
    SetDevianceTitles(0, graph);
    const DevianceChart chart = BuildDevianceGraph(*mon, graph);
    // The set and point counts stay at 1 even though no set is drawn.
    EXPECT_EQ(chart.setCount, 1);
    EXPECT_EQ(chart.pointCount, 1);
    EXPECT_TRUE(chart.sets.empty());
    EXPECT_EQ(chart.yMin, 1000.0f);
    EXPECT_EQ(chart.yMax, 2000.0f);
    EXPECT_FALSE(chart.xAutomatic);
    EXPECT_EQ(chart.xMin, 1.0f);
    EXPECT_EQ(chart.xMax, 5.0f);
    EXPECT_EQ(chart.xIntervals, 5);
    EXPECT_EQ(chart.leftTitle, QStringLiteral("P.Deviance"));
}

TEST(DeviancePlot, ANotConvergedRunInEverySeriesCountsThreeTimes)
{
    // The first run matches all three picks and so joins every series, adding 3 to the count; the
    // second joins the L series alone and converged, adding nothing.
    const FitState fit = loopResults({{3, 5, 3, 1004.0, 1}, {4, 5, 3, 1003.0}});
    auto mon = std::make_unique<MonState>();
    mon->MonPlotFixL = 3;
    mon->MonPlotFixM = 5;
    mon->MonPlotFixS = 3;
    CollectDeviancePoints(fit, *mon);
    EXPECT_EQ(mon->MonPlotNotConv, 3);
}

TEST(DeviancePlot, SortByEdfMovesTheValuesAlong)
{
    // The pairs from index 1 on are (7, 3.0), (2, 1.0) and (5, 2.0); sorting by edf must carry
    // each criterion with its edf and leave the placeholder in front.
    std::vector<double> crit{0, 3.0, 1.0, 2.0};
    std::vector<std::int16_t> edf{0, 7, 2, 5};
    SortDeviancePoints(crit, edf);
    EXPECT_EQ(edf, (std::vector<std::int16_t>{0, 2, 5, 7}));
    EXPECT_EQ(crit, (std::vector<double>{0, 1.0, 2.0, 3.0}));
}

}  // namespace
