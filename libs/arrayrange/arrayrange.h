#pragma once
// Smallest and largest value of an array, found by strict comparisons from the first.
// Used for the age and measurement ranges of the working set and the z-score range.

#include <span>
#include <utility>

namespace arrayrange {

// (0, 0) for an empty array.
std::pair<double, double> minMax(std::span<const double> values);

}  // namespace arrayrange
