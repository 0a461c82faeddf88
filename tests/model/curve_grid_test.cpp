// The display grid: 101 ages from the first to the last distinct age, the curves
// interpolated over two points in the end intervals and four points inside, the ends
// exactly the fitted values; and the copy of the previous fit beside it.

#include "model/checked_math.h"
#include "model/curve_grid.h"

#include "model_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Four points fix a cubic, so four-point interpolation must give it back, while a straight line
// between two ages misses it: at 2, halfway from 1.5 to 2.5, the line gives 1.82 and the cubic
// 1.67.
double cubic(double x) { return ((0.3 * x - 1.2) * x + 2.385) * x - 0.7; }

// A fit whose L is the cubic above at the distinct ages and whose other curves are lines.
FitState fitOn(const std::vector<double>& ages)
{
    HandFit hand;
    hand.ages = ages;
    // These zero splines only let build() run; the loop below overwrites L, M and S. Each inner
    // age takes one second derivative, hence size() - 2, so ages must hold at least two values.
    const auto zero = makeNaturalSpline(ages, 0.0, 0.0, std::vector<double>(ages.size() - 2, 0.0));
    hand.l = hand.m = hand.s = zero;
    FitState fit = hand.build();
    for (std::size_t i = 1; i <= ages.size(); ++i) {
        fit.FitL[i] = cubic(fit.FitAge[i]);
        fit.FitM[i] = 100.0 + 2.0 * fit.FitAge[i];
        fit.FitS[i] = 0.1;
    }
    return fit;
}

double line(double x, double x0, double y0, double x1, double y1)
{
    return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
}

TEST(CalcCurvesOnGrid, TwoPointsAtTheEndsFourPointsInside)
{
    const FitState fit = fitOn({1.5, 2.5, 4.0, 7.25});
    CurveState curve;
    CalcCurvesOnGrid(fit, curve);

    EXPECT_EQ(curve.CurveAge[0], 0.0f);
    EXPECT_EQ(curve.CurveAge[1], 1.5f);
    EXPECT_EQ(curve.CurveAge[101], 7.25f);
    EXPECT_EQ(curve.CurveL[1], static_cast<float>(cubic(1.5)));
    EXPECT_EQ(curve.CurveL[101], static_cast<float>(cubic(7.25)));
    for (int i = 2; i <= 100; ++i) {
        const double x = 1.5 + (i - 1) * 0.0575;
        SCOPED_TRACE(x);
        EXPECT_NEAR(curve.CurveAge[i], x, 1e-6);
        double want = cubic(x);  // the four-point cubic through a cubic is the cubic
        if (x < 2.5)
            want = line(x, 1.5, cubic(1.5), 2.5, cubic(2.5));
        else if (x >= 4.0)
            want = line(x, 4.0, cubic(4.0), 7.25, cubic(7.25));
        // The tolerance is relative above 1 and absolute below: near the last age, where the cubic
        // reaches 67.8, it grows to about 0.0014.
        EXPECT_NEAR(curve.CurveL[i], want, 2e-5 * std::max(1.0, std::fabs(want)));
        EXPECT_NEAR(curve.CurveM[i], 100.0 + 2.0 * x, 1e-4);  // a line stays a line
        EXPECT_NEAR(curve.CurveSeM[i], 0.2 + 0.01 * x, 1e-6);
    }
}

// With two or three ages no interval has a neighbour on both sides, so each one is an end interval
// and takes two-point interpolation.
TEST(CalcCurvesOnGrid, FewAgesAreStraightLines)
{
    for (const auto& ages : {std::vector<double>{1.0, 3.0}, std::vector<double>{1.0, 2.0, 5.0}}) {
        const FitState fit = fitOn(ages);
        CurveState curve;
        CalcCurvesOnGrid(fit, curve);
        for (int i = 1; i <= 101; ++i) {
            const double x = curve.CurveAge[i];
            std::size_t j = 1;
            // Moves on to the interval that x starts or lies in. With ages 1, 2, 5, x = 2 gives j
            // = 2, and the bound on j keeps x = 5 in that last interval.
            while (j + 1 < ages.size() && x >= ages[j])
                ++j;
            const double want = line(x, ages[j - 1], cubic(ages[j - 1]), ages[j], cubic(ages[j]));
            EXPECT_NEAR(curve.CurveL[i], want, 1e-5) << "age " << x;
        }
    }
}

