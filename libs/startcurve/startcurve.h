#pragma once
// Prepares a working data set for fitting: sorts the observations by age, collapses
// them into distinct ages with their counts and total weights, finds the ranges of
// age and measurement and proposes starting smoothing parameters for L, M and S.
// Observation numbers in the index arrays are 1-based, as the fit reads them.

#include <array>
#include <cstdint>
#include <span>

namespace startcurve {

struct Ranges {
    double xmin = 0.0, xmax = 0.0;  // first and last distinct age
    double ymin = 0.0, ymax = 0.0;  // smallest and largest measurement
};

// Sorts and groups the ages x. idx, igrp, ncnt and xg need room for x.size()
// entries. Writes idx (observation numbers in age order), igrp (distinct-age number
// of each observation), ncnt and xg for every distinct age; returns their count.
// Ages are distinct exactly when they differ as doubles.
std::int32_t grade(std::span<const double> x, std::span<std::int32_t> idx,
                   std::span<std::int32_t> igrp, std::span<std::int32_t> ncnt,
                   std::span<double> xg);

// The ranges, and unless keepAlpha the starting smoothing parameters of L, M, S
// (alpha[0..2]) scaled to the spread of the data and to its total weight, so that they
// weigh against the log-likelihood alike whatever the scale of the weights.
Ranges initap(std::span<const double> y, std::span<const double> xg, double totalWeight,
              std::span<double, 3> alpha, bool keepAlpha);

// Total weight per distinct age, summed in sorted order.
void wtsum(std::span<const double> w, std::span<const std::int32_t> idx,
           std::span<const std::int32_t> ncnt, std::span<double> wg);

}  // namespace startcurve
