#pragma once
// The charts of the Centiles window (one fit, or the current and previous fits), the
// chart under the Data Plot (the centile curves with two corner sets that keep the
// data's range in view) and the chart of axes alone (Data Plot and Z Scores without
// curves or lines). Called by those windows and the registry's refresh; they write the
// chart model and GraphAxisCorners. The caller loads the kind's settings first.

#include "data/array2d.h"
#include "data/graph_state.h"
#include "model/chart_fill.h"
#include "platform/chart_model.h"

// table: a centile table (CurveCent or CurvePrevCent), row 0 the grid ages, rows
// 1..centCount the centiles; one set per row, in the given colour (0 current, 1 previous).
// range: the working set's ranges.
void BuildCentileGraph(chart::ChartModel& chart, GraphState& graph, const ChartRange& range,
                       const Array2D<float>& table, int centCount, int colour);

// Sets 1..centCount the current table in black, centCount+1..2 centCount the previous
// one in blue.
void BuildCentileOverlayGraph(chart::ChartModel& chart, GraphState& graph, const ChartRange& range,
                              const Array2D<float>& current, const Array2D<float>& previous,
                              int centCount);

// The current centiles and, as the last two sets, the corners of `range` (the Data Plot
// passes the working set's measurement and age ranges), so that the chart's automatic
// scaling covers both the curves and every data point.
void BuildDataCentileGraph(chart::ChartModel& chart, GraphState& graph, const ChartRange& range,
                           const Array2D<float>& cent, int centCount);

// Two sets of two coincident points on the corners of `range`: axes only.
void BuildEmptyGraph(chart::ChartModel& chart, GraphState& graph, const ChartRange& range);
