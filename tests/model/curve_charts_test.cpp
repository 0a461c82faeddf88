// The curve charts (L, M, S, M velocity and acceleration): sets and colours of the four
// builders, the band, a user X range that cuts the two fits' grids differently or holds
// nothing, and the dispatch on window load and on Redraw.

#include "model/curve_charts.h"

#include "chart_probe.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The working set's ranges: measurement 150..190, age 2..18.
const ChartRange Work{150.0, 190.0, 2.0, 18.0};

// Both fits share one state but lie on different age grids, 2..18 and 4..16, with different M
// values, so a single point tells a test which fit and which grid it came from. The constructor
// does not fill L, S or acceleration.
struct Curves {
    std::unique_ptr<CurveState> c = std::make_unique<CurveState>();
    Curves()
    {
        c->CurveAge = Grid(2.0f, 0.16f);      // 2 .. 18
        c->CurvePrevAge = Grid(4.0f, 0.12f);  // 4 .. 16
        c->CurveM = Grid(100.0f, 1.0f);
        c->CurvePrevM = Grid(90.0f, 1.0f);
        // A step of 0 gives the same standard error at every age, so the band's half-width is the
        // factor times 0.5 along the whole curve.
        c->CurveSeM = Grid(0.5f, 0.0f);
        c->CurveVelAge = Grid(2.5f, 0.15f);
        c->CurveMVelocity = Grid(6.0f, -0.05f);
    }
};

