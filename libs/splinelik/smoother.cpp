#include "smoother.h"

#include "onebased.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
          std::span<double> hdk, SmoothingPlan* plan)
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
    CSMSPL(xk, yk, sdk, ak, wk, c, iflag, plan);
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
    // ac - b^2, carried along as a sum of positive terms rather than taken from a, b
    // and c, where it cancels when the information is nearly singular.
    double det = 0.0;

    // The information of one more value at the knot, of weight w: det grows by w c.
    void addWeight(double w)
    {
        a = a + w;
        det = det + w * c;
    }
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
//
// The matrix does not depend on the values smoothed, so it is carried first
// (carryMatrix), keeping what the vector needs, and the vector after it (carryVector).
struct Carried {
    double d = 0.0;
    double a = 0.0, b = 0.0, c = 0.0;  // M, the information moved along the line
    double v11 = 0.0, v12 = 0.0, v22 = 0.0;
    double perDivisor = 0.0;
};

inline Carried carryMatrix(Information& s, double d, double q)
{
    Carried t;
    t.d = d;
    t.a = s.a;
    t.b = s.b - s.a * d;
    t.c = (s.c - 2.0 * s.b * d) + s.a * d * d;
    t.v11 = q * d * d * d / 3.0;
    t.v12 = q * d * d / 2.0;
    t.v22 = q * d;
    const double detV = q * q * d * d * d * d / 12.0;
    // Moving along the line changes neither det(M) nor tr(V M), which is
    // v11 a - 2 v12 b + v22 c of the information before the move: both are taken from
    // s itself, so that the division waits on no more than s. Since v12^2 = 3/4 v11 v22,
    // the middle term is at most 0.87 of the outer two. The determinant moves to
    // det(M) / divisor.
    const double detM = s.det;
    t.perDivisor = 1.0 / ((1.0 + detV * detM) + ((t.v11 * s.a - 2.0 * t.v12 * s.b) + t.v22 * s.c));
    s.det = detM * t.perDivisor;
    s.a = (t.a + detM * t.v22) * t.perDivisor;
    s.b = (t.b - detM * t.v12) * t.perDivisor;
    s.c = (t.c + detM * t.v11) * t.perDivisor;
    return t;
}

