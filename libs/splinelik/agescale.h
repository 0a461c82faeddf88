#pragma once
// Age scales of the fitting library: the curves can be fitted against age itself, a
// power or logarithm of age plus an offset, or an age scale stretched where the median
// changes fast. Every scale is mapped linearly back onto the span of the distinct ages
// (its first and last values are the first and last age), so smoothing parameters stay
// comparable between scales. Also the per-age mean of an observation vector.

#include <cstdint>
#include <span>

namespace splinelik {

// STRCH: replaces the ascending ages xs by the scale chosen by xi and keeps a copy
// of the ages in xc. xi = 0: nothing is done, xc included. xi < 0: power scale,
// (age + offset)^power, or ln(age + offset) for power 0. xi > 0: the ages stretched by
// the absolute steps of the median ms with weight xi. Returns false, with xs holding
// the ages again, when the scale cannot be built: an age plus offset that is not
// positive on the power scale, or a scale that is not finite (a constant median
// under the stretched scale).
bool STRCH(std::span<double> xs, std::span<double> xc, std::span<const double> ms, double xi,
           double power, double offset);

// USTRCH: exchanges xs and xc element by element unless xi is 0, so that the knots of
// the fit are on the scale in use during the iteration and on the ages outside it.
void USTRCH(std::span<double> xs, std::span<double> xc, double xi);

// CMPRSS: vm(g) is the unweighted mean of vo over the observations at distinct age g;
// idx lists the observation numbers (1-based) in age order, ncnt the count per age.
void CMPRSS(std::span<const double> vo, std::span<double> vm, std::span<const std::int32_t> idx,
            std::span<const std::int32_t> ncnt);

}  // namespace splinelik
