// The chart's geometry without a window: automatic and user axes, tick labels in the
// user's locale, the layout of titles and plot area, the plot extents the overlay reads,
// and the grid index that finds the symbol under a click.

#include "platform/chart_geometry.h"
#include "platform/chart_hit_index.h"
#include "platform/chart_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

using namespace chart;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A step of a readable scale is 1, 2, 2.5 or 5 times a power of ten.
bool readableStep(double step)
{
    const double magnitude = std::pow(10.0, std::floor(std::log10(step) + 1e-12));
    const double normal = step / magnitude;
    for (const double nice : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (std::abs(normal - nice) < 1e-9)
            return true;
    return false;
}

TEST(AutomaticAxis, CoversTheDataWithReadableTicks)
{
    const struct { double low, high; } cases[] = {
        {0.3, 9.7}, {-3.2, 3.2}, {12345.5, 12346.5}, {0.0012, 0.0047}, {-250.0, -3.0},
        {1.0, 1e6}, {49.9, 50.1}, {2.385, 19.99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << ".." << c.high);
        const AxisScale a = automaticAxis(c.low, c.high);
        const double step = a.span() / a.intervals;
        // Covered up to the rounding of the step (49.9 is 998 steps of 0.05 in decimals,
        // a little more in binary).
        const double rounding = 1e-9 * a.span();
        EXPECT_LE(a.min, c.low + rounding);
        EXPECT_GE(a.max, c.high - rounding);
        EXPECT_TRUE(readableStep(step)) << step;
        EXPECT_GE(a.intervals, 2);
        EXPECT_LE(a.intervals, 2 * AutomaticIntervals + 1);
        // Every tick is a whole multiple of the step, so its label is short.
        for (int k = 0; k <= a.intervals; ++k)
            EXPECT_NEAR(a.tick(k) / step, std::round(a.tick(k) / step), 1e-6);
        // The range does not waste more than a step at either end.
        EXPECT_LT(c.low - a.min, step + 1e-9);
        EXPECT_LT(a.max - c.high, step + 1e-9);
    }
}

TEST(AutomaticAxis, HandWorkedScales)
{
    const struct { double low, high, min, max; int intervals, decimals; } cases[] = {
        {0.3, 9.7, 0.0, 10.0, 5, 0},           // step 9.4 / 5 = 1.88 -> 2
        {-3.2, 3.2, -4.0, 4.0, 4, 0},          // 1.28 -> 2
        {12345.5, 12346.5, 12345.4, 12346.6, 6, 1},  // 0.2
        {0.0, 0.0, -1.0, 1.0, 4, 1},           // no span: -1..1, step 0.5
        {5.0, 5.0, 4.4, 5.6, 6, 1},            // no span: 4.5..5.5, step 0.2
        {0.0, 2.5, 0.0, 2.5, 5, 1},            // 0.5
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << ".." << c.high);
        const AxisScale a = automaticAxis(c.low, c.high);
        EXPECT_NEAR(a.min, c.min, 1e-9);
        EXPECT_NEAR(a.max, c.max, 1e-9);
        EXPECT_EQ(a.intervals, c.intervals);
        EXPECT_EQ(a.decimals, c.decimals);
    }
}

TEST(AutomaticAxis, NoDataGivesAUnitAxis)
{
    const AxisScale a = automaticAxis(NaN, NaN);
    EXPECT_EQ(a.min, 0.0);
    EXPECT_EQ(a.max, 1.0);
    EXPECT_GT(a.intervals, 0);
}

TEST(UserAxis, TakesTheRangeAsPutAndWidensOnlyAZeroSpan)
{
    const struct { double min, max; int intervals; double wantMin, wantMax; int wantIntervals; } cases[] = {
        {-3.0, 3.0, 3, -3.0, 3.0, 3},    // the Q-Q chart's fixed X axis
        {2.0, 12.0, 4, 2.0, 12.0, 4},
        {5.0, 5.0, 4, 4.5, 5.5, 4},      // zero span: a tenth either side for display
        {0.0, 0.0, 2, -1.0, 1.0, 2},
        {-2.0, -2.0, 2, -2.2, -1.8, 2},
        {10.0, 2.0, 4, 2.0, 10.0, 4},    // reversed: drawn the right way round
        {0.0, 7.0, 0, 0.0, 7.0, DefaultUserIntervals},
        {0.0, 1.0, 50, 0.0, 1.0, 50},    // every count the graph-edit dialog takes, as asked
        {0.0, 1.0, 51, 0.0, 1.0, 51},
        {0.0, 100.0, 100, 0.0, 100.0, 100},
        {0.0, 1.0, 5000, 0.0, 1.0, MaxIntervals},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " / " << c.intervals);
        const AxisScale a = userAxis(c.min, c.max, c.intervals);
        EXPECT_NEAR(a.min, c.wantMin, 1e-12);
        EXPECT_NEAR(a.max, c.wantMax, 1e-12);
        EXPECT_EQ(a.intervals, c.wantIntervals);
        EXPECT_GT(a.span(), 0.0);
    }
    const AxisScale qq = userAxis(-3, 3, 3);
    EXPECT_EQ(qq.tick(1), -1.0);
    EXPECT_EQ(qq.tick(2), 1.0);
}

