/*
 * Loads curves, table rows and axis corners into a chart model through its cursor: a set is made
 * current, then a point, then the values are put. A build opens with BeginChartBuild, which leaves
 * drawing suspended when it returns. ApplyAxisScale stores GraphAxisCorners, so it has to run
 * before FillGraphCornerSets or FillGraphCornersOnly reads them. The plain fillers keep a source
 * point at its own index; the in-range ones pack the points that pass IsInXRange from point 1, and
 * the padded ones then repeat the last of these.
 */
#include "model/chart_fill.h"

#include "data/curve_state.h"
#include "data/graph_settings.h"

#include <algorithm>

namespace {

// The points a source can give: elements 1..size-1, never more than n.
int sourcePoints(std::span<const float> a, int n)
{
    // Element 0 is unused, so a span of 102 floats gives 101 points. An empty span would give -1,
    // which the clamp lifts to 0 so that the fillers' loops do not run.
    return std::clamp(static_cast<int>(a.size()) - 1, 0, n);
}

bool tableHas(const Array2D<float>& table, int row, int point)
{
    // The fillers ask this for row 0 as well as for the curve's own row, since a point needs its x
    // as much as its y.
    return row >= table.first1() && row <= table.last1() && point >= table.first2()
           && point <= table.last2();
}

void putPoint(chart::ChartModel& chart, int point, double y, double x)
{
    // The value setters take no index: they act on the current point of the current set, so the
    // point is selected first and startSet must have run before.
    chart.setCurrentPoint(point);
    chart.setPointValue(y);
    chart.setPointX(x);
}

void startSet(chart::ChartModel& chart, int set, int colour)
{
    chart.setCurrentSet(set);
    chart.setSetColour(set, colour);
    // Cleared explicitly, so that a set number once used for a corner is drawn again.
    // startCornerSet relies on the order and raises the flag afterwards.
    chart.setSetScaleOnly(set, false);
}

// A set of coincident points on a corner: it widens the automatic axes and is not drawn,
// even when it holds a single point.
void startCornerSet(chart::ChartModel& chart, int set, int colour)
{
    startSet(chart, set, colour);
    chart.setSetScaleOnly(set, true);
}

// Repeats the last written point up to total; nothing when no point was written.
void pad(chart::ChartModel& chart, int written, int total)
{
    if (written == 0)
        return;
    // The last point is read back from the chart, so the set just filled must still be the current
    // one. With written 5 and total 8, points 6, 7 and 8 become copies of point 5; with written at
    // or above total nothing is added.
    chart.setCurrentPoint(written);
    const double y = chart.pointValue();
    const double x = chart.pointX();
    while (written < total)
        putPoint(chart, ++written, y, x);
}

int tableRow(int set, int firstSet, int centCount)
{
    // The first set of the group decides, not each set by itself. With centCount 7, a group
    // starting at set 8 reads rows 1, 2 and 3 for sets 8, 9 and 10, while a group starting at set
    // 1 reads the rows of its own numbers.
    return firstSet <= centCount ? set : set - centCount;
}

int fillTableSetInRange(chart::ChartModel& chart, int set, int row, int colour,
                        const Array2D<float>& table, const GraphState& graph)
{
    startSet(chart, set, colour);
    const int n = chart.pointCount();
    int written = 0;
    for (int i = 1; i <= n; ++i) {
        if (!tableHas(table, 0, i) || !tableHas(table, row, i))
            continue;
        // The count advances only for a point that passes, so the kept points lie side by side: if
        // source points 21 to 40 are inside, they land on chart points 1 to 20.
        if (IsInXRange(table(0, i), graph) == 1)
            putPoint(chart, ++written, table(row, i), table(0, i));
    }
    return written;
}

}  // namespace

ChartRange WorkingSetRange(const WorkState& work)
{
    return {work.WorkMeasureMin, work.WorkMeasureMax, work.WorkAgeMin, work.WorkAgeMax};
}

