#pragma once
// The cubic smoothing spline of the fitting library: each of the L, M and S curves is
// smoothed over the distinct ages by a natural cubic spline, in time and space linear
// in the number of knots. Used by the iteration and by the starting curves; its
// scratch lives in the WORK blocks C and WK.
//
// The spline f minimises sum(((y_i - f(x_i)) / sd_i)^2) + alpha * integral(f''^2) over
// the knots x_1 < ... < x_n. With gamma_j = f''(x_j) at the interior knots,
// B gamma = Q'y with B = R + alpha Q'D^2 Q, and f = y - alpha D^2 Q gamma; the
// smoother returns f and gamma without solving that system (see CSMSPL).

#include <span>
#include <vector>

namespace splinelik {

// 1/3 and 1/6 as single-precision values held as doubles: the band matrix R of the
// spline has always been built with these, both 1 + 2^-25 times the exact fraction.
// So the fitted curve has always been the exact spline of alpha / (1 + 2^-25), and
// the second derivatives, penalty and edf those of that spline scaled by that
// factor; the smoother keeps returning these same quantities. The trace and the
// roughness use the exact fractions.
inline constexpr double Third = 0.3333333432674408;
inline constexpr double Sixth = 0.1666666716337204;

// A target edf of exactly 2 asks for the straight line: the curve is fitted as the
// weighted least-squares line of its values, whatever the smoothing parameter.
inline constexpr double LinearEdf = 2.0;
constexpr bool IsLine(double edf) { return edf == LinearEdf; }

// The weighted least-squares straight line through (x_i, y_i) with weights weight(i):
// the line is ybar + slope (x - xbar); sw is the sum of the weights and sxx the
// weighted sum of squares of x about xbar.
struct StraightLine {
    double sw = 0.0, xbar = 0.0, ybar = 0.0, slope = 0.0, sxx = 0.0;
    double at(double x) const { return ybar + slope * (x - xbar); }
};
template <class Weight>
StraightLine weightedLine(std::span<const double> x, std::span<const double> y, Weight weight)
{
    StraightLine l;
    double swx = 0.0, swy = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double w = weight(i);
        l.sw = l.sw + w;
        swx = swx + w * x[i];
        swy = swy + w * y[i];
    }
    l.xbar = swx / l.sw;
    l.ybar = swy / l.sw;
    double sxy = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double w = weight(i);
        const double dx = x[i] - l.xbar;
        l.sxx = l.sxx + w * dx * dx;
        sxy = sxy + w * dx * (y[i] - l.ybar);
    }
    l.slope = sxy / l.sxx;
    return l;
}

// The values of a curve on its fitting scale, into out: their logarithms under a log
// link, else the values themselves.
void ToFittingScale(std::span<const double> curve, bool logScale, std::span<double> out);

// Is y, to rounding, the weighted least-squares line of its values against x (weights
// w): no value further from the line than a billionth of the largest value?
bool IsStraightLine(std::span<const double> x, std::span<const double> y, std::span<const double> w);

// What a smooth by the spline computes before it looks at the values smoothed: how
// the information vectors of both sweeps are carried from knot to knot, and how they
// combine into the fitted value and slope at each knot. None of it depends on the
// values, only on the knots, the standard deviations and the smoothing parameter. The
// passes of backfitting smooth new values of each curve with the same three, and keep
// a plan a curve: a smooth given a plan made for other knots, standard deviations or
// smoothing parameter (or none yet) makes it anew, and every smooth given a plan
// carries its values through it, two multiplications a knot and direction where a
// smooth without a plan carries the whole information. The two agree to rounding.
class SmoothingPlan {
public:
    // The gap from knot i to knot i + 1: the 2 x 2 matrices (row by row) that carry the
    // information vector over it, up the ages into knot i + 1 and down into knot i.
    struct Gap {
        double up[4] = {};
        double down[4] = {};
    };
    // A knot: its weight 1/sd^2, the fitted value (value1 j1 - value2 j2) and slope
    // (slope1 j2 - slope2 j1) of the information vector (j1, j2) of both sides
    // together, and its leverage.
    struct Knot {
        double weight = 0.0, value1 = 0.0, value2 = 0.0, slope1 = 0.0, slope2 = 0.0,
               leverage = 0.0;
    };

