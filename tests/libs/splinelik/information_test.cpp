// The information of L, M and S at one age: the observed information against second
// differences of the log-likelihood, the Box-Cox terms across L = 0, and the step
// information made positive definite against the expected one.

#include "information.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

using namespace splinelik;

namespace {

// One observation's log-likelihood L ln(y/M) - ln S - z^2/2 in long double, its z-score
// by the Box-Cox form (its limit q/S at L = 0).
long double logLik(long double L, long double M, long double S, long double y)
{
    const long double q = std::log(y / M);
    const long double z = L == 0.0L ? q / S : std::expm1(L * q) / (L * S);
    return L * q - std::log(S) - z * z / 2.0L;
}

// Minus the second derivatives by central differences.
Information secondDifferences(double L, double M, double S, double y)
{
    const std::array<long double, 3> p{L, M, S};
    const std::array<long double, 3> h{1e-4L, 1e-4L * M, 1e-4L * S};
    const auto at = [&](int i, long double di, int j, long double dj) {
        std::array<long double, 3> v = p;
        v[static_cast<std::size_t>(i)] += di;
        v[static_cast<std::size_t>(j)] += dj;
        return logLik(v[0], v[1], v[2], y);
    };
    const auto second = [&](int i, int j) {
        const long double hi = h[static_cast<std::size_t>(i)], hj = h[static_cast<std::size_t>(j)];
        return -static_cast<double>((at(i, hi, j, hj) - at(i, hi, j, -hj) - at(i, -hi, j, hj) + at(i, -hi, j, -hj)) /
                                    (4.0L * hi * hj));
    };
    return {second(0, 0), second(1, 1), second(2, 2), second(0, 1), second(0, 2), second(1, 2)};
}

// Every entry of `got` within the second differences' accuracy of `want`.
void expectNearDifferences(const Information& got, const Information& want)
{
    for (const auto& [g, w] : {std::pair{got.ll, want.ll}, {got.mm, want.mm}, {got.ss, want.ss},
                               {got.lm, want.lm}, {got.ls, want.ls}, {got.ms, want.ms}})
        EXPECT_NEAR(g, w, 1e-5 * (1.0 + std::abs(w)));
}

double quadratic(const Information& a, const std::array<double, 3>& v)
{
    return a.ll * v[0] * v[0] + a.mm * v[1] * v[1] + a.ss * v[2] * v[2] +
           2.0 * (a.lm * v[0] * v[1] + a.ls * v[0] * v[2] + a.ms * v[1] * v[2]);
}

Information scaled(const Information& a, double f)
{
    return {a.ll * f, a.mm * f, a.ss * f, a.lm * f, a.ls * f, a.ms * f};
}

}  // namespace

TEST(Information, ObservedIsMinusTheSecondDerivativesOfTheLogLikelihood)
{
    const struct {
        double L, M, S, y;
    } cases[] = {
        {2.0, 10.0, 0.1, 11.5}, {-1.5, 3.0, 0.2, 2.1}, {0.5, 100.0, 0.05, 93.0}, {3.0, 1.0, 0.3, 1.4},
        {0.0, 5.0, 0.1, 5.6},   {5e-5, 5.0, 0.1, 5.6},  {-5e-5, 5.0, 0.1, 3.9},  {0.002, 50.0, 0.25, 140.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "L " << c.L << ", y " << c.y);
        const double q = std::log(c.y / c.M);
        const Information o = observedInformation(c.L, c.M, c.S, q, boxCoxTerms(c.L, c.S, q).z);
        expectNearDifferences(o, secondDifferences(c.L, c.M, c.S, c.y));
    }
}

TEST(Information, AnAgesObservedSumIsTheWeightedSumOfItsObservations)
{
    // One age's observations, weighted unevenly, on both sides of the median and one
    // within the series' reach of it: their sum against the weighted sum of each one's
    // second differences.
    for (const double L : {1.5, -0.7, 0.0}) {
        SCOPED_TRACE(testing::Message() << "L " << L);
        const double M = 20.0, S = 0.15;
        const AgeCurves c(L, M, S);
        const struct {
            double y, w;
        } records[] = {{17.0, 1.0}, {23.5, 2.5}, {20.0001, 0.25}, {31.0, 4.0}};
        ObservedSum sum;
        Information want;
        for (const auto& r : records) {
            const double q = std::log(r.y / M);
            sum.add(c, q, boxCoxTerms(L, S, q).z, r.w);
            const Information n = secondDifferences(L, M, S, r.y);
            want = {want.ll + r.w * n.ll, want.mm + r.w * n.mm, want.ss + r.w * n.ss,
                    want.lm + r.w * n.lm, want.ls + r.w * n.ls, want.ms + r.w * n.ms};
        }
        expectNearDifferences(sum.total(c), want);
    }
}

