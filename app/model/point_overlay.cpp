/*
 * Turns observations into the scatter drawn over a finished chart and works out where the label of
 * the selected point goes. The three window calls pick the arrays, DrawPointOverlay and
 * DrawQQPointOverlay wrap them as accessors, and drawOverlay filters, fills the lookups and hands
 * the scatter to the chart. CalcOverlayScale then reads that scatter back from the chart, so
 * setScatter must have run first. Observations count from 1, plot positions from 0. GraphSelPoint
 * and GraphPointSymbol are shared by the plots and describe the one drawn last.
 */
#include "model/point_overlay.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::int32_t SymbolSelected = 2;
constexpr std::int32_t SymbolOther = 3;

// Inside a user range when the value, rounded to Single as the limits are, lies between
// them, both ends included. Not a number is inside no range.
bool inside(double value, float min, float max)
{
    // Without the rounding a value equal to a typed limit could miss it: 0.1 as a double is
    // slightly below 0.1f, so an observation of 0.1 would fall outside a range starting at 0.1.
    const float v = static_cast<float>(value);
    return v >= min && v <= max;
}

// View units per data unit of one axis; a span that is zero in Single precision (which
// the chart does not report, but a value read as Single may round to) gives 0 instead of
// a division by zero.
double viewScale(float extent, float axisMax, float axisMin)
{
    const double span = static_cast<double>(axisMax) - static_cast<double>(axisMin);
    // The negated test also catches a reversed axis and a not-a-number, and isfinite an infinite
    // limit. With a scale of 0 CalcOverlayScale puts a finite point on the origin of that axis.
    if (!(span > 0.0) || !std::isfinite(span))
        return 0.0;
    return static_cast<double>(extent) / span;
}

// Whether observation i passes the working user ranges (an automatic axis filters nothing).
template <typename Y, typename X>
bool passesUserRanges(const GraphState& graph, Y yOf, X xOf, std::int32_t i)
{
    // Only the flag value 1 makes an axis filter, and both axes must accept the observation. A
    // not-a-number passes on an automatic axis and fails on a manual one.
    return (graph.GraphCurXManual != 1 || inside(xOf(i), graph.GraphCurXMin, graph.GraphCurXMax))
        && (graph.GraphCurYManual != 1 || inside(yOf(i), graph.GraphCurYMin, graph.GraphCurYMax));
}

// The common procedure: yOf(i) and xOf(i) give the y and x of observation i.
template <typename Y, typename X>
std::optional<QPoint> drawOverlay(bool labelVisible, chart::ChartModel& chart, Y yOf, X xOf,
                                  std::span<const std::int32_t> rowNo,
                                  std::vector<std::int32_t>& rowLookup,
                                  std::vector<std::int32_t>& indexLookup, std::int32_t n,
                                  GraphState& graph)
{
    // Cleared first, so that a selected record which the ranges filter out leaves no position from
    // an earlier draw.
    graph.GraphSelPoint = -1;
    const bool xManual = graph.GraphCurXManual == 1;
    const bool yManual = graph.GraphCurYManual == 1;
    // Never read past what the caller holds.
    n = std::max<std::int32_t>(0, std::min<std::int32_t>(n, static_cast<std::int32_t>(rowNo.size()) - 1));
    // Counting and filling share this one predicate. If they could disagree, p would run past
    // arrays sized by count.
    const auto passes = [&](std::int32_t i) { return passesUserRanges(graph, yOf, xOf, i); };
    std::int32_t count = n;
    if (xManual || yManual) {
        count = 0;
        for (std::int32_t i = 1; i <= n; ++i)
            count += passes(i) ? 1 : 0;
    }

    // One element more than there are points, so the arrays are never empty and the last element
    // stays 0. With observations 2 and 5 passing, indexLookup becomes {2, 5, 0}.
    const auto size = static_cast<std::size_t>(count) + 1;
    rowLookup.assign(size, 0);
    indexLookup.assign(size, 0);
    graph.GraphPointSymbol.assign(size, 0);
    chart::ChartScatter scatter;
    scatter.x.resize(static_cast<std::size_t>(count));
    scatter.y.resize(static_cast<std::size_t>(count));
    std::size_t p = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
        if ((xManual || yManual) && !passes(i))
            continue;
        scatter.y[p] = yOf(i);
        scatter.x[p] = xOf(i);
        const std::int32_t row = rowNo[static_cast<std::size_t>(i)];
        rowLookup[p] = row;
        indexLookup[p] = i;
        graph.GraphPointSymbol[p] = SymbolOther;
        // Record 0 stands for no selection. Should several observations carry the selected row,
        // each gets the selected symbol and GraphSelPoint keeps the last of them.
        if (graph.GraphSelRecord != 0 && row == graph.GraphSelRecord) {
            graph.GraphPointSymbol[p] = SymbolSelected;
            graph.GraphSelPoint = static_cast<std::int32_t>(p);
        }
        ++p;
    }

    using chart::ChartModel;
    const float e1 = chart.plotExtent(chart::ExtentXMax);
    const float e2 = chart.plotExtent(chart::ExtentXMin);
    const float e3 = chart.plotExtent(chart::ExtentYMax);
    const float e4 = chart.plotExtent(chart::ExtentYMin);
    // The offset is the axis minimum only where that is positive, else 0. On an axis from 5 to 20
    // an x of 8 is stored as 3; on one from -2 to 20 it stays 8. CalcOverlayScale treats the same
    // offset as the value lying at the origin, so both places must follow one rule.
    const double xOffset = e2 > 0.0f ? e2 : 0.0;
    const double yOffset = e4 > 0.0f ? e4 : 0.0;
    for (std::size_t k = 0; k < scatter.x.size(); ++k) {
        scatter.x[k] -= xOffset;
        scatter.y[k] -= yOffset;
    }
    scatter.xScale = viewScale(chart.plotExtent(chart::ExtentPlotWidth), e1, e2);
    scatter.yScale = viewScale(chart.plotExtent(chart::ExtentPlotHeight), e3, e4);
    scatter.x0 = chart.plotExtent(chart::ExtentOriginX);
    scatter.y0 = chart.plotExtent(chart::ExtentOriginY);
    scatter.xOffset = xOffset;
    scatter.yOffset = yOffset;
    // GraphPointSymbol carries the spare last element, so only its first count entries go to the
    // chart, one per point.
    scatter.symbols.assign(graph.GraphPointSymbol.begin(), graph.GraphPointSymbol.begin() + count);
    scatter.symbolSize = OverlaySymbolSize;
    chart.setScatter(std::move(scatter));

    // The scatter must already be on the chart here, because CalcOverlayScale takes the point's
    // coordinates from there.
    if (graph.GraphSelPoint >= 0 && labelVisible && graph.GraphSelRecord > 0)
        return CalcOverlayScale(labelVisible, chart, graph.GraphSelPoint);
    return std::nullopt;
}

}  // namespace

