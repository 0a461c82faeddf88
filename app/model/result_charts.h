#pragma once
// The chart of a result window built as the registry asks: the kind's titles and axis
// settings loaded, then the builder of the drawing. Called by the result windows for
// their first drawing, every refresh and every Redraw; no widget.

#include "data/app_state.h"
#include "model/result_registry.h"
#include "platform/chart_model.h"

// Keep builds nothing. CurveAtLoad and CurveToggle go through the curve charts' own
// dispatch, which may change the kind's overlay flag.
void BuildResultChart(AppState& app, GraphKind kind, ChartDrawing drawing, chart::ChartModel& chart);
