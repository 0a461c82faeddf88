/*
 * Picks from the edf loop's run table the points of three series, one per curve, and lays them out
 * as a chart description. CollectCriterionPoints refreshes the criterion column if needed and
 * passes on to CollectDeviancePoints, which fills and sorts the series in MonState.
 * BuildDevianceGraph only reads those series and the titles in GraphState, so collecting and
 * SetDevianceTitles must come before it. The series vectors keep an unused element 0, and points
 * count from 1.
 */
#include "model/deviance_plot.h"

#include "model/model_inputs.h"
#include "platform/chart_geometry.h"

#include <algorithm>
#include <utility>

namespace {

// Palette indexes of the chart control.
constexpr std::int16_t PaletteBlue = 1;
// The chart's bottom title spells these colours out, so a changed colour needs its wording changed
// there too.
constexpr std::int16_t PaletteGreen = 2;
constexpr std::int16_t PaletteCyan = 3;

// The room kept above the largest and below the smallest criterion.
constexpr float DeviancePadding = 20.0f;

// Collects one series: the runs whose other two edfs equal the picked ones, in run
// order, with their edf of the varied curve.
void collect(const FitState& fit, int varied, int other1, std::int16_t fix1, int other2,
             std::int16_t fix2, std::vector<double>& crit, std::vector<std::int16_t>& edf,
             std::int16_t& notConverged)
{
    // Drops the points of an earlier call and leaves just the unused element 0, so a series
    // without matching runs has size 1.
    crit.assign(1, 0.0);
    edf.assign(1, 0);
    const std::int32_t runs = fit.FitLoopCrit.last1();
    for (std::int32_t r = 1; r <= runs; ++r) {
        // With M picked at 5 and S at 3, the L series takes runs 2/5/3 and 4/5/3 but not 4/6/3.
        if (fit.FitLoopEdf(r, other1) == fix1 && fit.FitLoopEdf(r, other2) == fix2) {
            crit.push_back(fit.FitLoopCrit(r, 1));
            edf.push_back(fit.FitLoopEdf(r, varied));
            // A run beyond the end of the flag list adds nothing. The total runs on over the three
            // calls, so the caller has to clear it first.
            if (static_cast<std::size_t>(r) < fit.FitLoopNotConv.size())
                notConverged = static_cast<std::int16_t>(notConverged + fit.FitLoopNotConv[r]);
        }
    }
}

}  // namespace

void CollectDeviancePoints(const FitState& fit, MonState& mon)
{
    mon.MonPlotNotConv = 0;
    // The run table must cover the same runs in both arrays.
    if (fit.FitLoopEdf.last1() < fit.FitLoopCrit.last1() || fit.FitLoopEdf.last2() < S
        || fit.FitLoopCrit.last2() < 1) {
        // A table that fails the check leaves three series without points, which
        // BuildDevianceGraph turns into its empty chart.
        for (auto* v : {&mon.MonPlotCritL, &mon.MonPlotCritM, &mon.MonPlotCritS})
            v->assign(1, 0.0);
        for (auto* v : {&mon.MonPlotEdfL, &mon.MonPlotEdfM, &mon.MonPlotEdfS})
            v->assign(1, 0);
        return;
    }
    // A run at all three picked edfs matches in each of these calls, so it gives a point to every
    // series and, if it did not converge, adds its flag three times.
    collect(fit, L, M, mon.MonPlotFixM, S, mon.MonPlotFixS, mon.MonPlotCritL, mon.MonPlotEdfL,
            mon.MonPlotNotConv);
    collect(fit, M, L, mon.MonPlotFixL, S, mon.MonPlotFixS, mon.MonPlotCritM, mon.MonPlotEdfM,
            mon.MonPlotNotConv);
    collect(fit, S, L, mon.MonPlotFixL, M, mon.MonPlotFixM, mon.MonPlotCritS, mon.MonPlotEdfS,
            mon.MonPlotNotConv);
    // Runs arrive in loop order; sorting puts the points in order of edf along the X axis and
    // makes the last one, which carries the label, the one with the largest edf.
    SortDeviancePoints(mon.MonPlotCritL, mon.MonPlotEdfL);
    SortDeviancePoints(mon.MonPlotCritM, mon.MonPlotEdfM);
    SortDeviancePoints(mon.MonPlotCritS, mon.MonPlotEdfS);
}

void CollectCriterionPoints(FitState& fit, MonState& mon)
{
    // MonPlotCriterion remembers which criterion the column holds, so a redraw with the same
    // choice skips the recomputation. It has to be updated together with the column, or later
    // calls would plot the wrong values.
    if (mon.MonPlotCriterion != mon.MonCriterion) {
        UpdateLoopDev(fit, mon.MonCriterion, mon.MonPlotCount);
        mon.MonPlotCriterion = mon.MonCriterion;
    }
    CollectDeviancePoints(fit, mon);
}

void SortDeviancePoints(std::vector<double>& crit, std::vector<std::int16_t>& edf)
{
    // The shorter vector sets the limit, less one for the unused element 0. The result is signed,
    // so two empty vectors give -1 and the loops do not run.
    const auto n = static_cast<std::int32_t>(std::min(crit.size(), edf.size())) - 1;
    // Exchange sort, with a number of comparisons that grows as the square of the points. Edfs 5,
    // 3, 4 become 3, 5, 4 in the first pass and 3, 4, 5 in the second.
    for (std::int32_t i = 1; i <= n - 1; ++i)
        for (std::int32_t j = i + 1; j <= n; ++j)
            if (edf[i] > edf[j]) {
                // Both vectors are swapped at the same places, or a criterion would end up with
                // another run's edf.
                std::swap(crit[i], crit[j]);
                std::swap(edf[i], edf[j]);
            }
}