TEST(TickLabel, FewestDecimalsThatShowEveryTickAndNoGrouping)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const auto labels = [](const AxisScale& a, const QLocale& l) {
        QStringList out;
        for (int k = 0; k <= a.intervals; ++k)
            out << tickLabel(a.tick(k), a, l);
        return out;
    };
    EXPECT_EQ(labels(userAxis(-3, 3, 3), english), (QStringList{"-3", "-1", "1", "3"}));
    EXPECT_EQ(labels(userAxis(0, 1, 4), english), (QStringList{"0.00", "0.25", "0.50", "0.75", "1.00"}));
    // 7/3 has no exact decimals: two more digits than the step needs.
    EXPECT_EQ(labels(userAxis(0, 7, 3), english), (QStringList{"0.00", "2.33", "4.67", "7.00"}));
    EXPECT_EQ(labels(automaticAxis(12345.5, 12346.5), english).at(1), QStringLiteral("12345.6"));
    EXPECT_EQ(labels(automaticAxis(12345.5, 12346.5), german).at(1), QStringLiteral("12345,6"));
    EXPECT_EQ(labels(userAxis(10000, 30000, 2), english), (QStringList{"10000", "20000", "30000"}));
    // A tick that is 0 up to rounding reads "0", never "-0".
    const AxisScale a = userAxis(-0.3, 0.3, 2);
    EXPECT_EQ(tickLabel(-1e-17, a, english), QStringLiteral("0.0"));
}

TEST(TickLabel, AUserRangeIsLabelledAsItWasTypedNotAsItsSingle)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(typedValue(0.1f), 0.1);
    EXPECT_EQ(typedValue(-0.001f), -0.001);
    EXPECT_EQ(typedValue(12345.5f), 12345.5);
    ChartModel m;
    m.setYScaleMode(ScaleMode::User);
    m.setYMin(-0.001f);
    m.setYMax(0.001f);
    m.setYIntervals(4);
    const AxisScale y = m.displayYAxis();
    EXPECT_EQ(y.decimals, 4);
    EXPECT_EQ(tickLabel(y.tick(1), y, english), QStringLiteral("-0.0005"));
    m.setYMin(2.3f);
    m.setYMax(12.3f);
    m.setYIntervals(5);
    EXPECT_EQ(tickLabel(m.displayYAxis().tick(5), m.displayYAxis(), english), QStringLiteral("12.3"));
}

ChartLayoutInput fullInput(int orientation)
{
    ChartLayoutInput in;
    in.x = userAxis(0, 20, 4);
    in.y = userAxis(100, 200, 5);
    in.graphTitle = true;
    in.leftTitle = true;
    in.leftTitleOrientation = orientation;
    in.bottomTitleLines = 2;
    in.yLabelChars = 3;
    in.xLastLabelChars = 2;
    return in;
}

TEST(ChartLayoutTest, TitlesAndLabelsSurroundThePlotWithoutOverlapping)
{
    const ChartTextMetrics m{8.0, 16.0, 1.0};
    for (const int orientation : {0, 1, 2}) {
        SCOPED_TRACE(orientation);
        const ChartLayout l = layoutChart(fullInput(orientation), 600, 400, m);
        const QRectF all(0, 0, 600, 400);
        EXPECT_TRUE(all.contains(l.plot));
        EXPECT_LE(l.graphTitle.bottom(), l.plot.top());
        ASSERT_EQ(l.bottomTitleLines.size(), 2u);
        EXPECT_LE(l.plot.bottom() + l.tickLength, l.xLabelTop + 1e-9);
        EXPECT_LE(l.xLabelTop + m.lineHeight, l.bottomTitleLines[0].top() + 1e-9);
        EXPECT_LE(l.bottomTitleLines[0].bottom(), l.bottomTitleLines[1].top() + 1e-9);
        EXPECT_LE(l.bottomTitleLines[1].bottom(), 400.0);
        // y labels (3 characters) fit between the left title and the ticks.
        EXPECT_LE(l.yLabelRight + l.tickLength, l.plot.left() + 1e-9);
        if (orientation == 0) {
            EXPECT_EQ(l.leftTitlePlace, LeftTitlePlace::AbovePlot);
            EXPECT_LE(l.graphTitle.bottom(), l.leftTitle.top());
            EXPECT_LE(l.leftTitle.bottom(), l.plot.top());
        } else {
            EXPECT_EQ(l.leftTitlePlace, orientation == 1 ? LeftTitlePlace::Up : LeftTitlePlace::Down);
            EXPECT_LE(l.leftTitle.right(), l.yLabelRight - 3 * m.charWidth + 1e-9);
        }
    }
}

