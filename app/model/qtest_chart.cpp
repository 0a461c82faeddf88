/*
 * Builds the Q-test chart by converting each table entry into a point: the degrees of freedom as
 * x, the Wilson-Hilferty deviate as y. BuildQTestGraph first settles the smallest group count and
 * a shift per test, then either plots the whole run of group counts or collects the points inside
 * the user's X range. NaN stands for a missing value from pointOf onwards, and putPoint leaves
 * such a point unset. Labels are placed once the points are in, because their position depends on
 * which points were drawn.
 */
#include "model/qtest_chart.h"

#include "data/graph_settings.h"
#include "model/chart_fill.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double Gap = std::numeric_limits<double>::quiet_NaN();

// Halves round up: Int(x + 0.5).
int roundHalfUp(double x) { return static_cast<int>(std::floor(x + 0.5)); }

// The empty chart's corners: degrees of freedom 3..20, deviates -2..2.
constexpr float EmptyXMin = 3.0f;
constexpr float EmptyXMax = 20.0f;
constexpr float EmptyYMin = -2.0f;
constexpr float EmptyYMax = 2.0f;

constexpr int QTestLabelStyle = 2;
const char16_t* const QTestLabels[] = {u"", u"M", u"S", u"L", u"K"};
const int QTestColours[] = {0, chart::Blue, chart::Green, chart::Cyan, chart::Red};

// Wilson-Hilferty: a chi-square statistic q on df degrees of freedom as an approximate
// standard normal deviate. NaN when it has none (df not positive, q negative).
double wilsonHilferty(double q, double df)
{
    // v is the variance of the cube root of q/df, and 1 - v its mean. For q = df = 8, v = 2/72 =
    // 0.0278, so the deviate is 0.0278 / 0.1667 = 0.167, not exactly 0.
    const double v = 2.0 / (9.0 * df);
    return (std::pow(q / df, 1.0 / 3.0) - (1.0 - v)) / std::pow(v, 0.5);
}

struct QTestPoint {
    double x = Gap;
    double y = Gap;
    bool finite() const { return std::isfinite(x) && std::isfinite(y); }
};

QTestPoint pointOf(const FitState& fit, int test, int groups)
{
    // The shift per test can ask for a group count the table does not hold. Such a request returns
    // the default point, both coordinates NaN, instead of indexing outside the table.
    const Array2D<double>& table = fit.FitQTable;
    if (test < table.first1() || test > table.last1() || groups < table.first2()
        || groups > table.last2())
        return {};
    double df = 0.0;
    CalcQTestDf(fit.FitUsed.FitEdf, test, groups, df);
    return {df, wilsonHilferty(table(test, groups), df)};
}

void putPoint(chart::ChartModel& chart, int point, const QTestPoint& p)
{
    if (!p.finite())
        return;  // a gap in the line
    chart.setCurrentPoint(point);
    chart.setPointValue(p.y);
    chart.setPointX(p.x);
}

void buildEmpty(chart::ChartModel& chart, GraphState& graph)
{
    // Row 0 of the corners holds x and row 1 holds y; the second index is the corner. Each set
    // puts both its points on one corner, set 1 on (3, -2) and set 2 on (20, 2), so that the
    // scale-only sets span the axes without a visible line.
    auto& corners = graph.GraphAxisCorners;
    corners[0][1] = EmptyXMin;
    corners[1][1] = EmptyYMin;
    corners[0][2] = EmptyXMax;
    corners[1][2] = EmptyYMax;
    chart.setSetCount(0);  // nothing of the tests' sets stays
    chart.setSetCount(2);
    chart.setPointCount(2);
    for (int s = 1; s <= 2; ++s) {
        chart.setCurrentSet(s);
        chart.setSetColour(s, chart::Black);
        chart.setSetScaleOnly(s, true);
        for (int i = 1; i <= 2; ++i) {
            chart.setCurrentPoint(i);
            chart.setPointValue(corners[1][s]);
            chart.setPointX(corners[0][s]);
        }
    }
}

