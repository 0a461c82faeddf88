#pragma once
// The results of a fit in the program's arrays: the copy out of the work arrays with
// the snapshot of what the fit used, and the size checks every later computation makes.
// Called by the Fit button after a fit that returned 0, 4 or 16.

#include "data/fit_state.h"
#include "data/work_state.h"

#include <span>

// Takes the snapshot (N, NG, the age range, age scale, power, offset, achieved edfs and
// links), resizes the result arrays to 0..NG and 0..N, copies the fit out of WORK and
// IWORK through AUTOSAVE, and recomputes the transformed ages and their linear map
// (TransformDistinctAges), so that all of it belongs to this one fit.
void CopyFitResults(const WorkState& work, FitState& fit);

// Throws CalcError when the arrays at the distinct ages do not hold the snapshot's NG
// ages (at least `minAges` of them), or FitZ and FitZQuantile not its N records.
void CheckFitArrays(const FitState& fit, std::int32_t minAges = 2);

// FitAge(0..NG) of the fit: the array the bracket searches scan, whose last element is
// the fit's last distinct age. Checks the arrays first.
std::span<const double> DistinctAges(const FitState& fit);
