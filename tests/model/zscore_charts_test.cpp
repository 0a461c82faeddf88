// The Z Scores chart (centile lines on a symmetric range) and the detrended Q-Q chart
// (the band on a fixed -3..3 axis), both on the fit's own ranges.

#include "model/zscore_charts.h"

#include "chart_probe.h"
#include "model/point_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// These tests build charts in memory from hand-made fits and graph settings, then read back the
// sets, colours, axis scales and corner values. BuildZScoreGraph and BuildQQGraph fill a
// ChartModel and leave the axis corners in the GraphState. For the Q-Q overlay that same pair must
// then go to DrawDetrendedQQOverlay, whose scatter is checked against the chart's final layout.
// The fit arrays, the centiles and the band are filled from index 1 with slot 0 unused, whereas
// the points read back from a chart count from 0.
CentState centiles(std::vector<float> z)
{
    CentState cent;
    cent.CentCount = static_cast<std::int32_t>(z.size());
    // The leading zero is padding: the centiles occupy CentZ[1] to CentZ[CentCount], and CentCount
    // leaves the padding out.
    cent.CentZ = {0.0f};
    cent.CentZ.insert(cent.CentZ.end(), z.begin(), z.end());
    return cent;
}

TEST(ZScoreChart, AnAutomaticYRangeBecomesSymmetricAboutZero)
{
    // With a negative minimum, the end farther from zero is mirrored: -3.2..2.5 gives 3.2 at the
    // top, -1.5..2.8 gives -2.8 at the bottom. Negation is exact, so the results can be compared
    // with EXPECT_EQ.
    const struct {
        double min, max, wantMin, wantMax;
    } cases[] = {
        {-3.2, 2.5, -3.2, 3.2},
        {-1.5, 2.8, -2.8, 2.8},
        {0.5, 2.0, 0.5, 2.0},  // a non-negative minimum is left alone
    };
    const CentState cent = centiles({-2.0f, 0.0f, 2.0f});
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
        GraphState g;
        double yMin = c.min;
        double yMax = c.max;
        chart::ChartModel chart;
        BuildZScoreGraph(chart, g, yMin, yMax, 2.0, 18.0, cent);
        EXPECT_EQ(yMin, c.wantMin);  // widened in place, for the builds that follow
        EXPECT_EQ(yMax, c.wantMax);
        // The corners are single precision, so the wanted value is narrowed before the exact
        // comparison.
        EXPECT_EQ(g.GraphAxisCorners[1][1], static_cast<float>(c.wantMin));
        EXPECT_EQ(g.GraphAxisCorners[1][2], static_cast<float>(c.wantMax));
    }
}

TEST(ZScoreChart, LinesForTheCentilesInsideTheRangeThenTheCorners)
{
    // -2.5 equals the user minimum and 2 the maximum: both drawn; -3 and 3 left out.
    const CentState cent = centiles({-3.0f, -2.5f, 0.0f, 2.0f, 3.0f});
    GraphState g;
    g.GraphCurYManual = 1;
    // Both limits are exact in binary, so the centiles equal to them test an inclusive comparison
    // without rounding.
    g.GraphCurYMin = -2.5f;
    g.GraphCurYMax = 2.0f;
    g.GraphCurXManual = 1;  // a user X range shortens every line to it
    g.GraphCurXMin = 5.0f;
    g.GraphCurXMax = 10.0f;
    // Made symmetric, this range would be -3.2..3.2 and would admit the centiles -3 and 3. Their
    // absence below shows that the user's range decides.
    double yMin = -3.2;
    double yMax = 2.5;
    chart::ChartModel chart;
    BuildZScoreGraph(chart, g, yMin, yMax, 2.0, 18.0, cent);
    // Three centile lines plus two corner sets. A corner set repeats its one point to fill the
    // point count of 2 that the sets share.
    ASSERT_EQ(chart.setCount(), 5);
    ASSERT_EQ(chart.pointCount(), 2);
    EXPECT_EQ(PointsOf(chart, 1), (std::vector<ChartPoint>{{5.0, -2.5}, {10.0, -2.5}}));
    EXPECT_EQ(PointsOf(chart, 2), (std::vector<ChartPoint>{{5.0, 0.0}, {10.0, 0.0}}));
    EXPECT_EQ(PointsOf(chart, 3), (std::vector<ChartPoint>{{5.0, 2.0}, {10.0, 2.0}}));
    EXPECT_EQ(PointsOf(chart, 4), (std::vector<ChartPoint>{{5.0, -2.5}, {5.0, -2.5}}));
    EXPECT_EQ(PointsOf(chart, 5), (std::vector<ChartPoint>{{10.0, 2.0}, {10.0, 2.0}}));
    for (int s = 1; s <= 5; ++s)
        EXPECT_EQ(chart.setColour(s), chart::Black);

    g.GraphCurYMin = -0.5f;  // narrower than every line but 0
    g.GraphCurYMax = -0.1f;
    // The chart is reused: the count drops from 5 to 2, so a build replaces the earlier sets. No
    // centile lies in -0.5..-0.1, not even 0, and just the corners remain.
    BuildZScoreGraph(chart, g, yMin, yMax, 2.0, 18.0, cent);
    EXPECT_EQ(chart.setCount(), 2);
}

