/*
 * Sorts observations into groups of equal age and computes the weights, ranges and smoothing
 * parameters that rest on them. The data stay where they are: grade orders 1-based observation
 * numbers, and wtsum walks that order with the group counts, so it must run after grade. initap
 * reads the age range off the two ends of the graded ages.
 */
#include "startcurve.h"

#include <lms/shellsort.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace startcurve {

std::int32_t grade(std::span<const double> x, std::span<std::int32_t> idx,
                   std::span<std::int32_t> igrp, std::span<std::int32_t> ncnt,
                   std::span<double> xg)
{
    const std::size_t n = x.size();
    if (n == 0)
        return 0;
    const auto age = [&](std::int32_t observation) { return x[observation - 1]; };
    const auto order = idx.first(n);
    std::iota(order.begin(), order.end(), 1);
    numeric::shellSort(order, age);

    // Ages 5, 3, 5 give xg = 3, 5, ncnt = 1, 2 and igrp = 2, 1, 2. The comparison is exact, so
    // ages differing by a rounding error form separate groups.
    double current = age(order[0]);
    std::int32_t ng = 1;
    xg[0] = current;
    ncnt[0] = 1;
    igrp[order[0] - 1] = 1;
    for (std::size_t k = 1; k < n; ++k) {
        const std::int32_t i = order[k];
        if (age(i) == current) {
            ncnt[ng - 1] += 1;
        } else {
            current = age(i);
            ++ng;
            xg[ng - 1] = current;
            ncnt[ng - 1] = 1;
        }
        igrp[i - 1] = ng;
    }
    return ng;
}

Ranges initap(std::span<const double> y, std::span<const double> xg, double totalWeight,
              std::span<double, 3> alpha, bool keepAlpha)
{
    Ranges r;
    r.xmin = xg.front();
    r.xmax = xg.back();
    r.ymin = y[0];
    r.ymax = y[0];
    for (const double v : y.subspan(1)) {
        r.ymin = std::min(r.ymin, v);
        r.ymax = std::max(r.ymax, v);
    }
    // The ranges are wanted either way; only the caller's alpha is kept.
    if (keepAlpha)
        return r;

    // With all measurements equal the scale of M has no size; the fit refuses such
    // data before it starts, so zeros stand in for the undefined quotient.
    if (r.ymax == r.ymin) {
        alpha[0] = alpha[1] = alpha[2] = 0.0;
        return r;
    }
    // Ages 0 to 20, values 50 to 150 and total weight 1000 give 8000 / 10000 / 400 * 1000 = 2,
    // then alpha[2] = 100^2 * 2 = 20000 and alpha[0] = 2.4.
    alpha[1] = std::pow(r.xmax - r.xmin, 3.0) / std::pow(r.ymax - r.ymin, 2.0) / 400.0 * totalWeight;
    alpha[2] = std::pow((r.ymax + r.ymin) / 2.0, 2.0) * alpha[1];
    alpha[0] = alpha[2] * 0.00012;
    return r;
}

void wtsum(std::span<const double> w, std::span<const std::int32_t> idx,
           std::span<const std::int32_t> ncnt, std::span<double> wg)
{
    // Start of the current group's run in idx; the counts must not add up to more than idx holds.
    std::size_t p = 0;
    for (std::size_t g = 0; g < ncnt.size(); ++g) {
        double s = 0.0;
        for (std::size_t k = p; k < p + static_cast<std::size_t>(ncnt[g]); ++k)
            s = w[idx[k] - 1] + s;
        wg[g] = s;
        p += static_cast<std::size_t>(ncnt[g]);
    }
}

}  // namespace startcurve
