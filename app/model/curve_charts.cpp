/*
 * Turns one fitted curve, or the current and previous fits together, into chart sets, with an
 * optional standard-error band. The window and toggle functions choose a picture from the overlay
 * flag, the fit result and the validity of the previous fit, and then call a builder. The builder
 * lists its lines as CurveSet entries and hands them to buildCurveChart, which scales, fills and
 * titles the chart in one place. The overlay flag belongs to the caller and is written back here,
 * so the next call starts from the picture last chosen.
 */
#include "model/curve_charts.h"

#include "data/graph_settings.h"

#include <algorithm>
#include <vector>

namespace {

// Curve +- factor x s.e., single precision as the curves are; a point the band arrays
// cannot reach stays 0 like an unfilled grid point.
struct Band {
    // Element 0 is unused, as in the 1-based curve arrays, hence the extra element.
    std::vector<float> upper = std::vector<float>(CurvePoints + 1);
    std::vector<float> lower = std::vector<float>(CurvePoints + 1);
};

// Works over the shortest of the three arrays, so a short or empty se is not read past its end.
// With y = 10, se = 0.5 and factor 2 a point gets upper 11 and lower 9. A NaN standard error makes
// both band points NaN and leaves the curve itself alone.
Band makeBand(std::span<const float> se, std::span<const float> y, float factor)
{
    Band band;
    const auto n = std::min({se.size(), y.size(), band.upper.size()});
    for (std::size_t i = 1; i < n; ++i) {
        band.upper[i] = y[i] + factor * se[i];
        band.lower[i] = y[i] - factor * se[i];
    }
    return band;
}

// One entry of a curve chart: what fills the set and with which age grid.
struct CurveSet {
    // The spans own nothing: the curve arrays, and the Band behind a band line, must outlive the
    // buildCurveChart call.
    std::span<const float> y;
    std::span<const float> x;
    int colour;
    bool band = false;  // a line of the s.e. band: painted beneath the curves
};

// The frame shared by the four builders. `overlay` says whether the sets stand on two
// age grids, which a user X range may cut to different counts.
void buildCurveChart(chart::ChartModel& chart, GraphState& graph, const ChartRange& range,
                     std::span<const CurveSet> sets, bool overlay,
                     std::span<const float> currentX, std::span<const float> previousX)
{
    BeginChartBuild(chart, CurvePoints, static_cast<int>(sets.size()));
    PutChartPresets(chart);
    ApplyAxisScale(chart, graph, range);
    // Without a user X range the sets are passed whole and the point count stays as the chart was
    // begun.
    if (!HasUserXRange(graph)) {
        for (std::size_t s = 0; s < sets.size(); ++s)
            FillGraphSet(chart, static_cast<int>(s) + 1, sets[s].colour, sets[s].y, sets[s].x);
    } else {
        int n = 0;
        if (overlay) {
            // The sets of one chart share a point count, so the larger of the two grids decides:
            // with 40 current and 55 previous points in range, n is 55 for both. Two counts are
            // enough even with a band, because the band lines lie on the current age grid.
            n = std::max(CountPointsInXRange(currentX, graph), CountPointsInXRange(previousX, graph));
            if (n > 0)
                for (std::size_t s = 0; s < sets.size(); ++s)
                    FillGraphSetInRangePadded(chart, static_cast<int>(s) + 1, sets[s].colour,
                                              sets[s].y, sets[s].x, n, graph);
        } else {
            // Here the sets share one age grid, so each pass gives the same n and keeping the last
            // one is enough.
            for (std::size_t s = 0; s < sets.size(); ++s)
                n = FillGraphSetInRange(chart, static_cast<int>(s) + 1, sets[s].colour, sets[s].y,
                                        sets[s].x, graph);
        }
        // No grid point lies in the user's range. The chart then gets corner points in place of
        // curves, and n becomes 2 to match them.
        if (n == 0) {
            FillGraphCornersOnly(chart, graph);
            n = 2;
        }
        // The chart was begun with CurvePoints points, so the count has to be cut to what was
        // really filled.
        chart.setPointCount(n);
    }
    // The band's lines go beneath the curves, unless the corner sets of an empty range
    // took the places of all sets.
    if (chart.setCount() == static_cast<int>(sets.size()))
        for (std::size_t s = 0; s < sets.size(); ++s)
            chart.setSetBand(static_cast<int>(s) + 1, sets[s].band);
    PutChartTitles(chart, graph);
    chart.setRenderAction(chart::RenderAction::Draw);
}

// The current fit alone, with or without its band.
void drawCurrent(bool band, chart::ChartModel& chart, GraphState& graph, const ChartRange& range,
                 const CurveSeries& s)
{
    // The choice rests on the caller's bool alone; GraphSeBand is not looked at again here.
    if (band)
        BuildCurveBandGraph(chart, graph, range, s.se, s.current, s.currentX, chart::Black);
    else
        BuildCurveGraph(chart, graph, range, s.current, s.currentX, chart::Black);
}

void drawBoth(bool band, chart::ChartModel& chart, GraphState& graph, const ChartRange& range,
              const CurveSeries& s)
{
    // The band belongs to the current fit in the overlay too, which is why s.se is the one error
    // array passed.
    if (band)
        BuildCurveBandOverlayGraph(chart, graph, range, s.se, s.current, s.previous, s.currentX,
                                   s.previousX);
    else
        BuildCurveOverlayGraph(chart, graph, range, s.current, s.previous, s.currentX, s.previousX);
}

// The previous fit is drawn without a band even in the band variant: its standard errors
// are not kept.
void drawPrevious(chart::ChartModel& chart, GraphState& graph, const ChartRange& range,
                  const CurveSeries& s)
{
    BuildCurveGraph(chart, graph, range, s.previous, s.previousX, chart::Blue);
}

// Decides the picture when a window loads. The flag is a wish for the overlay, and it is corrected
// when that wish cannot be met but a single curve can be drawn.
void drawWindow(bool band, std::int16_t& flag, chart::ChartModel& chart, GraphState& graph,
                const ChartRange& range, const CurveSeries& s, std::int16_t fitFailed,
                std::int16_t curvePrevValid)
{
    const bool failed = fitFailed != 0;
    const bool previous = curvePrevValid == 1;
    // Without the overlay wish the current fit comes first and the previous one stands in after a
    // failed fit. The flag is left as it is.
    if (flag != 1) {
        if (!failed)
            drawCurrent(band, chart, graph, range, s);
        else if (previous)
            drawPrevious(chart, graph, range, s);
        return;
    }
    // If the fit failed and there is no previous one, none of these branches applies: the chart
    // and the flag both stay unchanged, so the wish survives until a later load.
    if (!failed && previous) {
        drawBoth(band, chart, graph, range, s);
    } else if (!failed) {
        drawCurrent(band, chart, graph, range, s);
        flag = 0;
    } else if (previous) {
        drawPrevious(chart, graph, range, s);
        flag = 0;
    }
}

// Unlike drawWindow, this changes the flag on each call. Starting at 0 with both fits present,
// successive calls give overlay (1), current alone (0), overlay (1).
void toggle(bool band, std::int16_t& flag, chart::ChartModel& chart, GraphState& graph,
            const ChartRange& range, const CurveSeries& s, std::int16_t fitFailed,
            std::int16_t curvePrevValid)
{
    if (flag == 0 && curvePrevValid == 1 && fitFailed == 0) {
        flag = 1;
        drawBoth(band, chart, graph, range, s);
        return;
    }
    // Reached when the overlay was showing or cannot be shown. The flag goes to 0 even if neither
    // fit can be drawn below.
    flag = 0;
    if (fitFailed == 0)
        drawCurrent(band, chart, graph, range, s);
    else if (curvePrevValid == 1)
        drawPrevious(chart, graph, range, s);
}

}  // namespace

