/*
 * Grades the observations by age, sums the weights of each age group and derives the data ranges
 * and smoothing parameters, all in the caller's arrays. The grading must come first: its group
 * count sizes the later spans and places the block of weight sums.
 */
#include "startcurve.h"

#include <lms/entries.h>
#include <lms/worklayout.h>

extern "C" void STARTCURVE(const std::int32_t* n, std::int32_t* ng, const double* x,
                           const double* y, const double* w, std::int32_t* iwork,
                           double* work, const std::int32_t* maxng, double* alpha,
                           const std::int32_t* ialpha, double* xmin, double* xmax,
                           double* ymin, double* ymax) noexcept
{
    // Fewer than one observation has nothing to sort; the program never asks for it.
    if (*n < 1) {
        *ng = 0;
        return;
    }
    const auto count = static_cast<std::size_t>(*n);
    // The layout functions give 1-based positions, hence the -1 on each offset.
    const std::span<std::int32_t> idx(iwork + work::idxStart(*n) - 1, count);
    const std::span<std::int32_t> igrp(iwork + work::igrpStart(*n) - 1, count);
    const std::span<std::int32_t> ncntRoom(iwork + work::ncntStart(*n) - 1, count);
    // Located with a group count of 0, as the count is not known yet, and given room for every age
    // being distinct.
    const std::span<double> xgRoom(work + work::blockStart(*n, 0, work::XG) - 1, count);

    *ng = startcurve::grade({x, count}, idx, igrp, ncntRoom, xgRoom);
    // The caller still gets the count found, but the weight sums, alpha and ranges stay unwritten.
    if (*ng > *maxng)
        return;

    const auto groups = static_cast<std::size_t>(*ng);
    const std::span<double> wg(work + work::blockStart(*n, *ng, work::WG) - 1, groups);
    startcurve::wtsum({w, count}, idx, ncntRoom.first(groups), wg);
    // Summed in observation order, as the program sums it for the same parameters.
    double totalWeight = 0.0;
    for (std::size_t i = 0; i < count; ++i)
        totalWeight = w[i] + totalWeight;
    const auto ranges = startcurve::initap({y, count}, xgRoom.first(groups), totalWeight,
                                           std::span<double, 3>(alpha, 3), *ialpha == 1);
    *xmin = ranges.xmin;
    *xmax = ranges.xmax;
    *ymin = ranges.ymin;
    *ymax = ranges.ymax;
}
