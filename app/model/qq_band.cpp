/*
 * Prepares the numbers of the detrended Q-Q plot in two steps that do not depend on each other.
 * One replaces the ranks of the z-scores, in place, by normal quantiles; the other fills the band
 * on a fixed grid of z.
 */
#include "model/qq_band.h"

#include "model/checked_math.h"
#include "platform/numeric_libraries.h"

#include <cmath>

void CalcExpectedQuantiles(FitState& fit)
{
    const std::int32_t n = fit.FitUsed.WorkCount;
    checkIndex(n, fit.FitZ.size());
    checkIndex(n, fit.FitZQuantile.size());
    double rankMin = 0.0, rankMax = 0.0;
    numlib::RANK(n, fit.FitZ, fit.FitZQuantile, rankMin, rankMax);
    for (std::int32_t i = 1; i <= n; ++i) {
        double z = 0.0;
        numlib::NORMQUANT(fit.FitZQuantile[i], z);
        fit.FitZQuantile[i] = z;
    }
}

void CalcQQBand(const FitState& fit, CurveState& curve)
{
    // 95% two-sided normal deviate, and pi as the band has always been drawn with.
    constexpr double NormalDeviate95 = 1.96;
    constexpr double Pi = 3.1415926;
    const std::int32_t n = fit.FitUsed.WorkCount;
    if (n < 1)
        return;
    for (std::int32_t i = 1; i <= QQBandPoints; ++i) {
        const double z = 0.1 * i - 3.1;
        curve.CurveQQZ[i] = static_cast<float>(z);
        double p = 0.0;
        numlib::NORMPROB(z, p);
        // The root of p(1 - p) / n is divided by the normal density at z. At z = 0 with n = 100
        // the half-width is 1.96 * 0.1253 = 0.246.
        curve.CurveQQHalfWidth[i] = toSingle(
            NormalDeviate95 * std::sqrt(2.0 * Pi * p * (1.0 - p) / n) / std::exp(-z * z / 2.0));
    }
}