// The result holds views into c, not copies. It must not be used after c is gone or after its
// arrays have been reassigned, as a new fit does.
CurveSeries CurveSeriesOf(GraphKind kind, const CurveState& c)
{
    switch (kind) {
    case KindLCurve: return {c.CurveL, c.CurvePrevL, c.CurveAge, c.CurvePrevAge, c.CurveSeL};
    case KindMCurve: return {c.CurveM, c.CurvePrevM, c.CurveAge, c.CurvePrevAge, c.CurveSeM};
    case KindSCurve: return {c.CurveS, c.CurvePrevS, c.CurveAge, c.CurvePrevAge, c.CurveSeS};
    case KindMVelocity:
        // The velocity and acceleration lie on their own age grid, CurveVelAge, so they must not
        // be paired with CurveAge.
        return {c.CurveMVelocity, c.CurvePrevMVelocity, c.CurveVelAge, c.CurvePrevVelAge, {}};
    case KindMAcceleration:
        return {c.CurveMAccel, c.CurvePrevMAccel, c.CurveVelAge, c.CurvePrevVelAge, {}};
    default: return {};
    }
}

// Velocity and acceleration give false whatever GraphSeBand holds, because their series carries no
// standard errors to build a band from.
bool CurveUsesBand(GraphKind kind, const GraphState& graph)
{
    const bool bandKind = kind == KindLCurve || kind == KindMCurve || kind == KindSCurve;
    return bandKind && graph.GraphSeBand == 1;
}

