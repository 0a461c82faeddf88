/*
 * Adapts the by-address call to minMax; a negative count is taken as 0, giving 0 for both results.
 */
#include "arrayrange.h"

#include <lms/entries.h>

#include <algorithm>
#include <tuple>

extern "C" void ARRAYRANGE(const std::int32_t* n, const double* v, double* vmin,
                           double* vmax) noexcept
{
    const std::span<const double> values(v, static_cast<std::size_t>(std::max(*n, 0)));
    std::tie(*vmin, *vmax) = arrayrange::minMax(values);
}
