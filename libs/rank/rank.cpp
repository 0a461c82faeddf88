#include "rank.h"

#include <lms/shellsort.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace rank {

Extremes fractional(std::span<const double> values, std::span<double> ranks)
{
    const auto n = static_cast<std::int64_t>(values.size());
    if (n == 0)
        return {};

    std::vector<std::int32_t> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    // The ranks depend only on the sorted values and on which of them are equal, not
    // on the order that ties take, so any sort gives the same ranks. A value that is
    // not a number has no order: then the library's own Shell sort decides as always.
    if (std::ranges::any_of(values, [](double v) { return std::isnan(v); }))
        numeric::shellSort(order, [&](std::int32_t i) { return values[i]; });
    else
        std::ranges::sort(order, [&](std::int32_t i, std::int32_t j) { return values[i] < values[j]; });

    // A run of equal values at sorted positions a..b (1-based) shares the mean of
    // its positions. The sum is kept in 64 bits: 100000 ties sum to about 5e9.
    std::int64_t a = 0;
    while (a < n) {
        std::int64_t b = a;
        while (b + 1 < n && values[order[b + 1]] == values[order[a]])
            ++b;
        std::int64_t positionSum = 0;
        for (std::int64_t k = a; k <= b; ++k)
            positionSum += k + 1;
        const double average = static_cast<double>(positionSum) / static_cast<double>(b - a + 1);
        for (std::int64_t k = a; k <= b; ++k)
            ranks[order[k]] = average;
        a = b + 1;
    }

    for (double& r : ranks)
        r = (r - 0.5) / static_cast<double>(n);
    return {ranks[order.front()], ranks[order.back()]};
}

std::vector<double> fractional(std::span<const double> values)
{
    std::vector<double> ranks(values.size());
    fractional(values, ranks);
    return ranks;
}

}  // namespace rank
