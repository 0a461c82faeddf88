/*
 * Runs minMax over a table of vectors and compares both returned ends with the expected ones.
 */
#include "arrayrange.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ArrayRange, SmallestAndLargestByStrictComparison)
{
    const struct {
        std::vector<double> v;
        double min, max;
    } cases[] = {
        {{}, 0.0, 0.0},                 // nothing to read: 0 and 0
        {{2.385}, 2.385, 2.385},
        {{-3, 5, -3, 5}, -3, 5},
        {{7.5, -0.25, 1e300, -1e-300}, -0.25, 1e300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.v));
        const auto [lo, hi] = arrayrange::minMax(c.v);
        // Exact equality fits because the ends of a non-empty vector are its own elements, without
        // rounding.
        EXPECT_EQ(lo, c.min);
        EXPECT_EQ(hi, c.max);
    }
}
