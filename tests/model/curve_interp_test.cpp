// Curves between the distinct ages: the bracket searches decide between two- and
// four-point interpolation, the interpolators must be exact on the curves they stand
// for, and the age transform must match the fitting library's scale.

#include "model/checked_math.h"
#include "model/curve_interp.h"

#include "model_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A cubic with unround coefficients, and its second derivative.
double cubic(double x) { return ((0.3 * x - 1.2) * x + 2.385) * x - 0.7; }
double cubic2(double x) { return 1.8 * x - 2.4; }

const std::vector<double> FourAges{-999, 1.5, 2.5, 4.0, 7.25};  // element 0 unused

TEST(FindBracket, ChoosesTheIntervalAndTheKindOfInterpolation)
{
    const struct {
        double x;
        std::int32_t kIn, kOut, result;
        std::int16_t flag;
    } cases[] = {
        {1.5, 1, 1, 1, BracketBelow},   // the first age itself
        {0.3, 1, 1, 1, BracketBelow},
        {7.25, 1, 3, 3, BracketAbove},  // the last age itself
        {9.0, 1, 3, 3, BracketAbove},
        {2.0, 1, 1, 1, BracketInside},  // first interval: two points
        {5.0, 1, 3, 3, BracketInside},  // last interval: two points
        {3.0, 1, 2, 3, BracketInside},  // inner interval: four points
        {2.5, 1, 2, 3, BracketInside},  // an inner age starts its interval
        {3.0, 2, 2, 3, BracketInside},  // resumed from the previous position
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        std::int32_t k = c.kIn;
        std::int16_t flag = 0;
        EXPECT_EQ(FindBracket(FourAges, c.x, k, flag), c.result);
        EXPECT_EQ(k, c.kOut);
        EXPECT_EQ(flag, c.flag);
    }

    // Two ages: the single interval is the first one.
    const std::vector<double> two{0, 1.0, 2.0};
    std::int32_t k = 1;
    std::int16_t flag = 0;
    EXPECT_EQ(FindBracket(two, 1.4, k, flag), 1);
    EXPECT_EQ(k, 1);

    // A position beyond the last age finds nothing and stays.
    k = 5;
    EXPECT_EQ(FindBracket(FourAges, 3.0, k, flag), 0);
    EXPECT_EQ(k, 5);
}

TEST(FindBracket, InRangeUsesTheFitsAgeRange)
{
    FitSnapshot used;
    used.WorkAgeCount = 4;
    used.WorkAgeMin = 1.5;
    used.WorkAgeMax = 7.25;
    const struct {
        double x;
        std::int32_t kIn, kOut, result;
    } cases[] = {
        {7.25, 1, 3, 3}, {1.5, 2, 1, 1}, {2.0, 1, 1, 1}, {3.0, 1, 2, 2}, {5.0, 2, 3, 3},
        {3.0, 5, 5, -1},  // a position beyond the last age finds nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        std::int32_t k = c.kIn;
        EXPECT_EQ(FindBracketInRange(FourAges, c.x, k, used), c.result);
        EXPECT_EQ(k, c.kOut);
    }
}

TEST(Interpolators, LagrangeIsExactOnACubic)
{
    for (const double x : {1.5, 2.0, 2.5, 2.9, 3.3, 4.0, 6.1, 8.0}) {
        SCOPED_TRACE(x);
        const float got = InterpLagrange4(x, 1.5, 2.5, 4.0, 7.25, cubic(1.5), cubic(2.5),
                                          cubic(4.0), cubic(7.25));
        // Single-precision differences: a few units in the 7th digit.
        EXPECT_NEAR(got, cubic(x), 2e-6 * std::max(1.0, std::fabs(cubic(x))));
    }
    // Four equal values need no abscissas at all, not even distinct ones.
    EXPECT_EQ(InterpLagrange4(3.0, 1.0, 1.0, 1.0, 1.0, 2.5, 2.5, 2.5, 2.5), 2.5f);
}

TEST(Interpolators, LinearTakesValuesBeforeAbscissas)
{
    EXPECT_FLOAT_EQ(InterpLinear(2.0, 10.0, 20.0, 1.0, 3.0), 15.0f);
    EXPECT_FLOAT_EQ(InterpLinear(4.0, 10.0, 20.0, 1.0, 3.0), 25.0f);  // beyond: the same line
}

TEST(Interpolators, CoincidingAbscissasAreADivisionByZero)
{
    const auto code = [](auto&& call) {
        try {
            call();
        } catch (const CalcError& e) {
            return e.code();
        }
        return CalcError::Code{};
    };
    EXPECT_EQ(code([] { InterpLinear(1.0, 1.0, 2.0, 3.0, 3.0); }), CalcError::DivisionByZero);
    EXPECT_EQ(code([] { InterpLagrange4(1.0, 1.0, 1.0, 2.0, 3.0, 1.0, 2.0, 3.0, 4.0); }),
              CalcError::DivisionByZero);
    EXPECT_EQ(code([] { SplineValue(1.0, 2.0, 2.0, 1.0, 1.0, 0.0, 0.0, BracketInside, 4.0); }),
              CalcError::DivisionByZero);
}

TEST(Interpolators, SplineReproducesACubicFromItsSecondDerivatives)
{
    const double x1 = 1.2, x2 = 3.7;
    for (const double x : {1.2, 1.9, 2.45, 3.1, 3.7}) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(SplineValue(x, x1, x2, cubic(x1), cubic(x2), cubic2(x1), cubic2(x2),
                                BracketInside, 4.0),
                    cubic(x), 1e-12);
    }
}