TEST(ZScoreChart, TheRangeIsTheFitsOwnNotTheEditedWorkingSets)
{
    auto fit = std::make_unique<FitState>();
    fit->FitZMin = -2.9;
    fit->FitZMax = 3.1;
    fit->FitUsed.WorkAgeMin = 0.5;
    fit->FitUsed.WorkAgeMax = 19.5;
    const ChartRange r = ZScoreRange(*fit);
    // The range comes back as lopsided as the fit has it; making it symmetric is left to
    // BuildZScoreGraph.
    EXPECT_EQ(r.yMin, -2.9);
    EXPECT_EQ(r.yMax, 3.1);
    EXPECT_EQ(r.xMin, 0.5);
    EXPECT_EQ(r.xMax, 19.5);
}

struct Band {
    std::array<float, 62> z{};
    std::array<float, 62> half{};
    Band()
    {
        for (int i = 1; i <= 61; ++i) {
            // Index 1 is z = -3, index 31 is about 0 and index 61 about 3.
            z[static_cast<std::size_t>(i)] = -3.0f + 0.1f * static_cast<float>(i - 1);
            // The half-width grows from 0.26 to 0.86, so a shifted or reversed index gives a wrong
            // value at the ends.
            half[static_cast<std::size_t>(i)] = 0.25f + 0.01f * static_cast<float>(i);
        }
    }
};

TEST(QQChart, AutomaticAxesRunFromMinus3To3InThreeIntervals)
{
    const Band band;
    auto fit = std::make_unique<FitState>();
    // Neither limit may move the X axis, which stays at -3..3 although 4.1 lies beyond it.
    fit->FitZMin = -2.2;
    fit->FitZMax = 4.1;
    for (const std::int16_t yManual : {0, 1}) {
        SCOPED_TRACE(yManual);
        GraphState g;
        g.GraphCurYManual = yManual;
        g.GraphCurYMin = -1.0f;
        g.GraphCurYMax = 1.0f;
        chart::ChartModel chart;
        BuildQQGraph(chart, g, band.half, band.z, *fit);
        EXPECT_EQ(chart.xScaleMode(), chart::ScaleMode::User);
        EXPECT_EQ(chart.xMin(), -3.0f);
        EXPECT_EQ(chart.xMax(), 3.0f);
        EXPECT_EQ(chart.xIntervals(), 3);
        ASSERT_EQ(chart.setCount(), 2);
        ASSERT_EQ(chart.pointCount(), 61);
        EXPECT_EQ(chart.setColour(1), chart::Grey);
        EXPECT_EQ(chart.setColour(2), chart::Grey);
        EXPECT_EQ(PointsOf(chart, 1)[0], (ChartPoint{-3.0, band.half[1]}));
        // Set 2 is the lower edge, the negated half-width. The expected x is read from the band
        // because -3 + 0.1 * 60 in single precision need not be exactly 3.
        EXPECT_EQ(PointsOf(chart, 2)[60], (ChartPoint{band.z[61], -band.half[61]}));
        EXPECT_EQ(g.GraphAxisCorners[1][1], yManual ? -1.0f : -0.6f);
        EXPECT_EQ(g.GraphAxisCorners[1][2], yManual ? 1.0f : 0.6f);
    }
}

