// The Q-test chart: the group ranges that line the four tests up, the Wilson-Hilferty
// deviates, the labels and legend, a user X range, and the empty chart.

#include "model/qtest_chart.h"

#include "chart_probe.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// Upper 2.5% points of the chi-square distribution (standard tables). The
// Wilson-Hilferty deviate of each is close to 1.96.
const std::map<int, double> ChiSquare975 = {{3, 9.348},   {4, 11.143}, {5, 12.833}, {6, 14.449},
                                            {7, 16.013},  {8, 17.535}, {9, 19.023}, {10, 20.483}};

// N = 1000 with edfs L 3, M 5, S 3 and 15 groups. Cell (t, G) holds the chi-square
// point of the df that test t has at G when that df is 3..10, else -1 (no deviate).
std::unique_ptr<FitState> thousandRecords()
{
    auto fit = std::make_unique<FitState>();
    fit->FitUsed.WorkCount = 1000;
    fit->FitUsed.FitEdf = {0.0, 3.0, 5.0, 3.0};
    fit->FitEdf = {0.0, 9.0, 9.0, 9.0};  // the dialog's new targets: not the fit's
    fit->FitQGroups = 15;
    fit->FitQTable.reset(1, 4, 1, 15);
    const int dfShift[] = {0, 5, 2, 3, 0};  // df = G - shift for these edfs
    for (int t = 1; t <= 4; ++t)
        for (int g = 1; g <= 15; ++g) {
            const auto it = ChiSquare975.find(g - dfShift[t]);
            fit->FitQTable(t, g) = it != ChiSquare975.end() ? it->second : -1.0;
        }
    return fit;
}

TEST(QTestChart, AThousandRecordsLineTheTestsUpOnDf3To10)
{
    auto fit = thousandRecords();
    GraphState g;
    g.GraphCurXTitle = QStringLiteral("Degrees of Freedom");
    g.GraphCurYTitle = QStringLiteral("Q Statistic");
    chart::ChartModel chart;
    BuildQTestGraph(chart, g, *fit);
    // Int(1000^0.25) = 5 and R(5) = 5; 5 - 5 < 3, so 8 groups at least; 15 - 8 + 1 = 8.
    EXPECT_EQ(fit->FitQMinGroups, 8);
    ASSERT_EQ(chart.setCount(), 4);
    ASSERT_EQ(chart.pointCount(), 8);
    const int colours[] = {0, chart::Blue, chart::Green, chart::Cyan, chart::Red};
    const char* labels[] = {"", "M", "S", "L", "K"};
    for (int t = 1; t <= 4; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(chart.setColour(t), colours[t]);
        const auto points = PointsOf(chart, t);
        for (int p = 0; p < 8; ++p) {
            EXPECT_DOUBLE_EQ(points[static_cast<std::size_t>(p)].x, 3.0 + p);
            EXPECT_NEAR(points[static_cast<std::size_t>(p)].y, 1.96, 0.01);
        }
        EXPECT_EQ(chart.set(t).labels[7], QString::fromLatin1(labels[t]));  // next-to-last
    }
    EXPECT_TRUE(chart.pointLabelsOn());
    EXPECT_EQ(chart.labelStyle(), 2);
    EXPECT_EQ(chart.bottomTitle(), QStringLiteral("Degrees of Freedom\nBlue-M, Green-S, Cyan-L, Red-K"));
    EXPECT_EQ(chart.bottomLegend(), QStringLiteral("Blue-M, Green-S, Cyan-L, Red-K"));  // kept whole
    EXPECT_EQ(chart.leftTitle(), QStringLiteral("Q Statistic"));
}

TEST(QTestChart, NonIntegerEdfsShiftTheGroupRanges)
{
    // M 4.6, S 3.2, L 1: R(mx) = 5; shifts M 0, S 5 - R(2.1) = 3, L 4, K 5; the first
    // groups 8, 5, 4, 3 give df 8 - 4.6, 5 - 2.1, 4 - 1, 3.
    FitSnapshot used;
    used.WorkCount = 1000;
    used.FitEdf = {0.0, 1.0, 4.6, 3.2};
    EXPECT_EQ(QTestMinGroups(used), 8);
    const struct {
        int test, groups;
        double df;
    } cases[] = {{QTestMean, 8, 3.4}, {QTestVariance, 5, 2.9}, {QTestSkewness, 4, 3.0}, {QTestKurtosis, 3, 3.0}};
    for (const auto& c : cases) {
        double df = -7.0;
        CalcQTestDf(used.FitEdf, c.test, c.groups, df);
        EXPECT_NEAR(df, c.df, 1e-12) << c.test;
    }
    double untouched = -7.0;
    CalcQTestDf(used.FitEdf, 5, 8, untouched);
    EXPECT_EQ(untouched, -7.0);

    auto fit = std::make_unique<FitState>();
    fit->FitUsed = used;
    fit->FitQGroups = 15;
    fit->FitQTable.reset(1, 4, 1, 15);
    for (int t = 1; t <= 4; ++t)
        for (int gr = 1; gr <= 15; ++gr)
            fit->FitQTable(t, gr) = 5.0;
    GraphState g;
    chart::ChartModel chart;
    BuildQTestGraph(chart, g, *fit);
    for (const auto& c : cases)
        EXPECT_NEAR(PointsOf(chart, c.test)[0].x, c.df, 1e-12) << c.test;
}

