// Velocity and acceleration of M with respect to age. The median is a natural spline of
// the fitting scale written in the truncated power basis, so its derivatives are known
// exactly; the derivatives of the age scale are taken numerically from the scale itself.

#include "model/velocity.h"

#include "model_fixtures.h"
#include "support/recording_messages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

const std::vector<double> Ages{0.5, 1.0, 2.0, 3.5, 5.0, 8.0};

// Central differences of a smooth scale (no knots in it): accurate to about h^2.
double firstDerivative(const std::function<double(double)>& t, double x)
{
    const double h = 1e-5;
    return (t(x + h) - t(x - h)) / (2 * h);
}
double secondDerivative(const std::function<double(double)>& t, double x)
{
    const double h = 1e-4;
    return (t(x + h) - 2 * t(x) + t(x - h)) / (h * h);
}

struct Case {
    const char* name;
    double scale, power, offset;
    std::int32_t link;  // of M
};

// A hand fit of the case, its M spline g on the fitting scale, and the scale t(x).
struct VelocityFit {
    HandFit hand;
    NaturalSpline g;
    VelocityFit(const Case& c)
    {
        hand.ages = Ages;
        hand.scale = c.scale;
        hand.power = c.power;
        hand.offset = c.offset;
        if (c.scale == -1.0)
            hand.t = PowerScale{c.power, c.offset, Ages.front(), Ages.back()};
        else if (c.scale == 1.0)  // a stretched scale with the age range kept
            hand.t = [](double x) { return x + 0.05 * (x - 0.5) * (8.0 - x); };
        std::vector<double> knots;
        for (const double x : Ages)
            knots.push_back(hand.t(x));
        // M around 50 on the identity scale; ln M around 3.9 on the log scale.
        g = c.link == 1 ? makeNaturalSpline(knots, 3.9, 0.05, {0.01, -0.006, 0.004, -0.002})
                        : makeNaturalSpline(knots, 50.0, 4.0, {0.3, -0.2, 0.15, -0.05});
        hand.l = hand.s = makeNaturalSpline(knots, 1.0, 0.0, {0, 0, 0, 0});
        hand.m = g;
        hand.link[M] = c.link;
    }
    // dM/dx and d2M/dx2 at age x.
    void truth(double x, double& velocity, double& accel) const
    {
        const double t = hand.t(x), t1 = firstDerivative(hand.t, x), t2 = secondDerivative(hand.t, x);
        double m1 = g.d1(t), m2 = g.d2(t);  // dM/dt and d2M/dt2
        if (hand.link[M] == 1) {
            const double m = std::exp(g.value(t));
            m2 = m * (m2 + m1 * m1);
            m1 = m * m1;
        }
        velocity = m1 * t1;
        accel = m2 * t1 * t1 + m1 * t2;
    }
};