// Each case calls one builder by number and lists the colours in set order: current curve,
// previous curve if drawn, then the upper and lower edge of the band. The single-curve and band
// builders are handed the curve's colour; the overlays are not, and must give black to the current
// fit and blue to the previous one.
TEST(CurveCharts, SetsAndColoursOfTheFourBuilders)
{
    Curves curves;
    const CurveSeries m = CurveSeriesOf(KindMCurve, *curves.c);
    const struct {
        const char* name;
        int builder;
        std::vector<int> colours;
    } cases[] = {
        {"one curve", 0, {chart::Blue}},
        {"overlay", 1, {chart::Black, chart::Blue}},
        {"band", 2, {chart::Black, chart::Grey, chart::Grey}},
        {"band overlay", 3, {chart::Black, chart::Blue, chart::Grey, chart::Grey}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GraphState g;
        g.GraphSeFactor = 1.96f;
        g.GraphCurXTitle = QStringLiteral("Age");
        g.GraphCurYTitle = QStringLiteral("M");
        g.GraphCurYTitleStyle = 1;
        chart::ChartModel chart;
        switch (c.builder) {
        case 0: BuildCurveGraph(chart, g, Work, m.current, m.currentX, chart::Blue); break;
        case 1: BuildCurveOverlayGraph(chart, g, Work, m.current, m.previous, m.currentX, m.previousX); break;
        case 2: BuildCurveBandGraph(chart, g, Work, m.se, m.current, m.currentX, chart::Black); break;
        default: BuildCurveBandOverlayGraph(chart, g, Work, m.se, m.current, m.previous, m.currentX, m.previousX);
        }
        EXPECT_TRUE(chart.drawn());
        ASSERT_EQ(chart.setCount(), static_cast<int>(c.colours.size()));
        EXPECT_EQ(chart.pointCount(), 101);
        for (int s = 1; s <= chart.setCount(); ++s)
            EXPECT_EQ(chart.setColour(s), c.colours[static_cast<std::size_t>(s - 1)]);
        EXPECT_EQ(chart.xScaleMode(), chart::ScaleMode::Automatic);
        EXPECT_EQ(chart.leftTitle(), QStringLiteral("M"));
        EXPECT_EQ(chart.bottomTitle(), QStringLiteral("Age"));
        EXPECT_EQ(chart.leftTitleOrientation(), chart::TitleOrientation::Up);
        // Automatic axes: the corners are the working set's ranges, for every curve kind.
        EXPECT_EQ(g.GraphAxisCorners[1][1], 150.0f);
        // First index 0 is the age axis and second index 2 its upper end; the line above reads the
        // measurement axis's lower end.
        EXPECT_EQ(g.GraphAxisCorners[0][2], 18.0f);
        // Point 11 of the current curve: age 2 + 10 x 0.16, M 110.
        EXPECT_NEAR(PointsOf(chart, 1)[10].x, 3.6, 1e-6);
        // The band edges come after the curves: sets 2 and 3 when the current fit stands alone, 3
        // and 4 when the previous fit takes set 2.
        if (c.builder >= 2) {
            // The band: 110 +- 1.96 x 0.5 on the current grid.
            const int upper = c.builder == 2 ? 2 : 3;
            EXPECT_NEAR(PointsOf(chart, upper)[10].y, 110.98, 1e-4);
            EXPECT_NEAR(PointsOf(chart, upper + 1)[10].y, 109.02, 1e-4);
            EXPECT_NEAR(PointsOf(chart, upper + 1)[10].x, 3.6, 1e-6);
        }
    }
}

// The sets of a chart share one point count, so the curve with fewer ages inside the range is
// filled up to the other's count by repeating its last point.
TEST(CurveCharts, AUserRangeThatCutsTheGridsDifferentlyPadsTheShorterCurve)
{
    Curves curves;
    // Current ages 2 + 0.16 i' and previous 4 + 0.12 i' (i' = i - 1); in 12.4..16 the
    // current grid has i' = 65..87 (23 points; 12.4 itself in single precision lies
    // above 2 + 65 x 0.16 or not, so count it from the grid), the previous 70..100.
    GraphState g;
    g.GraphCurXManual = 1;
    g.GraphCurXMin = 12.4f;
    g.GraphCurXMax = 16.0f;
    g.GraphCurXTicks = 4;
    int currentInside = 0;
    int previousInside = 0;
    for (int i = 1; i <= 101; ++i) {
        currentInside += curves.c->CurveAge[i] >= 12.4f && curves.c->CurveAge[i] <= 16.0f;
        previousInside += curves.c->CurvePrevAge[i] >= 12.4f && curves.c->CurvePrevAge[i] <= 16.0f;
    }
    // The padding check below runs over the points between the two counts; if they were equal it
    // would pass without checking anything.
    ASSERT_GT(previousInside, currentInside);
    const CurveSeries m = CurveSeriesOf(KindMCurve, *curves.c);
    chart::ChartModel chart;
    BuildCurveOverlayGraph(chart, g, Work, m.current, m.previous, m.currentX, m.previousX);
    ASSERT_EQ(chart.pointCount(), previousInside);
    const auto current = PointsOf(chart, 1);
    const ChartPoint last = current[static_cast<std::size_t>(currentInside - 1)];
    EXPECT_LE(last.x, 16.0);
    // The comparison covers x and y, and a NaN equals nothing, so padding with gaps instead of
    // repeats would fail here.
    for (int p = currentInside; p < previousInside; ++p)
        EXPECT_EQ(current[static_cast<std::size_t>(p)], last);
    for (const ChartPoint& p : PointsOf(chart, 2))
        EXPECT_TRUE(p.x >= 12.4f && p.x <= 16.0f);
    EXPECT_EQ(chart.xScaleMode(), chart::ScaleMode::User);
    EXPECT_EQ(chart.xIntervals(), 4);
}

// The grids end well before 30, so there is nothing to plot, yet the chart must still span the
// requested range: set 1 is the lower left corner (30, 150) and set 2 the upper right (40, 190),
// each as a doubled point. The y limits come from Work whatever the curve kind.
TEST(CurveCharts, AUserRangeWithNoGridAgeLeavesEmptyAxesOnTheMeasurementRange)
{
    Curves curves;
    for (const GraphKind kind : {KindLCurve, KindMCurve, KindSCurve, KindMVelocity, KindMAcceleration}) {
        SCOPED_TRACE(kind);
        GraphState g;
        g.GraphCurXManual = 1;
        g.GraphCurXMin = 30.0f;
        g.GraphCurXMax = 40.0f;
        const CurveSeries s = CurveSeriesOf(kind, *curves.c);
        chart::ChartModel chart;
        BuildCurveOverlayGraph(chart, g, Work, s.current, s.previous, s.currentX, s.previousX);
        ASSERT_EQ(chart.setCount(), 2);
        ASSERT_EQ(chart.pointCount(), 2);
        EXPECT_EQ(PointsOf(chart, 1), (std::vector<ChartPoint>{{30.0, 150.0}, {30.0, 150.0}}));
        EXPECT_EQ(PointsOf(chart, 2), (std::vector<ChartPoint>{{40.0, 190.0}, {40.0, 190.0}}));
        EXPECT_EQ(chart.setColour(1), chart::Black);
        EXPECT_EQ(chart.setColour(2), chart::Black);
    }
}

// The flag asks for the previous fit beside the current one. If the current fit succeeded, a set
// flag draws both, or the current one alone with the flag cleared when no previous fit is valid.
// After a failed fit the previous one is drawn alone in blue and the flag ends at 0; with neither
// fit available nothing is drawn and the flag stays as it was.
TEST(CurveCharts, LoadDispatchByFlagAndFitState)
{
    Curves curves;
    const CurveSeries m = CurveSeriesOf(KindMCurve, *curves.c);
    // sets -1: nothing drawn (the chart keeps its earlier content).
    const struct {
        std::int16_t flag, failed, prevValid;
        int sets, firstColour;
        std::int16_t flagAfter;
    } cases[] = {
        {0, 0, 1, 1, chart::Black, 0}, {0, 1, 1, 1, chart::Blue, 0}, {0, 1, 0, -1, 0, 0},
        {1, 0, 1, 2, chart::Black, 1}, {1, 0, 0, 1, chart::Black, 0}, {1, 1, 1, 1, chart::Blue, 0},
        {1, 1, 0, -1, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flag << c.failed << c.prevValid);
        GraphState g;
        chart::ChartModel chart;
        // The builders called here make one or two sets, so a count still at 7 shows that nothing
        // was built.
        chart.setSetCount(7);  // left from an earlier build
        std::int16_t flag = c.flag;
        DrawCurveWindow(flag, chart, g, Work, m, c.failed, c.prevValid);
        EXPECT_EQ(flag, c.flagAfter);
        if (c.sets < 0) {
            EXPECT_EQ(chart.setCount(), 7);
            continue;
        }
        EXPECT_EQ(chart.setCount(), c.sets);
        EXPECT_EQ(chart.setColour(1), c.firstColour);
    }
}

// The flag carries the state between calls: each call flips it and draws what the new value asks
// for, so from 0 the first call shows both fits. Four calls bring it back to 0, which is why the
// band loop also begins with both.
TEST(CurveCharts, RedrawAlternatesBetweenBothFitsAndTheCurrentOne)
{
    Curves curves;
    const CurveSeries m = CurveSeriesOf(KindMCurve, *curves.c);
    GraphState g;
    g.GraphSeFactor = 2.0f;
    chart::ChartModel chart;
    std::int16_t flag = 0;
    const int plain[] = {2, 1, 2, 1};
    for (const int sets : plain) {
        ToggleCurveOverlay(flag, chart, g, Work, m, 0, 1);
        EXPECT_EQ(chart.setCount(), sets);
        EXPECT_EQ(flag, sets == 2 ? 1 : 0);
    }
    const int band[] = {4, 3, 4, 3};
    for (const int sets : band) {
        ToggleCurveBandOverlay(flag, chart, g, Work, m, 0, 1);
        EXPECT_EQ(chart.setCount(), sets);
    }
    // After a failed fit: only the previous fit, blue, no band; the flag drops to 0.
    flag = 1;
    ToggleCurveBandOverlay(flag, chart, g, Work, m, 1, 1);
    EXPECT_EQ(flag, 0);
    ASSERT_EQ(chart.setCount(), 1);
    EXPECT_EQ(chart.setColour(1), chart::Blue);
    // Point 1 of the previous fit is age 4 with M 90; the current fit would give (2, 100).
    EXPECT_EQ(PointsOf(chart, 1)[0], (ChartPoint{4.0, 90.0}));
}

TEST(CurveCharts, OnlyLMAndSShowTheBandAndVelocityReadsItsOwnGrid)
{
    Curves curves;
    GraphState g;
    g.GraphSeBand = 1;
    EXPECT_TRUE(CurveUsesBand(KindLCurve, g));
    EXPECT_TRUE(CurveUsesBand(KindSCurve, g));
    EXPECT_FALSE(CurveUsesBand(KindMVelocity, g));
    EXPECT_FALSE(CurveUsesBand(KindMAcceleration, g));
    g.GraphSeBand = 0;
    EXPECT_FALSE(CurveUsesBand(KindMCurve, g));

    const CurveSeries v = CurveSeriesOf(KindMVelocity, *curves.c);
    EXPECT_TRUE(v.se.empty());
    chart::ChartModel chart;
    BuildCurveGraph(chart, g, Work, v.current, v.currentX, chart::Black);
    // The first velocity age is 2.5, whereas reading CurveAge would give 2. Both values are exact
    // in single precision, so == works.
    EXPECT_EQ(PointsOf(chart, 1)[0], (ChartPoint{2.5, 6.0}));
}

}  // namespace
