#pragma once
// The third and fourth powers of a z-score as std::pow gives them, bit for bit, at a
// fraction of its cost. The Q tables have always been formed from pow's powers, so
// these may not be rounded otherwise.
//
// The exact power is formed as an unevaluated sum hi + lo of two doubles (each product
// split exactly by a fused multiply-add) and rounded once: the correctly rounded power.
// pow is documented to be within 0.54 units in the last place (ulp) of the exact value,
// so it too returns the correctly rounded power unless the exact value lies within
// 0.04 ulp of a midpoint between two doubles. Where it lies within MidpointMargin of
// one, or at a power of two (where the spacing of the doubles changes), or for an x
// outside the range where the split is exact, pow itself decides.

#include <bit>
#include <cmath>
#include <cstdint>

namespace gofstat {

namespace powers_detail {

// Where the power is handed to pow: 1/16 ulp around a midpoint (one power in eight).
inline constexpr double MidpointMargin = 1.0 / 16.0;
// Beyond these magnitudes the error terms could underflow or the power overflow.
inline constexpr double SmallestSplit = 0x1p-200;
inline constexpr double LargestSplit = 0x1p200;

// The spacing of the doubles at r (a normal double that is not a power of two).
inline double ulpOf(double r)
{
    constexpr std::uint64_t exponentBits = 0x7ff0000000000000;
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(r) & exponentBits) * 0x1p-52;
}

inline bool isPowerOfTwo(double r)
{
    constexpr std::uint64_t mantissaBits = 0x000fffffffffffff;
    return (std::bit_cast<std::uint64_t>(r) & mantissaBits) == 0;
}

// hi + lo rounded, or NaN where that rounding could differ from pow's.
inline double roundedOrNaN(double hi, double lo)
{
    const double r = hi + lo;
    const double err = (hi - r) + lo;  // exact: |lo| is at most about one ulp of hi
    if (isPowerOfTwo(r) || std::abs(err) > (0.5 - MidpointMargin) * ulpOf(r))
        return std::nan("");
    return r;
}

inline bool splittable(double x)
{
    const double a = std::abs(x);
    return a >= SmallestSplit && a <= LargestSplit;
}

}  // namespace powers_detail

// x^3 or x^4. Always inlined, so that a caller built for fused multiply-add
// instructions forms it with them rather than through the library's fma.
template <int Exponent>
[[gnu::always_inline]] inline double exactPower(double x)
{
    static_assert(Exponent == 3 || Exponent == 4);
    using namespace powers_detail;
    if (splittable(x)) {
        const double p = x * x;
        const double e = std::fma(x, x, -p);  // x^2 = p + e
        // x^3 = p x + e x and x^4 = p^2 + 2 p e + e^2 = h + l + (under 2^-104 of it)
        const double h = Exponent == 3 ? p * x : p * p;
        const double l = Exponent == 3 ? std::fma(p, x, -h) + e * x
                                       : std::fma(p, p, -h) + 2.0 * p * e + e * e;
        const double r = roundedOrNaN(h, l);
        if (!std::isnan(r))
            return r;
    }
    return std::pow(x, static_cast<double>(Exponent));
}

inline double cube(double x) { return exactPower<3>(x); }
inline double fourth(double x) { return exactPower<4>(x); }

}  // namespace gofstat
