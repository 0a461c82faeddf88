#pragma once
// The fitted L, M and S curves and their standard errors on the 101-point display grid,
// and the copy of the curve set that keeps the previous fit for comparison charts.
// Called by the Fit button after a fit; the charts read the curve set point by point.

#include "data/cent_state.h"
#include "data/curve_state.h"
#include "data/fit_state.h"

// Rebuilds CurveAge, CurveL, CurveM, CurveS, CurveSeL, CurveSeM and CurveSeS from the
// values at the distinct ages: the grid runs from the first to the last distinct age
// in 100 equal steps; each value is interpolated linearly in the first and the last
// interval of distinct ages and through four distinct ages elsewhere. Throws CalcError
// when the fit's arrays do not hold its NG ages.
void CalcCurvesOnGrid(const FitState& fit, CurveState& curve);

// Copies the current L, M, S, velocity, acceleration and their age grids into the
// previous-fit arrays (CurvePrevValid = 1), and the centile rows when the current fit
// has centiles (CurvePrevCentValid = 1; otherwise 0 and CurvePrevCent cleared).
void KeepPreviousFit(CurveState& curve, const CentState& cent);
