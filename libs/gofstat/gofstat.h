#pragma once
// The Q tests of an LMS fit: the z-scores, cut in age order into K groups of nearly
// equal count, should be standard normal in every group. Q(r, K) sums over the
// groups the square of a standardised statistic of the mean (r = 1), variance (2),
// skewness (3) and kurtosis (4).

#include <cstdint>
#include <span>

namespace gofstat {

// Weighted power sums of the z-scores of one group.
struct GroupSums {
    double s1 = 0.0, s2 = 0.0, s3 = 0.0, s4 = 0.0;
    double weight = 0.0;
    std::int32_t count = 0;
};

// The four squared statistics of one group, in the order mean, variance, skewness,
// kurtosis. A statistic that is undefined for the group (too few observations,
// zero variance) is 0, so that a Q total is always finite.
struct GroupTerms {
    double mean = 0.0, variance = 0.0, skewness = 0.0, kurtosis = 0.0;
};
GroupTerms groupTerms(const GroupSums& g);

// Fills columns K = 2..kmax of q (4 rows, column-major, column K at q[4 (K - 1)]);
// column 1 is left alone. idx lists the observations (1-based) in age order,
// ncnt the count per distinct age; w and z are indexed by observation.
void qTests(std::span<const double> w, std::span<const double> z,
            std::span<const std::int32_t> idx, std::span<const std::int32_t> ncnt,
            std::span<double> q, std::int32_t kmax);

}  // namespace gofstat
