/*
 * Fills a chart model in three stages: start the build with its size and axis scale, put in the
 * curve sets, then add titles and ask for the drawing. Without a user X range the curves go in at
 * the full CurvePoints size. With one, only the table points inside it are used, the point count
 * is cut down afterwards, and corner sets stand in when no point is left, so that the axes still
 * have something to scale by.
 */
#include "model/centile_charts.h"

#include "data/curve_state.h"
#include "data/graph_settings.h"

#include <algorithm>

namespace {

void beginCentileBuild(chart::ChartModel& chart, GraphState& graph, const ChartRange& range,
                       int pointCount, int setCount)
{
    BeginChartBuild(chart, pointCount, setCount);
    PutChartPresets(chart);
    ApplyAxisScale(chart, graph, range);
}

void finish(chart::ChartModel& chart, const GraphState& graph)
{
    PutChartTitles(chart, graph);
    chart.setRenderAction(chart::RenderAction::Draw);
}

}  // namespace

void BuildCentileGraph(chart::ChartModel& chart, GraphState& graph, const ChartRange& range,
                       const Array2D<float>& table, int centCount, int colour)
{
    beginCentileBuild(chart, graph, range, CurvePoints, centCount);
    if (!HasUserXRange(graph)) {
        FillGraphTableSets(chart, 1, centCount, colour, table, centCount);
    } else {
        int n = FillGraphTableSetsInRange(chart, 1, centCount, colour, table, graph);
        if (n == 0) {
            FillGraphCornersOnly(chart, graph);
            // The corners take two points per set; leaving n at 0 would give the chart no points
            // at all.
            n = 2;
        }
        chart.setPointCount(n);
    }
    finish(chart, graph);
}

void BuildCentileOverlayGraph(chart::ChartModel& chart, GraphState& graph, const ChartRange& range,
                              const Array2D<float>& current, const Array2D<float>& previous,
                              int centCount)
{
    beginCentileBuild(chart, graph, range, CurvePoints, 2 * centCount);
    if (!HasUserXRange(graph)) {
        FillGraphTableSets(chart, 1, centCount, chart::Black, current, centCount);
        FillGraphTableSets(chart, centCount + 1, 2 * centCount, chart::Blue, previous, centCount);
    } else {
        // The sets of a chart share one point count, so the longer table decides it and the
        // shorter is padded: with 40 and 35 points in range, both groups are filled to 40.
        int n = std::max(CountTablePointsInXRange(current, graph),
                         CountTablePointsInXRange(previous, graph));
        if (n > 0) {
            FillGraphTableSetsInRangePadded(chart, 1, centCount, chart::Black, current, n,
                                            centCount, graph);
            FillGraphTableSetsInRangePadded(chart, centCount + 1, 2 * centCount, chart::Blue,
                                            previous, n, centCount, graph);
        } else {
            FillGraphCornersOnly(chart, graph);
            n = 2;
        }
        chart.setPointCount(n);
    }
    finish(chart, graph);
}

void BuildDataCentileGraph(chart::ChartModel& chart, GraphState& graph, const ChartRange& range,
                           const Array2D<float>& cent, int centCount)
{
    beginCentileBuild(chart, graph, range, CurvePoints, centCount + 2);
    if (!HasUserXRange(graph)) {
        FillGraphTableSets(chart, 1, chart.setCount() - 2, chart::Black, cent, centCount);
    } else {
        const int n = CountTablePointsInXRange(cent, graph);
        // The point count shrinks only after the centiles are filled, and before the corner sets
        // go in below.
        if (n > 0) {
            FillGraphTableSetsInRange(chart, 1, centCount, chart::Black, cent, graph);
            chart.setPointCount(n);
        } else {
            // With no curve point in range the centile sets are dropped, and the corner sets
            // become sets 1 and 2.
            chart.setSetCount(2);
            chart.setPointCount(2);
        }
    }
    // The set numbers come from the count as it now stands, so this must follow any change to it.
    // With 7 centiles the corners are sets 8 and 9.
    FillGraphCornerSets(chart, chart.setCount() - 1, chart.setCount(), chart::Black, graph);
    finish(chart, graph);
}

void BuildEmptyGraph(chart::ChartModel& chart, GraphState& graph, const ChartRange& range)
{
    beginCentileBuild(chart, graph, range, 2, 2);
    for (int s = 1; s <= 2; ++s) {
        chart.setCurrentSet(s);
        chart.setSetColour(s, chart::Black);
        chart.setSetScaleOnly(s, true);
        // Both points of a set take the same corner, X from row 0 and value from row 1, so the set
        // has no length.
        for (int i = 1; i <= 2; ++i) {
            chart.setCurrentPoint(i);
            chart.setPointValue(graph.GraphAxisCorners[1][s]);
            chart.setPointX(graph.GraphAxisCorners[0][s]);
        }
    }
    finish(chart, graph);
}
