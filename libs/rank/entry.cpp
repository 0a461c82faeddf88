#include "rank.h"

#include <lms/entries.h>

#include <algorithm>

extern "C" void RANK(const std::int32_t* n, const double* v, double* r, double* rmin,
                     double* rmax) noexcept
{
    const auto count = static_cast<std::size_t>(std::max(*n, 0));
    try {
        const auto extremes = rank::fractional({v, count}, {r, count});
        *rmin = extremes.min;
        *rmax = extremes.max;
    } catch (...) {
        // Only the index list can fail to be allocated; the outputs are then left as
        // they were, since this routine has no way to report a failure.
    }
}
