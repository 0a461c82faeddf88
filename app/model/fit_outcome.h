#pragma once
// The whole work of one fit after the model dialog's checks: the fitting library, the
// result copy, the curves on the grid, velocity, centiles, the z-score range, the Q
// tests, the history line and the comparison table, and the state that the hand-over
// to the result windows reads. Returns what came of it for the window to show.
// Called by the model dialog's Fit button (which the System File road and the monitor's
// refit press) and by its edf loop for each run; the bench times it without a widget.

#include "data/app_state.h"
#include "data/messages.h"
#include "model/model_history.h"

#include <QString>

#include <array>
#include <cstdint>

enum class FitEnd {
    Failed,      // status 99 or 999, or curves that are no finite numbers: no model, the
                 // standing fit stays; the starting curves were rebuilt
    NoCentiles,  // the library reported M or S not positive: curves, but no centiles
    Fitted,      // a model with its curves (centiles as `centiles` says)
};

// What the result windows are to do after a single fit.
enum class ResultHandOver {
    None,          // a failed first fit, or a loop run: nothing opens
    FirstFit,      // open by the layout mode (WinLayoutMode)
    Refit,         // redraw the open windows, the Q tests and the detrended Q-Q plot
    CloseResults,  // a failed refit with no earlier fit to show
};

struct FitOutcome {
    std::int32_t status = 0;  // the fitting library's status
    FitEnd end = FitEnd::Failed;
    // A message for the user (exclamation icon, OK); empty when the fit needs none.
    QString message;
    // The dialog's status label and the loop's not-converged mark, from the history line.
    FitStatus history;
    // The comparison table of the last two fits, and the current line's criterion and
    // deviances (NoCriterionValue for a line without them).
    QString comparison;
    double crit = 0.0, pDev = 0.0, gDev = 0.0;
    // The fit was the first of the dialog or the data set: the criterion label shows.
    bool firstFit = false;
    // The data had changed since the fit before: the out-of-date marks go.
    bool captionsReset = false;
    ResultHandOver handOver = ResultHandOver::None;
    // Which results stand for the windows.
    bool curves = false;    // the curve set holds this fit's curves
    bool centiles = false;  // CentUnavailable is False
    bool qTests = false;    // enough age groups for the Q-test chart
};

// One fit from the Fit button, after the checks; status comes in with its preset
// (FitLimits(3)) and goes out as the library left it. The fit's results are built apart
// and replace the standing fit only when they are sound; a single fit also ends the
// offer of the last loop's deviance chart (MonPlotAvailable). Messages is used only by the
// velocity step for its own warnings; the outcome's message is the caller's to show.
FitOutcome RunSingleFit(AppState& state, const QString& folder, std::int32_t& status,
                        Messages& messages);

// The start of an edf loop: the save items off, the loop table sized for the grid of
// FitLoop?From..FitLoop?To, the number of records its runs are fitted on kept. True when the data had changed since the last fit (the
// out-of-date marks are to go).
bool BeginEdfLoop(AppState& state);

// The end of an edf loop that recorded `recorded` runs: whether the deviance chart of
// its runs is offered (none recorded: no; ran to its end: yes; stopped by the user: as
// it was before the loop), kept in MonPlotAvailable.
bool EndEdfLoop(MonState& mon, std::int32_t recorded, bool stopped);

// One run of the edf loop at loopEdf: the smoothing parameters carried over (from the
// second run on), the fit, the history line, and the run recorded as number
// ++recorded when its line has deviances. No result is copied. A run that failed
// because the library could not write its files carries the files message, on which
// the loop stops.
FitOutcome RunLoopFit(AppState& state, const QString& folder, std::int32_t& status,
                      const std::array<std::int16_t, 4>& loopEdf, bool firstRun,
                      std::int32_t& recorded);
