#pragma once
// The model history: one fixed-column line per fit, its sorted view in the monitor,
// and the deviance-by-edf series of the last edf loop. Written by the fit run, the
// monitor and the deviance window; read by the model dialog's comparison table.

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// Lines the model history keeps; the oldest is dropped beyond that.
inline constexpr std::int32_t MaxMonLines = 1000;

// One line of the model history: the fixed-column text the monitor shows, and what
// that text rounds away but a later look at the fit needs.
struct MonLine {
    QString text;  // empty for no line
    // The number of working records the fit was made on (the n of the SBC), so that a
    // later change of the data never rewrites the criterion of an earlier fit.
    std::int32_t workCount = 0;
    // The edfs the fit aimed at ([L], [M], [S]; [0] unused), its age power and offset
    // (transformed age only) and its fixed values, to every digit. The text shows the
    // edfs the fit reached to one decimal, the power and offset to two and the fixed
    // values to one: the monitor's refit of a listed model aims where that fit aimed, as
    // a System File reopens, so that a spline of edf 2.04 does not come back as the
    // straight line 2.0, a power of 0.333 as 0.33, nor L held at -0.55 as -0.6.
    std::array<double, 4> edfAimed{};
    double agePower = 0.0;
    double ageOffset = 0.0;
    std::array<double, 4> fixedValues{};

    bool operator==(const MonLine&) const = default;
};

struct MonState {
    // Lines 1..MonCount in fit order; element 0 unused.
    std::array<MonLine, MaxMonLines + 1> MonLines{};
    std::int32_t MonCount = 0;
    MonLine MonLineLast;  // line of the current fit; empty after the history is cleared
    MonLine MonLinePrev;  // line of the fit before it
    // 0 "P.Deviance", 1 "SBC", 2 "GAIC(3)", 3 "AIC", 4 "G.Deviance".
    std::int16_t MonCriterion = 0;

    // Sorted view of the monitor (1 = sorted by the criterion): per shown row, the
    // criterion text and value and the line's number in MonLines; element 0 unused.
    std::int16_t MonSorted = 0;
    std::array<QString, MaxMonLines + 1> MonSortText{};
    std::array<double, MaxMonLines + 1> MonSortValue{};
    std::array<std::int16_t, MaxMonLines + 1> MonSortTag{};

    // Deviance by edf: the edfs picked in the deviance window, and one series per curve
    // of (edf, criterion) points 1..count, resized; element 0 unused.
    std::int16_t MonPlotFixL = 0;
    std::int16_t MonPlotFixM = 0;
    std::int16_t MonPlotFixS = 0;
    std::vector<std::int16_t> MonPlotEdfL = std::vector<std::int16_t>(1);
    std::vector<std::int16_t> MonPlotEdfM = std::vector<std::int16_t>(1);
    std::vector<std::int16_t> MonPlotEdfS = std::vector<std::int16_t>(1);
    std::vector<double> MonPlotCritL = std::vector<double>(1);
    std::vector<double> MonPlotCritM = std::vector<double>(1);
    std::vector<double> MonPlotCritS = std::vector<double>(1);
    std::int16_t MonPlotNotConv = 0;  // not-converged runs among the plotted points
    // 1 while the last edf loop's recorded runs stand for the deviance chart: set by a
    // loop that ran to its end with at least one recorded run, cleared by a loop that
    // recorded none, by a single fit, by turning the loop off and with the history. A monitor that opens
    // offers its Plot button by it.
    std::int16_t MonPlotAvailable = 0;
    // The number of working records the loop's runs were fitted on (the n of their SBC),
    // and the criterion the loop's criterion column holds.
    std::int32_t MonPlotCount = 0;
    std::int16_t MonPlotCriterion = 0;
};
