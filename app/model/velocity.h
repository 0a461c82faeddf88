#pragma once
// Velocity and acceleration of the fitted median curve M with respect to age: at the
// distinct ages from the M spline and the chain rule of the age scale, and on the
// 101-point velocity grid. Called by the Fit button after each successful fit.

#include "data/curve_state.h"
#include "data/fit_state.h"
#include "data/messages.h"

// Writes FitMSlope (dM/dt on the fitting scale), FitMVelocity (dM/dx) and FitMAccel
// (d2M/dx2). A run-time error shows "Error found in calculation of
// velocity/acceleration!" and ends the computation; what was computed before it stays.
void CalcVelocityAtAges(FitState& fit, Messages& messages);

// Writes CurveVelAge, CurveMVelocity and CurveMAccel: 101 ages from the second to the
// next-to-last distinct age, the values interpolated linearly between distinct ages.
// Throws CalcError when the fit's arrays do not hold its NG ages.
void CalcVelocityOnGrid(const FitState& fit, CurveState& curve);
