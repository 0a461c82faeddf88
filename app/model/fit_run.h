#pragma once
// One call of the fitting library with the program's fit settings, and the small steps
// of the fit run around it: the failed-status test, the Q tests after a good fit and the
// edf loop's run table. Called by the model dialog's Fit button, its edf loop and power
// search, and by the System File road before it presses Fit.

#include "data/app_state.h"

#include <QString>

#include <array>
#include <optional>
#include <cstdint>

// Statuses of a fit that produced no model: the preset left in place, or divergence.
inline constexpr std::int32_t FitStatusUntouched = 99;
inline constexpr std::int32_t FitStatusDiverged = 999;
// The status of a fit whose M or S curve went to 0 or below at some age.
inline constexpr std::int32_t FitStatusNonPositive = 16;
constexpr bool IsFailedFit(std::int32_t status)
{
    return status == FitStatusUntouched || status == FitStatusDiverged;
}

// FIT over the working data set with FitEdf, FitAlpha, FitFixed, the age scale, limits,
// tolerances, restart and links; status in and out. FitFixed is handed over as a copy, so
// that the library's retry (which sets the starting L to 0) never changes it; edfs that
// come back as no numbers are replaced by the targets. The record an earlier fit left in
// folder's "monitor" is removed first, so that a fit that writes none never passes for
// that one. The library writes into the current folder: folder is made current first
// (the running copy's own folder, platform::RunFolder), and a folder that is none or
// cannot be made current fails the fit as one that ran away (status 999).
void RunFit(AppState& state, const QString& folder, std::int32_t& status);

// Whether the fitting library can write its files in folder, asked after a fit that
// failed: the library gives the same status for a fit that ran away and for one whose
// "monitor" it could not write. The longest record the library writes goes to a new
// "monitor" there, in place of whatever stood at the name, and the file is removed again
// (a failed fit leaves no record in it). False for an empty folder.
bool FitFilesWritable(const QString& folder);

// After a fit that ended with status: the message that tells the user the library could
// not write its files in folder (or that the running copy has no folder for them), when
// that is why it failed; none otherwise. Every road that fits (the Fit button, the edf
// loop, the age-power search) says the same.
std::optional<QString> FitFilesRefused(std::int32_t status, const QString& folder);

// Every fit of a model starts from the same place: new starting curves from the
// starting smoothing parameters of the working data set (unless FitAlphaGiven), not
// from the curves and smoothing parameters the fit before left. The fit converges only
// to its tolerances, so a fit continued from another model's curves ends elsewhere, by
// several units of deviance at 100,000 records; started afresh, the same model on the
// same data always gives the same deviance: at once, after other models, in an edf
// loop, from the monitor's refit or from a reopened System File. A curve aimed at the
// straight line (edf exactly 2) starts the same way: the library fits it as the line
// whatever its smoothing parameter.
void StartModelAfresh(AppState& state);
void StartModelAfresh(FitState& fit, const WorkState& work);

// After a good fit: FitQGroups := Int(N^0.4); when that is at least 3, the Q tests into
// FitQTable, and FitQMinGroups := Int(N^0.25), raised to the rounded largest achieved
// edf + 3 when it falls short of that.
void CalcQTests(AppState& state);

// The run table of an edf loop of `runs` models, every element 0.
void SizeLoopTable(FitState& fit, std::int32_t runs);
// Records run r: the edfs of its triple, the criterion and the two deviances, and
// whether it converged.
void RecordLoopRun(FitState& fit, std::int32_t r, const std::array<std::int16_t, 4>& edf,
                   double crit, double pDev, double gDev, std::int16_t notConverged);