void BeginChartBuild(chart::ChartModel& chart, int pointCount, int setCount)
{
    // Suspended before the counts change, so that no half-built chart is drawn. The counts then
    // pass through 0 because a build with the same counts as the last one must drop the old points
    // too.
    chart.setRenderAction(chart::RenderAction::Suspend);
    chart.setSetCount(0);
    chart.setPointCount(0);
    chart.setPointCount(pointCount);
    chart.setSetCount(setCount);
}

void PutChartPresets(chart::ChartModel& chart)
{
    constexpr int PresetA = 0;
    constexpr int PresetB = 0;
    constexpr int PresetStyle = 1;
    constexpr int PresetSize = 100;
    chart.setPresets(PresetA, PresetB, PresetStyle, PresetSize, false);
}

void PutChartTitles(chart::ChartModel& chart, const GraphState& graph)
{
    // A style other than 1 or 2 leaves the title horizontal.
    chart::TitleOrientation orientation = chart::TitleOrientation::Horizontal;
    if (graph.GraphCurYTitleStyle == 1)
        orientation = chart::TitleOrientation::Up;
    else if (graph.GraphCurYTitleStyle == 2)
        orientation = chart::TitleOrientation::Down;
    chart.setLeftTitleOrientation(orientation);
    chart.setGraphTitle(graph.GraphCurTitle);
    chart.setLeftTitle(graph.GraphCurYTitle);
    chart.setBottomTitle(graph.GraphCurXTitle);
}

void ApplyAxisScale(chart::ChartModel& chart, GraphState& graph, const ChartRange& range)
{
    // The first index is 0 for X and 1 for Y, the second 1 for the minimum and 2 for the maximum.
    // Both branches of each axis store their pair, so no corner of an earlier build survives.
    auto& corners = graph.GraphAxisCorners;
    if (graph.GraphCurXManual == 1) {
        chart.setXScaleMode(chart::ScaleMode::User);
        chart.setXMin(graph.GraphCurXMin);
        chart.setXMax(graph.GraphCurXMax);
        chart.setXIntervals(graph.GraphCurXTicks);
        corners[0][1] = graph.GraphCurXMin;
        corners[0][2] = graph.GraphCurXMax;
    } else {
        chart.setXScaleMode(chart::ScaleMode::Automatic);
        corners[0][1] = static_cast<float>(range.xMin);
        corners[0][2] = static_cast<float>(range.xMax);
    }
    if (graph.GraphCurYManual == 1) {
        chart.setYScaleMode(chart::ScaleMode::User);
        chart.setYMin(graph.GraphCurYMin);
        chart.setYMax(graph.GraphCurYMax);
        chart.setYIntervals(graph.GraphCurYTicks);
        corners[1][1] = graph.GraphCurYMin;
        corners[1][2] = graph.GraphCurYMax;
    } else {
        chart.setYScaleMode(chart::ScaleMode::Automatic);
        corners[1][1] = static_cast<float>(range.yMin);
        corners[1][2] = static_cast<float>(range.yMax);
    }
}

void FillGraphSet(chart::ChartModel& chart, int set, int colour, std::span<const float> y,
                  std::span<const float> x)
{
    startSet(chart, set, colour);
    // The shorter array sets the limit: with 102 elements of y and 52 of x, 51 points are filled
    // if the chart has room for them.
    const int n = std::min(sourcePoints(y, chart.pointCount()), sourcePoints(x, chart.pointCount()));
    for (int i = 1; i <= n; ++i)
        putPoint(chart, i, y[static_cast<std::size_t>(i)], x[static_cast<std::size_t>(i)]);
}

void FillGraphTableSets(chart::ChartModel& chart, int firstSet, int lastSet, int colour,
                        const Array2D<float>& table, int centCount)
{
    const int n = chart.pointCount();
    for (int j = firstSet; j <= lastSet; ++j) {
        startSet(chart, j, colour);
        // Point i of the table goes to point i of the chart; a point the table lacks stays a gap
        // and does not shift the later ones.
        const int row = tableRow(j, firstSet, centCount);
        for (int i = 1; i <= n; ++i)
            if (tableHas(table, 0, i) && tableHas(table, row, i))
                putPoint(chart, i, table(row, i), table(0, i));
    }
}

