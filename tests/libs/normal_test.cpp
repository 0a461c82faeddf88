#include "normprob.h"
#include "normquant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(NormQuant, PublishedPercentagePoints)
{
    // Reference deviates to 15 significant digits; the tolerance is one unit in the
    // 15th digit.
    const struct {
        double p, z;
    } cases[] = {
        {0.5, 0.0},
        {0.975, 1.95996398454005},
        {0.025, -1.95996398454005},
        {0.9, 1.28155156554460},
        {0.075, -1.43953147093846},  // q = -0.425 exactly: central approximation
        {0.925, 1.43953147093846},   // q just above 0.425: tail approximation
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p);
        EXPECT_NEAR(normquant::quantile(c.p), c.z, 1e-14);
    }
}

TEST(NormQuant, ProbabilityOutsideTheOpenIntervalGivesZero)
{
    for (const double p : {0.0, 1.0, -0.3, 1.7, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(p);
        EXPECT_EQ(normquant::quantile(p), 0.0);
    }
}

TEST(NormProb, StaysStrictlyInsideTheUnitInterval)
{
    const double inf = std::numeric_limits<double>::infinity();
    for (const double z : {-inf, -1e6, -40.0, 0.0, 9.0, 40.0, 1e6, inf,
                           std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(z);
        const double p = normprob::probability(z);
        EXPECT_GT(p, 0.0);
        EXPECT_LT(p, 1.0);
    }
    EXPECT_EQ(normprob::probability(0.0), 0.5);
    EXPECT_NEAR(normprob::probability(1.95996398454005), 0.975, 1e-15);
}

TEST(NormalPair, ProbabilityOfTheQuantileIsTheProbability)
{
    // Lower tail down to the far-tail approximation (r > 5 below about 1.4e-11):
    // relative agreement, limited by dz * z in the deep tail.
    for (double p = 1e-300; p < 0.5; p *= 3.7) {
        SCOPED_TRACE(p);
        const double back = normprob::probability(normquant::quantile(p));
        EXPECT_NEAR(back / p, 1.0, 1e-12);
    }
    // Upper tail: agreement in absolute terms, where 1 - p carries the information.
    for (double q = 1e-15; q < 0.5; q *= 3.7) {
        const double p = 1.0 - q;
        SCOPED_TRACE(p);
        EXPECT_NEAR(normprob::probability(normquant::quantile(p)), p, 2e-16 + q * 1e-12);
    }
}
