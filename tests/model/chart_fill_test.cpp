// The axes from the working settings and the fillers that load curves into chart sets,
// with and without a user X range.

#include "model/chart_fill.h"

#include "chart_probe.h"

#include <gtest/gtest.h>

namespace {

// Checks the steps a chart build is made of. ApplyAxisScale picks the corners from the data or
// user range and stores them in the GraphState, where the corner fillers later read them.
// BeginChartBuild sizes the chart before the fillers write their sets, and setPointCount then cuts
// it to the points in use. The range fillers pack the points inside the user X range to the front
// of a set, and the padded ones repeat the last of these so that sets of unequal length can share
// one point count.
GraphState userX(float min, float max)
{
    GraphState g;
    g.GraphCurXManual = 1;
    g.GraphCurXMin = min;
    g.GraphCurXMax = max;
    g.GraphCurXTicks = 4;
    return g;
}

TEST(ApplyAxisScale, CornersComeFromTheDataRangeOrTheUserRange)
{
    // The order is Y minimum, Y maximum, X minimum, X maximum. The fractions .25 and .5 are exact
    // in single precision, so the stored corners can be compared for equality.
    const ChartRange data{150.25, 190.5, 2.0, 18.0};
    const struct {
        const char* name;
        std::int16_t xManual, yManual;
        float x1, y1, x2, y2;
        chart::ScaleMode xMode, yMode;
    } cases[] = {
        {"both automatic", 0, 0, 2.0f, 150.25f, 18.0f, 190.5f, chart::ScaleMode::Automatic, chart::ScaleMode::Automatic},
        {"user X", 1, 0, 5.0f, 150.25f, 10.0f, 190.5f, chart::ScaleMode::User, chart::ScaleMode::Automatic},
        {"user Y", 0, 1, 2.0f, 100.0f, 18.0f, 200.0f, chart::ScaleMode::Automatic, chart::ScaleMode::User},
        {"both user", 1, 1, 5.0f, 100.0f, 10.0f, 200.0f, chart::ScaleMode::User, chart::ScaleMode::User},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GraphState g;
        // The user limits are filled in for every case, and only the manual flags differ. An
        // automatic axis that picked up the limits regardless of its flag would fail the corner
        // checks.
        g.GraphCurXManual = c.xManual;
        g.GraphCurXMin = 5.0f;
        g.GraphCurXMax = 10.0f;
        g.GraphCurXTicks = 5;
        g.GraphCurYManual = c.yManual;
        g.GraphCurYMin = 100.0f;
        g.GraphCurYMax = 200.0f;
        g.GraphCurYTicks = 4;
        chart::ChartModel chart;
        ApplyAxisScale(chart, g, data);
        // The first index picks the axis, 0 for X and 1 for Y; the second picks the corner, 1 for
        // the lower and 2 for the upper.
        EXPECT_EQ(g.GraphAxisCorners[0][1], c.x1);
        EXPECT_EQ(g.GraphAxisCorners[1][1], c.y1);
        EXPECT_EQ(g.GraphAxisCorners[0][2], c.x2);
        EXPECT_EQ(g.GraphAxisCorners[1][2], c.y2);
        EXPECT_EQ(chart.xScaleMode(), c.xMode);
        EXPECT_EQ(chart.yScaleMode(), c.yMode);
        // Limits and intervals are checked only for a user axis; for an automatic one the test
        // expects just the mode and the stored corners. The interval counts 5 and 4 differ, so
        // swapped axes would show.
        if (c.xManual == 1) {
            EXPECT_EQ(chart.xMin(), 5.0f);
            EXPECT_EQ(chart.xMax(), 10.0f);
            EXPECT_EQ(chart.xIntervals(), 5);
        }
        if (c.yManual == 1) {
            EXPECT_EQ(chart.yMin(), 100.0f);
            EXPECT_EQ(chart.yMax(), 200.0f);
            EXPECT_EQ(chart.yIntervals(), 4);
        }
    }
}

TEST(ChartFill, InRangeKeepsThePointsInsideBothEndsIncludedPacked)
{
    // x = 1, 2, ..., 101; the range 31..70 holds 40 of them, its ends included.
    const std::vector<float> x = Grid(1.0f, 1.0f);
    // Point i holds 1000 - 2 (i - 1), so x 31 pairs with 940 and x 70 with 862. A filler that
    // packed x but not y would break these pairs.
    const std::vector<float> y = Grid(1000.0f, -2.0f);
    const GraphState g = userX(31.0f, 70.0f);
    chart::ChartModel chart;
    BeginChartBuild(chart, 101, 1);
    EXPECT_EQ(FillGraphSetInRange(chart, 1, chart::Blue, y, x, g), 40);
    // The chart was begun with 101 points but only 40 were written, so the count is cut to what
    // the filler returned before the set is read back.
    chart.setPointCount(40);
    const auto points = PointsOf(chart, 1);
    ASSERT_EQ(points.size(), 40u);
    EXPECT_EQ(points.front(), (ChartPoint{31.0, 940.0}));
    EXPECT_EQ(points.back(), (ChartPoint{70.0, 862.0}));
    for (std::size_t p = 1; p < points.size(); ++p)
        EXPECT_EQ(points[p].x, points[p - 1].x + 1.0);  // source order, no gaps
    EXPECT_EQ(chart.setColour(1), chart::Blue);
}

TEST(ChartFill, PaddingRepeatsTheShorterCurvesLastPointInside)
{
    // Current grid 1..101 has 40 ages in 31..70, the previous grid 46..146 has 25.
    const std::vector<float> current = Grid(1.0f, 1.0f);
    const std::vector<float> previous = Grid(46.0f, 1.0f);
    const std::vector<float> y = Grid(0.5f, 0.25f);
    const GraphState g = userX(31.0f, 70.0f);
    // Both sets must be padded to the larger count, here max(40, 25) = 40, because they share the
    // chart's point count.
    const int total = std::max(CountPointsInXRange(current, g), CountPointsInXRange(previous, g));
    EXPECT_EQ(CountPointsInXRange(current, g), 40);
    EXPECT_EQ(CountPointsInXRange(previous, g), 25);
    ASSERT_EQ(total, 40);
    chart::ChartModel chart;
    BeginChartBuild(chart, 101, 2);
    FillGraphSetInRangePadded(chart, 1, chart::Black, y, current, total, g);
    FillGraphSetInRangePadded(chart, 2, chart::Blue, y, previous, total, g);
    chart.setPointCount(total);
    const auto prev = PointsOf(chart, 2);
    // The previous curve's 25th point inside is its grid point 25: x 70, y 0.5 + 24/4.
    const ChartPoint last{70.0, 6.5};
    EXPECT_EQ(prev[24], last);
    // Indexes 25 to 39 are points 26 to 40, the 15 that the previous curve lacks.
    for (std::size_t p = 25; p < 40; ++p)
        EXPECT_EQ(prev[p], last) << "point " << p + 1;
    // The current curve fills all 40 points without padding; its last value is 0.5 + 69 * 0.25 =
    // 17.75.
    EXPECT_EQ(PointsOf(chart, 1)[39], (ChartPoint{70.0, 17.75}));  // grid point 70
}

TEST(ChartFill, APaddedSetWithNothingInsideStaysAGap)
{
    const std::vector<float> inside = Grid(1.0f, 1.0f);
    // This grid runs from 200 to 300, wholly outside 31 to 70, so there is no last point inside to
    // repeat.
    const std::vector<float> outside = Grid(200.0f, 1.0f);
    const std::vector<float> y = Grid(3.0f, 0.0f);
    const GraphState g = userX(31.0f, 70.0f);
    chart::ChartModel chart;
    BeginChartBuild(chart, 101, 2);
    chart.setCurrentSet(1);  // a current point with values, which a read-back would copy
    chart.setCurrentPoint(1);
    chart.setPointValue(0.0);
    chart.setPointX(0.0);
    // The empty set is filled while the current point still holds the zeros written above; filling
    // set 1 first would move the current point and change what this case tests.
    FillGraphSetInRangePadded(chart, 2, chart::Blue, y, outside, 40, g);
    FillGraphSetInRangePadded(chart, 1, chart::Black, y, inside, 40, g);
    chart.setPointCount(40);
    for (const ChartPoint& p : PointsOf(chart, 2))
        EXPECT_TRUE(p.gap());
    // A filled neighbour shows that the gaps in set 2 come from its own empty range and not from a
    // chart left blank.
    EXPECT_FALSE(PointsOf(chart, 1)[0].gap());
}

TEST(ChartFill, CornerSetsSitOnTheStoredCorners)
{
    // The corner fillers take the corners from the state and do not work them out, so the test
    // writes them by hand where a build would call ApplyAxisScale first.
    GraphState g;
    g.GraphAxisCorners[0][1] = 2.0f;
    g.GraphAxisCorners[1][1] = 150.0f;
    g.GraphAxisCorners[0][2] = 18.0f;
    g.GraphAxisCorners[1][2] = 190.0f;
    chart::ChartModel chart;
    BeginChartBuild(chart, 101, 9);
    FillGraphCornerSets(chart, 8, 9, chart::Black, g);
    for (const ChartPoint& p : PointsOf(chart, 8))
        EXPECT_EQ(p, (ChartPoint{2.0, 150.0}));
    for (const ChartPoint& p : PointsOf(chart, 9))
        EXPECT_EQ(p, (ChartPoint{18.0, 190.0}));

    // This reuses the chart of nine sets, so the filler itself has to bring the set count down to
    // two.
    FillGraphCornersOnly(chart, g);
    chart.setPointCount(2);
    ASSERT_EQ(chart.setCount(), 2);
    EXPECT_EQ(PointsOf(chart, 1), (std::vector<ChartPoint>{{2.0, 150.0}, {2.0, 150.0}}));
    EXPECT_EQ(PointsOf(chart, 2), (std::vector<ChartPoint>{{18.0, 190.0}, {18.0, 190.0}}));
    EXPECT_EQ(chart.setColour(1), chart::Black);
    EXPECT_EQ(chart.setColour(2), chart::Black);
}

TEST(ChartFill, TableSetsReadTheirRowAndTheOverlayGroupTheRowBelow)
{
    // Three centiles; row r holds 100 r + point, row 0 the ages 1..101.
    Array2D<float> table(0, 3, 0, 101);
    for (int i = 1; i <= 101; ++i) {
        table(0, i) = static_cast<float>(i);
        for (int r = 1; r <= 3; ++r)
            table(r, i) = static_cast<float>(100 * r + i);
    }
    chart::ChartModel chart;
    BeginChartBuild(chart, 101, 6);
    FillGraphTableSets(chart, 1, 3, chart::Black, table, 3);
    // Set s of the second group reads row s - 3, the last argument being the number of centiles.
    FillGraphTableSets(chart, 4, 6, chart::Blue, table, 3);
    EXPECT_EQ(PointsOf(chart, 2)[9], (ChartPoint{10.0, 210.0}));
    EXPECT_EQ(PointsOf(chart, 5)[9], (ChartPoint{10.0, 210.0}));  // set 5 reads row 2
    EXPECT_EQ(chart.setColour(5), chart::Blue);

    // The upper limit lies beyond the grid, so the ages 95 to 101 are inside, which makes 7.
    const GraphState g = userX(95.0f, 200.0f);
    EXPECT_EQ(CountTablePointsInXRange(table, g), 7);
    BeginChartBuild(chart, 101, 6);
    // Only the second group is filled, to 10 points: 7 from the table and 3 repeating age 101. Set
    // 6 reads row 3, so it starts at 300 + 95 = 395.
    FillGraphTableSetsInRangePadded(chart, 4, 6, chart::Blue, table, 10, 3, g);
    chart.setPointCount(10);
    const auto set6 = PointsOf(chart, 6);
    EXPECT_EQ(set6[0], (ChartPoint{95.0, 395.0}));
    EXPECT_EQ(set6[9], (ChartPoint{101.0, 401.0}));  // padded from the 7th
}

}  // namespace