TEST(CalcVelocityAtAges, MatchesTheDerivativesOfAKnownMedian)
{
    const Case cases[] = {
        {"original age", 0.0, 1.0, 0.0, 0},
        {"log age", -1.0, 0.0, 0.25, 0},
        {"age to the power 0.5", -1.0, 0.5, 0.0, 0},
        {"age to the power -1", -1.0, -1.0, 0.5, 0},
        {"rescaled age", 1.0, 1.0, 0.0, 0},
        {"original age, log link", 0.0, 1.0, 0.0, 1},
        {"log age, log link", -1.0, 0.0, 0.25, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VelocityFit v(c);
        FitState fit = v.hand.build();
        RecordingMessages messages;
        CalcVelocityAtAges(fit, messages);
        EXPECT_TRUE(messages.entries().empty());
        // The transformed scale gives the first age the values of the second.
        const std::size_t first = c.scale == -1.0 ? 2 : 1;
        for (std::size_t i = first; i <= Ages.size(); ++i) {
            double velocity = 0, accel = 0;
            v.truth(Ages[i - 1], velocity, accel);
            EXPECT_NEAR(fit.FitMVelocity[i], velocity, 1e-6 * std::max(1.0, std::fabs(velocity)))
                << "age " << Ages[i - 1];
            EXPECT_NEAR(fit.FitMAccel[i], accel, 1e-5 * std::max(1.0, std::fabs(accel)))
                << "age " << Ages[i - 1];
        }
        if (first == 2) {
            EXPECT_EQ(fit.FitMVelocity[1], fit.FitMVelocity[2]);
            EXPECT_EQ(fit.FitMAccel[1], fit.FitMAccel[2]);
        }
    }
}

TEST(CalcVelocityAtAges, AStraightMedianHasNoAcceleration)
{
    // edf 2: a line; its column of second derivatives still holds an earlier spline's.
    HandFit hand;
    hand.ages = Ages;
    hand.l = hand.s = hand.m = makeNaturalSpline(Ages, 50.0, 4.0, {0, 0, 0, 0});
    hand.edf[M] = 2.0;
    FitState fit = hand.build();
    for (std::size_t i = 1; i <= Ages.size(); ++i)
        fit.FitMCurv[i] = 5.0;
    RecordingMessages messages;
    CalcVelocityAtAges(fit, messages);
    for (std::size_t i = 1; i <= Ages.size(); ++i) {
        EXPECT_NEAR(fit.FitMVelocity[i], 4.0, 1e-12);
        EXPECT_EQ(fit.FitMAccel[i], 0.0);
    }
}

TEST(CalcVelocityAtAges, RescaledAgeNeedsThreeDistinctAges)
{
    HandFit hand;
    hand.ages = {1.0, 2.0};
    hand.scale = 1.0;
    hand.l = hand.s = hand.m = makeNaturalSpline({1.0, 2.0}, 50.0, 4.0, {});
    FitState fit = hand.build();
    RecordingMessages messages;
    CalcVelocityAtAges(fit, messages);
    ASSERT_EQ(messages.entries().size(), 1u);
    EXPECT_EQ(messages.entries()[0].text,
              QStringLiteral("Error found in calculation of velocity/acceleration!"));
    EXPECT_EQ(messages.entries()[0].title, QStringLiteral("LMStavoli"));
    EXPECT_NEAR(fit.FitMSlope[1], 4.0, 1e-12);  // computed before the error, and kept
}

TEST(CalcVelocityOnGrid, FromTheSecondToTheNextToLastAge)
{
    HandFit hand;
    hand.ages = Ages;
    hand.l = hand.s = hand.m = makeNaturalSpline(Ages, 1.0, 0.0, {0, 0, 0, 0});
    FitState fit = hand.build();
    for (std::size_t i = 1; i <= Ages.size(); ++i) {
        fit.FitMVelocity[i] = 10.0 * i;
        fit.FitMAccel[i] = -static_cast<double>(i * i);
    }
    CurveState curve;
    CalcVelocityOnGrid(fit, curve);
    EXPECT_EQ(curve.CurveVelAge[1], 1.0f);
    EXPECT_EQ(curve.CurveMVelocity[1], 20.0f);
    EXPECT_EQ(curve.CurveVelAge[101], 5.0f);  // the next-to-last age, not the last
    EXPECT_EQ(curve.CurveMVelocity[101], 50.0f);
    EXPECT_EQ(curve.CurveMAccel[101], -25.0f);
    for (int i = 2; i <= 100; ++i) {
        const double x = 1.0 + (i - 1) * 0.04;
        EXPECT_NEAR(curve.CurveVelAge[i], x, 1e-6);
        // Linear between the distinct ages.
        std::size_t j = 1;
        while (x >= Ages[j])
            ++j;
        const double w = (x - Ages[j - 1]) / (Ages[j] - Ages[j - 1]);
        EXPECT_NEAR(curve.CurveMVelocity[i], 10.0 * j + 10.0 * w, 1e-4) << "age " << x;
    }

    // Three ages: the grid has no width and sits on the middle age.
    HandFit three;
    three.ages = {1.0, 2.0, 4.0};
    three.l = three.s = three.m = makeNaturalSpline(three.ages, 1.0, 0.0, {0});
    FitState small = three.build();
    small.FitMVelocity = {0, 1.5, 2.5, 3.5};
    small.FitMAccel = {0, -1, -2, -3};
    CalcVelocityOnGrid(small, curve);
    for (int i = 1; i <= 101; ++i) {
        EXPECT_EQ(curve.CurveVelAge[i], 2.0f);
        EXPECT_EQ(curve.CurveMVelocity[i], 2.5f);
        EXPECT_EQ(curve.CurveMAccel[i], -2.0f);
    }
}

}  // namespace
