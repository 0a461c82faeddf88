#pragma once
// Centiles of the LMS model: one centile from L, M, S and an SD score, the centile rows
// of a curve set and the list of selected centiles from the centile dialog's table (the
// list's rule and the sort of its SD scores are in data/centile_list.h). Called by the
// Fit button, the centile dialog and the export values; the charts read the rows.

#include "data/array2d.h"
#include "data/cent_state.h"
#include "data/centile_list.h"
#include "data/curve_state.h"
#include "data/messages.h"

#include <cstdint>
#include <span>
#include <vector>

// The value of a centile that cannot be computed (written "#").
inline constexpr double CentileFailed = -999.0;

// The measurement with SD score z: M (1 + L S z)^(1/L), or M exp(S z) for L = 0.
// CentileFailed when the Box-Cox base 1 + L S z is not positive (L not 0), or when the
// value overflows.
double CalcCentile(float l, float m, float s, float z);

// Fills Cent (rows 0..CentCount, points 0..101) from L, M, S and Ages of a display grid
// (points 1..101): row 0 the ages, row j the centile of CentZ(j). A row that fails at
// some point is marked in CentFailed and replaced by the row that never fails nearest to
// it in SD score (a failing low centile by the lowest good one, a failing high centile
// by the highest); when every row fails, or a value is too large for single precision,
// CentUnavailable becomes True.
void CalcCentileCurves(std::span<const float> l, std::span<const float> m,
                       std::span<const float> s, std::span<const float> ages,
                       Array2D<float>& cent, CentState& centState);

// The non-empty rows of the centile dialog's list into CentUsedCount, CentUsedPct and
// CentUsedZ; an empty list shows "The minimum number of percentiles is 1." and falls
// back to the median alone.
void BuildCentileList(CentState& cent, Messages& messages);