std::optional<QPoint> DrawPointOverlay(bool labelVisible, chart::ChartModel& chart,
                                       std::span<const double> y, std::span<const double> x,
                                       std::span<const std::int32_t> rowNo,
                                       std::vector<std::int32_t>& rowLookup,
                                       std::vector<std::int32_t>& indexLookup, std::int32_t n,
                                       GraphState& graph)
{
    // Element 0 is unused, so the shorter span holds one observation fewer than its size. The cast
    // comes before the subtraction, so an empty span gives -1 instead of wrapping, and drawOverlay
    // raises that to 0.
    n = std::min<std::int32_t>(n, static_cast<std::int32_t>(std::min(y.size(), x.size())) - 1);
    return drawOverlay(
        labelVisible, chart, [&](std::int32_t i) { return y[static_cast<std::size_t>(i)]; },
        [&](std::int32_t i) { return x[static_cast<std::size_t>(i)]; }, rowNo, rowLookup, indexLookup, n, graph);
}

std::optional<QPoint> DrawQQPointOverlay(bool labelVisible, chart::ChartModel& chart,
                                         std::span<const double> z, std::span<const double> quantile,
                                         std::span<const std::int32_t> rowNo,
                                         std::vector<std::int32_t>& rowLookup,
                                         std::vector<std::int32_t>& indexLookup, std::int32_t n,
                                         GraphState& graph)
{
    n = std::min<std::int32_t>(n, static_cast<std::int32_t>(std::min(z.size(), quantile.size())) - 1);
    // The y given here is already the difference, so a manual y range filters on it: a z of 1.5 at
    // quantile 1.2 is tested and drawn as 0.3.
    return drawOverlay(
        labelVisible, chart,
        [&](std::int32_t i) { return z[static_cast<std::size_t>(i)] - quantile[static_cast<std::size_t>(i)]; },
        [&](std::int32_t i) { return quantile[static_cast<std::size_t>(i)]; }, rowNo, rowLookup, indexLookup, n, graph);
}