void FillGraphCornerSets(chart::ChartModel& chart, int firstSet, int lastSet, int colour,
                         const GraphState& graph)
{
    const int setCount = chart.setCount();
    const int n = chart.pointCount();
    for (int j = firstSet; j <= lastSet; ++j) {
        // With 9 sets, set 8 gives c = 1 and set 9 gives c = 2, while set 7 gives 0 and so has no
        // corner.
        const int c = j - setCount + 2;
        if (c < 1 || c > 2) {
            startSet(chart, j, colour);
            continue;  // only the last two sets have a corner
        }
        startCornerSet(chart, j, colour);
        // Every point of the set is put on the corner, so none is left as a gap.
        for (int i = 1; i <= n; ++i)
            putPoint(chart, i, graph.GraphAxisCorners[1][c], graph.GraphAxisCorners[0][c]);
    }
}

int FillGraphSetInRange(chart::ChartModel& chart, int set, int colour, std::span<const float> y,
                        std::span<const float> x, const GraphState& graph)
{
    startSet(chart, set, colour);
    const int n = std::min(sourcePoints(y, chart.pointCount()), sourcePoints(x, chart.pointCount()));
    int written = 0;
    for (int i = 1; i <= n; ++i) {
        const float xi = x[static_cast<std::size_t>(i)];
        if (IsInXRange(xi, graph) == 1)
            putPoint(chart, ++written, y[static_cast<std::size_t>(i)], xi);
    }
    return written;
}

int FillGraphTableSetsInRange(chart::ChartModel& chart, int firstSet, int lastSet, int colour,
                              const Array2D<float>& table, const GraphState& graph)
{
    // The sets share the x values of row 0, so those whose rows cover the same points get the same
    // count and the last can stand for them. An empty range of sets returns 0.
    int written = 0;
    for (int j = firstSet; j <= lastSet; ++j)
        written = fillTableSetInRange(chart, j, j, colour, table, graph);
    return written;
}

void FillGraphSetInRangePadded(chart::ChartModel& chart, int set, int colour,
                               std::span<const float> y, std::span<const float> x, int total,
                               const GraphState& graph)
{
    const int written = FillGraphSetInRange(chart, set, colour, y, x, graph);
    pad(chart, written, total);
}

void FillGraphTableSetsInRangePadded(chart::ChartModel& chart, int firstSet, int lastSet,
                                     int colour, const Array2D<float>& table, int total,
                                     int centCount, const GraphState& graph)
{
    for (int j = firstSet; j <= lastSet; ++j) {
        // Each set is padded before the next one starts, because pad reads back from the current
        // set.
        const int written =
            fillTableSetInRange(chart, j, tableRow(j, firstSet, centCount), colour, table, graph);
        pad(chart, written, total);
    }
}

void FillGraphCornersOnly(chart::ChartModel& chart, const GraphState& graph)
{
    chart.setSetCount(2);
    const int sets = chart.setCount();
    // The count is raised when too small but not lowered here; points after 2 are left unwritten.
    if (chart.pointCount() < 2)
        chart.setPointCount(2);  // room for the two points of each corner
    for (int s = 1; s <= sets; ++s) {
        startCornerSet(chart, s, chart::Black);
        for (int i = 1; i <= 2; ++i)
            putPoint(chart, i, graph.GraphAxisCorners[1][s], graph.GraphAxisCorners[0][s]);
    }
}

int CountPointsInXRange(std::span<const float> x, const GraphState& graph)
{
    // The limit is CurvePoints, not the chart's point count, so this can be called before the
    // chart is sized. The result equals what FillGraphSetInRange writes when y is as long as x and
    // the chart has room.
    const int n = sourcePoints(x, CurvePoints);
    int count = 0;
    for (int i = 1; i <= n; ++i)
        if (IsInXRange(x[static_cast<std::size_t>(i)], graph) == 1)
            ++count;
    return count;
}

int CountTablePointsInXRange(const Array2D<float>& table, const GraphState& graph)
{
    int count = 0;
    // Only row 0 is looked at, so the count holds for a curve whose row covers the same points.
    for (int i = 1; i <= CurvePoints; ++i)
        if (tableHas(table, 0, i) && IsInXRange(table(0, i), graph) == 1)
            ++count;
    return count;
}
