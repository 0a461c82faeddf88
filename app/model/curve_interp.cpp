/*
 * Finds the interval of distinct ages that holds a given age and evaluates tabulated or spline
 * curves there. A bracket search comes first; its result r, position k and flag then steer the
 * interpolators, where r equal to k means a two-point line and r = k + 1 a four-point cubic. The
 * search position is carried by the caller between calls, so a series of ages must ascend or
 * restart with k = 1. For a fit on transformed age, TransformDistinctAges has to fill the scale
 * table, slope and intercept before TransformAgeValue reads them.
 */
#include "model/curve_interp.h"

#include "model/checked_math.h"

#include <algorithm>
#include <cmath>

namespace {

// Element 0 counts towards the size, so an array of size 6 holds entries 1 to 5.
std::int32_t lastIndex(std::span<const double> a)
{
    return static_cast<std::int32_t>(a.size()) - 1;
}

// u, the power or logarithm of age plus offset that the transformed scale maps linearly.
double powerOfAge(const FitSnapshot& used, double age)
{
    const double base = age + used.FitAgeOffset;
    // A power of 0 would turn each age into 1 and lose the scale, so it selects the logarithm
    // instead. With offset 1 and power 0.5, age 3 gives the square root of 4, which is 2.
    return used.FitAgePower == 0.0 ? checkedLog(base) : checkedPower(base, used.FitAgePower);
}

}  // namespace

// For ages 1, 2, 4, 8, 9 and x = 5 the scan stops at i = 4, sets k = 3 and returns 4, so the
// caller uses points 2 to 5. For x = 1.5 it returns 1 with k = 1, and for x = 8.5 it returns 4
// with k = 4: two points each, as the end intervals lack a neighbour on one side.
std::int32_t FindBracket(std::span<const double> a, double x, std::int32_t& k,
                         std::int16_t& flag)
{
    const std::int32_t u = lastIndex(a);
    if (u < 2)
        throw CalcError(CalcError::SubscriptOutOfRange);
    flag = BracketInside;
    // The last age itself counts as above. k stops at u - 1 so that k + 1 is still an element.
    if (x >= a[u]) {
        k = u - 1;
        flag = BracketAbove;
        return u - 1;
    }
    if (x <= a[1]) {
        k = 1;
        flag = BracketBelow;
        return 1;
    }
    // Strictly greater: an age equal to an element belongs to the interval starting there.
    for (std::int32_t i = std::max(k, 1); i <= u; ++i) {
        if (a[i] > x) {
            if (i == 2) {
                k = 1;
                return 1;
            }
            if (i == u) {
                k = u - 1;
                return u - 1;
            }
            k = i - 1;
            return i;
        }
    }
    // A NaN x also ends here, as it fails each comparison. InterpBracketed rejects this 0.
    return 0;
}

// Success returns the new k itself, never k + 1, so this result cannot tell InterpBracketed to use
// four points.
std::int32_t FindBracketInRange(std::span<const double> a, double x, std::int32_t& k,
                                const FitSnapshot& fit)
{
    const std::int32_t u = lastIndex(a);
    if (x >= fit.WorkAgeMax) {
        k = u - 1;
        return u - 1;
    }
    if (x <= fit.WorkAgeMin) {
        k = 1;
        return 1;
    }
    const std::int32_t last = std::min(fit.WorkAgeCount, u);
    for (std::int32_t i = std::max(k, 1); i <= last; ++i) {
        if (a[i] > x) {
            k = i - 1;
            return i - 1;
        }
    }
    // k is left unchanged in this case.
    return -1;
}

float InterpLinear(double x, double y0, double y1, double x0, double x1)
{
    // x may lie outside x0 to x1, which continues the line. From (2, 10) to (4, 14), x = 3 gives
    // 12.
    return toSingle(y0 + checkedDivide((y1 - y0) * (x - x0), x1 - x0));
}

float InterpLagrange4(double x, double x1, double x2, double x3, double x4, double y1,
                      double y2, double y3, double y4)
{
    // A constant curve is returned exactly, with no rounding from the weights.
    if (y1 == y2 && y2 == y3 && y3 == y4)
        return toSingle(y2);
    // The differences are held in single precision, as the curves on the grid are.
    const double d1 = toSingle(x - x1), d2 = toSingle(x - x2), d3 = toSingle(x - x3),
                 d4 = toSingle(x - x4);
    const double e12 = toSingle(x1 - x2), e13 = toSingle(x1 - x3), e14 = toSingle(x1 - x4),
                 e23 = toSingle(x2 - x3), e24 = toSingle(x2 - x4), e34 = toSingle(x3 - x4);
    const auto term = [](double y, double a, double b, double c, double p, double q, double r) {
        return checkedDivide(checkedDivide(checkedDivide(y * a * b * c, p), q), r);
    };
    // The differences are stored as lower minus higher index, so the denominators of the second
    // and fourth terms carry an odd number of sign changes. The minus signs here make up for that.
    const double sum = term(y1, d2, d3, d4, e12, e13, e14) - term(y2, d1, d3, d4, e12, e23, e24)
                       + term(y3, d1, d2, d4, e13, e23, e34) - term(y4, d1, d2, d3, e14, e24, e34);
    return toSingle(sum);
}

float InterpBracketed(std::span<const double> age, std::span<const double> v, double x,
                      std::int32_t r, std::int32_t k)
{
    const bool linear = r == k;
    const std::int32_t first = linear ? k : k - 1;
    const std::int32_t last = linear ? k + 1 : k + 2;
    // Four points need k of at least 2; r = 0 means that no interval was found.
    if (first < 1 || r == 0)
        throw CalcError(CalcError::SubscriptOutOfRange);
    checkIndex(last, age.size());
    checkIndex(last, v.size());
    if (linear)
        return InterpLinear(x, v[k], v[k + 1], age[k], age[k + 1]);
    return InterpLagrange4(x, age[k - 1], age[k], age[k + 1], age[k + 2], v[k - 1], v[k],
                           v[k + 1], v[k + 2]);
}