TEST(QQChart, AUserXRangeKeepsTheGridInsideOrLeavesEmptyAxes)
{
    const Band band;
    auto fit = std::make_unique<FitState>();
    GraphState g;
    g.GraphCurXManual = 1;
    // The limits fall midway between grid points, so rounding in z cannot change the count:
    // indices 21 to 41 are inside.
    g.GraphCurXMin = -1.05f;  // z = -1.0 .. 1.0: 21 grid points
    g.GraphCurXMax = 1.05f;
    chart::ChartModel chart;
    BuildQQGraph(chart, g, band.half, band.z, *fit);
    ASSERT_EQ(chart.pointCount(), 21);
    EXPECT_NEAR(PointsOf(chart, 1)[0].x, -1.0, 1e-5);
    EXPECT_NEAR(PointsOf(chart, 2)[20].x, 1.0, 1e-5);

    g.GraphCurXMin = 4.0f;  // outside -3..3: the axes alone, Y -0.6..0.6
    g.GraphCurXMax = 6.0f;
    BuildQQGraph(chart, g, band.half, band.z, *fit);
    ASSERT_EQ(chart.setCount(), 2);
    ASSERT_EQ(chart.pointCount(), 2);
    EXPECT_EQ(PointsOf(chart, 1)[0], (ChartPoint{4.0, -0.6f}));
    EXPECT_EQ(PointsOf(chart, 2)[1], (ChartPoint{6.0, 0.6f}));
}

