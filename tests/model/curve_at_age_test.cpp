// Values at given ages for the export: the fitted splines themselves, evaluated on the
// fit's age scale (and on the log scale of a log-linked curve), checked against natural
// splines whose values are known everywhere; the export's age grid; and "#" for a
// centile that cannot be computed.

#include "model/curve_at_age.h"
#include "model/curve_interp.h"

#include "model_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const std::vector<double> Ages{0.5, 1.0, 2.0, 3.5, 5.0, 8.0};

struct Curves {
    HandFit hand;
    Curves(double scale, double power, double offset, std::array<std::int32_t, 4> link)
    {
        hand.ages = Ages;
        hand.scale = scale;
        hand.power = power;
        hand.offset = offset;
        if (scale == -1.0)
            hand.t = PowerScale{power, offset, Ages.front(), Ages.back()};
        std::vector<double> k;
        for (const double x : Ages)
            k.push_back(hand.t(x));
        hand.link = link;
        hand.l = makeNaturalSpline(k, -0.4, 0.1, {0.02, -0.01, 0.015, -0.01});
        hand.m = link[M] == 1 ? makeNaturalSpline(k, 2.3, 0.12, {0.004, -0.003, 0.002, -0.001})
                              : makeNaturalSpline(k, 10.0, 1.5, {0.3, -0.2, 0.15, -0.05});
        hand.s = link[S] == 1 ? makeNaturalSpline(k, -2.3, 0.01, {0.01, -0.008, 0.004, -0.002})
                              : makeNaturalSpline(k, 0.1, 0.002, {0.001, -0.0008, 0.0004, -0.0002});
    }
    // The fitted curves at age x, from the splines.
    std::array<double, 4> truth(double x) const
    {
        const double t = hand.t(x);
        const auto back = [&](const NaturalSpline& f, Curve c) {
            return hand.link[c] == 1 ? std::exp(f.value(t)) : f.value(t);
        };
        return {0.0, hand.l.value(t), back(hand.m, M), back(hand.s, S)};
    }
};

void expectLms(const Curves& c, const FitState& fit, const std::vector<double>& ages)
{
    ExpState exp;
    std::int32_t k = 1;  // carried over the ascending ages as the export writer does
    for (const double x : ages) {
        SCOPED_TRACE(testing::Message() << "age " << x);
        CalcLMSAtAge(fit, exp, x, k);
        const auto want = c.truth(x);
        for (int curve = L; curve <= S; ++curve)
            EXPECT_NEAR(exp.ExpLmsAtAge[curve], want[curve], 1e-6 * std::max(1.0, std::fabs(want[curve])))
                << "curve " << curve;
    }
}

TEST(CalcLMSAtAge, TheFittedSplinesOnTheOriginalAge)
{
    const Curves c(0.0, 1.0, 0.0, {0, 0, 0, 0});
    FitState fit = c.hand.build();
    // Beyond the distinct ages the natural splines continue as straight lines.
    expectLms(c, fit, {0.1, 0.5, 0.75, 1.0, 1.6, 2.0, 2.9, 3.5, 4.2, 5.0, 6.5, 8.0, 9.5});
}

TEST(CalcLMSAtAge, TheFittedSplinesOnATransformedAge)
{
    for (const double power : {0.5, 0.0}) {
        SCOPED_TRACE(power);
        const Curves c(-1.0, power, 0.25, {0, 0, 0, 0});
        FitState fit = c.hand.build();
        TransformDistinctAges(fit);  // as the export writer does before its rows
        expectLms(c, fit, {0.5, 0.75, 1.0, 1.6, 2.0, 2.9, 3.5, 4.2, 5.0, 6.5, 8.0});
    }
}

TEST(CalcLMSAtAge, ALogLinkedCurveIsTheSplineOfItsLogarithm)
{
    // The fit's second derivatives of M and S belong to ln M and ln S.
    for (const double scale : {0.0, -1.0}) {
        SCOPED_TRACE(scale);
        const Curves c(scale, 0.5, 0.0, {0, 0, 1, 1});
        FitState fit = c.hand.build();
        TransformDistinctAges(fit);
        expectLms(c, fit, {0.5, 0.75, 1.6, 2.9, 4.2, 6.5, 8.0});
    }
}

TEST(CalcLMSAtAge, ACurveOfEdfTwoOrLessIsLinearBetweenDistinctAges)
{
    const Curves c(0.0, 1.0, 0.0, {0, 0, 0, 0});
    FitState fit = c.hand.build();
    fit.FitUsed.FitEdf[L] = 1.5;  // its curvature column is left from an earlier fit
    ExpState exp;
    std::int32_t k = 1;
    CalcLMSAtAge(fit, exp, 2.75, k);
    EXPECT_NEAR(exp.ExpLmsAtAge[L], (fit.FitL[3] + fit.FitL[4]) / 2, 1e-6);
}