inline void carryVector(Information& s, const Carried& t)
{
    const double k1 = s.j1;
    const double k2 = s.j2 - t.d * s.j1;
    const double u1 = t.c * k1 - t.b * k2;
    const double u2 = t.a * k2 - t.b * k1;
    s.j1 = (k1 + (t.v22 * u1 - t.v12 * u2)) * t.perDivisor;
    s.j2 = (k2 + (t.v11 * u2 - t.v12 * u1)) * t.perDivisor;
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

// What the sweeps are for: the fitted values (and with them the leverages), or the
// leverages alone, which do not depend on the values smoothed: they need only the
// information matrices, not the vectors, the fitted values or their second derivatives.
enum class SweepFor { Values, Leverages };

// Second derivatives from the residuals of the fitted values in column 1 of c, the
// weights in its column 4: the third derivative jumps at each knot by its weighted
// residual over alpha, and both vanish beyond the end knots. Summed from the left into
// column 3 and from the right into column 7 of wk, then blended so that each end keeps
// the sum that starts there.
void secondDerivatives(const OneBased<const double>& x, const OneBased<const double>& y,
                       double ak, double perRange, const ColumnMajor<double>& w,
                       const ColumnMajor<double>& cm, std::size_t n)
{
    const double perAlpha = 1.0 / ak;
    double third = 0.0;
    double thirdDown = 0.0;
    double second = 0.0;
    double secondDown = 0.0;
    cm(1, 3) = second;
    w(n, 7) = secondDown;
    for (std::size_t i = 1; i <= n - 1; ++i) {
        const std::size_t j = n + 1 - i;
        third = third + (y(i) - cm(i, 1)) * cm(i, 4) * perAlpha;
        second = second + (x(i + 1) - x(i)) * third;
        cm(i + 1, 3) = second;
        thirdDown = thirdDown + (y(j) - cm(j, 1)) * cm(j, 4) * perAlpha;
        secondDown = secondDown + (x(j) - x(j - 1)) * thirdDown;
        w(j - 1, 7) = secondDown;
    }
    for (std::size_t i = 2; i <= n - 1; ++i) {
        const double toRight = (x(i) - x(1)) * perRange;
        cm(i, 3) = (1.0 - toRight) * cm(i, 3) + toRight * w(i, 7);
    }
    cm(n, 3) = 0.0;
}

// The matrix that carries the information vector j over a gap, j -> G j: the vector
// part of carry (see carryVector) as one 2 x 2 matrix, row by row.
void keepCarrier(double (&g)[4], const Carried& t)
{
    const double p11 = 1.0 + (t.v22 * t.c + t.v12 * t.b);
    const double p12 = -(t.v22 * t.b + t.v12 * t.a);
    const double p21 = -(t.v12 * t.c + t.v11 * t.b);
    const double p22 = 1.0 + (t.v11 * t.a + t.v12 * t.b);
    g[0] = (p11 - t.d * p12) * t.perDivisor;
    g[1] = p12 * t.perDivisor;
    g[2] = (p21 - t.d * p22) * t.perDivisor;
    g[3] = p22 * t.perDivisor;
}

// The smoothing spline of a positive smoothing parameter by two information sweeps
// (see CSMSPL). For the leverages alone yk is not read, and of what the caller may use
// only the leverages (column 6 of wk) are filled; then a plan, when given, is made.
template <SweepFor For>
void smoothBySweeps(std::span<const double> xk, std::span<const double> yk,
                    std::span<const double> sdk, double ak, std::span<double> wk,
                    std::span<double> c, SmoothingPlan* plan = nullptr)
{
    constexpr bool values = For == SweepFor::Values;
    const std::size_t n = xk.size();
    const OneBased x(xk);
    const OneBased y(yk);
    const OneBased sd(sdk);
    const ColumnMajor w(wk, n);
    const ColumnMajor cm(c, n);
    // Ages as fractions of their range, so that value and slope have like scales.
    const double range = x(n) - x(1);
    const double perRange = 1.0 / range;
    const double q = std::min(range * range * range * RScale / ak, MaxBendIntensity);
    const auto fraction = [&](std::size_t i) { return (x(i + 1) - x(i)) * perRange; };
    // Only the sweep of the leverages makes a plan: one that carries values fills none
    // of it, and must not mark it as made.
    if constexpr (!values) {
        if (plan) {
            plan->makeFor(xk, sdk, ak);
            plan->perRange = perRange;
        }
    }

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
        if (i > 1) {
            const Carried t = carryMatrix(up, fraction(i - 1), q);
            if constexpr (values)
                carryVector(up, t);
            else if (plan)
                keepCarrier(plan->gaps[i - 2].up, t);
        }
        if (j < n) {
            const Carried t = carryMatrix(down, fraction(j), q);
            if constexpr (values)
                carryVector(down, t);
            else if (plan)
                keepCarrier(plan->gaps[j - 1].down, t);
        }
        up.addWeight(cm(i, 4));
        w(i, 1) = up.a;
        w(i, 2) = up.b;
        w(i, 3) = up.c;
        w(j, 6) = down.a;
        w(j, 7) = down.b;
        cm(j, 1) = down.c;
        down.addWeight(cm(j, 4));
        if constexpr (values) {
            up.j1 = up.j1 + cm(i, 4) * y(i);
            w(i, 4) = up.j1;
            w(i, 5) = up.j2;
            cm(j, 2) = down.j1;
            cm(j, 3) = down.j2;
            down.j1 = down.j1 + cm(j, 4) * y(j);
        }
    }
    // Both sides together give the fitted value and slope; the leverage is the
    // knot's weight times the variance of its value.
    for (std::size_t i = 1; i <= n; ++i) {
        const double a = w(i, 1) + w(i, 6);
        const double b = w(i, 2) - w(i, 7);
        const double cc = w(i, 3) + cm(i, 1);
        const double inverseDet = 1.0 / (a * cc - b * b);
        if constexpr (values) {
            const double j1 = w(i, 4) + cm(i, 2);
            const double j2 = w(i, 5) - cm(i, 3);
            cm(i, 1) = (cc * j1 - b * j2) * inverseDet;
            cm(i, 2) = (a * j2 - b * j1) * inverseDet * perRange;
        }
        w(i, 6) = cm(i, 4) * (cc * inverseDet);
        if (!values && plan)
            plan->knots[i - 1] = {cm(i, 4),
                                  cc * inverseDet,
                                  b * inverseDet,
                                  a * inverseDet * perRange,
                                  b * inverseDet * perRange,
                                  w(i, 6)};
    }
    if constexpr (values)
        secondDerivatives(x, y, ak, perRange, w, cm, n);
}