// The standard normal quantile of p, by bisection of the distribution function.
double normalQuantile(double p)
{
    // p must lie strictly between 0 and 1, and its quantile within -10..10, or the search just
    // closes in on a wrong value.
    double lo = -10.0;
    double hi = 10.0;
    // Each pass halves the bracket, keeping the half where the distribution function crosses p.
    // Eighty halvings of a width of 20 go beyond double precision.
    for (int i = 0; i < 80; ++i) {
        const double mid = 0.5 * (lo + hi);
        (0.5 * std::erfc(-mid / std::sqrt(2.0)) < p ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

// A fit of n records whose z-scores are right-skewed: record i has the expected quantile
// q of plotting position (i - 0.5) / n and z = (exp(0.6 q) - 1) / 0.6, so that the
// points climb far above the band in the upper tail.
std::unique_ptr<FitState> skewedFit(int n)
{
    auto fit = std::make_unique<FitState>();
    fit->FitUsed.WorkCount = n;
    fit->FitZ.assign(static_cast<std::size_t>(n) + 1, 0.0);
    fit->FitZQuantile.assign(static_cast<std::size_t>(n) + 1, 0.0);
    fit->FitPointAge.assign(static_cast<std::size_t>(n) + 1, 1.0);
    fit->FitPointRowNo.assign(static_cast<std::size_t>(n) + 1, 0);
    for (int i = 1; i <= n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // The half step keeps p off 0 and 1, where the quantile is infinite: 2,000 records give
        // 0.00025 to 0.99975.
        const double q = normalQuantile((i - 0.5) / n);
        fit->FitZQuantile[k] = q;
        // At q = 3.48 this gives z of about 11.8, some 8.3 above q; at q = -3.48 it gives about
        // -1.46, still 2 above.
        fit->FitZ[k] = (std::exp(0.6 * q) - 1.0) / 0.6;
        fit->FitPointRowNo[k] = i;
    }
    // z rises with q and q with i, so the first and last records hold the extremes without a
    // search.
    fit->FitZMin = fit->FitZ[1];
    fit->FitZMax = fit->FitZ[static_cast<std::size_t>(n)];
    return fit;
}

TEST(QQChart, EveryPointOfTheOverlayLiesInsideThePlot)
{
    const Band band;
    for (const int n : {2000, 100000}) {
        SCOPED_TRACE(n);
        const auto fit = skewedFit(n);
        GraphState g;
        chart::ChartModel chart;
        BuildQQGraph(chart, g, band.half, band.z, *fit);
        DrawDetrendedQQOverlay(false, chart, *fit, g);
        const chart::ChartScatter& scatter = chart.scatter();
        // The count must be full first, or an overlay that dropped its far points would pass the
        // check below.
        ASSERT_EQ(scatter.x.size(), static_cast<std::size_t>(n));
        const chart::ChartLayout l = chart.layout();
        int outside = 0;
        for (std::size_t i = 0; i < scatter.x.size(); ++i) {
            // Scatter coordinates can be stored shifted by an offset; dataX and dataY give the
            // values in axis units.
            const double x = scatter.dataX(i);
            const double y = scatter.dataY(i);
            outside += (x < l.x.min || x > l.x.max || y < l.y.min || y > l.y.max) ? 1 : 0;
        }
        EXPECT_EQ(outside, 0);
        // The band is inside too, and the X axis keeps -3..3 as its inner ticks.
        EXPECT_LE(l.x.min, -3.0);
        EXPECT_GE(l.x.max, 3.0);
        EXPECT_LE(l.y.min, -band.half[1]);
        EXPECT_GE(l.y.max, band.half[61]);
        EXPECT_EQ(l.x.min, -l.x.max);
        // The farthest quantile to the next whole number (3.48 for 2,000 records, 4.42 for
        // 100,000), a tick at every whole number.
        EXPECT_EQ(l.x.max, n == 2000 ? 4.0 : 5.0);
        EXPECT_EQ(l.x.intervals, n == 2000 ? 8 : 10);
    }
}

TEST(QQChart, AUserRangeIsTakenAsTypedAndOnlyThePointsInsideAreDrawn)
{
    const Band band;
    // The zeros belong to axes left automatic and are not used as limits. The typed limits are
    // exact in single precision, so the layout can be compared with them exactly.
    const struct { const char* name; bool x, y; float xMin, xMax, yMin, yMax; } cases[] = {
        {"X and Y", true, true, -2.0f, 2.5f, -0.5f, 0.75f},
        {"X only", true, false, 1.0f, 4.0f, 0, 0},
        {"Y only", false, true, 0, 0, -0.25f, 0.25f},
    };
    for (const int n : {2000, 100000}) {
        const auto fit = skewedFit(n);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << n << " " << c.name);
            GraphState g;
            g.GraphCurXManual = c.x ? 1 : 0;
            g.GraphCurXMin = c.xMin;
            g.GraphCurXMax = c.xMax;
            g.GraphCurXTicks = 5;
            g.GraphCurYManual = c.y ? 1 : 0;
            g.GraphCurYMin = c.yMin;
            g.GraphCurYMax = c.yMax;
            g.GraphCurYTicks = 5;
            chart::ChartModel chart;
            BuildQQGraph(chart, g, band.half, band.z, *fit);
            DrawDetrendedQQOverlay(false, chart, *fit, g);
            std::size_t want = 0;
            for (int i = 1; i <= n; ++i) {
                const auto k = static_cast<std::size_t>(i);
                const auto x = static_cast<float>(fit->FitZQuantile[k]);
                // The difference is taken in double precision and then narrowed; narrowing both
                // terms first could move a point across a limit.
                const auto y = static_cast<float>(fit->FitZ[k] - fit->FitZQuantile[k]);
                // Limits are inclusive, and an automatic axis excludes no point.
                want += ((!c.x || (x >= c.xMin && x <= c.xMax)) && (!c.y || (y >= c.yMin && y <= c.yMax))) ? 1 : 0;
            }
            const chart::ChartLayout l = chart.layout();
            EXPECT_EQ(chart.scatter().x.size(), want);
            if (c.x) {
                EXPECT_EQ(l.x.min, c.xMin);
                EXPECT_EQ(l.x.max, c.xMax);
            }
            if (c.y) {
                EXPECT_EQ(l.y.min, c.yMin);
                EXPECT_EQ(l.y.max, c.yMax);
            }
            // A value that rounds to a limit in single precision is inside.
            constexpr double Rounding = 1e-6;
            // The count above shows that no point inside is lost; this loop shows that none
            // outside is drawn. An axis left automatic must also have grown to hold the points
            // that remain.
            for (std::size_t i = 0; i < chart.scatter().x.size(); ++i) {
                ASSERT_GE(chart.scatter().dataX(i), l.x.min - Rounding);
                ASSERT_LE(chart.scatter().dataX(i), l.x.max + Rounding);
                ASSERT_GE(chart.scatter().dataY(i), l.y.min - Rounding);
                ASSERT_LE(chart.scatter().dataY(i), l.y.max + Rounding);
            }
        }
    }
}

}  // namespace
