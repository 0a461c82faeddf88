// The centile charts, the chart under the Data Plot with its corner sets and the chart
// of axes alone, with and without a user X range.

#include "model/centile_charts.h"

#include "chart_probe.h"

#include <gtest/gtest.h>

namespace {

// Builds each centile chart into a ChartModel and reads the sets back as points. The tables encode
// row and column in their values, so a wrong row, grid or offset shows up as a wrong number.
// Without a user range the sets hold all 101 grid points; with one they hold the ages inside it,
// and with no age inside only the two corner sets remain. The working range is given as Y minimum,
// Y maximum, X minimum, X maximum, so its corners are (2, 150) and (18, 190).
const ChartRange Work{150.0, 190.0, 2.0, 18.0};

// centCount rows on the age grid first, first + 0.16 ...; row r holds 100 r + i.
Array2D<float> centileTable(int centCount, float first)
{
    // The bounds are inclusive: row 0 holds the ages, and column 0 stays unused because points
    // count from 1. A grid starting at 2 ends at 2 + 100 * 0.16 = 18.
    Array2D<float> t(0, centCount, 0, 101);
    const std::vector<float> ages = Grid(first, 0.16f);
    for (int i = 1; i <= 101; ++i) {
        t(0, i) = ages[static_cast<std::size_t>(i)];
        for (int r = 1; r <= centCount; ++r)
            t(r, i) = static_cast<float>(100 * r + i);
    }
    return t;
}

GraphState userX(float min, float max)
{
    GraphState g;
    g.GraphCurXManual = 1;
    g.GraphCurXMin = min;
    g.GraphCurXMax = max;
    return g;
}

TEST(CentileCharts, OneSetPerCentileAndTheOverlayInTwoColours)
{
    const Array2D<float> current = centileTable(7, 2.0f);
    const Array2D<float> previous = centileTable(7, 4.0f);
    GraphState g;
    chart::ChartModel chart;
    BuildCentileGraph(chart, g, Work, previous, 7, chart::Blue);
    ASSERT_EQ(chart.setCount(), 7);
    EXPECT_EQ(chart.pointCount(), 101);
    EXPECT_EQ(chart.setColour(7), chart::Blue);
    EXPECT_EQ(PointsOf(chart, 3)[0], (ChartPoint{4.0, 301.0}));

    // Building again on the same chart must replace the seven blue sets: set 7 turns black and now
    // starts at age 2 instead of 4.
    BuildCentileOverlayGraph(chart, g, Work, current, previous, 7);
    ASSERT_EQ(chart.setCount(), 14);
    EXPECT_EQ(chart.setColour(7), chart::Black);
    EXPECT_EQ(chart.setColour(8), chart::Blue);
    EXPECT_EQ(PointsOf(chart, 7)[0], (ChartPoint{2.0, 701.0}));
    EXPECT_EQ(PointsOf(chart, 10)[0], (ChartPoint{4.0, 301.0}));  // set 10 = previous row 3
}

TEST(CentileCharts, OverlayWithAUserRangePadsThePreviousFitsShorterGrid)
{
    // Current ages 2..18, previous 4..20: in 17..19 the current grid has fewer ages.
    const Array2D<float> current = centileTable(3, 2.0f);
    const Array2D<float> previous = centileTable(3, 4.0f);
    const GraphState range = userX(17.0f, 19.0f);
    // The current grid has 7 ages inside (17.04 to 18.0) and the previous one 12 (17.12 to 18.88),
    // so the current sets need 5 padded points.
    const int currentInside = CountTablePointsInXRange(current, range);
    const int previousInside = CountTablePointsInXRange(previous, range);
    ASSERT_LT(currentInside, previousInside);
    GraphState g = range;
    chart::ChartModel chart;
    BuildCentileOverlayGraph(chart, g, Work, current, previous, 3);
    ASSERT_EQ(chart.pointCount(), previousInside);
    const auto set1 = PointsOf(chart, 1);
    // Padding repeats the last point inside, so the 12th point equals the 7th, at index 6.
    EXPECT_EQ(set1.back(), set1[static_cast<std::size_t>(currentInside - 1)]);
    EXPECT_FALSE(set1.back().gap());
}

TEST(CentileCharts, DataPlotCornerSetsCoverTheWorkingSetsRange)
{
    const Array2D<float> cent = centileTable(5, 2.0f);
    GraphState g;
    chart::ChartModel chart;
    BuildDataCentileGraph(chart, g, Work, cent, 5);
    ASSERT_EQ(chart.setCount(), 7);
    EXPECT_EQ(chart.pointCount(), 101);
    // Each corner set repeats one corner over all 101 points, because the point count is shared by
    // all sets of the chart.
    for (const ChartPoint& p : PointsOf(chart, 6))
        EXPECT_EQ(p, (ChartPoint{2.0, 150.0}));
    for (const ChartPoint& p : PointsOf(chart, 7))
        EXPECT_EQ(p, (ChartPoint{18.0, 190.0}));

    // A user X range 5..6: the centile sets and the corner sets have the same count.
    g = userX(5.0f, 6.0f);
    // Age 6.0 falls right on the end of the range, where float rounding could decide, so the
    // expected count comes from the counting function.
    const int inside = CountTablePointsInXRange(cent, g);
    ASSERT_GT(inside, 0);
    BuildDataCentileGraph(chart, g, Work, cent, 5);
    ASSERT_EQ(chart.setCount(), 7);
    EXPECT_EQ(chart.pointCount(), inside);
    // The upper corner mixes its sources: X 6 from the user range, Y 190 from the working range.
    for (const ChartPoint& p : PointsOf(chart, 7))
        EXPECT_EQ(p, (ChartPoint{6.0, 190.0}));
}

TEST(CentileCharts, AUserRangeWithNoGridAgeLeavesTwoCornerSets)
{
    const Array2D<float> cent = centileTable(5, 2.0f);
    for (int builder = 0; builder < 3; ++builder) {
        SCOPED_TRACE(builder);
        // The grid ends at age 18, so 40 to 50 holds no age and all three builders must take the
        // same fallback.
        GraphState g = userX(40.0f, 50.0f);
        chart::ChartModel chart;
        if (builder == 0)
            BuildCentileGraph(chart, g, Work, cent, 5, chart::Black);
        else if (builder == 1)
            BuildCentileOverlayGraph(chart, g, Work, cent, cent, 5);
        else
            BuildDataCentileGraph(chart, g, Work, cent, 5);
        ASSERT_EQ(chart.setCount(), 2);
        ASSERT_EQ(chart.pointCount(), 2);
        EXPECT_EQ(PointsOf(chart, 1), (std::vector<ChartPoint>{{40.0, 150.0}, {40.0, 150.0}}));
        EXPECT_EQ(PointsOf(chart, 2), (std::vector<ChartPoint>{{50.0, 190.0}, {50.0, 190.0}}));
    }
}

TEST(CentileCharts, EmptyChartIsTwoSetsOnTheCorners)
{
    GraphState g;
    g.GraphCurYManual = 1;
    g.GraphCurYMin = -4.0f;
    g.GraphCurYMax = 4.0f;
    chart::ChartModel chart;
    // Y is manual, so -4 to 4 replaces the -3.2 to 3.2 passed in, while X stays automatic and
    // takes 2 to 18.
    BuildEmptyGraph(chart, g, {-3.2, 3.2, 2.0, 18.0});
    ASSERT_EQ(chart.setCount(), 2);
    ASSERT_EQ(chart.pointCount(), 2);
    EXPECT_EQ(PointsOf(chart, 1), (std::vector<ChartPoint>{{2.0, -4.0}, {2.0, -4.0}}));
    EXPECT_EQ(PointsOf(chart, 2), (std::vector<ChartPoint>{{18.0, 4.0}, {18.0, 4.0}}));
    EXPECT_TRUE(chart.drawn());
}

}  // namespace
