#pragma once
// Transformed age: the check of a typed power and offset, the switch of the age scale
// that makes the fitting library transform the ages anew, fresh smoothing parameters
// after a failed fit, and the search for the power with the smallest penalised deviance.
// Called by the model dialog's Fit button and its "Default" box, and by the edf loop.

#include "data/app_state.h"
#include "data/messages.h"

#include <QString>

#include <cstdint>

// Offset the search uses: |minimum age| + 0.1 when the youngest age is 0 or less, else 0.
double DefaultAgeOffset(double workAgeMin);

// Refuses a power that is not a number from -3 to 3 ("Power must be a value between -3
// and 3."), an offset that is not a number ("Offset must be numeric."), and, unless the
// power is 1, a youngest age + offset that is not positive: a power of a negative or
// zero age is undefined or reverses the age order ("(Age + Offset) must be positive."
// with the minimum age). Otherwise stores FitAgePower, FitAgeOffset and switches the
// scale to transformed (UpdateVelt).
void CheckPower(const QString& powerText, const QString& offsetText, const WorkState& work,
                FitState& fit, Messages& messages, std::int16_t& cancel);

// FitAgeScale := -1 with FitAgeScaleLast (and FitAgeScaleSaved) the scale before it, so
// that the next fit transforms the ages with the current power and offset, also when
// the previous fit was on another power.
void UpdateVelt(FitState& fit);

// The starting smoothing parameters of the working data set, as the starting-curve
// library sets them.
void InitAlpha(FitState& fit, const WorkState& work);

// After a failed fit: the fixed values of the curves not held go back to their
// defaults, the smoothing parameters start afresh and the next fit builds new
// starting curves.
void RestartAfterFailedFit(FitState& fit, const WorkState& work);

// Fits the model at power, started afresh as every fit is; on success the penalised
// deviance of its monitor record, otherwise failed := 1 (never cleared here). A failed
// fit leaves fresh smoothing parameters and FitRestart 1 for the next fit. FitEdf then
// holds the edfs achieved, not the targets.
void getDeviance(AppState& state, const QString& folder, double power, double& deviance,
                 std::int16_t& failed, std::int32_t& status);

// The search over powers 0.0 .. 1.0 in steps of 0.1 from 0.5 and 0.6 while the deviance
// falls (the inputs checked before), every probe at the target edfs in FitEdf, which
// it leaves as they were. True with the best power in FitAgePower; false when a probe
// failed, FitAgePower then holding the power that failed, and filesMessage the files
// message when the probe failed because the library could not write its files.
bool SearchAgePower(AppState& state, const QString& folder, std::int32_t& status,
                    QString& filesMessage);