// A single set needs no padding, so overlay is false and the same grid serves as current and
// previous.
void BuildCurveGraph(chart::ChartModel& chart, GraphState& graph, const ChartRange& range,
                     std::span<const float> y, std::span<const float> x, int colour)
{
    const CurveSet sets[] = {{y, x, colour}};
    buildCurveChart(chart, graph, range, sets, false, x, x);
}

void BuildCurveOverlayGraph(chart::ChartModel& chart, GraphState& graph, const ChartRange& range,
                            std::span<const float> currentY, std::span<const float> previousY,
                            std::span<const float> currentX, std::span<const float> previousX)
{
    // The order fixes the set numbers: current is set 1 and previous is set 2.
    const CurveSet sets[] = {{currentY, currentX, chart::Black}, {previousY, previousX, chart::Blue}};
    buildCurveChart(chart, graph, range, sets, true, currentX, previousX);
}

void BuildCurveBandGraph(chart::ChartModel& chart, GraphState& graph, const ChartRange& range,
                         std::span<const float> se, std::span<const float> y,
                         std::span<const float> x, int colour)
{
    // The band must stay a named local: the sets below hold views of its vectors until
    // buildCurveChart returns.
    const Band band = makeBand(se, y, graph.GraphSeFactor);
    const CurveSet sets[] = {{y, x, colour}, {band.upper, x, chart::Grey, true}, {band.lower, x, chart::Grey, true}};
    buildCurveChart(chart, graph, range, sets, false, x, x);
}

void BuildCurveBandOverlayGraph(chart::ChartModel& chart, GraphState& graph,
                                const ChartRange& range, std::span<const float> se,
                                std::span<const float> currentY, std::span<const float> previousY,
                                std::span<const float> currentX, std::span<const float> previousX)
{
    // Built from the current curve, so its lines must be paired with currentX and not previousX.
    const Band band = makeBand(se, currentY, graph.GraphSeFactor);
    const CurveSet sets[] = {{currentY, currentX, chart::Black},
                             {previousY, previousX, chart::Blue},
                             {band.upper, currentX, chart::Grey, true},
                             {band.lower, currentX, chart::Grey, true}};
    buildCurveChart(chart, graph, range, sets, true, currentX, previousX);
}

void DrawCurveWindow(std::int16_t& flag, chart::ChartModel& chart, GraphState& graph,
                     const ChartRange& range, const CurveSeries& series, std::int16_t fitFailed,
                     std::int16_t curvePrevValid)
{
    // The two window functions differ in this bool alone, so a change to the flag rules belongs in
    // drawWindow.
    drawWindow(false, flag, chart, graph, range, series, fitFailed, curvePrevValid);
}

void DrawCurveBandWindow(std::int16_t& flag, chart::ChartModel& chart, GraphState& graph,
                         const ChartRange& range, const CurveSeries& series,
                         std::int16_t fitFailed, std::int16_t curvePrevValid)
{
    drawWindow(true, flag, chart, graph, range, series, fitFailed, curvePrevValid);
}

void ToggleCurveOverlay(std::int16_t& flag, chart::ChartModel& chart, GraphState& graph,
                        const ChartRange& range, const CurveSeries& series,
                        std::int16_t fitFailed, std::int16_t curvePrevValid)
{
    // As with the window functions, the toggling rules live in the shared helper, and the bool
    // selects the builders.
    toggle(false, flag, chart, graph, range, series, fitFailed, curvePrevValid);
}

void ToggleCurveBandOverlay(std::int16_t& flag, chart::ChartModel& chart, GraphState& graph,
                            const ChartRange& range, const CurveSeries& series,
                            std::int16_t fitFailed, std::int16_t curvePrevValid)
{
    toggle(true, flag, chart, graph, range, series, fitFailed, curvePrevValid);
}