TEST(Information, BoxCoxTermsAreContinuousThroughZero)
{
    // On either side of the switch to the series (|L q| = 1e-4) and at L = 0 itself,
    // the z-score and (z - q/S)/L agree with long-double values of the Box-Cox form,
    // and the score of L, z (z - q/S)/L + (1 - z^2) q, with a difference quotient of
    // the log-likelihood.
    const double S = 0.2, M = 40.0, y = 55.0;
    const double q = std::log(y / M);
    for (const double L : {0.0, 1e-9, -1e-9, 0.99e-4 / q, 1.01e-4 / q, -1.01e-4 / q, 3e-3, -0.4}) {
        SCOPED_TRACE(testing::Message() << "L " << L);
        const BoxCoxTerms t = boxCoxTerms(L, S, q);
        const long double lq = static_cast<long double>(L) * q;
        const long double z = L == 0.0 ? q / S : std::expm1(lq) / (static_cast<long double>(L) * S);
        EXPECT_NEAR(t.z, static_cast<double>(z), 1e-15 * std::abs(t.z));
        // (e^x - 1 - x)/x^2 by its series in long double where x is small.
        const long double d = std::abs(lq) < 1e-3L ? 0.5L + lq / 6.0L + lq * lq / 24.0L + lq * lq * lq / 120.0L
                                                    : (std::expm1(lq) - lq) / (lq * lq);
        const long double zL = static_cast<long double>(q) * q * d / S;
        // Taken directly just above the switch, the difference loses 2e-16 / 1e-4 of it.
        EXPECT_NEAR(t.zL, static_cast<double>(zL), 1e-11 * std::abs(t.zL));
        const double h = 1e-6;
        const double slope = static_cast<double>((logLik(L + h, M, S, y) - logLik(L - h, M, S, y)) / (2.0L * h));
        const double score = t.z * t.zL + (1.0 - t.z * t.z) * q;
        EXPECT_NEAR(score, slope, 1e-7 * (1.0 + std::abs(slope)));
    }
}

TEST(Information, StepInformationFollowsTheObservedWhereItCurvesEnough)
{
    const double least = 0.2;
    const Information e = expectedInformation(0.5, 20.0, 0.1);
    // A multiple a of the expected information: its eigenvalues against it are all a,
    // kept from `least` up and raised to it below, whatever their sign.
    for (const double a : {3.0, 1.0, 0.2, 0.1, -1.0}) {
        SCOPED_TRACE(testing::Message() << "observed " << a << " times the expected");
        const Information s = stepInformation(e, scaled(e, a), least);
        const Information want = scaled(e, std::max(a, least));
        for (const auto& [got, expected] : {std::pair{s.ll, want.ll}, {s.mm, want.mm}, {s.ss, want.ss},
                                            {s.lm, want.lm}, {s.ls, want.ls}, {s.ms, want.ms}})
            EXPECT_NEAR(got, expected, 1e-9 * (std::abs(expected) + std::sqrt(std::abs(want.ll * want.mm))));
    }
    // Observed information that curves enough is taken as it is, to the bit.
    const Information steep{e.ll * 3.0, e.mm * 1.5, e.ss, e.lm, e.ls * 0.5, e.ms};
    const Information s = stepInformation(e, steep, least);
    EXPECT_EQ(s.ll, steep.ll);
    EXPECT_EQ(s.mm, steep.mm);
    EXPECT_EQ(s.ms, steep.ms);
}

TEST(Information, StepInformationIsPositiveDefiniteEverywhere)
{
    // Random observed information, and curves where the expected information is not
    // positive definite itself (L S beyond about 1): every direction has at least
    // `least` times the curvature of the reference, which is the expected information
    // or, where that is not positive definite, its diagonal.
    std::mt19937_64 rng(11);
    std::normal_distribution<double> normal;
    int indefiniteExpected = 0;
    for (int t = 0; t < 20000; ++t) {
        const double L = 3.0 * normal(rng), M = std::exp(normal(rng)), S = std::exp(normal(rng) - 1.5);
        const Information e = expectedInformation(L, M, S);
        const Information h{e.ll * (1.0 + 2.0 * normal(rng)), e.mm * (1.0 + 2.0 * normal(rng)),
                            e.ss * (1.0 + 2.0 * normal(rng)), e.lm + normal(rng) * std::sqrt(e.ll * e.mm),
                            e.ls + normal(rng) * std::sqrt(e.ll * e.ss), e.ms + normal(rng) * std::sqrt(e.mm * e.ss)};
        const Information s = stepInformation(e, h, 0.2);
        const Information diagonal{e.ll, e.mm, e.ss, 0.0, 0.0, 0.0};
        bool eDefinite = true;
        for (int k = 0; k < 30; ++k) {
            const std::array<double, 3> v{normal(rng), normal(rng), normal(rng)};
            eDefinite = eDefinite && quadratic(e, v) > 0.0;
        }
        indefiniteExpected += eDefinite ? 0 : 1;
        for (int k = 0; k < 30; ++k) {
            const std::array<double, 3> v{normal(rng), normal(rng), normal(rng)};
            const double sv = quadratic(s, v);
            ASSERT_GT(sv, 0.0) << t;
            if (!eDefinite) {
                EXPECT_GE(sv, 0.2 * quadratic(diagonal, v) * (1.0 - 1e-9)) << t;
            }
        }
    }
    EXPECT_GT(indefiniteExpected, 100);  // the road where it is not was taken
    // An observed information that is no number gives the reference.
    const Information e = expectedInformation(0.5, 20.0, 0.1);
    const Information s = stepInformation(e, {NAN, 1, 1, 0, 0, 0}, 0.2);
    EXPECT_EQ(s.ll, e.ll);
    EXPECT_EQ(s.ms, e.ms);
}
