#pragma once
// The information of L, M and S at one distinct age: the expected information per unit
// weight that sizes the smoothers (edfs, standard errors), and the information that
// sizes the scoring steps: the observed information (minus the second derivatives of
// the log-likelihood at the current curves), made positive definite against the
// expected one. Used by the iteration.

#include <array>

namespace splinelik {

// A symmetric 3 x 3 matrix of (L, M, S): LL, MM, SS, LM, LS, MS.
struct Information {
    double ll = 0.0, mm = 0.0, ss = 0.0, lm = 0.0, ls = 0.0, ms = 0.0;
};

// The expected information per unit weight of one observation at L, M, S, on the
// response scale.
Information expectedInformation(double L, double M, double S);

// The Box-Cox terms of one observation with q = ln(y/M), continuous in L through 0:
// a = (y/M)^L, the z-score (a - 1)/(L S) (q/S at L = 0), and its derivatives by L:
// zL = (z - q/S)/L, which the score of L needs, g = dz/dL, and
// h = (q^2 a - 2 g S)/(L S), which the second derivative of L needs. Where L q is
// small, these differences of nearly equal terms come from their series in L q.
struct BoxCoxTerms {
    double a = 1.0, z = 0.0, zL = 0.0, g = 0.0, h = 0.0;
};
BoxCoxTerms boxCoxTerms(double L, double S, double q);

// Minus the second derivatives of one observation's log-likelihood
// L ln(y/M) - ln S - z^2/2 by L, M and S, from its Box-Cox terms.
Information observedInformation(double L, double M, double S, double q, const BoxCoxTerms& t);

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
