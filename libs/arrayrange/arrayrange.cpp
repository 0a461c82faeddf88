/*
 * Finds both extremes in one pass; a NaN after the first element fails both comparisons and is
 * skipped.
 */
#include "arrayrange.h"

namespace arrayrange {

std::pair<double, double> minMax(std::span<const double> values)
{
    if (values.empty())
        return {0.0, 0.0};
    double lo = values[0];
    double hi = values[0];
    for (const double v : values.subspan(1)) {
        if (lo > v)
            lo = v;
        if (hi < v)
            hi = v;
    }
    return {lo, hi};
}

}  // namespace arrayrange
