#pragma once
// Starting curves of the LMS fit, built from the data: L constant at the starting
// power, M the smoothed per-age means of the measurements on that power's scale, S
// the root of the smoothed per-age mean squared Box-Cox residuals about M.

#include "fit.h"
#include "iteration.h"

#include <span>

namespace splinelik {

// INIT: fills LG, MG and SG at every distinct age, smoothing with alpha(1) for M
// and alpha(2) for S; uses Z, TG, SDM, C and WK as scratch. When M on the power
// scale is not positive somewhere, starts again from the log-normal start and sets
// startPower to 0.
void INIT(const Observations& obs, const WorkBlocks& b, std::span<const double, 3> alpha,
          double& startPower, PrivateArrays& p);

}  // namespace splinelik