TEST(CalcLMSAtAge, ReadsTheFitNotTheDialogsCurrentSettings)
{
    const Curves c(-1.0, 0.5, 0.25, {0, 0, 1, 0});
    FitState fit = c.hand.build();
    TransformDistinctAges(fit);
    // The user changes the model in the dialog after the fit.
    fit.FitAgeScale = 0.0;
    fit.FitAgePower = 2.0;
    fit.FitEdf = {0, 1.0, 2.0, 1.0};
    fit.FitLink = {0, 0, 0, 0};
    expectLms(c, fit, {0.75, 2.9, 6.5});
}

TEST(CalcCentilesAtAge, AFailingCentileIsWrittenAsHash)
{
    // L = 2, M = 10, S = 0.2 at every age: z = -3 gives the base -0.2.
    HandFit hand;
    hand.ages = Ages;
    hand.l = makeNaturalSpline(Ages, 2.0, 0.0, {0, 0, 0, 0});
    hand.m = makeNaturalSpline(Ages, 10.0, 0.0, {0, 0, 0, 0});
    hand.s = makeNaturalSpline(Ages, 0.2, 0.0, {0, 0, 0, 0});
    const FitState fit = hand.build();
    CentState cent;
    cent.CentCount = 3;
    cent.CentZ = {0.0f, 0.0f, -3.0f, 2.0f};
    ExpState exp;
    const ScopedLocale c(QLocale::c());
    std::int32_t k = 1;
    CalcLMSCentilesAtAge(fit, cent, exp, 2.5, k);
    EXPECT_EQ(exp.ExpCentilesAtAge,
              (std::vector<QString>{{}, QStringLiteral("10"), QStringLiteral("#"),
                                    QStringLiteral("13.41641")}));  // 10 sqrt(1.8)
    EXPECT_FLOAT_EQ(exp.ExpLmsAtAge[M], 10.0f);

    const ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    k = 1;
    CalcCentilesAtAge(fit, cent, exp, 2.5, k);
    EXPECT_EQ(exp.ExpCentilesAtAge[3], QStringLiteral("13,41641"));
}

TEST(CalcSEAtAge, InterpolatesTheStandardErrorsOnTheAge)
{
    const Curves c(-1.0, 0.5, 0.25, {0, 0, 0, 0});
    const FitState fit = c.hand.build();
    ExpState exp;
    std::int32_t k = 1;
    for (const double x : {0.5, 0.7, 2.9, 6.5, 8.0}) {
        CalcSEAtAge(fit, exp, x, k);  // the fixture's errors are lines in age
        EXPECT_NEAR(exp.ExpSeAtAge[L], 0.01 + 0.001 * x, 1e-7);
        EXPECT_NEAR(exp.ExpSeAtAge[M], 0.2 + 0.01 * x, 1e-6);
        EXPECT_NEAR(exp.ExpSeAtAge[S], 0.003 + 0.0001 * x, 1e-8);
    }
}

TEST(CalcExportAgeRange, GridInsideTheFitsAgeRange)
{
    const struct {
        double min, max, step;
        std::int32_t first, last;
        double ageFirst;
        std::int16_t addMin, addMax;
    } cases[] = {
        {0.3, 2.85, 0.5, 1, 5, 0.5, 1, 1},
        {0.0, 2.0, 0.5, 0, 5, 0.0, 0, 0},       // both ends on the grid
        {0.4996, 2.5004, 0.5, 1, 5, 0.5, 0, 0}, // off the grid only beyond 3 decimals
        {1.0, 3.0, 1.0 / 12, 12, 25, 1.0, 0, 0},
        {1.0, 3.0, -1.0, 0, 0, 0.0, 0, 0},      // no step, no rows
        {1.0, 3.0, 1e-300, 0, 0, 0.0, 0, 0},    // steps beyond counting, no rows
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << " .. " << c.max << " by " << c.step);
        FitState fit;
        fit.FitUsed.WorkAgeMin = c.min;
        fit.FitUsed.WorkAgeMax = c.max;
        ExpState exp;
        exp.ExpAgeStep = c.step;
        exp.ExpAddMinRow = exp.ExpAddMaxRow = 7;
        CalcExportAgeRange(fit, exp);
        EXPECT_EQ(exp.ExpStepFirst, c.first);
        EXPECT_EQ(exp.ExpStepLast, c.last);
        EXPECT_NEAR(exp.ExpAgeFirst, c.ageFirst, 1e-12);
        EXPECT_EQ(exp.ExpAddMinRow, c.addMin);
        EXPECT_EQ(exp.ExpAddMaxRow, c.addMax);
    }
}

}  // namespace
