#pragma once
// The charts of the five curve windows (L, M, S, M velocity, M acceleration): one curve,
// the current and previous fits together, each optionally with the standard-error band,
// and the dispatchers that pick one from the window's overlay flag and the fit state.
// Called by the curve windows and the registry's refresh; they write the chart model and
// GraphAxisCorners. The caller loads the kind's axis and title settings first.

#include "data/curve_state.h"
#include "data/graph_state.h"
#include "data/shared_types.h"
#include "model/chart_fill.h"
#include "platform/chart_model.h"

#include <cstdint>
#include <span>

// The arrays a curve window draws, points 1..101: the current and previous curve with
// their age grids, and the current curve's standard errors (empty for the velocity and
// acceleration, which have no band).
struct CurveSeries {
    std::span<const float> current;
    std::span<const float> previous;
    std::span<const float> currentX;
    std::span<const float> previousX;
    std::span<const float> se;
};

// The arrays of curve kind 5, 6, 7, 9 or 10; all empty for any other kind.
CurveSeries CurveSeriesOf(GraphKind kind, const CurveState& curve);

// True when the window of this kind draws the band now: L, M and S while GraphSeBand is 1.
bool CurveUsesBand(GraphKind kind, const GraphState& graph);

// Every curve kind passes the working set's ranges (measurement for Y, age for X): they
// set the axis corners of an automatic axis.
// y, x, se: points 1..101. colour: a palette index (0 current fit, 1 previous fit).
void BuildCurveGraph(chart::ChartModel& chart, GraphState& graph, const ChartRange& range,
                     std::span<const float> y, std::span<const float> x, int colour);
void BuildCurveOverlayGraph(chart::ChartModel& chart, GraphState& graph, const ChartRange& range,
                            std::span<const float> currentY, std::span<const float> previousY,
                            std::span<const float> currentX, std::span<const float> previousX);
// Curve +- GraphSeFactor x s.e. as two grey sets on the curve's age grid.
void BuildCurveBandGraph(chart::ChartModel& chart, GraphState& graph, const ChartRange& range,
                         std::span<const float> se, std::span<const float> y,
                         std::span<const float> x, int colour);
void BuildCurveBandOverlayGraph(chart::ChartModel& chart, GraphState& graph,
                                const ChartRange& range, std::span<const float> se,
                                std::span<const float> currentY, std::span<const float> previousY,
                                std::span<const float> currentX, std::span<const float> previousX);

// On window load: the overlay when the flag is 1 and both fits are there, the current
// fit alone when it succeeded, the previous fit alone (blue, no band) after a failed fit,
// else nothing (the chart keeps what it had). The flag drops to 0 where the overlay
// cannot be shown but one fit can. `band` picks the band builders for the current fit.
void DrawCurveWindow(std::int16_t& flag, chart::ChartModel& chart, GraphState& graph,
                     const ChartRange& range, const CurveSeries& series, std::int16_t fitFailed,
                     std::int16_t curvePrevValid);
void DrawCurveBandWindow(std::int16_t& flag, chart::ChartModel& chart, GraphState& graph,
                         const ChartRange& range, const CurveSeries& series,
                         std::int16_t fitFailed, std::int16_t curvePrevValid);

// On the chart's Redraw: swaps between both fits (flag 1) and the current fit alone
// (flag 0) while a previous fit exists and the last fit succeeded.
void ToggleCurveOverlay(std::int16_t& flag, chart::ChartModel& chart, GraphState& graph,
                        const ChartRange& range, const CurveSeries& series,
                        std::int16_t fitFailed, std::int16_t curvePrevValid);
void ToggleCurveBandOverlay(std::int16_t& flag, chart::ChartModel& chart, GraphState& graph,
                            const ChartRange& range, const CurveSeries& series,
                            std::int16_t fitFailed, std::int16_t curvePrevValid);
