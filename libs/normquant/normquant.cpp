/*
 * Computes a normal deviate as a ratio of two polynomials, with the coefficient pair chosen by how
 * far the probability lies from 0.5. Near the centre the ratio is multiplied by the signed
 * distance; in the tails it is evaluated on the smaller tail probability and the sign is put back
 * at the end.
 */
#include "normquant.h"

#include <array>
#include <cmath>

namespace normquant {
namespace {

// Coefficients of the three rational approximations of PPND16 as published,
// lowest power first. The denominators' constant term is 1.
constexpr std::array<double, 8> A = {
    3.3871328727963666080e0, 1.3314166789178437745e+2, 1.9715909503065514427e+3,
    1.3731693765509461125e+4, 4.5921953931549871457e+4, 6.7265770927008700853e+4,
    3.3430575583588128105e+4, 2.5090809287301226727e+3};
constexpr std::array<double, 7> B = {
    4.2313330701600911252e+1, 6.8718700749205790830e+2, 5.3941960214247511077e+3,
    2.1213794301586595867e+4, 3.9307895800092710610e+4, 2.8729085735721942674e+4,
    5.2264952788528545610e+3};
constexpr std::array<double, 8> C = {
    1.42343711074968357734e0, 4.63033784615654529590e0, 5.76949722146069140550e0,
    3.64784832476320460504e0, 1.27045825245236838258e0, 2.41780725177450611770e-1,
    2.27238449892691845833e-2, 7.74545014278341407640e-4};
constexpr std::array<double, 7> D = {
    2.05319162663775882187e0, 1.67638483018380384940e0, 6.89767334985100004550e-1,
    1.48103976427480074590e-1, 1.51986665636164571966e-2, 5.47593808499534494600e-4,
    1.05075007164441684324e-9};
constexpr std::array<double, 8> E = {
    6.65790464350110377720e0, 5.46378491116411436990e0, 1.78482653991729133580e0,
    2.96560571828504891230e-1, 2.65321895265761230930e-2, 1.24266094738807843860e-3,
    2.71155556874348757815e-5, 2.01033439929228813265e-7};
constexpr std::array<double, 7> F = {
    5.99832206555887937690e-1, 1.36929880922735805310e-1, 1.48753612908506148525e-2,
    7.86869131145613259100e-4, 1.84631831751005468180e-5, 1.42151175831644588870e-7,
    2.04426310338993978564e-15};

constexpr double Split1 = 0.425;    // |q| up to here: central approximation
constexpr double Split2 = 5.0;      // r up to here: intermediate tail
constexpr double Const1 = 0.180625; // Split1 squared
constexpr double Const2 = 1.6;

// Horner's rule from the highest coefficient down.
template <std::size_t K>
double numerator(const std::array<double, K>& c, double r)
{
    double s = c[K - 1];
    // The test reads k before lowering it, so the last pass uses c[0] and the unsigned index never
    // wraps.
    for (std::size_t k = K - 1; k-- > 0;)
        s = s * r + c[k];
    return s;
}

template <std::size_t K>
double denominator(const std::array<double, K>& c, double r)
{
    // The extra multiplication by r shifts each coefficient up one power, making room for the
    // constant 1 that the arrays omit.
    return numerator(c, r) * r + 1.0;
}

}  // namespace

double quantile(double prob)
{
    if (std::isnan(prob))
        return 0.0;
    const double q = prob - 0.5;
    if (std::fabs(q) <= Split1) {
        // Covers probabilities from 0.075 to 0.925; r falls from 0.180625 at the centre to 0 at
        // either edge.
        const double r = Const1 - q * q;
        return q * numerator(A, r) / denominator(B, r);
    }
    // Both tails work on the smaller tail probability. For prob = 0.975, r is 0.025, its root
    // below is about 1.9206, and the middle pair is evaluated at 0.3206, giving about 1.96.
    double r = q < 0.0 ? prob : 1.0 - prob;
    if (r <= 0.0)
        return 0.0;
    r = std::sqrt(-std::log(r));
    double z;
    // A root above 5 means a tail probability below exp(-25), about 1.4e-11.
    if (r <= Split2) {
        r = r - Const2;
        z = numerator(C, r) / denominator(D, r);
    } else {
        r = r - Split2;
        z = numerator(E, r) / denominator(F, r);
    }
    return q < 0.0 ? -z : z;
}

}  // namespace normquant
