#pragma once
// The charts under the z-score points: the Z Scores chart with a line at the z of every
// selected centile, and the detrended Q-Q chart with its 95% band. Both take their
// ranges from the fit's own results, never from a working set edited since the fit.
// Called by those windows and the registry's refresh; the caller loads the kind's
// settings first and draws the point overlay after.

#include "data/cent_state.h"
#include "data/fit_state.h"
#include "data/graph_state.h"
#include "model/chart_fill.h"
#include "platform/chart_model.h"

#include <span>

// The range of the Z Scores chart: the fit's z-scores (FitZMin, FitZMax) and the age
// range of the records that fit used.
ChartRange ZScoreRange(const FitState& fit);

// Lines at CentZ(j) from the X of corner 1 to the X of corner 2 for the centiles inside
// the Y range, then the two corner sets. An automatic Y range is first made symmetric
// about 0 in place (yMin, yMax are FitZMin, FitZMax: the widening lasts until the next
// fit, so the axes-only chart that follows shows the same range).
void BuildZScoreGraph(chart::ChartModel& chart, GraphState& graph, double& yMin, double& yMax,
                      double xMin, double xMax, const CentState& cent);

// Two grey lines at +- the half width over the z grid (points 1..61). Without a user X
// range the X axis runs from -3 to 3 in 3 intervals, or, when an expected quantile of the
// fit lies beyond, from -L to L with a tick at every whole number (L the next whole
// number beyond the farthest); with one, only the grid points inside it are kept. An automatic Y axis
// covers the band and every point the overlay draws (two sets that are not painted);
// its corners are -0.6 and 0.6. The X corners are the fit's z range.
void BuildQQGraph(chart::ChartModel& chart, GraphState& graph, std::span<const float> halfWidths,
                  std::span<const float> zGrid, const FitState& fit);
