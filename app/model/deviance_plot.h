#pragma once
// The deviance-by-edf plot: the criterion of the edf loop's runs against the edf of one
// curve with the other two at the picked values, as three series and as the chart they
// make. Called by the deviance window and, on a criterion change, by the model dialog.

#include "data/fit_state.h"
#include "data/graph_state.h"
#include "data/mon_state.h"

#include <QString>

#include <cstdint>
#include <vector>

// Fills MonPlotCritL/EdfL (runs with M and S at the picked edfs), the M and S series
// likewise, each sorted by edf, and MonPlotNotConv (a not-converged run counts once for
// every series it is in).
void CollectDeviancePoints(const FitState& fit, MonState& mon);

// The points of the chart for the criterion it is titled with: the loop's criterion
// column first recomputed from the runs' deviances (over the loop's MonPlotCount
// records) when MonCriterion is not the criterion it holds, then collected as above. The deviance window calls it
// whenever it opens or redraws, so that a criterion chosen while it was closed is the
// one plotted.
void CollectCriterionPoints(FitState& fit, MonState& mon);

// Sorts one series (elements 1..last) ascending by edf, moving the criterion values along.
void SortDeviancePoints(std::vector<double>& crit, std::vector<std::int16_t>& edf);

// The working chart titles: none, "Degrees of Freedom" and the criterion's name, up.
void SetDevianceTitles(std::int16_t criterion, GraphState& graph);

// Everything the chart control is given, in the order it is given; the window applies
// it to its chart and draws.
struct DevianceChart {
    // Presets put first, before any data.
    std::int16_t presetA = 0;
    std::int16_t presetB = 0;
    bool presetFlag = false;
    std::int16_t presetStyle = 1;
    std::int16_t presetSize = 200;
    std::int16_t pointLabelsOn = 1;
    std::int16_t labelStyle = 0;

    std::int32_t setCount = 1;
    std::int32_t pointCount = 1;
    bool xAutomatic = true;  // false: the X range below
    float xMin = 0.0f;
    float xMax = 0.0f;
    std::int16_t xIntervals = 0;
    float yMin = 0.0f;  // the Y axis always has a user range
    float yMax = 0.0f;
    std::int16_t yIntervals = 5;

    struct Set {
        std::int16_t colour = 0;  // index into the chart's 16-colour palette
        std::vector<double> x;    // pointCount points: the series, its last point repeated
        std::vector<double> y;
        QString lastLabel;        // label of the series' last loaded point: "L", "M" or "S"
        std::int32_t lastLabelPoint = 0;
    };
    std::vector<Set> sets;

    std::int16_t leftTitleOrientation = 1;
    QString leftTitle;
    QString bottomTitle;
};

// The chart of the three series: sets only for the series that have points (L cyan,
// M blue, S green), the Y range 20 beyond the plotted values; an empty chart with Y
// 1000..2000 and X 1..5 when no run matched.
DevianceChart BuildDevianceGraph(const MonState& mon, const GraphState& graph);