TEST(CalcCurvesOnGrid, AGridAgeOnAnInnerDistinctAgeKeepsItsValue)
{
    // Step 0.04: point 26 is the age 2 exactly.
    FitState fit = fitOn({1.0, 2.0, 3.0, 5.0});
    // This lies off the cubic, whose value at 2 is 1.67, so point 26 shows whether the stored
    // value itself is used.
    fit.FitL[2] = 7.125;
    CurveState curve;
    CalcCurvesOnGrid(fit, curve);
    EXPECT_EQ(curve.CurveAge[26], 2.0f);
    EXPECT_NEAR(curve.CurveL[26], 7.125, 1e-5);
}

TEST(CalcCurvesOnGrid, RefusesArraysThatDoNotHoldTheFit)
{
    FitState fit = fitOn({1.0, 2.0, 3.0, 5.0});
    fit.FitUsed.WorkAgeCount = 6;  // the fit had more ages than these arrays
    CurveState curve;
    // A mark in the middle of the output: filling the curves before checking the count would
    // overwrite it.
    curve.CurveL[50] = 1.25f;
    EXPECT_THROW(CalcCurvesOnGrid(fit, curve), CalcError);
    EXPECT_EQ(curve.CurveL[50], 1.25f);  // nothing half-built
}

CurveState curvesWithCentiles(std::int32_t rows)
{
    CurveState curve;
    for (int i = 1; i <= 101; ++i) {
        curve.CurveAge[i] = static_cast<float>(i);
        curve.CurveL[i] = 1.0f;
        curve.CurveM[i] = 10.0f + i;
        curve.CurveS[i] = 0.1f;
        curve.CurveVelAge[i] = 2.0f * i;
        curve.CurveMVelocity[i] = 3.0f;
        curve.CurveMAccel[i] = -1.0f;
    }
    // Cell (j, i) gets 100 j + i, for instance 301 at (2, 101), starting with row 0. The fill
    // skips column 0, where the copy is expected to hold 0.
    curve.CurveCent.reset(0, rows, 0, 101);
    for (int j = 0; j <= rows; ++j)
        for (int i = 1; i <= 101; ++i)
            curve.CurveCent(j, i) = static_cast<float>(100 * j + i);
    return curve;
}

TEST(KeepPreviousFit, CopiesCurvesAndCentiles)
{
    CurveState curve = curvesWithCentiles(2);
    CentState cent;
    cent.CentCount = 2;
    KeepPreviousFit(curve, cent);
    EXPECT_EQ(curve.CurvePrevValid, 1);
    EXPECT_EQ(curve.CurvePrevCentValid, 1);
    EXPECT_EQ(curve.CurvePrevM, curve.CurveM);
    EXPECT_EQ(curve.CurvePrevVelAge, curve.CurveVelAge);
    EXPECT_EQ(curve.CurvePrevMAccel, curve.CurveMAccel);
    EXPECT_EQ(curve.CurvePrevCent(2, 101), 301.0f);
    EXPECT_EQ(curve.CurvePrevCent(0, 5), 5.0f);
    EXPECT_EQ(curve.CurvePrevCent(1, 0), 0.0f);
}

// The table is filled and the selection fits it, so the unavailable mark alone must keep the
// centiles from being copied. The curves are kept regardless, and the previous centile table reads
// 0 throughout.
TEST(KeepPreviousFit, NoCentilesToKeep)
{
    CurveState curve = curvesWithCentiles(2);
    CentState cent;
    cent.CentCount = 2;
    cent.CentUnavailable = FlagTrue;
    KeepPreviousFit(curve, cent);
    EXPECT_EQ(curve.CurvePrevValid, 1);
    EXPECT_EQ(curve.CurvePrevCentValid, 0);
    for (int j = 0; j <= 2; ++j)
        for (int i = 0; i <= 101; ++i)
            EXPECT_EQ(curve.CurvePrevCent(j, i), 0.0f);
}

// The copy is sized by the selection, up to row 5, while the source ends at row 2: the rows that
// exist are copied and the others stay 0.
TEST(KeepPreviousFit, ASelectionLargerThanTheCentileTableReadsNoFurther)
{
    CurveState curve = curvesWithCentiles(2);
    CentState cent;
    cent.CentCount = 5;  // chosen after the table was built
    KeepPreviousFit(curve, cent);
    EXPECT_EQ(curve.CurvePrevCent.last1(), 5);
    EXPECT_EQ(curve.CurvePrevCent(2, 7), 207.0f);
    EXPECT_EQ(curve.CurvePrevCent(5, 7), 0.0f);
}

}  // namespace
