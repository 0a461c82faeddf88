#pragma once
// The step between the data store and the fit: the working set rebuilt after a change
// of records, weighting, limits or groups, and the starting curves computed from it.
// Called by the data window, the data dialogs, the File roads and the fit checks.

#include "data/app_state.h"

#include <cstdint>

// Rebuilds the working set with its limits and group selection and brings its ranges
// up to date; with buildGroups > 0 and a selector column the group list is rebuilt
// too. Leaves DataState at 1: the starting curves are stale.
void PrepareFitData(AppState& state, std::int16_t buildGroups);

// Rounds the ages, builds the fitting weights and sorts the working set into its
// distinct ages through the starting-curve library, which also sets the ranges and,
// unless FitAlphaGiven is 1, the starting smoothing parameters. Leaves DataState at 0
// and FitRestart at 1. With more distinct ages than the work array holds the library
// stops early; the fit checks refuse such a set. Library errors pass to the caller.
void CalcStartCurves(AppState& state);

// A curve whose edf is not exactly 0 gets its default fixed value back, so that a
// value typed for a curve no longer held fixed does not linger.
void ResetUnusedFixedValues(FitState& fit);
