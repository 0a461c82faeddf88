#pragma once
// The chart of the Q tests for fit: each of the four Q statistics of the last fit,
// turned into an approximate standard normal deviate, against its degrees of freedom
// over a range of age-group counts, lined up so that the tests share about the same
// degrees of freedom. Called by the Q-test window and the registry's refresh, after
// the kind's settings are loaded.

#include "data/fit_state.h"
#include "data/graph_state.h"
#include "platform/chart_model.h"

#include <array>
#include <cstdint>

// The tests in set order and FitQTable row order.
enum QTestRow : int { QTestMean = 1, QTestVariance = 2, QTestSkewness = 3, QTestKurtosis = 4 };

// The bottom-title legend, the same with or without the kurtosis line.
inline constexpr char QTestLegend[] = "Blue-M, Green-S, Cyan-L, Red-K";

// Degrees of freedom of test 1..4 for `groups` age groups and the achieved edfs
// (edf[L], edf[M], edf[S]): G - edf(M), G - (0.5 edf(S) + 0.5), G - edf(L), G. Any
// other test leaves result as it is.
void CalcQTestDf(const std::array<double, 4>& edf, int test, int groups, double& result);

// Puts the working axis settings on the chart; a user maximum below its minimum is
// raised to minimum + 1 in the working settings first. Stores no corners.
void ApplyQTestAxisScale(chart::ChartModel& chart, GraphState& graph);

// The smallest group count the chart starts from, Int(N^0.25) but at least R(max edf)
// + 3, for the fit's N and achieved edfs.
std::int32_t QTestMinGroups(const FitSnapshot& used);

// Writes FitQMinGroups and the chart: sets M blue, S green, L cyan and (unless
// GraphQKurtosisOff is 1) K red, labelled at the next-to-last point. Reads the fit's own
// N and edfs (FitUsed), FitQGroups and FitQTable. Too few groups, or a user X range with
// no point, give the empty chart on X 3..20, Y -2..2. A statistic that gives no finite
// deviate is a gap, never a point at (0, 0).
void BuildQTestGraph(chart::ChartModel& chart, GraphState& graph, FitState& fit);
