#include "rank.h"

#include <lms/shellsort.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <utility>

namespace rank {

namespace {

// An unsigned key that orders as the value does: every bit flipped for a negative
// value, the sign bit set for the others.
std::uint64_t orderKey(double v)
{
    const auto bits = std::bit_cast<std::uint64_t>(v);
    constexpr std::uint64_t sign = std::uint64_t{1} << 63;
    return (bits & sign) != 0 ? ~bits : bits | sign;
}

std::uint32_t highKey(double v) { return static_cast<std::uint32_t>(orderKey(v) >> 32); }

// An observation number with the high half of its value's key.
struct Keyed {
    std::uint32_t high;
    std::int32_t index;
};

// The observation numbers in ascending order of their values. A radix sort over the
// high 32 bits of the keys, in digits of DigitBits from the lowest: a few sequential
// passes where a comparison sort of 100,000 z-scores spends most of its time on
// mispredicted branches. A digit that all keys share needs no pass. Values whose keys
// share the high half (rare, but every tie among them) are then put in order by the
// whole key.
constexpr int DigitBits = 11;
constexpr int Digits = (32 + DigitBits - 1) / DigitBits;
constexpr std::size_t Buckets = std::size_t{1} << DigitBits;

// The sort's two arrays, kept from call to call: a fit ranks its z-scores after every
// refit, and fresh pages for them cost more than the sort itself.
struct Workspace {
    std::vector<Keyed> sorted, spare;
};

void sortByValue(std::span<const double> values, Workspace& w)
{
    const std::size_t n = values.size();
    w.sorted.resize(n);
    w.spare.resize(n);
    std::array<std::array<std::size_t, Buckets>, Digits> counts{};
    const auto digit = [](std::uint32_t high, int d) {
        return static_cast<std::size_t>((high >> (d * DigitBits)) & (Buckets - 1));
    };
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t high = highKey(values[i]);
        w.sorted[i] = {high, static_cast<std::int32_t>(i)};
        for (int d = 0; d < Digits; ++d)
            ++counts[static_cast<std::size_t>(d)][digit(high, d)];
    }
    for (int d = 0; d < Digits; ++d) {
        auto& count = counts[static_cast<std::size_t>(d)];
        if (count[digit(w.sorted[0].high, d)] == n)
            continue;
        std::size_t start = 0;
        for (std::size_t& c : count)
            start += std::exchange(c, start);
        for (const Keyed& k : w.sorted)
            w.spare[count[digit(k.high, d)]++] = k;
        w.sorted.swap(w.spare);
    }
    const auto wholeKey = [&](const Keyed& k) { return orderKey(values[static_cast<std::size_t>(k.index)]); };
    for (auto a = w.sorted.begin(); a != w.sorted.end();) {
        const auto b = std::find_if(a + 1, w.sorted.end(), [&](const Keyed& k) { return k.high != a->high; });
        if (b - a > 1)
            std::sort(a, b, [&](const Keyed& x, const Keyed& y) { return wholeKey(x) < wholeKey(y); });
        a = b;
    }
}

}  // namespace

Extremes fractional(std::span<const double> values, std::span<double> ranks)
{
    const auto n = static_cast<std::int64_t>(values.size());
    if (n == 0)
        return {};

    // The ranks depend only on the sorted values and on which of them are equal, not
    // on the order that ties take, so any sort gives the same ranks. A value that is
    // not a number has no order: then the library's own Shell sort decides as always.
    thread_local Workspace workspace;
    std::vector<Keyed>& sorted = workspace.sorted;
    if (std::ranges::any_of(values, [](double v) { return std::isnan(v); })) {
        std::vector<std::int32_t> order(static_cast<std::size_t>(n));
        std::iota(order.begin(), order.end(), 0);
        numeric::shellSort(order, [&](std::int32_t i) { return values[i]; });
        sorted.resize(order.size());
        std::ranges::transform(order, sorted.begin(), [&](std::int32_t i) {
            return Keyed{highKey(values[static_cast<std::size_t>(i)]), i};
        });
    } else {
        sortByValue(values, workspace);
    }
    const auto indexAt = [&](std::int64_t k) {
        return static_cast<std::size_t>(sorted[static_cast<std::size_t>(k)].index);
    };
    // Neighbours in sorted order are equal only if their keys share the high half, or
    // if they are -0 and +0: the values are read only then.
    constexpr std::uint32_t NegativeZeroHigh = 0x7fffffff, PositiveZeroHigh = 0x80000000;
    const auto sameValue = [&](std::int64_t a, std::int64_t b) {
        const std::uint32_t ha = sorted[static_cast<std::size_t>(a)].high;
        const std::uint32_t hb = sorted[static_cast<std::size_t>(b)].high;
        const bool zeros = std::min(ha, hb) == NegativeZeroHigh && std::max(ha, hb) == PositiveZeroHigh;
        const bool mayBeEqual = ha == hb || zeros;
        return mayBeEqual && values[indexAt(a)] == values[indexAt(b)];
    };

    // A run of equal values at sorted positions a..b (1-based) shares the mean of
    // its positions. The sum is kept in 64 bits: 100000 ties sum to about 5e9.
    std::int64_t a = 0;
    while (a < n) {
        std::int64_t b = a;
        while (b + 1 < n && sameValue(b + 1, a))
            ++b;
        std::int64_t positionSum = 0;
        for (std::int64_t k = a; k <= b; ++k)
            positionSum += k + 1;
        const double average = static_cast<double>(positionSum) / static_cast<double>(b - a + 1);
        const double fraction = (average - 0.5) / static_cast<double>(n);
        for (std::int64_t k = a; k <= b; ++k)
            ranks[indexAt(k)] = fraction;
        a = b + 1;
    }
    return {ranks[indexAt(0)], ranks[indexAt(n - 1)]};
}

std::vector<double> fractional(std::span<const double> values)
{
    std::vector<double> ranks(values.size());
    fractional(values, ranks);
    return ranks;
}

}  // namespace rank