    // Room for plans of up to n knots, so that making one never asks for memory.
    void reserve(std::size_t n);
    bool madeFor(std::span<const double> xk, std::span<const double> sdk, double ak) const;
    void makeFor(std::span<const double> xk, std::span<const double> sdk, double ak);

    std::vector<Gap> gaps;    // gaps[i - 1]: from knot i to knot i + 1 (1-based knots)
    std::vector<Knot> knots;  // knots[i - 1]
    double perRange = 0.0;    // 1 / the age range

private:
    std::vector<double> m_x, m_sd;
    double m_alpha = 0.0;
};

// CSPL: smooths one curve by its target edf.
//   edfk < 1       held: fk, d2k and hdk are left alone; penk = 0, trk = 0.
//   1 <= edfk < 2  constant: every fk is the weighted mean of yk (weights 1/sd^2);
//                  penk = 0, trk = 1.
//   edfk == 2      straight line: fk the weighted least-squares line (weights 1/sd^2),
//                  d2k 0; when itr is nonzero also penk = 0, trk = 2 and hdk = the
//                  line's leverages. ak is not used.
//   edfk > 2       spline: fk the smoothed values, d2k the second derivatives; when
//                  itr is nonzero also penk = alpha * roughness, trk = the trace and
//                  hdk = the leverages (otherwise those keep their values).
//                  With two knots or fewer there is no interior knot to smooth: the
//                  curve is the straight line (or constant) through the points, with
//                  second derivatives and penalty 0, leverages 1 and trk the number
//                  of knots.
// iflag 0 fills all four columns of c, a negative iflag only columns 1 and 3.
// c (n x 4) and wk (n x 7) are column-major scratch matrices of n = xk.size() rows.
// plan, when given, serves the spline's smooth (see SmoothingPlan).
void CSPL(std::span<const double> xk, std::span<const double> yk, std::span<const double> sdk,
          std::span<double> fk, double ak, double& penk, double& trk, double edfk, int iflag,
          int itr, std::span<double> c, std::span<double> wk, std::span<double> d2k,
          std::span<double> hdk, SmoothingPlan* plan = nullptr);

// CSMSPL: the smoothing spline for n >= 3 knots. Leaves in c the fitted values
// (column 1), second derivatives (column 3) and, when iflag is 0, the first
// derivatives (column 2) and third derivatives (column 4, rows 1..n-1); in column 6
// of wk the leverages. With ak = 0 it is the natural cubic spline through the values.
//
// The spline is the smoothed mean of a straight line bent by integrated white noise
// (intensity 1/alpha) observed with standard deviations sd at the knots: one sweep up
// and one down the knots carry what the data on each side say about the value and
// slope at every knot, in information form, and their sum gives the fitted value and
// its leverage, weight times variance. Nothing divides by a knot spacing, so close
// ages cost no accuracy, as they do in the band system B gamma = Q'y, whose matrix
// has entries of size 1/h^2. The second derivatives are sums of the weighted
// residuals. wk (n x 7): columns 1..5 the information from below each knot, 6 the
// leverages, 7 the second derivatives summed from the right end.
void CSMSPL(std::span<const double> xk, std::span<const double> yk, std::span<const double> sdk,
            double ak, std::span<double> wk, std::span<double> c, int iflag,
            SmoothingPlan* plan = nullptr);

// The edf of the spline of n >= 3 knots and smoothing parameter ak > 0 that CSPL would
// return in trk, and its leverages in hdk, bit for bit, without smoothing any values:
// neither depends on them. c and wk are scratch as for CSMSPL.
double splineEdf(std::span<const double> xk, std::span<const double> sdk, double ak,
                 std::span<double> wk, std::span<double> c, std::span<double> hdk);

// RFCSPL: the integral of f''^2 over the knots, exact for the piecewise-linear f''
// in column 3 of c.
double RFCSPL(std::span<const double> xk, std::span<const double> c);
// The same integral for the second derivatives d2 at the knots.
double roughness(std::span<const double> xk, std::span<const double> d2);

// TRACE: the equivalent degrees of freedom 2 + tr(B^-1 R) of the spline last built
// by CSMSPL, and hdk = its leverages, the diagonal of the smoother matrix
// (1 - alpha sd^2 diag(Q B^-1 Q') at each knot, without forming that difference).
double TRACE(std::span<const double> wk, std::span<double> hdk);

}  // namespace splinelik
