// The point overlay without a window: which observations are drawn and where, the lookups
// from plot position to record, the selected record's symbol and label place, degenerate
// ranges, and the z-score charts' independence from a working set edited after the fit.

#include "model/point_overlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using chart::ChartModel;

// A chart with a user range on both axes (as the builders leave it) of 640 x 480.
ChartModel chartWithAxes(float x0, float x1, float y0, float y1)
{
    ChartModel m;
    m.setRenderAction(chart::RenderAction::Suspend);
    m.setSetCount(2);
    m.setPointCount(2);
    m.setXScaleMode(chart::ScaleMode::User);
    m.setXMin(x0);
    m.setXMax(x1);
    m.setXIntervals(4);
    m.setYScaleMode(chart::ScaleMode::User);
    m.setYMin(y0);
    m.setYMax(y1);
    m.setYIntervals(4);
    m.setRenderAction(chart::RenderAction::Draw);
    return m;
}

// Observations 1..n with y, x and rows (index 0 unused).
struct Observations {
    std::vector<double> y{0.0};
    std::vector<double> x{0.0};
    std::vector<std::int32_t> row{0};
    void add(double xv, double yv, std::int32_t r)
    {
        x.push_back(xv);
        y.push_back(yv);
        row.push_back(r);
    }
    std::int32_t n() const { return static_cast<std::int32_t>(x.size()) - 1; }
};

class Overlay : public testing::Test {
protected:
    std::optional<QPoint> draw(bool labelVisible = false)
    {
        return DrawPointOverlay(labelVisible, chart, obs.y, obs.x, obs.row, graph.GraphDataPointRow,
                                graph.GraphDataPointIndex, obs.n(), graph);
    }
    ChartModel chart = chartWithAxes(2, 12, 50, 150);
    GraphState graph;
    Observations obs;
};

TEST_F(Overlay, BothAxesAutomaticDrawEveryObservationInRecordOrder)
{
    for (int i = 1; i <= 5; ++i)
        obs.add(2.0 + i, 60.0 + 10 * i, 100 + 3 * i);
    draw();
    const chart::ChartScatter& s = chart.scatter();
    ASSERT_EQ(s.x.size(), 5u);
    ASSERT_EQ(graph.GraphDataPointRow.size(), 6u);  // 0..count
    for (std::size_t p = 0; p < 5; ++p) {
        EXPECT_EQ(graph.GraphDataPointRow[p], obs.row[p + 1]);
        EXPECT_EQ(graph.GraphDataPointIndex[p], static_cast<std::int32_t>(p) + 1);
        EXPECT_EQ(graph.GraphPointSymbol[p], 3);
        EXPECT_EQ(s.symbols[p], 3);
        EXPECT_DOUBLE_EQ(s.dataX(p), obs.x[p + 1]);
        EXPECT_DOUBLE_EQ(s.dataY(p), obs.y[p + 1]);
    }
    EXPECT_EQ(graph.GraphSelPoint, -1);
    EXPECT_EQ(s.symbolSize, OverlaySymbolSize);
}

TEST_F(Overlay, UserRangesFilterWithBothEndsIncludedAndKeepPositionsPacked)
{
    // x 10.0000001 rounds to 10 in Single and is inside; 10.5 is not.
    const double xs[] = {4.9, 5.0, 7.0, 10.0000001, 10.5, 6.0};
    for (int i = 0; i < 6; ++i)
        obs.add(xs[i], i == 5 ? 500.0 : 100.0, 11 + i);
    const struct { std::int16_t xManual, yManual; std::vector<std::int32_t> rows; } cases[] = {
        {1, 0, {12, 13, 14, 16}},      // X 5..10 only: y 500 passes
        {1, 1, {12, 13, 14}},          // and Y 0..200: y 500 does not
        {0, 1, {11, 12, 13, 14, 15}},  // Y only, whatever x
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.xManual << c.yManual);
        graph.GraphCurXManual = c.xManual;
        graph.GraphCurXMin = 5.0f;
        graph.GraphCurXMax = 10.0f;
        graph.GraphCurYManual = c.yManual;
        graph.GraphCurYMin = 0.0f;
        graph.GraphCurYMax = 200.0f;
        draw();
        ASSERT_EQ(chart.scatter().x.size(), c.rows.size());
        ASSERT_EQ(graph.GraphDataPointRow.size(), c.rows.size() + 1);
        for (std::size_t p = 0; p < c.rows.size(); ++p) {
            EXPECT_EQ(graph.GraphDataPointRow[p], c.rows[p]);
            EXPECT_EQ(graph.GraphDataPointIndex[p], c.rows[p] - 10);
        }
    }
}

