/*
 * Turns a drawing chosen by the registry into a call of the matching chart builder. It first loads
 * the kind's titles and axis settings into the shared GraphState, which the builders then read,
 * and collects the ranges and curve series they need. Most drawings map straight to one builder;
 * the two that leave the choice open, CurveAtLoad and CurveToggle, hand over the kind's overlay
 * flag as well.
 */
#include "model/result_charts.h"

#include "data/graph_settings.h"
#include "model/centile_charts.h"
#include "model/chart_fill.h"
#include "model/curve_charts.h"
#include "model/qtest_chart.h"
#include "model/zscore_charts.h"

#include <algorithm>

namespace {

// Centile rows a table holds: a previous table may have been made for another selection.
int centileRows(const Array2D<float>& table, int centCount)
{
    // With 7 centiles selected but a table made for 5, 5 rows are used, which keeps the builders
    // inside the table. The result is never negative.
    return std::max(0, std::min(centCount, table.last1()));
}

}  // namespace

void BuildResultChart(AppState& app, GraphKind kind, ChartDrawing drawing, chart::ChartModel& chart)
{
    // Returns before the loads, so that a drawing that changes nothing also leaves the working
    // titles and axis settings alone.
    if (drawing == ChartDrawing::Keep)
        return;
    GraphState& graph = app.Graph;
    // The working settings in GraphState are shared by the kinds, so they must be loaded before a
    // builder runs; otherwise the chart would take those of the kind loaded last.
    LoadTitles(kind, app.Data, graph);
    LoadAxis(kind, graph);
    const ChartRange working = WorkingSetRange(app.Work);
    const CurveState& curve = app.Curve;
    const int centCount = app.Cent.CentCount;
    const CurveSeries series = CurveSeriesOf(kind, curve);
    switch (drawing) {
    case ChartDrawing::Keep: break;
    case ChartDrawing::Axes:
        // The empty axes serve two kinds: the z-score plot spans the range of the fit, any other
        // kind that of the working set.
        BuildEmptyGraph(chart, graph, kind == KindZScores ? ZScoreRange(app.Fit) : working);
        break;
    case ChartDrawing::DataCentiles:
        BuildDataCentileGraph(chart, graph, working, curve.CurveCent, centileRows(curve.CurveCent, centCount));
        break;
    case ChartDrawing::ZScoreLines: {
        const ChartRange range = ZScoreRange(app.Fit);
        BuildZScoreGraph(chart, graph, app.Fit.FitZMin, app.Fit.FitZMax, range.xMin, range.xMax, app.Cent);
        break;
    }
    case ChartDrawing::QQBand:
        BuildQQGraph(chart, graph, curve.CurveQQHalfWidth, curve.CurveQQZ, app.Fit);
        break;
    case ChartDrawing::QTests: BuildQTestGraph(chart, graph, app.Fit); break;
    case ChartDrawing::CurveCurrent:
        BuildCurveGraph(chart, graph, working, series.current, series.currentX, chart::Black);
        break;
    case ChartDrawing::CurveCurrentBand:
        BuildCurveBandGraph(chart, graph, working, series.se, series.current, series.currentX, chart::Black);
        break;
    case ChartDrawing::CurveOverlay:
        BuildCurveOverlayGraph(chart, graph, working, series.current, series.previous, series.currentX,
                               series.previousX);
        break;
    case ChartDrawing::CurveBandOverlay:
        BuildCurveBandOverlayGraph(chart, graph, working, series.se, series.current, series.previous,
                                   series.currentX, series.previousX);
        break;
    case ChartDrawing::CurvePrevious:
        BuildCurveGraph(chart, graph, working, series.previous, series.previousX, chart::Blue);
        break;
    case ChartDrawing::CurveAtLoad:
    case ChartDrawing::CurveToggle: {
        // Taken by reference, so that the dispatch functions below can store the new overlay state
        // directly in WinState.
        std::int16_t& flag = ToggleFlag(app.Win, kind);
        const bool band = CurveUsesBand(kind, graph);
        const std::int16_t failed = app.Fit.FitFailed;
        const std::int16_t prevValid = curve.CurvePrevValid;
        if (drawing == ChartDrawing::CurveAtLoad) {
            if (band)
                DrawCurveBandWindow(flag, chart, graph, working, series, failed, prevValid);
            else
                DrawCurveWindow(flag, chart, graph, working, series, failed, prevValid);
        } else if (band) {
            ToggleCurveBandOverlay(flag, chart, graph, working, series, failed, prevValid);
        } else {
            ToggleCurveOverlay(flag, chart, graph, working, series, failed, prevValid);
        }
        break;
    }
    case ChartDrawing::CentCurrent:
        BuildCentileGraph(chart, graph, working, curve.CurveCent, centileRows(curve.CurveCent, centCount),
                          chart::Black);
        break;
    case ChartDrawing::CentOverlay:
        // An overlay needs each row in both tables, so the smaller count wins: 7 current and 5
        // previous rows draw 5.
        BuildCentileOverlayGraph(chart, graph, working, curve.CurveCent, curve.CurvePrevCent,
                                 std::min(centileRows(curve.CurveCent, centCount),
                                          centileRows(curve.CurvePrevCent, centCount)));
        break;
    case ChartDrawing::CentPrevious:
        BuildCentileGraph(chart, graph, working, curve.CurvePrevCent,
                          centileRows(curve.CurvePrevCent, centCount), chart::Blue);
        break;
    }
}
