// The Z Scores chart (centile lines on a symmetric range) and the detrended Q-Q chart
// (the band on a fixed -3..3 axis), both on the fit's own ranges.

#include "model/zscore_charts.h"

#include "chart_probe.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

CentState centiles(std::vector<float> z)
{
    CentState cent;
    cent.CentCount = static_cast<std::int32_t>(z.size());
    cent.CentZ = {0.0f};
    cent.CentZ.insert(cent.CentZ.end(), z.begin(), z.end());
    return cent;
}

TEST(ZScoreChart, AnAutomaticYRangeBecomesSymmetricAboutZero)
{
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
    g.GraphCurYMin = -2.5f;
    g.GraphCurYMax = 2.0f;
    g.GraphCurXManual = 1;  // a user X range shortens every line to it
    g.GraphCurXMin = 5.0f;
    g.GraphCurXMax = 10.0f;
    double yMin = -3.2;
    double yMax = 2.5;
    chart::ChartModel chart;
    BuildZScoreGraph(chart, g, yMin, yMax, 2.0, 18.0, cent);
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
            z[static_cast<std::size_t>(i)] = -3.0f + 0.1f * static_cast<float>(i - 1);
            half[static_cast<std::size_t>(i)] = 0.25f + 0.01f * static_cast<float>(i);
        }
    }
};

TEST(QQChart, AutomaticAxesRunFromMinus3To3InThreeIntervals)
{
    const Band band;
    auto fit = std::make_unique<FitState>();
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

}  // namespace