// The smooth of new values through a plan made for the knots, standard deviations and
// smoothing parameter: the sweeps of the information vectors alone, each step two
// products of the plan's matrices, into the columns of smoothBySweeps.
void smoothThroughPlan(const SmoothingPlan& plan, std::span<const double> xk,
                       std::span<const double> yk, double ak, std::span<double> wk,
                       std::span<double> c)
{
    const std::size_t n = xk.size();
    const OneBased x(xk);
    const OneBased y(yk);
    const ColumnMajor w(wk, n);
    const ColumnMajor cm(c, n);
    for (std::size_t i = 1; i <= n; ++i)
        cm(i, 4) = plan.knots[i - 1].weight;
    double up1 = 0.0, up2 = 0.0, down1 = 0.0, down2 = 0.0;
    for (std::size_t k = 1; k <= n; ++k) {
        const std::size_t i = k;
        const std::size_t j = n + 1 - k;
        if (i > 1) {
            const double(&g)[4] = plan.gaps[i - 2].up;
            const double j1 = g[0] * up1 + g[1] * up2;
            up2 = g[2] * up1 + g[3] * up2;
            up1 = j1;
        }
        if (j < n) {
            const double(&g)[4] = plan.gaps[j - 1].down;
            const double j1 = g[0] * down1 + g[1] * down2;
            down2 = g[2] * down1 + g[3] * down2;
            down1 = j1;
        }
        up1 = up1 + cm(i, 4) * y(i);
        w(i, 4) = up1;
        w(i, 5) = up2;
        cm(j, 2) = down1;
        cm(j, 3) = down2;
        down1 = down1 + cm(j, 4) * y(j);
    }
    for (std::size_t i = 1; i <= n; ++i) {
        const SmoothingPlan::Knot& knot = plan.knots[i - 1];
        const double j1 = w(i, 4) + cm(i, 2);
        const double j2 = w(i, 5) - cm(i, 3);
        cm(i, 1) = knot.value1 * j1 - knot.value2 * j2;
        cm(i, 2) = knot.slope1 * j2 - knot.slope2 * j1;
        w(i, 6) = knot.leverage;
    }
    secondDerivatives(x, y, ak, plan.perRange, w, cm, n);
}

bool sameBits(std::span<const double> a, const std::vector<double>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size_bytes()) == 0;
}

}  // namespace

void SmoothingPlan::reserve(std::size_t n)
{
    gaps.reserve(n);
    knots.reserve(n);
    m_x.reserve(n);
    m_sd.reserve(n);
}

bool SmoothingPlan::madeFor(std::span<const double> xk, std::span<const double> sdk,
                            double ak) const
{
    return ak == m_alpha && sameBits(xk, m_x) && sameBits(sdk, m_sd);
}

void SmoothingPlan::makeFor(std::span<const double> xk, std::span<const double> sdk, double ak)
{
    m_alpha = ak;
    m_x.assign(xk.begin(), xk.end());
    m_sd.assign(sdk.begin(), sdk.end());
    gaps.resize(xk.size() - 1);
    knots.resize(xk.size());
}

void CSMSPL(std::span<const double> xk, std::span<const double> yk, std::span<const double> sdk,
            double ak, std::span<double> wk, std::span<double> c, int iflag,
            SmoothingPlan* plan)
{
    const std::size_t n = xk.size();
    if (n < 3)
        return;
    const OneBased x(xk);
    const ColumnMajor cm(c, n);

    if (ak <= 0.0)
        naturalInterpolant(xk, yk, wk, c);
    else if (!plan)
        smoothBySweeps<SweepFor::Values>(xk, yk, sdk, ak, wk, c);
    else {
        if (!plan->madeFor(xk, sdk, ak))
            smoothBySweeps<SweepFor::Leverages>(xk, {}, sdk, ak, wk, c, plan);
        smoothThroughPlan(*plan, xk, yk, ak, wk, c);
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

double splineEdf(std::span<const double> xk, std::span<const double> sdk, double ak,
                 std::span<double> wk, std::span<double> c, std::span<double> hdk)
{
    smoothBySweeps<SweepFor::Leverages>(xk, {}, sdk, ak, wk, c);
    return TRACE(wk, hdk);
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

void ToFittingScale(std::span<const double> curve, bool logScale, std::span<double> out)
{
    for (std::size_t i = 0; i < curve.size(); ++i)
        out[i] = logScale ? std::log(curve[i]) : curve[i];
}

bool IsStraightLine(std::span<const double> x, std::span<const double> y, std::span<const double> w)
{
    // Lines made by the line fit, halved or doubled between two lines, or continued
    // from one another all lie within a few roundings of their line; a curve bent by
    // a spline lies far off it.
    constexpr double Rounding = 1e-9;
    double largest = 0.0;
    for (const double v : y)
        largest = std::max(largest, std::abs(v));
    const StraightLine line = weightedLine(x, y, [&](std::size_t i) { return w[i]; });
    for (std::size_t i = 0; i < y.size(); ++i)
        if (!(std::abs(y[i] - line.at(x[i])) <= Rounding * largest))
            return false;
    return true;
}

}  // namespace splinelik