TEST(QTestChart, KurtosisLeftOutKeepsTheFourColourLegend)
{
    auto fit = thousandRecords();
    GraphState g;
    chart::ChartModel chart;
    BuildQTestGraph(chart, g, *fit);  // a 4-set chart first: its labels must go
    g.GraphQKurtosisOff = 1;
    BuildQTestGraph(chart, g, *fit);
    ASSERT_EQ(chart.setCount(), 3);
    EXPECT_EQ(chart.set(3).labels[7], QStringLiteral("L"));
    EXPECT_TRUE(chart.bottomTitle().endsWith(QStringLiteral("\nBlue-M, Green-S, Cyan-L, Red-K")));
}

TEST(QTestChart, TwoPointsCarryTheLabelOnTheLastAndTooFewGroupsGiveTheEmptyChart)
{
    auto fit = thousandRecords();
    fit->FitQGroups = 9;  // groups 8..9
    GraphState g;
    chart::ChartModel chart;
    BuildQTestGraph(chart, g, *fit);
    ASSERT_EQ(chart.pointCount(), 2);
    EXPECT_EQ(chart.set(1).labels[2], QStringLiteral("M"));

    fit->FitQGroups = 7;  // fewer than the 8 the chart starts from
    BuildQTestGraph(chart, g, *fit);
    ASSERT_EQ(chart.setCount(), 2);
    ASSERT_EQ(chart.pointCount(), 2);
    EXPECT_EQ(PointsOf(chart, 1), (std::vector<ChartPoint>{{3.0, -2.0}, {3.0, -2.0}}));
    EXPECT_EQ(PointsOf(chart, 2), (std::vector<ChartPoint>{{20.0, 2.0}, {20.0, 2.0}}));
    EXPECT_TRUE(chart.set(1).labels[1].isEmpty());
    EXPECT_EQ(g.GraphAxisCorners[0][2], 20.0f);
    EXPECT_EQ(g.GraphAxisCorners[1][1], -2.0f);
}

TEST(QTestChart, AStatisticWithoutADeviateIsAGap)
{
    auto fit = thousandRecords();
    fit->FitQTable(1, 10) = -3.0;  // M at df 5: a negative statistic has no cube root
    GraphState g;
    chart::ChartModel chart;
    BuildQTestGraph(chart, g, *fit);
    const auto m = PointsOf(chart, 1);
    EXPECT_TRUE(m[2].gap());
    EXPECT_FALSE(m[1].gap());
    EXPECT_FALSE(m[3].gap());
}

TEST(QTestChart, UserXRange)
{
    auto fit = thousandRecords();
    GraphState g;
    g.GraphCurXManual = 1;
    g.GraphCurXMin = 4.0f;
    g.GraphCurXMax = 6.0f;
    g.GraphCurXTicks = 2;
    chart::ChartModel chart;
    BuildQTestGraph(chart, g, *fit);
    ASSERT_EQ(chart.pointCount(), 3);  // df 4, 5, 6 of every test
    for (int t = 1; t <= 4; ++t)
        EXPECT_DOUBLE_EQ(PointsOf(chart, t)[0].x, 4.0);

    // A maximum below the minimum is drawn as minimum + 1, which the settings keep.
    g.GraphCurXMin = 7.0f;
    g.GraphCurXMax = 2.0f;
    BuildQTestGraph(chart, g, *fit);
    EXPECT_EQ(g.GraphCurXMax, 8.0f);
    EXPECT_EQ(chart.xMax(), 8.0f);
    ASSERT_EQ(chart.pointCount(), 2);

    // Non-integer edfs: only S's first df (2.9) lies in 2.8..2.95. The other tests have
    // no point there: their sets are gaps, not copies of S's point nor (0, 0).
    fit->FitUsed.FitEdf = {0.0, 1.0, 4.6, 3.2};
    g.GraphCurXMin = 2.8f;
    g.GraphCurXMax = 2.95f;
    BuildQTestGraph(chart, g, *fit);
    ASSERT_EQ(chart.pointCount(), 1);
    EXPECT_NEAR(PointsOf(chart, 2)[0].x, 2.9, 1e-12);
    for (const int t : {1, 3, 4})
        EXPECT_TRUE(PointsOf(chart, t)[0].gap()) << t;

    g.GraphCurXMin = 50.0f;  // no test point inside: the empty chart on the user axes
    g.GraphCurXMax = 60.0f;
    BuildQTestGraph(chart, g, *fit);
    ASSERT_EQ(chart.setCount(), 2);
    EXPECT_EQ(chart.xScaleMode(), chart::ScaleMode::User);
    EXPECT_EQ(PointsOf(chart, 2)[0], (ChartPoint{20.0, 2.0}));
}

}  // namespace
