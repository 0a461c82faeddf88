// The detrended Q-Q plot: expected normal quantiles from the ranks of the fit's own
// z-scores, and the band 1.96 sqrt(p (1 - p) / N) / phi(z) around them.

#include "model/checked_math.h"
#include "model/qq_band.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

FitState fitWithZ(std::vector<double> z)
{
    FitState fit;
    fit.FitUsed.WorkCount = static_cast<std::int32_t>(z.size());
    z.insert(z.begin(), -999.0);
    fit.FitZ = z;
    fit.FitZQuantile.assign(z.size(), 0.0);
    return fit;
}

TEST(CalcQQBand, NarrowestAtZeroAndSymmetric)
{
    FitState fit;
    fit.FitUsed.WorkCount = 100;
    CurveState curve;
    CalcQQBand(fit, curve);
    EXPECT_FLOAT_EQ(curve.CurveQQZ[1], -3.0f);
    EXPECT_NEAR(curve.CurveQQZ[31], 0.0f, 1e-7);
    EXPECT_FLOAT_EQ(curve.CurveQQZ[61], 3.0f);
    // 1.96 sqrt(2 pi 0.25 / 100), with pi as 3.1415926.
    EXPECT_NEAR(curve.CurveQQHalfWidth[31], 0.24565, 5e-6);
    for (int k = 1; k <= 30; ++k) {
        EXPECT_NEAR(curve.CurveQQHalfWidth[31 - k], curve.CurveQQHalfWidth[31 + k],
                    1e-6 * curve.CurveQQHalfWidth[31 + k]);
        EXPECT_GT(curve.CurveQQHalfWidth[31 + k], curve.CurveQQHalfWidth[31 + k - 1]);
    }

    // Twice the records: every point narrower by sqrt 2.
    CurveState doubled;
    fit.FitUsed.WorkCount = 200;
    CalcQQBand(fit, doubled);
    for (int i = 1; i <= 61; ++i)
        EXPECT_NEAR(doubled.CurveQQHalfWidth[i] * std::sqrt(2.0), curve.CurveQQHalfWidth[i],
                    1e-6 * curve.CurveQQHalfWidth[i]);
}

TEST(CalcExpectedQuantiles, PlottingPositionsOfTheRanks)
{
    // 20 distinct z-scores in scrambled order: positions (k - 0.5) / 20 by rank.
    std::vector<double> z;
    for (int k = 1; k <= 20; ++k)
        z.push_back(((k * 7) % 20) - 9.5);  // each of -9.5 .. 9.5 once
    FitState fit = fitWithZ(z);
    CalcExpectedQuantiles(fit);
    for (int i = 1; i <= 20; ++i) {
        const int rank = static_cast<int>(z[i - 1] + 10.5);
        const int mirror = 21 - rank;  // the record with the mirrored rank
        for (int j = 1; j <= 20; ++j) {
            if (static_cast<int>(z[j - 1] + 10.5) == mirror) {
                EXPECT_NEAR(fit.FitZQuantile[i], -fit.FitZQuantile[j], 1e-12);
            }
        }
        if (rank == 20) {
            EXPECT_NEAR(fit.FitZQuantile[i], 1.959963984540054, 1e-12);  // quantile of 0.975
        }
    }
}

TEST(CalcExpectedQuantiles, TiesShareTheirQuantile)
{
    FitState fit = fitWithZ({0.3, -1.0, 0.3, 2.0});
    CalcExpectedQuantiles(fit);
    EXPECT_EQ(fit.FitZQuantile[1], fit.FitZQuantile[3]);
    EXPECT_NEAR(fit.FitZQuantile[1], 0.0, 1e-12);  // ranks 2 and 3 share 2.5 of 4: p = 0.5
}

TEST(CalcExpectedQuantiles, RanksOnlyTheRecordsOfTheFit)
{
    // The data grew after the fit: the arrays may be longer, the ranks stay the fit's.
    FitState fit = fitWithZ({0.3, -1.0, 2.0, 1.0});
    fit.FitZ.push_back(-50.0);
    fit.FitZQuantile.push_back(7.0);
    CalcExpectedQuantiles(fit);
    EXPECT_NEAR(fit.FitZQuantile[2], -1.1503493803760079, 1e-12);  // p = 0.125 of 4
    EXPECT_EQ(fit.FitZQuantile[5], 7.0);

    // More records than the arrays hold: refused, nothing read beyond them.
    FitState shorter = fitWithZ({0.3, -1.0});
    shorter.FitUsed.WorkCount = 5;
    EXPECT_THROW(CalcExpectedQuantiles(shorter), CalcError);
}

}  // namespace