// The label goes on the next-to-last point when a set has more than 2, else on the
// last; when that point is a gap, on the nearest drawn point before it.
void putLabel(chart::ChartModel& chart, int set, const QString& text)
{
    const int n = chart.pointCount();
    // With 10 points the search starts at point 9 and walks back. If it meets no finite value,
    // point keeps its starting value and the label still goes there.
    int point = n > 2 ? n - 1 : n;
    chart.setCurrentSet(set);
    for (int p = point; p >= 1; --p) {
        chart.setCurrentPoint(p);
        if (std::isfinite(chart.pointValue())) {
            point = p;
            break;
        }
    }
    chart.setCurrentPoint(point);
    chart.setPointLabel(text);
}

void putTitles(chart::ChartModel& chart, const GraphState& graph)
{
    chart.setLabelStyle(QTestLabelStyle);
    PutChartTitles(chart, graph);
    chart.setBottomTitle(graph.GraphCurXTitle + u'\n' + QString::fromLatin1(QTestLegend),
                         chart::BottomTitleLegend::LastLine);
}

}  // namespace

void CalcQTestDf(const std::array<double, 4>& edf, int test, int groups, double& result)
{
    const double g = groups;
    switch (test) {
    case QTestMean: result = g - edf[M]; break;
    // The variance test is charged half the edf of S plus a half: an edf of 3 costs 2 degrees of
    // freedom, so 10 groups leave 8.
    case QTestVariance: result = g - (0.5 * edf[S] + 0.5); break;
    case QTestSkewness: result = g - edf[L]; break;
    case QTestKurtosis: result = g; break;
    default: break;
    }
}

void ApplyQTestAxisScale(chart::ChartModel& chart, GraphState& graph)
{
    if (graph.GraphCurXManual == 1) {
        chart.setXScaleMode(chart::ScaleMode::User);
        chart.setXMin(graph.GraphCurXMin);
        if (graph.GraphCurXMax < graph.GraphCurXMin)
            graph.GraphCurXMax = graph.GraphCurXMin + 1.0f;
        chart.setXMax(graph.GraphCurXMax);
        chart.setXIntervals(graph.GraphCurXTicks);
    } else {
        chart.setXScaleMode(chart::ScaleMode::Automatic);
    }
    if (graph.GraphCurYManual == 1) {
        chart.setYScaleMode(chart::ScaleMode::User);
        chart.setYMin(graph.GraphCurYMin);
        if (graph.GraphCurYMax < graph.GraphCurYMin)
            graph.GraphCurYMax = graph.GraphCurYMin + 1.0f;
        chart.setYMax(graph.GraphCurYMax);
        chart.setYIntervals(graph.GraphCurYTicks);
    } else {
        chart.setYScaleMode(chart::ScaleMode::Automatic);
    }
}

std::int32_t QTestMinGroups(const FitSnapshot& used)
{
    const auto& edf = used.FitEdf;
    const int mx = roundHalfUp(std::max({edf[L], edf[M], edf[S]}));
    auto minGroups = static_cast<std::int32_t>(std::pow(static_cast<double>(used.WorkCount), 0.25));
    // Keeps the start at least 3 above the largest rounded edf, so that a test shifted down by the
    // full mx still begins at 3 groups or more. For 1000 records the root gives 5; with mx = 4 the
    // difference is 1, and the start becomes 7.
    if (minGroups - mx < 3)
        minGroups = mx + 3;
    return minGroups;
}

