#pragma once
// Fractional ranks (average rank - 0.5) / n of the values of an array, ties sharing
// their average rank. The program ranks the z-scores of a fit for the Q-Q plot.

#include <span>
#include <vector>

namespace rank {

struct Extremes {
    double min = 0.0;  // fractional rank of the first value in sorted order
    double max = 0.0;  // fractional rank of the last value in sorted order
};

// Writes the fractional rank of values[i] into ranks[i]; ranks.size() == values.size().
// An empty array leaves ranks alone and returns (0, 0).
Extremes fractional(std::span<const double> values, std::span<double> ranks);

// The same, into a new vector.
std::vector<double> fractional(std::span<const double> values);

}  // namespace rank
