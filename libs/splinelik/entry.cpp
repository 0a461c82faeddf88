/*
 * Adapts a C-linkage call to the fitting routine LOOPP. The observations and their age grouping
 * become read-only views, carveWork divides the real work array into blocks, and the remaining
 * arguments are gathered in one structure. Counts below 1 and any exception both end with ifault
 * 999.
 */
#include "fit.h"

#include <lms/entries.h>
#include <lms/worklayout.h>

extern "C" void FIT(const std::int32_t* n, const std::int32_t* ng, const double* /*x*/,
                    const double* y, const double* w, std::int32_t* iwork, double* work,
                    double* edf, double* alpha, double* start, double* xilast,
                    const double* xi, const double* power, const double* offset,
                    double* result, const std::int32_t* itlim, const double* tol,
                    std::int32_t* istart, const std::int32_t* ialpha,
                    std::int32_t* /*idummy*/, std::int32_t* ifault,
                    const std::int32_t* ilink) noexcept
{
    // The function is noexcept, so an exception leaving it would terminate the program; the
    // handler turns it into a fault code.
    try {
        if (*n < 1 || *ng < 1) {
            *ifault = 999;
            return;
        }
        const auto count = static_cast<std::size_t>(*n);
        const auto groups = static_cast<std::size_t>(*ng);
        // The three index lists share iwork at 1-based positions that depend on n. AUTOSAVE
        // locates igrp through the same igrpStart, so it needs the same n to read the grouping
        // used here.
        const splinelik::Observations obs{
            .y = {y, count}, .w = {w, count},
            .idx = {iwork + work::idxStart(*n) - 1, count},
            .igrp = {iwork + work::igrpStart(*n) - 1, count},
            .ncnt = {iwork + work::ncntStart(*n) - 1, groups},
        };
        const splinelik::WorkBlocks blocks = splinelik::carveWork(
            {work, static_cast<std::size_t>(work::realUsed(*n, *ng))}, count, groups);
        // The fixed extents are not checked against the pointers: the caller must supply six
        // results, four tolerances and three elements for each of the other arrays.
        const splinelik::FitArguments args{
            .edf = std::span<double, 3>(edf, 3), .alpha = std::span<double, 3>(alpha, 3),
            .start = std::span<double, 3>(start, 3), .xilast = *xilast,
            .xi = *xi, .power = *power, .offset = *offset,
            .result = std::span<double, 6>(result, 6),
            .itlim = std::span<const std::int32_t, 3>(itlim, 3),
            .tol = std::span<const double, 4>(tol, 4),
            .istart = *istart, .ialpha = *ialpha, .ifault = *ifault,
            .ilink = std::span<const std::int32_t, 3>(ilink, 3),
        };
        splinelik::LOOPP(obs, blocks, args);
    } catch (...) {
        // Only the fit's private arrays and its two files are allocated, before the
        // work array changes; without them there is no fit.
        *ifault = 999;
    }
}
