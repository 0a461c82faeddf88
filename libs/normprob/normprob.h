#pragma once
// The standard normal distribution function. The program relies on a probability
// strictly between 0 and 1 for every deviate: it turns SD scores into centiles and
// feeds the probabilities of the Q-Q band back into the normal quantile.

namespace normprob {

// Lower-tail probability Phi(z), kept inside (0, 1): below the smallest positive
// double it returns that double, above 1 - 2^-53 it returns 1 - 2^-53, and a
// deviate that is not a number gets 0.5.
double probability(double z);

}  // namespace normprob