TEST(Interpolators, SplineContinuesANaturalSplineAsAStraightLine)
{
    const NaturalSpline f = makeNaturalSpline({0.5, 1.0, 2.0, 3.5, 4.0}, 1.3, 0.4, {0.2, -0.35, 0.1});
    const auto& k = f.knots;
    // Before the first knot with the first interval, after the last with the last one.
    for (const double x : {-1.0, 0.0, 0.5}) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(SplineValue(x, k[0], k[1], f.value(k[0]), f.value(k[1]), f.d2(k[0]),
                                f.d2(k[1]), BracketBelow, 5.0),
                    f.value(x), 1e-12);
    }
    for (const double x : {4.0, 4.5, 6.0}) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(SplineValue(x, k[3], k[4], f.value(k[3]), f.value(k[4]), f.d2(k[3]),
                                f.d2(k[4]), BracketAbove, 5.0),
                    f.value(x), 1e-12);
    }
}

TEST(Interpolators, SplineOfEdfTwoOrLessIsALine)
{
    // The second-derivative column of a straight curve may hold an old spline's values.
    const double c1 = 3.0, c2 = -2.0;
    EXPECT_DOUBLE_EQ(SplineValue(2.0, 1.0, 3.0, 10.0, 20.0, c1, c2, BracketInside, 2.0), 15.0);
    EXPECT_DOUBLE_EQ(SplineValue(0.0, 1.0, 3.0, 10.0, 20.0, c1, c2, BracketBelow, 1.0), 5.0);
    EXPECT_DOUBLE_EQ(SplineValue(4.0, 1.0, 3.0, 10.0, 20.0, c1, c2, BracketAbove, 0.0), 25.0);
    EXPECT_NE(SplineValue(2.0, 1.0, 3.0, 10.0, 20.0, c1, c2, BracketInside, 2.01), 15.0);
    EXPECT_EQ(SplineValue(2.0, 1.0, 3.0, 10.0, 20.0, c1, c2, 0, 4.0), 0.0);
    EXPECT_EQ(InterpSpline(2.0, 1.0, 3.0, 10.0, 20.0, c1, c2, 0, 4.0), 0.0f);
}

FitState transformedFit(double power, double offset)
{
    HandFit hand;
    hand.ages = {0.5, 1.0, 2.0, 3.5, 5.0, 8.0};
    hand.scale = -1.0;
    hand.power = power;
    hand.offset = offset;
    hand.t = PowerScale{power, offset, 0.5, 8.0};
    return hand.build();
}

TEST(AgeTransform, DistinctAgesOnTheFittingLibrarysScale)
{
    for (const double power : {1.0, 0.0, 0.5, -1.0}) {
        SCOPED_TRACE(power);
        const PowerScale scale{power, 0.25, 0.5, 8.0};
        FitState fit = transformedFit(power, 0.25);
        for (double& t : fit.FitAgeT)
            t = -1.0;
        TransformDistinctAges(fit);
        for (std::size_t i = 1; i < fit.FitAge.size(); ++i)
            EXPECT_NEAR(fit.FitAgeT[i], scale(fit.FitAge[i]), 1e-12);
        EXPECT_DOUBLE_EQ(fit.FitAgeT[1], 0.5);  // the scale keeps the age range
        EXPECT_NEAR(fit.FitAgeT[6], 8.0, 1e-12);
    }
    FitState identity = transformedFit(1.0, 0.0);
    TransformDistinctAges(identity);
    EXPECT_NEAR(identity.FitAgeScaleSlope, 1.0, 1e-15);
    EXPECT_NEAR(identity.FitAgeScaleIntercept, 0.0, 1e-15);

    // Other scales are left alone.
    FitState original = transformedFit(0.5, 0.0);
    original.FitUsed.FitAgeScale = 0.0;
    const auto before = original.FitAgeT;
    TransformDistinctAges(original);
    EXPECT_EQ(original.FitAgeT, before);
}

TEST(AgeTransform, OneAgeInsideAndBeyondTheDistinctAges)
{
    const PowerScale scale{0.5, 0.25, 0.5, 8.0};
    FitState fit = transformedFit(0.5, 0.25);
    TransformDistinctAges(fit);
    double t = 0, tk = 0, tk1 = 0;
    std::int32_t k = 1;
    std::int16_t flag = 0;
    std::int32_t r = FindBracket(fit.FitAge, 2.7, k, flag);
    TransformAgeValue(fit, 2.7, r, k, t, tk, tk1);
    EXPECT_NEAR(t, scale(2.7), 1e-12);
    EXPECT_EQ(tk, fit.FitAgeT[3]);
    EXPECT_EQ(tk1, fit.FitAgeT[4]);

    // Below the first age the scale continues straight through the first two entries.
    k = 1;
    r = FindBracket(fit.FitAge, 0.2, k, flag);
    TransformAgeValue(fit, 0.2, r, k, t, tk, tk1);
    const double slope = (fit.FitAgeT[2] - fit.FitAgeT[1]) / (fit.FitAge[2] - fit.FitAge[1]);
    EXPECT_NEAR(t, fit.FitAgeT[1] + (0.2 - 0.5) * slope, 1e-6);

    // The original age is its own scale.
    fit.FitUsed.FitAgeScale = 0.0;
    k = 1;
    r = FindBracket(fit.FitAge, 2.7, k, flag);
    TransformAgeValue(fit, 2.7, r, k, t, tk, tk1);
    EXPECT_EQ(t, 2.7);
    EXPECT_EQ(tk, 2.0);
    EXPECT_EQ(tk1, 3.5);
}

}  // namespace
