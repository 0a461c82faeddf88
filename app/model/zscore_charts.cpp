#include "model/zscore_charts.h"

#include "data/curve_state.h"
#include "data/graph_settings.h"
#include "model/point_overlay.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The X axis of the Q-Q chart without a user range: the expected quantiles that matter.
constexpr float QQAxisLimit = 3.0f;
constexpr int QQAxisIntervals = 3;
// The Y corners of an automatic Q-Q axis: it always covers at least -0.6..0.6, so that
// the points of a good fit do not fill the whole height.
constexpr double QQBandCorner = 0.6;

void putPoint(chart::ChartModel& chart, int point, double y, double x)
{
    chart.setCurrentPoint(point);
    chart.setPointValue(y);
    chart.setPointX(x);
}

}  // namespace

ChartRange ZScoreRange(const FitState& fit)
{
    return {fit.FitZMin, fit.FitZMax, fit.FitUsed.WorkAgeMin, fit.FitUsed.WorkAgeMax};
}

void BuildZScoreGraph(chart::ChartModel& chart, GraphState& graph, double& yMin, double& yMax,
                      double xMin, double xMax, const CentState& cent)
{
    const int centCount = std::max(0, std::min(cent.CentCount, static_cast<int>(cent.CentZ.size()) - 1));
    BeginChartBuild(chart, 2, centCount + 2);
    PutChartPresets(chart);
    if (yMin < 0.0) {
        if (std::abs(yMin) > yMax)
            yMax = std::abs(yMin);
        else
            yMin = -yMax;
    }
    ApplyAxisScale(chart, graph, {yMin, yMax, xMin, xMax});

    const auto& corners = graph.GraphAxisCorners;
    std::vector<float> inside;
    for (int j = 1; j <= centCount; ++j) {
        const float z = cent.CentZ[static_cast<std::size_t>(j)];
        if (corners[1][1] <= z && z <= corners[1][2])
            inside.push_back(z);
    }
    const int k = static_cast<int>(inside.size());
    chart.setSetCount(k + 2);
    for (int s = 1; s <= k; ++s) {
        chart.setCurrentSet(s);
        chart.setSetColour(s, chart::Black);
        const double z = inside[static_cast<std::size_t>(s - 1)];
        putPoint(chart, 1, z, corners[0][1]);
        putPoint(chart, 2, z, corners[0][2]);
    }
    for (int c = 1; c <= 2; ++c) {
        const int s = k + c;
        chart.setCurrentSet(s);
        chart.setSetColour(s, chart::Black);
        chart.setSetScaleOnly(s, true);
        putPoint(chart, 1, corners[1][c], corners[0][c]);
        putPoint(chart, 2, corners[1][c], corners[0][c]);
    }
    PutChartTitles(chart, graph);
    chart.setRenderAction(chart::RenderAction::Draw);
}

void BuildQQGraph(chart::ChartModel& chart, GraphState& graph, std::span<const float> halfWidths,
                  std::span<const float> zGrid, const FitState& fit)
{
    BeginChartBuild(chart, QQBandPoints, 2);
    PutChartPresets(chart);
    ApplyAxisScale(chart, graph, {-QQBandCorner, QQBandCorner, fit.FitZMin, fit.FitZMax});

    std::vector<float> lower(halfWidths.size());
    for (std::size_t i = 1; i < halfWidths.size(); ++i)
        lower[i] = -halfWidths[i];

    // The points the overlay will draw: the observations that show a misfit lie outside
    // the band and beyond -3..3, so automatic axes cover them too.
    const OverlayExtent points = DetrendedQQPointRange(fit, graph);
    if (HasUserXRange(graph)) {
        FillGraphSetInRange(chart, 1, chart::Grey, halfWidths, zGrid, graph);
        int n = FillGraphSetInRange(chart, 2, chart::Grey, lower, zGrid, graph);
        if (n == 0) {
            FillGraphCornersOnly(chart, graph);
            n = 2;
        }
        chart.setPointCount(n);
    } else {
        if (chart.xScaleMode() == chart::ScaleMode::Automatic) {
            // -3..3 in steps of 2, or out to the next whole number beyond the farthest
            // expected quantile with a tick at every whole number.
            const double farthest = points.any ? std::max(std::abs(points.xMin), std::abs(points.xMax)) : 0.0;
            const float limit = std::max(QQAxisLimit, static_cast<float>(std::ceil(farthest)));
            chart.setXScaleMode(chart::ScaleMode::User);
            chart.setXMin(-limit);
            chart.setXMax(limit);
            chart.setXIntervals(limit == QQAxisLimit ? QQAxisIntervals : 2 * static_cast<int>(limit));
        }
        FillGraphSet(chart, 1, chart::Grey, halfWidths, zGrid);
        FillGraphSet(chart, 2, chart::Grey, lower, zGrid);
    }
    if (chart.yScaleMode() == chart::ScaleMode::Automatic && points.any) {
        // Two sets that only widen the Y axis to the lowest and the highest point; their
        // x is any inside the X axis.
        const int bandSets = chart.setCount();
        chart.setSetCount(bandSets + 2);
        const double x = chart.xMin();
        const double ys[] = {points.yMin, points.yMax};
        for (int c = 0; c < 2; ++c) {
            const int s = bandSets + 1 + c;
            chart.setCurrentSet(s);
            chart.setSetColour(s, chart::Black);
            chart.setSetScaleOnly(s, true);
            for (int i = 1; i <= chart.pointCount(); ++i)
                putPoint(chart, i, ys[c], x);
        }
    }
    PutChartTitles(chart, graph);
    chart.setRenderAction(chart::RenderAction::Draw);
}