std::optional<QPoint> CalcOverlayScale(bool labelVisible, const chart::ChartModel& chart, std::int32_t selPoint)
{
    const chart::ChartScatter& scatter = chart.scatter();
    // selPoint is a plot position counted from 0, as in GraphSelPoint, not an observation number.
    if (!labelVisible || selPoint < 0 || static_cast<std::size_t>(selPoint) >= scatter.x.size())
        return std::nullopt;
    const float e1 = chart.plotExtent(chart::ExtentXMax);
    const float e2 = chart.plotExtent(chart::ExtentXMin);
    const float e3 = chart.plotExtent(chart::ExtentYMax);
    const float e4 = chart.plotExtent(chart::ExtentYMin);
    const double a = e2 > 0.0f ? e2 : 0.0;
    const double b = e4 > 0.0f ? e4 : 0.0;
    const auto p = static_cast<std::size_t>(selPoint);
    // Adding the stored offset gives back the data value, which is then placed by the axes the
    // chart reports now, not by those in force when the scatter was made.
    const double x = scatter.x[p] + scatter.xOffset;
    const double y = scatter.y[p] + scatter.yOffset;
    // With an axis from 5 to 20, a plot width of 3000 and an origin of 400, the scale is 200 per
    // unit and an x of 8 lies at 3 * 200 + 400 = 1000.
    const double vx = (x - a) * viewScale(chart.plotExtent(chart::ExtentPlotWidth), e1, e2)
        + chart.plotExtent(chart::ExtentOriginX);
    const double vy = (y - b) * viewScale(chart.plotExtent(chart::ExtentPlotHeight), e3, e4)
        + chart.plotExtent(chart::ExtentOriginY);
    const double w = chart.controlWidth();
    const double h = chart.controlHeight();
    const double vxExtent = chart.viewXExtent();
    const double vyExtent = chart.viewYExtent();
    // The extents are divisors below, and lround has no defined result for a value that is not
    // finite.
    if (!(vxExtent > 0.0) || !(vyExtent > 0.0) || !std::isfinite(vx) || !std::isfinite(vy))
        return std::nullopt;  // a control of no size has nowhere to put the label
    // The y is turned over because it grows upwards in the view and downwards in the window. In a
    // control of 800 by 600 with view extents of 4000 by 3000, the point (1000, 1000) is at pixel
    // (200, 400) and its label at (218, 415).
    const double left = w * vx / vxExtent + OverlayLabelRight;
    const double top = h - h * vy / vyExtent + OverlayLabelDown;
    return QPoint(static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)));
}

std::optional<QPoint> DrawDataPlotOverlay(bool labelVisible, chart::ChartModel& chart,
                                          const WorkState& work, GraphState& graph)
{
    // The two lookups belong to this plot alone, so drawing another plot does not overwrite them.
    return DrawPointOverlay(labelVisible, chart, work.WorkMeasure, work.WorkAge, work.WorkRowNo,
                            graph.GraphDataPointRow, graph.GraphDataPointIndex, work.WorkCount, graph);
}


namespace {

// The fit's own records, or none when its arrays do not hold the N it was made with.
std::int32_t fitRecords(const FitState& fit)
{
    const std::int32_t n = fit.FitUsed.WorkCount;
    // The arrays count from 1, so a fit of 100 records needs 101 elements. One array that is too
    // short gives 0 records, not a partial plot. The sign is tested before the cast, which would
    // turn a negative count into a huge size.
    const auto holds = [n](std::size_t size) { return n >= 0 && size >= static_cast<std::size_t>(n) + 1; };
    return holds(fit.FitZ.size()) && holds(fit.FitZQuantile.size()) && holds(fit.FitPointAge.size())
            && holds(fit.FitPointRowNo.size())
        ? n
        : 0;
}

}  // namespace

OverlayExtent DetrendedQQPointRange(const FitState& fit, const GraphState& graph)
{
    OverlayExtent extent;
    const std::int32_t n = fitRecords(fit);
    const auto yOf = [&fit](std::int32_t i) {
        return fit.FitZ[static_cast<std::size_t>(i)] - fit.FitZQuantile[static_cast<std::size_t>(i)];
    };
    const auto xOf = [&fit](std::int32_t i) { return fit.FitZQuantile[static_cast<std::size_t>(i)]; };
    for (std::int32_t i = 1; i <= n; ++i) {
        const double x = xOf(i);
        const double y = yOf(i);
        // A point dropped for one coordinate counts for neither, so a manual y range can also
        // narrow the x extent.
        if (!std::isfinite(x) || !std::isfinite(y) || !passesUserRanges(graph, yOf, xOf, i))
            continue;  // not drawn
        // The first point sets all four limits. Starting from the 0.0 defaults would pull 0 into
        // the extent: x values of 2 and 3 must give 2 to 3, not 0 to 3.
        extent.xMin = extent.any ? std::min(extent.xMin, x) : x;
        extent.xMax = extent.any ? std::max(extent.xMax, x) : x;
        extent.yMin = extent.any ? std::min(extent.yMin, y) : y;
        extent.yMax = extent.any ? std::max(extent.yMax, y) : y;
        extent.any = true;
    }
    return extent;
}

std::optional<QPoint> DrawZScoreOverlay(bool labelVisible, chart::ChartModel& chart,
                                        const FitState& fit, GraphState& graph)
{
    return DrawPointOverlay(labelVisible, chart, fit.FitZ, fit.FitPointAge, fit.FitPointRowNo,
                            graph.GraphZPointRow, graph.GraphZPointIndex, fitRecords(fit), graph);
}

std::optional<QPoint> DrawDetrendedQQOverlay(bool labelVisible, chart::ChartModel& chart,
                                             const FitState& fit, GraphState& graph)
{
    // DetrendedQQPointRange uses the same record count and range test, so the user ranges must not
    // change between that call and this one, or the axes are fitted to other points than those
    // drawn.
    return DrawQQPointOverlay(labelVisible, chart, fit.FitZ, fit.FitZQuantile, fit.FitPointRowNo,
                              graph.GraphQQPointRow, graph.GraphQQPointIndex, fitRecords(fit), graph);
}
