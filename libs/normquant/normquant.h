#pragma once
// The standard normal deviate of a lower-tail probability, by Wichura's algorithm
// AS 241 (PPND16, accurate to about one part in 1e16). Serves the expected normal
// quantiles of the Q-Q plot and the centile dialog's conversion of percentages.

namespace normquant {

// z with Phi(z) = prob; 0 for a probability outside (0, 1) or not a number.
double quantile(double prob);

}  // namespace normquant
