#pragma once
// The detrended Q-Q plot's data: the expected normal quantile of every z-score of the
// fit, and the 61-point 95% band of the difference. Called after a refit and when the
// Q-Q window opens; that window reads FitZ, FitZQuantile and the band.

#include "data/curve_state.h"
#include "data/fit_state.h"

// FitZQuantile(i) = the standard normal quantile of the plotting position
// (average rank - 0.5) / N of FitZ(i), over the N records of the fit (RANK, NORMQUANT).
// Throws CalcError when FitZ or FitZQuantile do not hold N records, and
// platform::LibraryError when a library cannot be loaded.
void CalcExpectedQuantiles(FitState& fit);

// CurveQQZ(i) = -3.0, -2.9, ..., 3.0 and CurveQQHalfWidth(i) = 1.96 times the standard
// error of the sample quantile there, for the N records of the fit (NORMPROB).
// Leaves the band as it is while there is no fit.
void CalcQQBand(const FitState& fit, CurveState& curve);