TEST_F(Overlay, TheSelectedRecordGetsItsSymbolAndTheLabelItsPlaceBesideIt)
{
    for (int i = 1; i <= 4; ++i)
        obs.add(2.0 + 2 * i, 50.0 + 20 * i, 20 + i);
    graph.GraphSelRecord = 23;
    EXPECT_FALSE(draw(false).has_value());  // a hidden label is not moved
    EXPECT_EQ(graph.GraphSelPoint, 2);
    EXPECT_EQ(graph.GraphPointSymbol[2], 2);
    EXPECT_EQ(graph.GraphPointSymbol[1], 3);
    EXPECT_EQ(chart.scatter().symbols[2], 2);

    const std::optional<QPoint> label = draw(true);
    ASSERT_TRUE(label.has_value());
    // The symbol of record 23 is at (8, 110); the chart's own layout puts that point at
    // this pixel, and the label goes 18 right of and 15 below it.
    const QPointF symbol = chart.layout().device(8.0, 110.0);
    EXPECT_NEAR(label->x(), symbol.x() + 18, 1.0);
    EXPECT_NEAR(label->y(), symbol.y() + 15, 1.0);

    // On a resize the chart's layout changes and the label follows on the next drawing.
    chart.setControlSize(300, 200);
    const std::optional<QPoint> moved = draw(true);
    ASSERT_TRUE(moved.has_value());
    EXPECT_NEAR(moved->x(), chart.layout().deviceX(8.0) + 18, 1.0);
    EXPECT_NEAR(moved->y(), chart.layout().deviceY(110.0) + 15, 1.0);
}

TEST_F(Overlay, ASelectedRecordOutsideTheUserRangeIsNotDrawnAndTheLabelStays)
{
    obs.add(3.0, 100.0, 1);
    obs.add(11.0, 100.0, 2);
    graph.GraphSelRecord = 2;
    graph.GraphCurXManual = 1;
    graph.GraphCurXMin = 2.0f;
    graph.GraphCurXMax = 10.0f;
    EXPECT_FALSE(draw(true).has_value());
    EXPECT_EQ(graph.GraphSelPoint, -1);
    EXPECT_EQ(chart.scatter().x.size(), 1u);
}

TEST_F(Overlay, APositiveAxisMinimumShiftsTheValuesAndANegativeOneDoesNot)
{
    obs.add(7.0, 100.0, 1);
    draw();
    const ChartModel& c = chart;
    const chart::ChartScatter& s = c.scatter();
    const chart::ChartLayout l = c.layout();
    // X from 2 up and Y from 50 up: both shifted by their minimum.
    EXPECT_DOUBLE_EQ(s.x[0], 5.0);
    EXPECT_DOUBLE_EQ(s.y[0], 50.0);
    // The symbol's view position is where the chart puts the data point.
    EXPECT_NEAR(s.x0 + s.x[0] * s.xScale, l.viewX(7.0), 1e-3);
    EXPECT_NEAR(s.y0 + s.y[0] * s.yScale, l.viewY(100.0), 1e-3);

    ChartModel zChart = chartWithAxes(2, 12, -3.2f, 3.2f);  // z-scores: no Y offset
    Observations z;
    z.add(7.0, -1.5, 1);
    DrawPointOverlay(false, zChart, z.y, z.x, z.row, graph.GraphZPointRow, graph.GraphZPointIndex, 1, graph);
    const chart::ChartScatter& zs = zChart.scatter();
    EXPECT_DOUBLE_EQ(zs.y[0], -1.5);
    EXPECT_DOUBLE_EQ(zs.yOffset, 0.0);
    EXPECT_NEAR(zs.y0 + zs.y[0] * zs.yScale, zChart.layout().viewY(-1.5), 1e-3);
}

