#pragma once
// The one sort of the numerical libraries: a Shell sort of observation numbers by key.
// Its order among equal keys is part of the results (it decides which observations
// the fit visits first at an age and which share a Q-test group), so no library sort
// may stand in for it.

#include <cstdint>
#include <span>

namespace numeric {

// Sorts idx (observation numbers, any base) into ascending order of key(idx[k]).
// Gaps run from n by gap = (gap + 1) div 3; an entry moves only past strictly
// greater keys; the last pass has gap 1 (or 0 when n is 1, which moves nothing).
template <class KeyOf>
void shellSort(std::span<std::int32_t> idx, KeyOf keyOf)
{
    const auto n = static_cast<std::int64_t>(idx.size());
    std::int64_t gap = n;
    do {
        gap = (gap + 1) / 3;
        for (std::int64_t j = gap; j < n; ++j) {
            const std::int32_t t = idx[j];
            const double key = keyOf(t);
            std::int64_t k = j;
            while (k - gap >= 0 && gap > 0 && keyOf(idx[k - gap]) > key) {
                idx[k] = idx[k - gap];
                k -= gap;
            }
            idx[k] = t;
        }
    } while (gap > 1);
}

}  // namespace numeric