void BuildQTestGraph(chart::ChartModel& chart, GraphState& graph, FitState& fit)
{
    const auto& edf = fit.FitUsed.FitEdf;
    // Must round the same way as QTestMinGroups does, since the shifts below are subtracted from
    // the minimum it returns.
    const int mx = roundHalfUp(std::max({edf[L], edf[M], edf[S]}));
    fit.FitQMinGroups = QTestMinGroups(fit.FitUsed);
    // Group-count shift per test, which lines the tests up at about the same df.
    const int offset[] = {0, mx - roundHalfUp(edf[M]), mx - roundHalfUp((edf[S] + 1.0) / 2.0),
                          mx - roundHalfUp(edf[L]), mx};

    const bool kurtosis = graph.GraphQKurtosisOff != 1;
    const int sets = kurtosis ? 4 : 3;
    // Both ends count, so 12 groups with a minimum of 8 give 5 points per test. It is 0 or
    // negative when the table stops short of the minimum.
    const int n = fit.FitQGroups - fit.FitQMinGroups + 1;

    // Drawing is held back while the sets are incomplete; each return below has to switch the
    // chart to Draw again.
    chart.setRenderAction(chart::RenderAction::Suspend);
    PutChartPresets(chart);
    if (n <= 0) {
        // Too few groups: the axes keep the scaling of the chart's last build.
        buildEmpty(chart, graph);
        putTitles(chart, graph);
        chart.setRenderAction(chart::RenderAction::Draw);
        return;
    }
    BeginChartBuild(chart, n, sets);
    ApplyQTestAxisScale(chart, graph);

    int pointCount = n;
    if (!HasUserXRange(graph)) {
        for (int t = 1; t <= sets; ++t) {
            chart.setCurrentSet(t);
            chart.setSetColour(t, QTestColours[t]);
            // With edfs M 5, S 3 and L 3, mx is 5 and the shifts are 0, 3, 2 and 5. From a minimum
            // of 8 the tests start at 8, 5, 6 and 3 groups, and each of them then has 3 degrees of
            // freedom.
            const int first = fit.FitQMinGroups - offset[t];
            for (int g = first; g <= fit.FitQGroups - offset[t]; ++g)
                putPoint(chart, g - first + 1, pointOf(fit, t, g));
        }
    } else {
        // Per test, its points whose df lies inside the range, in group order.
        std::array<std::vector<QTestPoint>, 5> inside;
        int most = 0;
        for (int t = 1; t <= sets; ++t) {
            for (int g = fit.FitQMinGroups - offset[t]; g <= fit.FitQGroups - offset[t]; ++g) {
                double df = 0.0;
                CalcQTestDf(edf, t, g, df);
                // Only the degrees of freedom are tested here. A point inside the range without a
                // finite deviate is still collected, takes up a position and shows as a gap.
                if (IsInXRangeDouble(df, graph) == 1)
                    inside[static_cast<std::size_t>(t)].push_back(pointOf(fit, t, g));
            }
            most = std::max(most, static_cast<int>(inside[static_cast<std::size_t>(t)].size()));
        }
        if (most == 0) {
            buildEmpty(chart, graph);
            putTitles(chart, graph);
            chart.setRenderAction(chart::RenderAction::Draw);
            return;
        }
        // The sets share one point count, so the longest list decides it.
        chart.setPointCount(most);
        for (int t = 1; t <= sets; ++t) {
            chart.setCurrentSet(t);
            chart.setSetColour(t, QTestColours[t]);
            const auto& points = inside[static_cast<std::size_t>(t)];
            // A set with no point inside stays all gaps; a shorter one repeats its last.
            for (int p = 1; p <= most && !points.empty(); ++p)
                putPoint(chart, p, points[static_cast<std::size_t>(std::min<int>(p, points.size()) - 1)]);
        }
        pointCount = most;
    }
    // putLabel reads this count back from the chart to find the next-to-last point, so it must be
    // set before the labels.
    chart.setPointCount(pointCount);

    chart.setPointLabelsOn(true);
    for (int t = 1; t <= sets; ++t)
        putLabel(chart, t, QString::fromUtf16(QTestLabels[t]));
    putTitles(chart, graph);
    chart.setRenderAction(chart::RenderAction::Draw);
}
