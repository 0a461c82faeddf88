#pragma once
// The fitted curves between the distinct ages: bracket searches, the two-point, four-point
// and spline interpolators, and the age transform of the model on the program's side.
// Used by the display grid, the velocity grid and the values at given ages for export.

#include "data/fit_state.h"

#include <cstdint>
#include <limits>
#include <span>

// A value the fit could not give, as the arrays hold it: a standard error that came out
// of the fitting library as no finite number. Nothing is drawn or written for it.
inline constexpr double NoStandardError = std::numeric_limits<double>::quiet_NaN();

// Where an age lies against the distinct ages.
enum BracketFlag : std::int16_t {
    BracketBelow = 1,   // at or below the first distinct age
    BracketInside = 2,  // strictly between the first and the last
    BracketAbove = 3,   // at or above the last distinct age
};

// The interval of A(1..U) (A a program array, element 0 unused, strictly ascending,
// U = its last index) that holds x. k is the search position carried from call to call
// (1 before the first of a series of ascending ages); it is left at the lower end of
// the interval. The result is k itself for the first and the last interval and for
// ages outside A, and k + 1 for an inner interval, so that callers interpolate over
// two points (result = k) or four points k - 1 .. k + 2 (result = k + 1). 0 when no
// interval was found (k started beyond U).
std::int32_t FindBracket(std::span<const double> a, double x, std::int32_t& k,
                         std::int16_t& flag);

// The same scan against the fit's age range instead of A's ends: the new k, or -1.
std::int32_t FindBracketInRange(std::span<const double> a, double x, std::int32_t& k,
                                const FitSnapshot& fit);

// The line through (x0, y0) and (x1, y1) at x. Note the order: values before abscissas.
float InterpLinear(double x, double y0, double y1, double x0, double x1);

// The cubic through four points at x (Lagrange form); four equal values give that
// value whatever the abscissas.
float InterpLagrange4(double x, double x1, double x2, double x3, double x4, double y1,
                      double y2, double y3, double y4);

// Values v known at the distinct ages `age`, at x, where r and k come from
// FindBracket(age, x, k, flag): linear in the first and the last interval (r = k),
// through the four distinct ages k - 1 .. k + 2 inside (r = k + 1).
float InterpBracketed(std::span<const double> age, std::span<const double> v, double x,
                      std::int32_t r, std::int32_t k);

// InterpBracketed for values some of which may be missing: missing (NaN) where any value
// the interpolation would use is.
float InterpBracketedOrMissing(std::span<const double> age, std::span<const double> v,
                               double x, std::int32_t r, std::int32_t k);

// A fitted curve at x between knots x1 < x2 with values y1, y2 and second derivatives
// c1, c2, by the flag of FindBracket. With edf above 2 the cubic spline, continued
// beyond the ends as the straight line the natural spline becomes; with edf 2 or less
// (a held, constant or straight curve) the line through the two knots. Another flag: 0.
double SplineValue(double x, double x1, double x2, double y1, double y2, double c1,
                   double c2, std::int16_t flag, double edf);
float InterpSpline(double x, double x1, double x2, double y1, double y2, double c1,
                   double c2, std::int16_t flag, double edf);

// Rewrites FitAgeT, FitAgeScaleSlope and FitAgeScaleIntercept from FitAge for a fit on
// the transformed age; does nothing for the other scales.
void TransformDistinctAges(FitState& fit);

// Age x on the fit's age scale (t) and the fitting-scale ages of the distinct ages k and
// k + 1 (tk, tk1), where r and k come from FindBracket(FitAge, x, k, flag).
void TransformAgeValue(const FitState& fit, double x, std::int32_t r, std::int32_t k,
                       double& t, double& tk, double& tk1);
