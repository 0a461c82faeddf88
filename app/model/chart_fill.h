#pragma once
// What every chart build shares: the frame that suspends and clears the chart, the axes
// from the working settings (ApplyAxisScale, which also stores the axis corners), the
// titles, and the fillers that load curves into sets with or without a user X range.
// Called by the chart builders; they write the chart model and GraphAxisCorners only.

#include "data/array2d.h"
#include "data/graph_state.h"
#include "data/work_state.h"
#include "platform/chart_model.h"

#include <span>

// The data range a builder hands to ApplyAxisScale; an automatic axis has its corners on
// it, so that the chart's own scaling still covers it.
struct ChartRange {
    double yMin = 0.0;
    double yMax = 0.0;
    double xMin = 0.0;
    double xMax = 0.0;
};

// The working set's measurement (Y) and age (X) ranges: what the curve, centile and data
// charts hand to ApplyAxisScale.
ChartRange WorkingSetRange(const WorkState& work);

// Suspends drawing and starts from an empty chart of the given counts, every point a gap,
// so that nothing of an earlier build can show through a point this build leaves unwritten.
void BeginChartBuild(chart::ChartModel& chart, int pointCount, int setCount);

// The fixed values every build puts (they do not change the picture).
void PutChartPresets(chart::ChartModel& chart);

// Left-title orientation from GraphCurYTitleStyle, then the graph, left and bottom titles.
void PutChartTitles(chart::ChartModel& chart, const GraphState& graph);

// Each axis automatic, or the working user range with its interval count, put as it
// is (no check of order or count). GraphAxisCorners gets corner 1 = (X min, Y min) and
// corner 2 = (X max, Y max): the user range of a user axis, else the range given,
// rounded to single precision.
void ApplyAxisScale(chart::ChartModel& chart, GraphState& graph, const ChartRange& range);

// The fillers. A 1-D source is a y array and an x array read at elements 1..n, n the
// chart's point count; a table source has the x values in row 0 and a curve per row
// (CurveCent). Sources are single precision and 1-based; points beyond a source stay gaps.

// Set `set`: colour, and every point i = (x(i), y(i)).
void FillGraphSet(chart::ChartModel& chart, int set, int colour, std::span<const float> y,
                  std::span<const float> x);

// Sets first..last from a table: set j reads row j while first <= centCount, else row
// j - centCount (the second group of an overlay of two tables).
void FillGraphTableSets(chart::ChartModel& chart, int firstSet, int lastSet, int colour,
                        const Array2D<float>& table, int centCount);

// Sets first..last wholly on corner j - setCount + 2: with the last two sets, the
// next-to-last lies on corner 1 and the last on corner 2.
void FillGraphCornerSets(chart::ChartModel& chart, int firstSet, int lastSet, int colour,
                         const GraphState& graph);

// Only the points whose x lies inside the user X range, packed from point 1 in source
// order; returns how many were written (of the last set for the table member, which
// always reads row j).
int FillGraphSetInRange(chart::ChartModel& chart, int set, int colour, std::span<const float> y,
                        std::span<const float> x, const GraphState& graph);
int FillGraphTableSetsInRange(chart::ChartModel& chart, int firstSet, int lastSet, int colour,
                              const Array2D<float>& table, const GraphState& graph);

// As the in-range members, then padded to `total` points with copies of the last point
// inside, so that an overlay's shorter curve stops there. A set with no point inside
// stays all gaps: padding never invents a point.
void FillGraphSetInRangePadded(chart::ChartModel& chart, int set, int colour,
                               std::span<const float> y, std::span<const float> x, int total,
                               const GraphState& graph);
void FillGraphTableSetsInRangePadded(chart::ChartModel& chart, int firstSet, int lastSet,
                                     int colour, const Array2D<float>& table, int total,
                                     int centCount, const GraphState& graph);

// Two sets of two points, set s on corner s, colour 0: the axes of a user X range that
// holds no point. The caller then puts the point count 2.
void FillGraphCornersOnly(chart::ChartModel& chart, const GraphState& graph);

// How many of x(1..101) (row 0 of the table) lie inside the user X range.
int CountPointsInXRange(std::span<const float> x, const GraphState& graph);
int CountTablePointsInXRange(const Array2D<float>& table, const GraphState& graph);