TEST(ChartLayoutTest, MapsDataToDeviceAndViewBothWays)
{
    const ChartLayout l = layoutChart(fullInput(1), 600, 400, ChartTextMetrics{});
    EXPECT_EQ(l.device(0, 100), l.plot.bottomLeft());
    EXPECT_EQ(l.device(20, 200), l.plot.topRight());
    EXPECT_DOUBLE_EQ(l.viewY(100), 400 - l.plot.bottom());  // view y grows upward
    EXPECT_DOUBLE_EQ(l.dataX(l.deviceX(13.7)), 13.7);
    EXPECT_DOUBLE_EQ(l.dataY(l.deviceY(123.4)), 123.4);
}

TEST(ChartLayoutTest, AControlWithNoAreaKeepsAPlotOfOneUnit)
{
    const ChartLayout l = layoutChart(fullInput(1), 0, 0, ChartTextMetrics{});
    EXPECT_GE(l.plot.width(), 1.0);
    EXPECT_GE(l.plot.height(), 1.0);
    EXPECT_TRUE(std::isfinite(l.deviceX(5.0)));
}

TEST(LabelStride, LabelsAreThinnedOnlyWhereTheyWouldTouch)
{
    const struct { double spacing, extent; int stride; } cases[] = {
        {60, 40, 1},   // room for every label
        {40, 40, 1},   // exactly
        {30, 40, 2},   // every second
        {6, 40, 10},   // 50 intervals on 300 pixels: every tenth
        {9, 40, 5},
        {0, 40, 1},    // a plot of no size: nothing to thin
    };
    for (const auto& c : cases)
        EXPECT_EQ(labelStride(c.spacing, c.extent), c.stride) << c.spacing << " " << c.extent;
}

TEST(LabelStride, ThinnedLabelsKeepTheTickAtZero)
{
    // A small L curve: -0.75..0.75 in steps of 0.25. Counting from the first tick would
    // label -0.75, -0.25, 0.25, 0.75 and skip 0.
    const AxisScale small = userAxis(-0.75, 0.75, 6);
    std::vector<double> labelled;
    for (int k = 0; k <= small.intervals; ++k)
        if (labelledTick(small, k, 2))
            labelled.push_back(small.tick(k));
    EXPECT_EQ(labelled, (std::vector<double>{-0.5, 0.0, 0.5}));
    // Every fifth of -2..8 in 50 intervals: 0 and its multiples of 1.
    const AxisScale wide = userAxis(-2, 8, 50);
    for (int k = 0; k <= wide.intervals; ++k)
        EXPECT_EQ(labelledTick(wide, k, 5), std::abs(std::remainder(wide.tick(k), 1.0)) < 1e-9) << wide.tick(k);
    // No tick at 0: counted from the first tick; a stride of 1 labels every tick.
    const AxisScale positive = userAxis(2, 12, 10);
    EXPECT_TRUE(labelledTick(positive, 0, 2));
    EXPECT_FALSE(labelledTick(positive, 1, 2));
    EXPECT_TRUE(labelledTick(small, 1, 1));
}

TEST(ChartLayoutTest, BottomTitleSplitsAtItsLineFeed)
{
    EXPECT_EQ(bottomTitleLines(QStringLiteral("Degrees of Freedom\nBlue-M, Green-S, Cyan-L, Red-K")),
              (std::vector<QString>{"Degrees of Freedom", "Blue-M, Green-S, Cyan-L, Red-K"}));
    EXPECT_EQ(bottomTitleLines(QStringLiteral("Age\r\nyears")), (std::vector<QString>{"Age", "years"}));
    EXPECT_TRUE(bottomTitleLines(QString()).empty());
}

class PlotExtents : public testing::Test {
protected:
    void SetUp() override
    {
        model.setSetCount(1);
        model.setPointCount(2);
        model.setControlSize(500, 400);
    }
    float e(int i) const { return model.plotExtent(i); }
    ChartModel model;
};

