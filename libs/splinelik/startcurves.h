#pragma once
// Starting curves of the LMS fit, built from the data: L constant at the starting
// power, M the smoothed per-age means of the measurements on that power's scale, S
// the root of the smoothed per-age mean squared Box-Cox residuals about M.

#include "fit.h"
#include "iteration.h"

#include <span>

namespace splinelik {

// The decimal unit of measurements whose natural logarithms average meanLog: the
// power of ten in which their geometric mean lies between about 32 and 316 (1 for
// heights in cm, 10^-3 for the same in m). A change of the measurements' unit by a
// power of ten changes it by the same power.
double decimalUnit(double meanLog);

// INIT: fills LG, MG and SG at every distinct age, smoothing with alpha(1) for M
// and alpha(2) for S; the per-age means of M are weighed in the measurements' decimal
// unit `unit`, those of S, which has none, as they are. Uses Z, TG, SDM, C and WK as
// scratch. When M on the power scale is not positive somewhere, starts again from the
// log-normal start and sets startPower to 0.
void INIT(const Observations& obs, const WorkBlocks& b, std::span<const double, 3> alpha,
          double& startPower, double unit, PrivateArrays& p);

}  // namespace splinelik
