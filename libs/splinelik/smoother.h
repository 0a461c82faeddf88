#pragma once
// The cubic smoothing spline of the fitting library: each of the L, M and S curves is
// smoothed over the distinct ages by a natural cubic spline (Reinsch's algorithm), in
// time and space linear in the number of knots. Used by the iteration and by the
// starting curves; the band matrices live in the WORK blocks C and WK.
//
// The spline f minimises sum(((y_i - f(x_i)) / sd_i)^2) + alpha * integral(f''^2) over
// the knots x_1 < ... < x_n. With gamma_j = f''(x_j) at the interior knots,
// B gamma = Q'y with B = R + alpha Q'D^2 Q, and f = y - alpha D^2 Q gamma.

#include <span>

namespace splinelik {

// 1/3 and 1/6 as single-precision values held as doubles: the band matrix R of the
// spline has always been built with these, and the fitted curves depend on them in
// their last digits. The trace uses the exact fractions.
inline constexpr double Third = 0.3333333432674408;
inline constexpr double Sixth = 0.1666666716337204;

// CSPL: smooths one curve by its target edf.
//   edfk < 1       held: fk, d2k and hdk are left alone; penk = 0, trk = 0.
//   1 <= edfk < 2  constant: every fk is the weighted mean of yk (weights 1/sd^2);
//                  penk = 0, trk = 1.
//   edfk >= 2      spline: fk the smoothed values, d2k the second derivatives; when
//                  itr is nonzero also penk = alpha * roughness, trk = the trace and
//                  hdk = the diagonal of Q B^-1 Q' (otherwise those keep their values).
//                  With two knots or fewer there is no interior knot to smooth: the
//                  curve is the straight line (or constant) through the points, with
//                  second derivatives, penalty and hdk 0 and trk the number of knots.
// iflag 0 fills all four columns of c, a negative iflag only columns 1 and 3.
// c (n x 4) and wk (n x 7) are column-major scratch matrices of n = xk.size() rows.
void CSPL(std::span<const double> xk, std::span<const double> yk, std::span<const double> sdk,
          std::span<double> fk, double ak, double& penk, double& trk, double edfk, int iflag,
          int itr, std::span<double> c, std::span<double> wk, std::span<double> d2k,
          std::span<double> hdk);

// CSMSPL: the smoothing spline for n >= 3 knots. Leaves in c the fitted values
// (column 1), second derivatives (column 3) and, when iflag is 0, the first
// derivatives (column 2) and third derivatives (column 4, rows 1..n-1); in wk the
// spacings (column 4), the bands of Q'D^2Q (columns 5..7) and the LDL' factor of B
// (columns 1..3, rows 2..n-1).
void CSMSPL(std::span<const double> xk, std::span<const double> yk, std::span<const double> sdk,
            double ak, std::span<double> wk, std::span<double> c, int iflag);

// RFCSPL: the integral of f''^2 over the knots, exact for the piecewise-linear f''
// in column 3 of c.
double RFCSPL(std::span<const double> xk, std::span<const double> c);
// The same integral for the second derivatives d2 at the knots.
double roughness(std::span<const double> xk, std::span<const double> d2);

// TRACE: the equivalent degrees of freedom 2 + tr(B^-1 R) of the spline last built
// by CSMSPL, and hdk = diag(Q B^-1 Q'). Overwrites columns 1..3 and c(1,4), c(2,4)
// of c with the central band of B^-1, so the coefficients must be taken out first.
double TRACE(std::span<double> c, std::span<const double> wk, std::span<double> hdk);

// HDEH: the central band of the inverse of a symmetric band matrix from its LDL'
// factor (Hutchinson and de Hoog). a holds m rows of a band of width k, column-major
// with leading dimension lda: a(j,1) the pivot of row j and a(j,q+1) the multiplier
// L(j+q, j). On return a(j,1) = inverse(j,j) and a(j,p+1) = inverse(j+p, j). wv is
// scratch for k - 1 values.
void HDEH(std::span<double> a, std::size_t lda, std::size_t m, std::size_t k, std::span<double> wv);

}  // namespace splinelik
