// Power, logarithmic and stretched age scales, their exchange with the ages, and
// the per-age means.

#include "agescale.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

namespace {

std::vector<double> ages1to10()
{
    std::vector<double> x(10);
    std::iota(x.begin(), x.end(), 1.0);
    return x;
}

}  // namespace

TEST(AgeScale, PowerAndLogScalesSpanTheAgesAndExchangeBack)
{
    const struct {
        const char* name;
        double power, offset;
        double (*expected)(double);  // independent closed form on ages 1..10
    } cases[] = {
        {"power 1", 1.0, 0.0, [](double a) { return a; }},
        {"logarithm", 0.0, 0.0, [](double a) { return 1.0 + 9.0 * std::log(a) / std::log(10.0); }},
        {"power -1", -1.0, 0.0, [](double a) { return 1.0 + 9.0 * (1.0 - 1.0 / a) / 0.9; }},
        {"square root, offset", 0.5, 2.385,
         [](double a) {
             const double u1 = std::sqrt(1.0 + 2.385), un = std::sqrt(10.0 + 2.385);
             return 1.0 + 9.0 * (std::sqrt(a + 2.385) - u1) / (un - u1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto ages = ages1to10();
        auto xg = ages;
        std::vector<double> xt(10, -1.0);
        ASSERT_TRUE(splinelik::STRCH(xg, xt, {}, -1.0, c.power, c.offset));
        EXPECT_EQ(xt, ages);  // the copy of the ages
        for (std::size_t i = 0; i < ages.size(); ++i)
            EXPECT_NEAR(xg[i], c.expected(ages[i]), 1e-12);
        for (std::size_t i = 1; i < ages.size(); ++i)
            EXPECT_LT(xg[i - 1], xg[i]);

        // As the fit keeps them between calls: ages in XG, the scale in XT.
        const auto scale = xg;
        splinelik::USTRCH(xg, xt, -1.0);
        EXPECT_EQ(xg, ages);
        EXPECT_EQ(xt, scale);
        splinelik::USTRCH(xg, xt, -1.0);
        EXPECT_EQ(xg, scale);
        EXPECT_EQ(xt, ages);
    }
}

TEST(AgeScale, StretchFollowsTheMedianAndKeepsTheEnds)
{
    // The median rises over the first half of the ages only: with full weight the
    // second half collapses onto the last age.
    const auto ages = ages1to10();
    const std::vector<double> m{10, 12, 15, 19, 24, 24, 24, 24, 24, 24};
    for (const double xi : {1.0, 0.4}) {
        SCOPED_TRACE(xi);
        auto xs = ages;
        std::vector<double> xc(10, -1.0);
        ASSERT_TRUE(splinelik::STRCH(xs, xc, m, xi, 0.0, 0.0));
        EXPECT_EQ(xc, ages);
        // t_i = x_1 + xi * R * (rise of m up to i) / (total rise) + (1 - xi) (x_i - x_1).
        for (std::size_t i = 0; i < ages.size(); ++i)
            EXPECT_NEAR(xs[i], 1.0 + xi * 9.0 * (m[i] - 10.0) / 14.0 + (1.0 - xi) * (ages[i] - 1.0), 1e-12);
    }
}

TEST(AgeScale, ZeroSwitchTouchesNothing)
{
    auto xs = ages1to10();
    std::vector<double> xc(10, -7.0);
    EXPECT_TRUE(splinelik::STRCH(xs, xc, {}, 0.0, 2.0, 1.0));
    splinelik::USTRCH(xs, xc, 0.0);
    EXPECT_EQ(xs, ages1to10());
    EXPECT_THAT(xc, testing::Each(-7.0));
}

TEST(AgeScale, ScalesThatCannotBeBuiltAreReportedAndLeaveTheAges)
{
    const struct {
        const char* name;
        double xi, power, offset;
        std::vector<double> median;
    } cases[] = {
        {"log of zero", -1.0, 0.0, -1.0, {}},
        {"root of a negative age", -1.0, 0.5, -3.5, {}},
        {"even power of a negative age", -1.0, 2.0, -5.0, {}},
        {"inverse of zero", -1.0, -1.0, -1.0, {}},
        {"constant median", 1.0, 0.0, 0.0, std::vector<double>(10, 24.0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto xs = ages1to10();
        std::vector<double> xc(10);
        EXPECT_FALSE(splinelik::STRCH(xs, xc, c.median, c.xi, c.power, c.offset));
        EXPECT_EQ(xs, ages1to10());
    }
}

TEST(AgeScale, MeansPerDistinctAge)
{
    // Observations 1..6 at ages (by observation) 2, 1, 2, 3, 1, 2.
    const std::vector<double> v{10, 1, 20, 7, 3, 60};
    const std::vector<std::int32_t> idx{2, 5, 1, 3, 6, 4}, ncnt{2, 3, 1};
    std::vector<double> vm(3);
    splinelik::CMPRSS(v, vm, idx, ncnt);
    EXPECT_THAT(vm, testing::ElementsAre(2.0, 30.0, 7.0));

    // One observation per age: the values in age order.
    const std::vector<std::int32_t> order{3, 1, 2}, ones{1, 1, 1};
    splinelik::CMPRSS(std::vector<double>{5, 6, 4}, vm, order, ones);
    EXPECT_THAT(vm, testing::ElementsAre(4.0, 5.0, 6.0));
}
