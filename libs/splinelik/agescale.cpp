/*
 * Rescales the distinct ages in place and averages observations by age. STRCH leaves the new scale
 * in xs and the ages in xc, and USTRCH then swaps the two, so a second call undoes the first. Both
 * must be given the same xi, since at 0 neither touches the arrays.
 */
#include "agescale.h"

#include "onebased.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace splinelik {

bool STRCH(std::span<double> xs, std::span<double> xc, std::span<const double> ms, double xi,
           double power, double offset)
{
    if (xi == 0.0)
        return true;
    std::ranges::copy(xs, xc.begin());
    const std::size_t n = xs.size();
    // A single age is its own scale: first and last value are that age.
    if (n < 2)
        return true;
    const OneBased t(xs);
    const OneBased x(xc);
    const OneBased m(ms);
    double r = x(n) - x(1);
    if (xi > 0.0) {
        double s = 0.0;
        for (std::size_t i = 2; i <= n; ++i)
            s = std::abs(m(i) - m(i - 1)) + s;
        // Makes the median steps add up to the age span, so any xi keeps the last age. Ages 0, 1,
        // 4 with medians 10, 13, 14 and xi 0.5 give r = 1 and the scale 0, 2, 4.
        r = r / s;
        for (std::size_t i = 2; i <= n; ++i)
            t(i) = std::abs(m(i) - m(i - 1)) * xi * r + (x(i) - x(i - 1)) * (1.0 - xi) + t(i - 1);
    } else {
        for (std::size_t i = 1; i <= n; ++i) {
            // Written as a negation so that NaN fails too. Earlier elements are already
            // transformed, so all are restored.
            if (!(t(i) + offset > 0.0)) {
                std::ranges::copy(xc, xs.begin());
                return false;
            }
            t(i) = power == 0.0 ? std::log(t(i) + offset) : std::pow(t(i) + offset, power);
        }
        // A negative power reverses the order; b is then negative and makes the scale ascend
        // again.
        const double b = r / (t(n) - t(1));
        const double a = x(1) - b * t(1);
        for (std::size_t i = 1; i <= n; ++i)
            t(i) = t(i) * b + a;
    }
    if (!std::ranges::all_of(xs, [](double v) { return std::isfinite(v); })) {
        std::ranges::copy(xc, xs.begin());
        return false;
    }
    return true;
}

void USTRCH(std::span<double> xs, std::span<double> xc, double xi)
{
    if (xi == 0.0)
        return;
    for (std::size_t i = 0; i < xs.size(); ++i)
        std::swap(xs[i], xc[i]);
}

void CMPRSS(std::span<const double> vo, std::span<double> vm, std::span<const std::int32_t> idx,
            std::span<const std::int32_t> ncnt)
{
    // p is where the current age's run starts in idx: counts 2 and 3 read entries 0-1, then 2-4.
    std::size_t p = 0;
    for (std::size_t g = 0; g < ncnt.size(); ++g) {
        const auto count = static_cast<std::size_t>(ncnt[g]);
        double s = 0.0;
        for (std::size_t k = p; k < p + count; ++k)
            s = vo[static_cast<std::size_t>(idx[k] - 1)] + s;
        vm[g] = s / ncnt[g];
        p += count;
    }
}

}  // namespace splinelik
