#include "rank.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
