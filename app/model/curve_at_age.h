#pragma once
// The fitted model at given ages for the export table: the age grid inside the fit's
// age range, and L, M, S, their standard errors and the selected centiles at one age.
// Called by the export dialog (the grid) and the export writer (one call per row).

#include "data/cent_state.h"
#include "data/exp_state.h"
#include "data/fit_state.h"

#include <cstdint>

// ExpStepFirst, ExpAgeFirst, ExpStepLast, ExpAddMinRow and ExpAddMaxRow for the step
// ExpAgeStep over the fit's age range; an end of the range that is not itself a grid
// age (compared to 3 decimals) gets an extra row. A step that is not positive leaves
// no rows.
void CalcExportAgeRange(const FitState& fit, ExpState& exp);

// At age x, with k the search position (1 before the first row, then passed on with
// ascending ages): L, M, S are values of the fitted splines on the fitting age scale.
// A curve fitted on the log scale is evaluated as the spline of its logarithm, the
// scale its second derivatives belong to, and turned back. These throw CalcError on an
// arithmetic error (such as the logarithm of a non-positive age plus offset).
void CalcLMSAtAge(const FitState& fit, ExpState& exp, double x, std::int32_t& k);           // ExpLmsAtAge
void CalcCentilesAtAge(const FitState& fit, const CentState& cent, ExpState& exp, double x,
                       std::int32_t& k);  // ExpCentilesAtAge, "#" where a centile fails
void CalcLMSCentilesAtAge(const FitState& fit, const CentState& cent, ExpState& exp, double x,
                          std::int32_t& k);  // both of the above
// The standard errors, interpolated on the age itself like the display grid; NaN where
// one the interpolation uses is missing.
void CalcSEAtAge(const FitState& fit, ExpState& exp, double x, std::int32_t& k);  // ExpSeAtAge