float InterpBracketedOrMissing(std::span<const double> age, std::span<const double> v,
                               double x, std::int32_t r, std::int32_t k)
{
    // Must select the same points as InterpBracketed. A missing value outside them does not
    // matter, and infinity counts as missing. Indexes past the end of v are left for
    // InterpBracketed to check.
    const std::int32_t first = r == k ? k : k - 1;
    const std::int32_t last = r == k ? k + 1 : k + 2;
    for (std::int32_t i = std::max(first, 0); i <= last && static_cast<std::size_t>(i) < v.size(); ++i)
        if (!std::isfinite(v[static_cast<std::size_t>(i)]))
            return std::numeric_limits<float>::quiet_NaN();
    return InterpBracketed(age, v, x, r, k);
}

double SplineValue(double x, double x1, double x2, double y1, double y2, double c1,
                   double c2, std::int16_t flag, double edf)
{
    const double h = x2 - x1;
    if (flag != BracketBelow && flag != BracketInside && flag != BracketAbove)
        return 0.0;
    if (h == 0.0)
        throw CalcError(CalcError::DivisionByZero);
    // A curve of edf 2 or less is a straight line on the fitting scale; its column of
    // second derivatives may hold an earlier spline's values and is not read.
    const bool spline = edf > 2.0;
    switch (flag) {
    case BracketBelow:
        // The second derivative of a natural spline is zero at its end knot, so the end slope
        // needs c2 alone; above the last knot it needs c1 alone.
        return spline ? y1 + (x - x1) * ((y2 - y1) / h - h * c2 / 6.0)
                      : y1 + (x - x1) * (y2 - y1) / h;
    case BracketInside:
        if (!spline)
            return ((x2 - x) * y1 + (x - x1) * y2) / h;
        // The chord minus a curvature term that vanishes at both knots. With knots 0 and 2, both
        // values 10 and both second derivatives 2, x = 1 gives 10 - 6 / 6 = 9.
        return ((x2 - x) * y1 + (x - x1) * y2) / h
               - (x - x1) * (x2 - x) * ((1.0 + (x2 - x) / h) * c1 + (1.0 + (x - x1) / h) * c2) / 6.0;
    default:
        return spline ? y2 + (x - x2) * ((y2 - y1) / h + h * c1 / 6.0)
                      : y2 + (x - x2) * (y2 - y1) / h;
    }
}

float InterpSpline(double x, double x1, double x2, double y1, double y2, double c1,
                   double c2, std::int16_t flag, double edf)
{
    return toSingle(SplineValue(x, x1, x2, y1, y2, c1, c2, flag, edf));
}

void TransformDistinctAges(FitState& fit)
{
    const FitSnapshot& used = fit.FitUsed;
    if (used.FitAgeScale != -1.0)
        return;
    const std::int32_t ng = used.WorkAgeCount;
    checkIndex(ng, fit.FitAge.size());
    checkIndex(ng, fit.FitAgeT.size());
    if (ng < 2)
        throw CalcError(CalcError::SubscriptOutOfRange);
    for (std::int32_t i = 1; i <= ng; ++i)
        fit.FitAgeT[i] = powerOfAge(used, fit.FitAge[i]);
    // Rescales so that the first and last ages map to themselves. Ages 1, 4, 9 with offset 0 and
    // power 0.5 give 1, 2, 3, then slope 4 and intercept -3, and finally 1, 5, 9. Both constants
    // must be taken before the loop below overwrites the raw values.
    const double b = checkedDivide(fit.FitAge[ng] - fit.FitAge[1], fit.FitAgeT[ng] - fit.FitAgeT[1]);
    const double a = fit.FitAge[1] - b * fit.FitAgeT[1];
    fit.FitAgeScaleSlope = b;
    fit.FitAgeScaleIntercept = a;
    for (std::int32_t i = 1; i <= ng; ++i)
        fit.FitAgeT[i] = b * fit.FitAgeT[i] + a;
}

void TransformAgeValue(const FitState& fit, double x, std::int32_t r, std::int32_t k,
                       double& t, double& tk, double& tk1)
{
    const FitSnapshot& used = fit.FitUsed;
    const std::int32_t ng = used.WorkAgeCount;
    checkIndex(ng, fit.FitAge.size());
    checkIndex(ng, fit.FitAgeT.size());
    if (k < 1 || k + 1 > ng)
        throw CalcError(CalcError::SubscriptOutOfRange);
    const auto& age = fit.FitAge;
    const auto& ageT = fit.FitAgeT;
    // Inside the age range the transform is computed directly. Outside it the table is used, so
    // age plus offset is not put through the power or logarithm there.
    if (used.FitAgeScale == -1.0 && age[1] <= x && x <= age[ng]) {
        t = powerOfAge(used, x) * fit.FitAgeScaleSlope + fit.FitAgeScaleIntercept;
        tk = ageT[k];
        tk1 = ageT[k + 1];
    } else if (used.FitAgeScale == 0.0) {
        t = x;
        tk = age[k];
        tk1 = age[k + 1];
    } else if (used.FitAgeScale == 1.0 || used.FitAgeScale == -1.0) {
        // Read off the table of the fitting-scale ages; beyond the ends it continues as
        // the straight line through the first (last) two entries.
        t = InterpBracketed(std::span(age).first(static_cast<std::size_t>(ng) + 1), ageT, x, r, k);
        tk = ageT[k];
        tk1 = ageT[k + 1];
    }
}
