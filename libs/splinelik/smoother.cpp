#include "smoother.h"

#include "onebased.h"

#include <algorithm>
#include <cmath>

namespace splinelik {

namespace {

// The curve through one or two knots: the only smooth there is the points
// themselves (the straight line through two, the constant through one), with a
// vanishing second derivative. The band algebra of the spline needs an interior
// knot, so this case never reaches it.
void lineThroughPoints(std::span<const double> xk, std::span<const double> yk,
                       std::span<double> fk, double& penk, double& trk, int iflag, int itr,
                       std::span<double> c, std::span<double> d2k, std::span<double> hdk)
{
    const std::size_t n = xk.size();
    const ColumnMajor cm(c, n);
    const double slope = n == 2 ? (yk[1] - yk[0]) / (xk[1] - xk[0]) : 0.0;
    for (std::size_t i = 1; i <= n; ++i) {
        cm(i, 1) = yk[i - 1];
        cm(i, 3) = 0.0;
        if (iflag == 0) {
            cm(i, 2) = slope;
            cm(i, 4) = 0.0;
        }
        fk[i - 1] = yk[i - 1];
        d2k[i - 1] = 0.0;
    }
    if (itr != 0) {
        penk = 0.0;
        trk = static_cast<double>(n);
        // Each point is its own fit.
        std::ranges::fill(hdk, 1.0);
    }
}

// The weighted least-squares straight line through the points (weights 1/sd^2): the
// limit of the smoothing spline as its smoothing parameter grows without bound, met
// exactly rather than approached. Second derivatives and penalty 0, trace 2, and the
// leverages of the line, w_i (1/W + (x_i - xbar)^2 / Sxx), so that the standard errors
// of a straight curve are those of the weighted regression line.
void lineOfLeastSquares(std::span<const double> xk, std::span<const double> yk,
                        std::span<const double> sdk, std::span<double> fk, double& penk,
                        double& trk, int iflag, int itr, std::span<double> c,
                        std::span<double> d2k, std::span<double> hdk)
{
    const std::size_t n = xk.size();
    const ColumnMajor cm(c, n);
    const auto weight = [&](std::size_t i) { return 1.0 / (sdk[i] * sdk[i]); };
    const StraightLine line = weightedLine(xk, yk, weight);
    for (std::size_t i = 1; i <= n; ++i) {
        const double f = line.at(xk[i - 1]);
        cm(i, 1) = f;
        cm(i, 3) = 0.0;
        if (iflag == 0) {
            cm(i, 2) = line.slope;
            cm(i, 4) = 0.0;
        }
        fk[i - 1] = f;
        d2k[i - 1] = 0.0;
    }
    if (itr != 0) {
        penk = 0.0;
        trk = LinearEdf;
        for (std::size_t i = 0; i < n; ++i) {
            const double dx = xk[i] - line.xbar;
            hdk[i] = weight(i) * (1.0 / line.sw + dx * dx / line.sxx);
        }
    }
}

}  // namespace

void CSPL(std::span<const double> xk, std::span<const double> yk, std::span<const double> sdk,
          std::span<double> fk, double ak, double& penk, double& trk, double edfk, int iflag,
          int itr, std::span<double> c, std::span<double> wk, std::span<double> d2k,
          std::span<double> hdk)
{
    if (edfk < 2.0 && edfk < 1.0) {
        penk = 0.0;
        trk = 0.0;
        return;
    }
    if (edfk < 2.0) {
        double s1 = 0.0;
        double s2 = 0.0;
        for (std::size_t i = 0; i < yk.size(); ++i) {
            const double w = 1.0 / (sdk[i] * sdk[i]);
            s1 = w * yk[i] + s1;
            s2 = s2 + w;
        }
        const double m = s1 / s2;
        std::ranges::fill(fk, m);
        penk = 0.0;
        trk = 1.0;
        return;
    }
    const std::size_t n = xk.size();
    if (n < 3) {
        lineThroughPoints(xk, yk, fk, penk, trk, iflag, itr, c, d2k, hdk);
        return;
    }
    if (IsLine(edfk)) {
        lineOfLeastSquares(xk, yk, sdk, fk, penk, trk, iflag, itr, c, d2k, hdk);
        return;
    }
    CSMSPL(xk, yk, sdk, ak, wk, c, iflag);
    const ColumnMajor cm(c, n);
    for (std::size_t i = 1; i <= n; ++i) {
        fk[i - 1] = cm(i, 1);
        d2k[i - 1] = cm(i, 3);
    }
    if (itr != 0) {
        penk = RFCSPL(xk, c) * ak;
        trk = TRACE(wk, hdk);
    }
}

namespace {

// The ratio of the thirds and sixths the band matrix R has always been built with to
// the exact fractions: Third * 3 = Sixth * 6 = 1 + 2^-25. With R scaled by it, the
// spline of smoothing parameter alpha is the exact one of alpha / RScale, and its
// second derivatives and the inverse of its system are those of the exact spline
// divided by RScale; the smoother keeps computing these same quantities.
constexpr double RScale = 1.0 + 0x1p-25;
static_assert(Third * 3.0 == RScale && Sixth * 6.0 == RScale);

// The largest intensity of the bending noise the sweeps use: a smoothing parameter
// so small that it asks for more interpolates the values to working precision, and
// the sweeps' products stay far from overflow.
constexpr double MaxBendIntensity = 1e100;

// What the data on one side of a knot say about the spline's value and slope there:
// the information matrix (a, b; b, c) of (value, slope) and the information vector
// (j1, j2), with the slope per unit of the whole age range. Zero is no information.
struct Information {
    double a = 0.0, b = 0.0, c = 0.0, j1 = 0.0, j2 = 0.0;
};

// Carries information at one knot to the next one, d (as a fraction of the age range)
// further on, through the smoothing spline's model of the curve: a straight line
// bent by integrated white noise of intensity q in its second derivative, whose
// covariance over d is V = q (d^3/3, d^2/2; d^2/2, d). With M the information moved
// along the line, the information at the next knot is M (I + V M)^-1, which for 2 x 2
// matrices is (M + det(M) adj(V)) / (1 + tr(V M) + det(V) det(M)), and the information
// vector k moves to (k + adj(V) adj(M) k) / the same. Every term of the divisor is
// positive, so nothing cancels however small d or large q, and no information yet
// (the first knots) is carried exactly.
inline void carry(Information& s, double d, double q)
{
    const double a = s.a;
    const double b = s.b - s.a * d;
    const double c = (s.c - 2.0 * s.b * d) + s.a * d * d;
    const double k1 = s.j1;
    const double k2 = s.j2 - d * s.j1;
    const double v11 = q * d * d * d / 3.0;
    const double v12 = q * d * d / 2.0;
    const double v22 = q * d;
    const double detV = q * q * d * d * d * d / 12.0;
    const double detM = a * c - b * b;
    const double perDivisor = 1.0 / ((1.0 + (v11 * a + 2.0 * v12 * b + v22 * c)) + detV * detM);
    const double u1 = c * k1 - b * k2;
    const double u2 = a * k2 - b * k1;
    s.a = (a + detM * v22) * perDivisor;
    s.b = (b - detM * v12) * perDivisor;
    s.c = (c + detM * v11) * perDivisor;
    s.j1 = (k1 + (v22 * u1 - v12 * u2)) * perDivisor;
    s.j2 = (k2 + (v11 * u2 - v12 * u1)) * perDivisor;
}

// The natural cubic spline through the values (no smoothing): R gamma = Q'y, a
// tridiagonal system that is diagonally dominant, into column 3 of c; column 1 takes
// the values.
void naturalInterpolant(std::span<const double> xk, std::span<const double> yk,
                        std::span<double> wk, std::span<double> c)
{
    const std::size_t n = xk.size();
    const OneBased x(xk);
    const OneBased y(yk);
    const ColumnMajor w(wk, n);
    const ColumnMajor cm(c, n);
    for (std::size_t i = 1; i <= n - 1; ++i)
        w(i, 4) = x(i + 1) - x(i);
    // Elimination down the interior knots: pivots in column 1, right sides in column 2.
    double p = (y(2) - y(1)) / w(1, 4);
    for (std::size_t i = 2; i <= n - 1; ++i) {
        const double d = (y(i + 1) - y(i)) / w(i, 4);
        w(i, 1) = (w(i - 1, 4) + w(i, 4)) * Third;
        w(i, 2) = d - p;
        p = d;
        if (i > 2) {
            const double r = w(i - 1, 4) * Sixth / w(i - 1, 1);
            w(i, 1) = w(i, 1) - r * w(i - 1, 4) * Sixth;
            w(i, 2) = w(i, 2) - r * w(i - 1, 2);
        }
    }
    cm(1, 3) = 0.0;
    cm(n, 3) = 0.0;
    for (std::size_t i = n - 1; i >= 2; --i)
        cm(i, 3) = (w(i, 2) - w(i, 4) * Sixth * cm(i + 1, 3)) / w(i, 1);
    for (std::size_t i = 1; i <= n; ++i)
        cm(i, 1) = y(i);
}

}  // namespace

void CSMSPL(std::span<const double> xk, std::span<const double> yk, std::span<const double> sdk,
            double ak, std::span<double> wk, std::span<double> c, int iflag)
{
    const std::size_t n = xk.size();
    if (n < 3)
        return;
    const OneBased x(xk);
    const OneBased y(yk);
    const OneBased sd(sdk);
    const ColumnMajor w(wk, n);
    const ColumnMajor cm(c, n);

    if (ak <= 0.0) {
        naturalInterpolant(xk, yk, wk, c);
    } else {
        // Ages as fractions of their range, so that value and slope have like scales.
        const double range = x(n) - x(1);
        const double perRange = 1.0 / range;
        const double q = std::min(range * range * range * RScale / ak, MaxBendIntensity);
        const double perAlpha = 1.0 / ak;
        const auto fraction = [&](std::size_t i) { return (x(i + 1) - x(i)) * perRange; };

        for (std::size_t i = 1; i <= n; ++i)
            cm(i, 4) = 1.0 / (sd(i) * sd(i));
        // The two sweeps run side by side, each knot's step waiting on the one before,
        // so that each hides the other's latency. Up: the information of knots 1 .. i
        // at knot i into columns 1 .. 5 of wk. Down: that of knots i+1 .. n at knot i,
        // its slope pointing down the ages, into columns 6, 7 of wk and 1 .. 3 of c.
        // Column 4 of c holds the weights until the third derivatives need it.
        Information up;
        Information down;
        for (std::size_t k = 1; k <= n; ++k) {
            const std::size_t i = k;
            const std::size_t j = n + 1 - k;
            if (i > 1)
                carry(up, fraction(i - 1), q);
            if (j < n)
                carry(down, fraction(j), q);
            up.a = up.a + cm(i, 4);
            up.j1 = up.j1 + cm(i, 4) * y(i);
            w(i, 1) = up.a;
            w(i, 2) = up.b;
            w(i, 3) = up.c;
            w(i, 4) = up.j1;
            w(i, 5) = up.j2;
            w(j, 6) = down.a;
            w(j, 7) = down.b;
            cm(j, 1) = down.c;
            cm(j, 2) = down.j1;
            cm(j, 3) = down.j2;
            down.a = down.a + cm(j, 4);
            down.j1 = down.j1 + cm(j, 4) * y(j);
        }
        // Both sides together give the fitted value and slope; the leverage is the
        // knot's weight times the variance of its value.
        for (std::size_t i = 1; i <= n; ++i) {
            const double a = w(i, 1) + w(i, 6);
            const double b = w(i, 2) - w(i, 7);
            const double cc = w(i, 3) + cm(i, 1);
            const double j1 = w(i, 4) + cm(i, 2);
            const double j2 = w(i, 5) - cm(i, 3);
            const double inverseDet = 1.0 / (a * cc - b * b);
            cm(i, 1) = (cc * j1 - b * j2) * inverseDet;
            cm(i, 2) = (a * j2 - b * j1) * inverseDet * perRange;
            w(i, 6) = cm(i, 4) * (cc * inverseDet);
        }

        // Second derivatives from the residuals: the third derivative jumps at each knot
        // by its weighted residual over alpha, and both vanish beyond the end knots.
        // Summed from the left into column 3 and from the right into column 7, then
        // blended so that each end keeps the sum that starts there.
        double third = 0.0;
        double thirdDown = 0.0;
        cm(1, 3) = 0.0;
        w(n, 7) = 0.0;
        for (std::size_t i = 1; i <= n - 1; ++i) {
            const std::size_t j = n + 1 - i;
            third = third + (y(i) - cm(i, 1)) * cm(i, 4) * perAlpha;
            cm(i + 1, 3) = cm(i, 3) + (x(i + 1) - x(i)) * third;
            thirdDown = thirdDown + (y(j) - cm(j, 1)) * cm(j, 4) * perAlpha;
            w(j - 1, 7) = w(j, 7) + (x(j) - x(j - 1)) * thirdDown;
        }
        for (std::size_t i = 2; i <= n - 1; ++i) {
            const double toRight = (x(i) - x(1)) * perRange;
            cm(i, 3) = (1.0 - toRight) * cm(i, 3) + toRight * w(i, 7);
        }
        cm(n, 3) = 0.0;
    }

    if (iflag != 0)
        return;
    for (std::size_t i = 1; i <= n - 1; ++i)
        cm(i, 4) = (cm(i + 1, 3) - cm(i, 3)) / (x(i + 1) - x(i));
    if (ak <= 0.0)
        for (std::size_t i = 1; i <= n - 1; ++i) {
            const double h = x(i + 1) - x(i);
            cm(i, 2) = (cm(i + 1, 1) - cm(i, 1)) / h - (cm(i, 4) / 3.0 * h + cm(i, 3)) / 2.0 * h;
        }
}

double RFCSPL(std::span<const double> xk, std::span<const double> c)
{
    return roughness(xk, c.subspan(2 * xk.size(), xk.size()));
}

double roughness(std::span<const double> xk, std::span<const double> d2)
{
    const std::size_t n = xk.size();
    double r = 0.0;
    for (std::size_t i = 0; i + 1 < n; ++i)
        r = ((d2[i + 1] * d2[i + 1] + d2[i + 1] * d2[i]) + d2[i] * d2[i]) * (xk[i + 1] - xk[i]) + r;
    return r / 3.0;
}

double TRACE(std::span<const double> wk, std::span<double> hdk)
{
    const std::size_t n = hdk.size();
    if (n < 3)
        return static_cast<double>(n);
    const ColumnMajor w(wk, n);
    double sum = 0.0;
    for (std::size_t i = 1; i <= n; ++i) {
        hdk[i - 1] = w(i, 6);
        sum = sum + w(i, 6);
    }
    // The trace of the smoother is 2 + tr(B^-1 R) of the exact spline; the edf has
    // always been 2 + tr(B^-1 R) with B built from the single-precision thirds.
    return 2.0 + (sum - 2.0) / RScale;
}

}  // namespace splinelik
