/*
 * Checks the preparation steps of the starting curves on small data with answers worked out by
 * hand. Grading sorts the observations by age and groups equal ages; its order and counts then
 * tell the weight summing which observations belong to each age. The starting smoothing parameters
 * are tested separately, from the ranges of ages and measurements and the total weight.
 * Observation and group numbers count from 1, so the tests subtract 1 before indexing a vector.
 */
#include "startcurve.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

namespace {

struct Graded {
    std::vector<std::int32_t> idx, igrp, ncnt;
    std::vector<double> xg;
};

Graded grade(const std::vector<double>& x)
{
    // There can be as many distinct ages as observations, so every array starts at that size. Only
    // ncnt and xg, which hold one entry per age, are cut to the returned count.
    Graded g{std::vector<std::int32_t>(x.size()), std::vector<std::int32_t>(x.size()),
             std::vector<std::int32_t>(x.size()), std::vector<double>(x.size())};
    const auto ng = startcurve::grade(x, g.idx, g.igrp, g.ncnt, g.xg);
    g.ncnt.resize(static_cast<std::size_t>(ng));
    g.xg.resize(static_cast<std::size_t>(ng));
    return g;
}

}  // namespace

TEST(StartCurveGrade, SortsAndGroupsTiesSpreadOverTheData)
{
    std::mt19937 rng(7);
    // A thousand draws from 41 values must repeat ages, and multiples of 0.25 are exact doubles,
    // so ties are exact.
    std::uniform_int_distribution<int> age(0, 40);
    std::vector<double> x(1000);
    for (double& v : x)
        v = 0.25 * age(rng);
    const Graded g = grade(x);

    for (std::size_t k = 1; k < x.size(); ++k)
        ASSERT_LE(x[g.idx[k - 1] - 1], x[g.idx[k] - 1]);
    for (std::size_t k = 1; k < g.xg.size(); ++k)
        ASSERT_LT(g.xg[k - 1], g.xg[k]);
    // With this total, the walk below visits each of the 1000 positions in idx once.
    EXPECT_EQ(std::accumulate(g.ncnt.begin(), g.ncnt.end(), 0), 1000);

    // Each observation's group holds its age, and the groups follow the sorted order.
    std::size_t position = 0;
    for (std::size_t group = 0; group < g.ncnt.size(); ++group)
        for (std::int32_t c = 0; c < g.ncnt[group]; ++c, ++position) {
            const std::int32_t i = g.idx[position];
            ASSERT_EQ(g.igrp[i - 1], static_cast<std::int32_t>(group + 1));
            ASSERT_EQ(x[i - 1], g.xg[group]);
        }
}

TEST(StartCurveGrade, TiesKeepTheShellSortOrderNotTheInputOrder)
{
    // Five observations: gap 2, then gap 1. The 0 at observation 3 jumps over
    // observation 1 in the first pass, which leaves observation 2 ahead of
    // observation 1; a stable sort would give 3, 1, 2, 4, 5.
    const Graded g = grade({1, 1, 0, 1, 1});
    EXPECT_THAT(g.idx, testing::ElementsAre(3, 2, 1, 4, 5));
    EXPECT_THAT(g.ncnt, testing::ElementsAre(1, 4));
}

TEST(StartCurveGrade, DistinctAgesAreExactlyDistinctDoubles)
{
    const double a = 2.385;
    // b is the very next double above a, so any tolerance or rounding in the comparison would
    // merge the two groups.
    const double b = std::nextafter(a, 3.0);
    const Graded g = grade({b, a, b, a});
    EXPECT_THAT(g.xg, testing::ElementsAre(a, b));
    EXPECT_THAT(g.ncnt, testing::ElementsAre(2, 2));
    EXPECT_THAT(g.igrp, testing::ElementsAre(2, 1, 2, 1));
}

TEST(StartCurveGrade, DescendingAndSingleAges)
{
    const Graded down = grade({9, 7, 5, 3});
    EXPECT_THAT(down.idx, testing::ElementsAre(4, 3, 2, 1));
    EXPECT_THAT(down.xg, testing::ElementsAre(3, 5, 7, 9));

    // One observation leaves no pair to compare, yet must still form a group.
    const Graded one = grade({4.5});
    EXPECT_THAT(one.idx, testing::ElementsAre(1));
    EXPECT_THAT(one.xg, testing::ElementsAre(4.5));
}

TEST(StartCurveInitap, StartingSmoothingParametersFollowTheSpreadOfTheData)
{
    // Ages 0..10, measurements 1..3, total weight 2: alpha(M) = 10^3 / 2^2 / 400 * 2 =
    // 1.25, alpha(S) = ((3 + 1) / 2)^2 * 1.25 = 5, alpha(L) = 5 * 0.00012.
    std::array<double, 3> alpha{};
    const std::vector<double> y{3, 1};
    const std::vector<double> xg{0, 10};
    const auto r = startcurve::initap(y, xg, 2.0, alpha, false);
    EXPECT_EQ(r.xmin, 0);
    EXPECT_EQ(r.xmax, 10);
    EXPECT_EQ(r.ymin, 1);
    EXPECT_EQ(r.ymax, 3);
    EXPECT_DOUBLE_EQ(alpha[1], 1.25);
    EXPECT_DOUBLE_EQ(alpha[2], 5.0);
    EXPECT_DOUBLE_EQ(alpha[0], 0.0006);

    std::array<double, 3> kept{7, 8, 9};
    // With true as the last argument the passed values stay as they are, checked further down.
    startcurve::initap(y, xg, 2.0, kept, true);

    // Weights a thousand times as large: every parameter a thousand times as large.
    std::array<double, 3> heavy{};
    startcurve::initap(y, xg, 2000.0, heavy, false);
    EXPECT_DOUBLE_EQ(heavy[1], 1250.0);
    EXPECT_DOUBLE_EQ(heavy[2], 5000.0);
    EXPECT_THAT(kept, testing::ElementsAre(7, 8, 9));

    // All observations at one age: no age spread, so every parameter is 0.
    std::array<double, 3> flat{7, 8, 9};
    // Starting from nonzero values shows that the zeros are really written.
    startcurve::initap(y, std::vector<double>{4}, 2.0, flat, false);
    EXPECT_THAT(flat, testing::ElementsAre(0, 0, 0));
}

TEST(StartCurveWtsum, WeightPerDistinctAge)
{
    const std::vector<double> x{2, 1, 2, 3, 1};
    const std::vector<double> w{0.5, 1.25, 2.0, 4.0, 8.0};
    const Graded g = grade(x);
    std::vector<double> wg(g.ncnt.size());
    startcurve::wtsum(w, g.idx, g.ncnt, wg);
    // Age 1 belongs to observations 2 and 5, giving 1.25 + 8 = 9.25; age 2 to observations 1 and
    // 3, giving 0.5 + 2 = 2.5. These sums are exact in binary, so exact comparison works.
    EXPECT_THAT(wg, testing::ElementsAre(9.25, 2.5, 4.0));
}
