#pragma once
// The information of L, M and S at one distinct age: the expected information per unit
// weight that sizes the smoothers (edfs, standard errors), and the information that
// sizes the scoring steps: the observed information (minus the second derivatives of
// the log-likelihood at the current curves), made positive definite against the
// expected one. Used by the iteration.

#include <array>
#include <cmath>

namespace splinelik {

// A symmetric 3 x 3 matrix of (L, M, S): LL, MM, SS, LM, LS, MS.
struct Information {
    double ll = 0.0, mm = 0.0, ss = 0.0, lm = 0.0, ls = 0.0, ms = 0.0;
};

// The expected information per unit weight of one observation at L, M, S, on the
// response scale.
Information expectedInformation(double L, double M, double S);

// Below this |L q| the Box-Cox terms that are differences of nearly equal numbers come
// from their series in L q: truncated after the (L q)^3 term they err by about (L q)^4,
// less than a rounding. Taken directly, zL and g would lose about eps/|L q| of their
// size (eps = 2.2e-16), and h, a difference of q^2 a and a multiple of g, about
// 6 eps/(L q)^2: 6e-8 of itself at this bound, where the series errs by 1e-16.
inline constexpr double SeriesBelow = 1e-4;

// One age's curves with what every observation's terms divide by, taken once for the
// age: 1/S, 1/M, 1/L and 1/(L S) (0 at L = 0, where the terms do not use them).
struct AgeCurves {
    AgeCurves(double L, double M, double S)
        : L(L), M(M), S(S), perS(1.0 / S), perM(1.0 / M), perL(L == 0.0 ? 0.0 : 1.0 / L),
          perLS(L == 0.0 ? 0.0 : 1.0 / (L * S))
    {
    }
    double L, M, S;
    double perS, perM, perL, perLS;
};

// The Box-Cox terms of one observation with q = ln(y/M), continuous in L through 0:
// its z-score (exp(L q) - 1)/(L S), q/S at L = 0, and zL = (z - q/S)/L, which the
// score of L needs. The z-scores of an age are taken in a pass of their own (their
// exponentials are calls), zL from each.
inline double boxCoxZ(const AgeCurves& c, double q)
{
    return c.L == 0.0 ? q * c.perS : std::expm1(c.L * q) * c.perLS;
}
inline double boxCoxZL(const AgeCurves& c, double q, double z)
{
    const double x = c.L * q;
    if (std::abs(x) < SeriesBelow)
        return q * q * (0.5 + x * (1.0 / 6.0 + x * (1.0 / 24.0 + x / 120.0))) * c.perS;  // (e^x - 1 - x)/x^2
    return (z - q * c.perS) * c.perL;
}
struct BoxCoxTerms {
    double z = 0.0, zL = 0.0;
};
inline BoxCoxTerms boxCoxTerms(double L, double S, double q)
{
    const AgeCurves c(L, 1.0, S);
    const double z = boxCoxZ(c, q);
    return {z, boxCoxZL(c, q, z)};
}

// The weighted sum over one age's observations of minus the second derivatives of each
// one's log-likelihood L ln(y/M) - ln S - z^2/2 by L, M and S, from its q and z-score:
// with a = (y/M)^L, g = dz/dL = (q a - z S)/(L S) and h = (q^2 a - 2 g S)/(L S),
// continuous in L through 0 as the scores are. The factors common to the age (powers of
// 1/M and 1/S) are applied once, by total().
class ObservedSum {
public:
    void add(const AgeCurves& c, double q, double z, double w)
    {
        const double L = c.L, S = c.S;
        const double x = L * q;
        double a = 0.0, g = 0.0, h = 0.0;
        if (std::abs(x) < SeriesBelow) {
            // e^x, (x e^x - e^x + 1)/x^2 and (x^2 e^x - 2 x e^x + 2 e^x - 2)/x^3.
            a = 1.0 + x * (1.0 + x * (0.5 + x / 6.0));
            g = q * q * (0.5 + x * (1.0 / 3.0 + x * (1.0 / 8.0 + x / 30.0))) * c.perS;
            h = q * q * q * (1.0 / 3.0 + x * (0.25 + x * (0.1 + x / 36.0))) * c.perS;
        } else {
            a = 1.0 + L * S * z;
            g = (q * a - z * S) * c.perLS;
            h = (q * q * a - 2.0 * g * S) * c.perLS;
        }
        ll_ = ll_ + w * (g * g + z * h);
        mm_ = mm_ + w * ((a * a * c.perS + z * L * a + z * a) * c.perS - L);  // times 1/M^2
        ss_ = ss_ + w * (3.0 * z * z - 1.0);                                  // times 1/S^2
        lm_ = lm_ + w * (1.0 - a * (g + z * q) * c.perS);                     // times 1/M
        ls_ = ls_ + w * (z * g);                                              // times -2/S
        ms_ = ms_ + w * (z * a);                                              // times 2/(S^2 M)
    }

    Information total(const AgeCurves& c) const
    {
        const double perS2 = c.perS * c.perS;
        return {
            .ll = ll_,
            .mm = mm_ * (c.perM * c.perM),
            .ss = ss_ * perS2,
            .lm = lm_ * c.perM,
            .ls = -(2.0 * ls_ * c.perS),
            .ms = 2.0 * ms_ * (perS2 * c.perM),
        };
    }

private:
    double ll_ = 0.0, mm_ = 0.0, ss_ = 0.0, lm_ = 0.0, ls_ = 0.0, ms_ = 0.0;
};

// Minus the second derivatives of one observation's log-likelihood (see ObservedSum).
inline Information observedInformation(double L, double M, double S, double q, double z)
{
    const AgeCurves c(L, M, S);
    ObservedSum sum;
    sum.add(c, q, z, 1.0);
    return sum.total(c);
}

// The step information of one age: `observed` where every direction has at least
// `least` times the curvature that `expected` gives it, and otherwise `observed` with
// those directions raised to that share (its eigenvalues relative to `expected`
// clipped from below at `least`). So a scoring step never goes further than 1/least
// times the step by the expected information in any direction, and follows the
// observed curvature, which misfit and outliers make far larger than the expected one
// (most of all for L), wherever that is larger. `expected` must be positive definite;
// an `observed` that is not finite gives `expected` itself.
Information stepInformation(const Information& expected, const Information& observed, double least);

}  // namespace splinelik