TEST_F(Overlay, TheDetrendedQQPointIsObservedMinusExpectedAgainstExpected)
{
    ChartModel qq = chartWithAxes(-3, 3, -0.6f, 0.6f);
    const std::vector<double> z{0.0, 1.3, 3.4};
    const std::vector<double> q{0.0, 1.1, 3.2};  // beyond 3: kept, the chart clips it
    const std::vector<std::int32_t> rows{0, 5, 9};
    DrawQQPointOverlay(false, qq, z, q, rows, graph.GraphQQPointRow, graph.GraphQQPointIndex, 2, graph);
    const chart::ChartScatter& s = qq.scatter();
    ASSERT_EQ(s.x.size(), 2u);
    EXPECT_DOUBLE_EQ(s.dataX(0), 1.1);
    EXPECT_NEAR(s.dataY(0), 0.2, 1e-15);
    EXPECT_EQ(graph.GraphQQPointRow[1], 9);
    EXPECT_EQ(graph.GraphQQPointIndex[1], 2);
}

TEST_F(Overlay, DegenerateSpansNeverDivideByZero)
{
    // No record, one record, and a user range whose minimum equals its maximum.
    const struct { int records; float x0, x1; bool manual; } cases[] = {
        {0, 2, 12, false}, {1, 2, 12, false}, {1, 5, 5, false}, {3, 5, 5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.records << " records, " << c.x0 << ".." << c.x1);
        chart = chartWithAxes(c.x0, c.x1, 100, 100);
        obs = Observations{};
        for (int i = 1; i <= c.records; ++i)
            obs.add((c.x0 + c.x1) / 2.0, 100.0, i);
        graph = GraphState{};
        graph.GraphCurXManual = c.manual ? 1 : 0;
        graph.GraphCurXMin = c.x0;
        graph.GraphCurXMax = c.x1;
        graph.GraphSelRecord = c.records > 0 ? 1 : 0;
        const std::optional<QPoint> label = draw(true);
        const chart::ChartScatter& s = chart.scatter();
        EXPECT_TRUE(std::isfinite(s.xScale) && s.xScale > 0);
        EXPECT_TRUE(std::isfinite(s.yScale) && s.yScale > 0);
        EXPECT_EQ(s.x.size(), static_cast<std::size_t>(c.records));
        EXPECT_EQ(label.has_value(), c.records > 0);
        if (label) {  // the one value sits in the middle of the widened axis
            EXPECT_NEAR(label->x(), chart.layout().plot.center().x() + 18, 1.0);
            EXPECT_NEAR(label->y(), chart.layout().plot.center().y() + 15, 1.0);
        }
    }
}

TEST(FitOverlays, ZScoresDrawFromTheFitsOwnRecordsNotAnEditedWorkingSet)
{
    const auto work = std::make_unique<WorkState>();
    FitState fit;
    fit.FitUsed.WorkCount = 3;
    fit.FitZ = {0.0, -1.0, 0.5, 2.0};
    fit.FitZQuantile = {0.0, -0.9, 0.0, 1.2};
    fit.FitPointAge = {0.0, 4.0, 6.0, 8.0};
    fit.FitPointRowNo = {0, 7, 8, 10};
    // The working set was rebuilt since: fewer records, other ages and rows.
    work->WorkCount = 2;
    work->WorkAge[1] = 99.0;
    work->WorkRowNo[1] = 1;
    GraphState graph;
    graph.GraphSelRecord = 10;
    ChartModel z = chartWithAxes(2, 12, -3, 3);
    DrawZScoreOverlay(false, z, fit, graph);
    ASSERT_EQ(z.scatter().x.size(), 3u);
    EXPECT_DOUBLE_EQ(z.scatter().dataX(0), 4.0);
    EXPECT_DOUBLE_EQ(z.scatter().dataY(2), 2.0);
    EXPECT_EQ(graph.GraphZPointRow[2], 10);
    EXPECT_EQ(graph.GraphSelPoint, 2);

    ChartModel qq = chartWithAxes(-3, 3, -0.6f, 0.6f);
    DrawDetrendedQQOverlay(false, qq, fit, graph);
    ASSERT_EQ(qq.scatter().x.size(), 3u);
    EXPECT_EQ(graph.GraphQQPointRow[0], 7);
    EXPECT_NEAR(qq.scatter().dataY(2), 0.8, 1e-15);

    // A fit whose arrays do not hold its records draws nothing rather than reading past them.
    fit.FitPointRowNo.resize(2);
    DrawZScoreOverlay(false, z, fit, graph);
    EXPECT_TRUE(z.scatter().empty());
    EXPECT_EQ(graph.GraphZPointRow.size(), 1u);
}

}  // namespace