TEST_F(PlotExtents, AxesPlotSizeAndTheViewPositionOfTheOrigin)
{
    model.setXScaleMode(ScaleMode::User);
    model.setXMin(2);
    model.setXMax(12);
    model.setXIntervals(5);
    model.setYScaleMode(ScaleMode::User);
    model.setYMin(-3);
    model.setYMax(3);
    model.setYIntervals(3);
    const ChartLayout l = model.layout();
    EXPECT_EQ(e(ExtentXMax), 12.0f);
    EXPECT_EQ(e(ExtentXMin), 2.0f);
    EXPECT_EQ(e(ExtentYMax), 3.0f);
    EXPECT_EQ(e(ExtentYMin), -3.0f);
    EXPECT_FLOAT_EQ(e(ExtentPlotWidth), l.plot.width());
    EXPECT_FLOAT_EQ(e(ExtentPlotHeight), l.plot.height());
    // X minimum 2 is positive: the origin is at x = 2, the left edge of the plot. Y minimum
    // is negative: the origin is at y = 0, half way up.
    EXPECT_FLOAT_EQ(e(ExtentOriginX), l.plot.left());
    EXPECT_FLOAT_EQ(e(ExtentOriginY), 400 - l.plot.bottom() + l.plot.height() / 2);
    EXPECT_EQ(model.viewXExtent(), 500.0);
    EXPECT_EQ(model.viewYExtent(), 400.0);
    EXPECT_EQ(e(0), 0.0f);
    EXPECT_EQ(e(9), 0.0f);
}

TEST_F(PlotExtents, AutomaticAxesFollowTheSetsAndIgnoreGaps)
{
    model.setCurrentSet(1);
    model.setCurrentPoint(1);
    model.setPointX(0.3);
    model.setPointValue(101);
    model.setCurrentPoint(2);
    model.setPointX(9.7);  // y left as a gap: this point does not count
    // x 0.3 alone: the span 0.27..0.33 widened for display, rounded out to 0.26..0.34.
    EXPECT_FLOAT_EQ(e(ExtentXMin), 0.26f);
    EXPECT_FLOAT_EQ(e(ExtentXMax), 0.34f);
    EXPECT_LT(e(ExtentYMin), 101.0f);
    EXPECT_GT(e(ExtentYMax), 101.0f);
}

TEST_F(PlotExtents, AUserRangeOfNoSpanIsWidenedForDisplayOnly)
{
    model.setXScaleMode(ScaleMode::User);
    model.setXMin(5);
    model.setXMax(5);
    EXPECT_GT(e(ExtentXMax), e(ExtentXMin));
    EXPECT_EQ(model.xMin(), 5.0f);  // the put range stays exact
    EXPECT_EQ(model.xMax(), 5.0f);
}

TEST(SymbolIndexTest, FindsTheNearestSymbolAsABruteForceSearchDoes)
{
    std::mt19937 rng(20261217);
    std::uniform_real_distribution<double> ux(0, 600), uy(0, 400);
    std::vector<QPointF> points(5000);
    for (auto& p : points)
        p = QPointF(ux(rng), uy(rng));
    points.push_back(QPointF(700, 100));  // outside the plot: never hit
    const QRectF bounds(0, 0, 600, 400);
    SymbolIndex index;
    index.build(points, bounds, 16.0);
    EXPECT_EQ(index.size(), 5000u);
    const double radius = 6.5;
    for (int q = 0; q < 2000; ++q) {
        const QPointF at(ux(rng), uy(rng));
        int want = -1;
        double best = radius * radius;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const QPointF d = points[i] - at;
            const double dist = d.x() * d.x() + d.y() * d.y();
            if (bounds.contains(points[i]) && (dist < best || (dist == best && static_cast<int>(i) > want))) {
                best = dist;
                want = static_cast<int>(i);
            }
        }
        ASSERT_EQ(index.nearest(at, radius), want) << at.x() << "," << at.y();
    }
    EXPECT_EQ(index.nearest(QPointF(700, 100), radius), -1);
}

TEST(SymbolIndexTest, CoincidentSymbolsAnswerTheOneDrawnLast)
{
    const std::vector<QPointF> points(3, QPointF(10, 10));
    SymbolIndex index;
    index.build(points, QRectF(0, 0, 100, 100), 16.0);
    EXPECT_EQ(index.nearest(QPointF(11, 11), 3), 2);
    EXPECT_EQ(index.nearest(QPointF(50, 50), 3), -1);
}

}  // namespace
