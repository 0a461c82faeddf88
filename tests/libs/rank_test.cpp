#include "rank.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

TEST(Rank, TiesShareTheirAverageRank)
{
    const struct {
        std::vector<double> v, want;
    } cases[] = {
        {{1, 2, 2, 3}, {0.125, 0.5, 0.5, 0.875}},
        {{3, 2, 2, 1}, {0.875, 0.5, 0.5, 0.125}},  // ranks follow the values
        {{4, 4, 4, 4, 4}, {0.5, 0.5, 0.5, 0.5, 0.5}},
        {{-1.5, 9.25, 0.0}, {0.5 / 3, 2.5 / 3, 1.5 / 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.v));
        EXPECT_THAT(rank::fractional(c.v), testing::Pointwise(testing::DoubleEq(), c.want));
    }
}

TEST(Rank, ExtremesAreTheRanksOfTheFirstAndLastSortedValues)
{
    const std::vector<double> v{1, 2, 2, 3};
    std::vector<double> r(v.size());
    const auto extremes = rank::fractional(v, r);
    EXPECT_DOUBLE_EQ(extremes.min, 0.125);
    EXPECT_DOUBLE_EQ(extremes.max, 0.875);
}

TEST(Rank, ReversedInputGetsTheSameRanksAtMirroredPositions)
{
    std::vector<double> up(1000);
    for (std::size_t i = 0; i < up.size(); ++i)
        up[i] = 0.5 * static_cast<double>(i / 3);  // runs of three ties
    const std::vector<double> down(up.rbegin(), up.rend());
    const auto rUp = rank::fractional(up);
    const auto rDown = rank::fractional(down);
    for (std::size_t i = 0; i < up.size(); ++i)
        ASSERT_EQ(rUp[i], rDown[up.size() - 1 - i]) << i;
    // A run of three at sorted positions 3k+1..3k+3 shares rank 3k+2.
    EXPECT_DOUBLE_EQ(rUp[4], (5.0 - 0.5) / 1000.0);
}

TEST(Rank, HundredThousandTiesDoNotOverflowTheirPositionSum)
{
    // The positions 1..100000 sum to 5000050000, past 2^31.
    const std::vector<double> v(100000, 1.0);
    const auto r = rank::fractional(v);
    EXPECT_DOUBLE_EQ(r.front(), 0.5);
    EXPECT_DOUBLE_EQ(r.back(), 0.5);
}

namespace {

// The ranking as first written, kept to prove the faster sort unchanged: the Shell
// sort of the libraries (gaps (gap + 1) div 3 from n, an entry moved only past
// strictly greater keys), then the mean position of each run of equal values.
std::vector<double> ranksByShellSort(const std::vector<double>& values)
{
    const auto n = static_cast<std::int64_t>(values.size());
    std::vector<std::int32_t> order(values.size());
    std::iota(order.begin(), order.end(), 0);
    for (std::int64_t gap = n; gap > 1;) {
        gap = (gap + 1) / 3;
        for (std::int64_t i = gap; i < n; ++i) {
            const std::int32_t moving = order[static_cast<std::size_t>(i)];
            std::int64_t j = i;
            while (j >= gap && values[order[static_cast<std::size_t>(j - gap)]] > values[moving]) {
                order[static_cast<std::size_t>(j)] = order[static_cast<std::size_t>(j - gap)];
                j -= gap;
            }
            order[static_cast<std::size_t>(j)] = moving;
        }
    }
    std::vector<double> ranks(values.size());
    for (std::int64_t a = 0; a < n;) {
        std::int64_t b = a;
        while (b + 1 < n && values[order[b + 1]] == values[order[a]])
            ++b;
        std::int64_t sum = 0;
        for (std::int64_t k = a; k <= b; ++k)
            sum += k + 1;
        for (std::int64_t k = a; k <= b; ++k)
            ranks[order[k]] = static_cast<double>(sum) / static_cast<double>(b - a + 1);
        a = b + 1;
    }
    for (double& r : ranks)
        r = (r - 0.5) / static_cast<double>(n);
    return ranks;
}

}  // namespace

TEST(Rank, SameRanksBitForBitAsTheShellSort)
{
    for (const int n : {1, 7, 1000, 100000}) {
        SCOPED_TRACE(n);
        std::mt19937_64 rng(static_cast<unsigned>(n));
        std::normal_distribution<double> normal(0.0, 1.0);
        std::uniform_int_distribution<int> ulps(-300, 300);
        // Rounded, so that many values tie, signed zeros among them; and values that
        // differ only in their last bits, a few ulps around 1 and -1, ties among them.
        std::vector<double> rounded(static_cast<std::size_t>(n)), close(rounded.size());
        for (std::size_t i = 0; i < rounded.size(); ++i) {
            rounded[i] = std::round(normal(rng) * 40.0) / 40.0;
            const auto steps = ulps(rng);
            const double from = i % 2 == 0 ? 1.0 : -1.0;
            close[i] = from;
            for (int k = 0; k < std::abs(steps); ++k)
                close[i] = std::nextafter(close[i], steps > 0 ? 2.0 : -2.0);
        }
        for (const std::vector<double>& v : {rounded, close}) {
            const std::vector<double> got = rank::fractional(v);
            const std::vector<double> want = ranksByShellSort(v);
            for (std::size_t i = 0; i < v.size(); ++i)
                ASSERT_EQ(std::bit_cast<std::uint64_t>(got[i]), std::bit_cast<std::uint64_t>(want[i])) << i;
        }
    }
}
