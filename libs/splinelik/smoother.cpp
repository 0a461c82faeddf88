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
        // Each point is its own fit (leverage 1), which a zero diagonal gives.
        std::ranges::fill(hdk, 0.0);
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
    CSMSPL(xk, yk, sdk, ak, wk, c, iflag);
    const ColumnMajor cm(c, n);
    for (std::size_t i = 1; i <= n; ++i) {
        fk[i - 1] = cm(i, 1);
        d2k[i - 1] = cm(i, 3);
    }
    if (itr != 0) {
        penk = RFCSPL(xk, c) * ak;
        trk = TRACE(c, wk, hdk);
    }
}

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

    // Bands of Q'D (columns 1..3) and of Q'D^2Q (columns 5..7); spacings in column 4.
    w(1, 4) = x(2) - x(1);
    for (std::size_t i = 2; i <= n - 1; ++i) {
        w(i, 4) = x(i + 1) - x(i);
        w(i, 1) = sd(i - 1) / w(i - 1, 4);
        w(i, 2) = -sd(i) / w(i, 4) - sd(i) / w(i - 1, 4);
        w(i, 3) = sd(i + 1) / w(i, 4);
    }
    w(n, 1) = 0.0;
    for (std::size_t i = 2; i <= n - 1; ++i)
        w(i, 5) = (std::pow(w(i, 2), 2.0) + std::pow(w(i, 3), 2.0)) + std::pow(w(i, 1), 2.0);
    for (std::size_t i = 3; i <= n - 1; ++i)
        w(i - 1, 6) = w(i - 1, 3) * w(i, 2) + w(i - 1, 2) * w(i, 1);
    w(n - 1, 6) = 0.0;
    for (std::size_t i = 4; i <= n - 1; ++i)
        w(i - 2, 7) = w(i - 2, 3) * w(i, 1);
    w(n - 2, 7) = 0.0;
    w(n - 1, 7) = 0.0;

    // Q'y into column 2 of c.
    double p = (y(2) - y(1)) / w(1, 4);
    for (std::size_t i = 2; i <= n - 1; ++i) {
        const double d = (y(i + 1) - y(i)) / w(i, 4);
        cm(i, 2) = d - p;
        p = d;
    }

    // B = R + alpha Q'D^2Q into columns 1..3.
    for (std::size_t i = 2; i <= n - 1; ++i) {
        w(i, 1) = (w(i - 1, 4) + w(i, 4)) * Third + w(i, 5) * ak;
        w(i, 2) = w(i, 6) * ak + w(i, 4) * Sixth;
        w(i, 3) = w(i, 7) * ak;
    }

    // Band LDL' factorisation: pivots in column 1, multipliers in columns 2 and 3.
    for (std::size_t i = 2; i + 2 <= n; ++i) {
        double r = w(i, 2) / w(i, 1);
        w(i + 1, 1) = w(i + 1, 1) - r * w(i, 2);
        w(i + 1, 2) = w(i + 1, 2) - w(i, 3) * r;
        w(i, 2) = r;
        r = w(i, 3) / w(i, 1);
        w(i + 2, 1) = w(i + 2, 1) - r * w(i, 3);
        w(i, 3) = r;
    }

    // Solve B gamma = Q'y into column 3; gamma is 0 at the two end knots.
    if (n < 4) {
        cm(1, 3) = 0.0;
        cm(2, 3) = cm(2, 2) / w(2, 1);
        cm(3, 3) = 0.0;
    } else {
        cm(1, 3) = 0.0;
        w(1, 3) = 0.0;
        cm(2, 3) = cm(2, 2);
        for (std::size_t i = 2; i <= n - 2; ++i)
            cm(i + 1, 3) = cm(i + 1, 2) - w(i, 2) * cm(i, 3) - cm(i - 1, 3) * w(i - 1, 3);
        cm(n, 3) = 0.0;
        cm(n - 1, 3) = cm(n - 1, 3) / w(n - 1, 1);
        for (std::size_t i = n - 2; i >= 2; --i)
            cm(i, 3) = cm(i, 3) / w(i, 1) - cm(i + 1, 3) * w(i, 2) - cm(i + 2, 3) * w(i, 3);
    }

    // Q gamma into column 1.
    p = 0.0;
    for (std::size_t i = 2; i <= n; ++i) {
        cm(i, 1) = (cm(i, 3) - cm(i - 1, 3)) / w(i - 1, 4);
        cm(i - 1, 1) = cm(i, 1) - p;
        p = cm(i, 1);
    }
    cm(n, 1) = -cm(n, 1);

    // Fitted values f = y - alpha D^2 Q gamma.
    for (std::size_t i = 1; i <= n; ++i)
        cm(i, 1) = y(i) - std::pow(sd(i), 2.0) * cm(i, 1) * ak;

    if (iflag != 0)
        return;
    for (std::size_t i = 1; i <= n - 1; ++i) {
        cm(i, 4) = (cm(i + 1, 3) - cm(i, 3)) / w(i, 4);
        cm(i, 2) = (cm(i + 1, 1) - cm(i, 1)) / w(i, 4) -
                   (cm(i, 4) / 3.0 * w(i, 4) + cm(i, 3)) / 2.0 * w(i, 4);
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

double TRACE(std::span<double> c, std::span<const double> wk, std::span<double> hdk)
{
    const std::size_t n = hdk.size();
    if (n < 3)
        return static_cast<double>(n);
    const ColumnMajor cm(c, n);
    const ColumnMajor w(wk, n);

    for (std::size_t j = 1; j <= 3; ++j)
        for (std::size_t i = 2; i <= n - 1; ++i)
            cm(i, j) = w(i, j);

    // The interior band starts at c(2,1); its work vector is c(1,4), c(2,4).
    HDEH(c.subspan(1), n, n - 2, 3, c.subspan(3 * n, 2));

    double t = 0.0;
    for (std::size_t i = 2; i <= n - 1; ++i)
        t = (w(i - 1, 4) + w(i, 4)) * cm(i, 1) + t;
    for (std::size_t i = 2; i + 2 <= n; ++i)
        t = w(i, 4) * cm(i, 2) + t;
    const double trace = t / 3.0 + 2.0;

    // Entries of the band that fall outside the interior knots are zero.
    cm(1, 1) = 0.0;
    cm(1, 2) = 0.0;
    cm(1, 3) = 0.0;
    cm(n, 1) = 0.0;
    cm(n - 1, 2) = 0.0;
    cm(n - 1, 3) = 0.0;
    cm(n - 2, 3) = 0.0;

    for (std::size_t i = 2; i <= n - 1; ++i) {
        const double h0 = w(i - 1, 4);
        const double h1 = w(i, 4);
        const double a = 1.0 / h0;
        const double b = 1.0 / h1;
        const double s = a + b;
        double v = std::pow(s, 2.0) * cm(i, 1);
        v = v + cm(i - 1, 1) / std::pow(h0, 2.0);
        v = v + cm(i + 1, 1) / std::pow(h1, 2.0);
        v = v - 2.0 * s * cm(i - 1, 2) / h0;
        v = v + 2.0 * cm(i - 1, 3) / h0 / h1;
        v = v - 2.0 * s * cm(i, 2) / h1;
        hdk[i - 1] = v;
    }
    hdk[0] = cm(2, 1) / std::pow(w(1, 4), 2.0);
    hdk[n - 1] = cm(n - 1, 1) / std::pow(w(n - 1, 4), 2.0);
    return trace;
}

void HDEH(std::span<double> a, std::size_t lda, std::size_t m, std::size_t k, std::span<double> wv)
{
    const ColumnMajor A(a, lda);
    A(m, 1) = 1.0 / A(m, 1);
    for (std::size_t j = m - 1; j >= 1; --j) {
        A(j, 1) = 1.0 / A(j, 1);
        const std::size_t l = std::min(m - j, k - 1);
        for (std::size_t p = 1; p <= l; ++p) {
            double s = 0.0;
            for (std::size_t q = 1; q <= p; ++q)
                s = A(j + q, p - q + 1) * A(j, q + 1) + s;
            for (std::size_t q = p + 1; q <= l; ++q)
                s = A(j + p, q - p + 1) * A(j, q + 1) + s;
            A(j, 1) = A(j, p + 1) * s + A(j, 1);
            wv[p - 1] = -s;
        }
        for (std::size_t p = 1; p <= l; ++p)
            A(j, p + 1) = wv[p - 1];
    }
}

}  // namespace splinelik
