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
// from their series in L q: truncated after the (L q)^3 term they err by less than a
// rounding, while taken directly they would lose about 2e-16 / |L q| of their size.
inline constexpr double SeriesBelow = 1e-4;

// The Box-Cox terms of one observation with q = ln(y/M), continuous in L through 0:
// its z-score (exp(L q) - 1)/(L S), q/S at L = 0, and zL = (z - q/S)/L, which the
// score of L needs.
struct BoxCoxTerms {
    double z = 0.0, zL = 0.0;
};
inline BoxCoxTerms boxCoxTerms(double L, double S, double q)
{
    const double x = L * q;
    BoxCoxTerms t;
    if (L == 0.0) {
        t.z = q / S;
    } else {
        t.z = std::expm1(x) / (L * S);
    }
    if (std::abs(x) < SeriesBelow)
        t.zL = q * q * (0.5 + x * (1.0 / 6.0 + x * (1.0 / 24.0 + x / 120.0))) / S;  // (e^x - 1 - x)/x^2
    else
        t.zL = (t.z - q / S) / L;
    return t;
}

// Minus the second derivatives of one observation's log-likelihood
// L ln(y/M) - ln S - z^2/2 by L, M and S, from its q and z-score: with a = (y/M)^L,
// g = dz/dL = (q a - z S)/(L S) and h = (q^2 a - 2 g S)/(L S), continuous in L
// through 0 as the scores are.
inline Information observedInformation(double L, double M, double S, double q, double z)
{
    const double x = L * q;
    double a = 0.0, g = 0.0, h = 0.0;
    if (std::abs(x) < SeriesBelow) {
        // e^x, (x e^x - e^x + 1)/x^2 and (x^2 e^x - 2 x e^x + 2 e^x - 2)/x^3.
        a = 1.0 + x * (1.0 + x * (0.5 + x / 6.0));
        g = q * q * (0.5 + x * (1.0 / 3.0 + x * (1.0 / 8.0 + x / 30.0))) / S;
        h = q * q * q * (1.0 / 3.0 + x * (0.25 + x * (0.1 + x / 36.0))) / S;
    } else {
        a = 1.0 + L * S * z;
        g = (q * a - z * S) / (L * S);
        h = (q * q * a - 2.0 * g * S) / (L * S);
    }
    const double s2 = S * S;
    return {
        .ll = g * g + z * h,
        .mm = (a * a / s2 + z * L * a / S + z * a / S - L) / (M * M),
        .ss = (3.0 * z * z - 1.0) / s2,
        .lm = (1.0 - a * (g + z * q) / S) / M,
        .ls = -(2.0 * z * g / S),
        .ms = 2.0 * z * a / (s2 * M),
    };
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
