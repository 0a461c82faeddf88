#include "normprob.h"

#include <cmath>
#include <limits>

namespace normprob {

double probability(double z)
{
    if (std::isnan(z))
        return 0.5;
    // erfc keeps full relative accuracy in the lower tail, where 1 + erf would not.
    constexpr double InvSqrt2 = 0.70710678118654752440;
    const double p = 0.5 * std::erfc(-z * InvSqrt2);
    constexpr double Smallest = std::numeric_limits<double>::denorm_min();
    constexpr double Largest = 1.0 - std::numeric_limits<double>::epsilon() / 2.0;
    if (p < Smallest)
        return Smallest;
    if (p > Largest)
        return Largest;
    return p;
}

}  // namespace normprob