void SetDevianceTitles(std::int16_t criterion, GraphState& graph)
{
    graph.GraphCurTitle.clear();
    graph.GraphCurXTitle = QStringLiteral("Degrees of Freedom");
    // An unlisted criterion leaves the Y title as it was.
    switch (criterion) {
    case 0: graph.GraphCurYTitle = QStringLiteral("P.Deviance"); break;
    case 1: graph.GraphCurYTitle = QStringLiteral("SBC"); break;
    case 2: graph.GraphCurYTitle = QStringLiteral("GAIC(3)"); break;
    case 3: graph.GraphCurYTitle = QStringLiteral("AIC"); break;
    case 4: graph.GraphCurYTitle = QStringLiteral("G.Deviance"); break;
    default: break;
    }
    graph.GraphCurYTitleStyle = 1;
}

DevianceChart BuildDevianceGraph(const MonState& mon, const GraphState& graph)
{
    // The entries point into mon's vectors without copying them, so they are usable only while mon
    // is unchanged.
    struct Series {
        const std::vector<double>* crit;
        const std::vector<std::int16_t>* edf;
        std::int16_t colour;
        const char16_t* label;
        std::int32_t count;
    };
    const auto count = [](const std::vector<std::int16_t>& edf) {
        return static_cast<std::int32_t>(edf.size()) - 1;
    };
    const Series series[] = {
        {&mon.MonPlotCritL, &mon.MonPlotEdfL, PaletteCyan, u"L", count(mon.MonPlotEdfL)},
        {&mon.MonPlotCritM, &mon.MonPlotEdfM, PaletteBlue, u"M", count(mon.MonPlotEdfM)},
        {&mon.MonPlotCritS, &mon.MonPlotEdfS, PaletteGreen, u"S", count(mon.MonPlotEdfS)},
    };

    DevianceChart chart;
    const auto withPoints = std::count_if(std::begin(series), std::end(series),
                                          [](const Series& s) { return s.count > 0; });
    // With no points there is nothing to take a Y range from, so fixed axes are set and no set is
    // added.
    if (withPoints == 0) {
        chart.setCount = 1;
        chart.pointCount = 1;
        chart.yMin = 1000.0f;
        chart.yMax = 2000.0f;
        chart.yIntervals = 5;
        chart.xAutomatic = false;
        chart.xMin = 1.0f;
        chart.xMax = 5.0f;
        chart.xIntervals = 5;
    } else {
        chart.setCount = static_cast<std::int32_t>(withPoints);
        // The Y range starts from these bounds and widens over the plotted values, held
        // in single precision as the chart holds them.
        float yMin = 9999999999.0f;
        float yMax = 0.0f;
        for (const Series& s : series)
            for (std::int32_t i = 1; i <= s.count; ++i) {
                const float v = static_cast<float>((*s.crit)[i]);
                if (yMax < v)
                    yMax = v;
                if (yMin > v)
                    yMin = v;
            }
        // The padded range, widened to readable ticks as the other charts' axes are
        // (a step of 1, 2, 2.5 or 5 times a power of ten), so that the values between
        // the criteria can be read off the axis.
        const chart::AxisScale axis = chart::automaticAxis(yMin - DeviancePadding, yMax + DeviancePadding);
        // Criteria from 1510 to 1580 ask for an axis over 1490 to 1600, which the scale may widen
        // further to reach round ticks.
        chart.yMin = static_cast<float>(axis.min);
        chart.yMax = static_cast<float>(axis.max);
        chart.yIntervals = static_cast<std::int16_t>(axis.intervals);
        chart.pointCount = 0;
        // The sets share one length, that of the longest series.
        for (const Series& s : series)
            chart.pointCount = std::max(chart.pointCount, s.count);
        for (const Series& s : series) {
            // Skipped series are also left out of setCount, so it agrees with the number of sets
            // added.
            if (s.count == 0)
                continue;
            DevianceChart::Set set;
            set.colour = s.colour;
            for (std::int32_t i = 1; i <= chart.pointCount; ++i) {
                // Past its own end a series repeats its last point: with 3 points in a chart of 5,
                // p runs 1, 2, 3, 3, 3. The extra points fall on the real last one and add no new
                // place to the curve.
                const std::int32_t p = std::min(i, s.count);
                set.y.push_back((*s.crit)[p]);
                set.x.push_back((*s.edf)[p]);
            }
            set.lastLabel = QString::fromUtf16(s.label);
            // This may be a repeated point, but it has the same position as the series' real last
            // point, so the label stands at the curve's end.
            set.lastLabelPoint = chart.pointCount;
            chart.sets.push_back(std::move(set));
        }
    }
    chart.leftTitleOrientation = 1;
    chart.leftTitle = graph.GraphCurYTitle;
    chart.bottomTitle = graph.GraphCurXTitle + u'\n' + QStringLiteral("Blue-M, Green-S, Cyan-L");
    return chart;
}
