#pragma once
// The point overlay: one symbol per observation drawn over a finished Data Plot, Z Scores
// or Detrended Q-Q chart as the chart's scatter, with the lookups from plot position to
// data-grid row and working record, and the place of the window's point label. Called by
// the three point windows after every build, resize and redraw; no widget.

#include "data/fit_state.h"
#include "data/graph_state.h"
#include "data/work_state.h"
#include "platform/chart_model.h"

#include <QPoint>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The symbol size every overlay hands to the chart.
inline constexpr double OverlaySymbolSize = 14.0;
// The label sits this far right of and below its symbol, in window units (pixels).
inline constexpr int OverlayLabelRight = 18;
inline constexpr int OverlayLabelDown = 15;

// Draws observations 1..n (y(i), x(i), data-grid row rowNo(i); every span indexed from 1,
// element 0 unused) over the chart: filters them by the working user ranges of
// `graph` (a value rounded to Single, both ends included), fills rowLookup and
// indexLookup (0..count) and GraphPointSymbol (2 the record GraphSelRecord, 3 the
// others), sets GraphSelPoint, and puts the scatter on the chart.
// Returns where the window moves its point label (window pixels, top-left corner): only
// when the selected record is drawn, the label is visible and a record is selected.
std::optional<QPoint> DrawPointOverlay(bool labelVisible, chart::ChartModel& chart,
                                       std::span<const double> y, std::span<const double> x,
                                       std::span<const std::int32_t> rowNo,
                                       std::vector<std::int32_t>& rowLookup,
                                       std::vector<std::int32_t>& indexLookup, std::int32_t n,
                                       GraphState& graph);

// The same for the Detrended Q-Q Plot: observation i is drawn at x = quantile(i),
// y = z(i) - quantile(i) (in Double). The chart's automatic axes cover every point that
// passes the user ranges (DetrendedQQPointRange).
std::optional<QPoint> DrawQQPointOverlay(bool labelVisible, chart::ChartModel& chart,
                                         std::span<const double> z, std::span<const double> quantile,
                                         std::span<const std::int32_t> rowNo,
                                         std::vector<std::int32_t>& rowLookup,
                                         std::vector<std::int32_t>& indexLookup, std::int32_t n,
                                         GraphState& graph);

// The extent of the detrended Q-Q points of the fit that the overlay draws under the
// working user ranges of `graph`: what the chart's automatic axes must cover. `any` is
// false when no point passes.
struct OverlayExtent {
    bool any = false;
    double xMin = 0.0;
    double xMax = 0.0;
    double yMin = 0.0;
    double yMax = 0.0;
};
OverlayExtent DetrendedQQPointRange(const FitState& fit, const GraphState& graph);

// The label place for the symbol at plot position `selPoint` of the chart's last scatter:
// 18 right of and 15 below the symbol, in the chart control's pixels. Nothing when the
// label is hidden or the position is not in the scatter.
std::optional<QPoint> CalcOverlayScale(bool labelVisible, const chart::ChartModel& chart,
                                       std::int32_t selPoint);

// The three windows' calls. The Data Plot draws the working set (WorkMeasure against
// WorkAge); Z Scores and the Detrended Q-Q Plot draw the fit's own records (FitZ against
// FitPointAge, FitZ - FitZQuantile against FitZQuantile, rows FitPointRowNo, N the fit's
// WorkCount), so that a working set edited since the fit changes neither. Without fit
// results they draw no symbol.
std::optional<QPoint> DrawDataPlotOverlay(bool labelVisible, chart::ChartModel& chart,
                                          const WorkState& work, GraphState& graph);
std::optional<QPoint> DrawZScoreOverlay(bool labelVisible, chart::ChartModel& chart,
                                        const FitState& fit, GraphState& graph);
std::optional<QPoint> DrawDetrendedQQOverlay(bool labelVisible, chart::ChartModel& chart,
                                             const FitState& fit, GraphState& graph);
