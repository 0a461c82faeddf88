#pragma once
// Copies the results of a fit out of the work arrays into the program's arrays,
// right after a fit that ended with status 0, 4 or 16.

#include <cstdint>
#include <span>

namespace modelkeep {

// The fitted state as it lies in the work arrays, each span over its block.
struct FittedState {
    std::span<const double> z;          // n z-scores, by observation
    std::span<const double> xg, xt;     // ng distinct ages, untransformed and transformed
    std::span<const double> lg, mg, sg; // ng fitted L, M, S
    std::span<const double> d2;         // ng x 3, column-major: second derivatives
    std::span<const double> se;         // ng x 3, column-major: standard errors
    std::span<const std::int32_t> igrp; // n distinct-age numbers (1-based)
};

// The caller's arrays: per observation (n) and per distinct age (ng).
struct Outputs {
    std::span<double> xtObs, zObs;
    std::span<double> xg, xt, l, m, s;
    std::span<double> d2l, d2m, d2s;
    std::span<double> seL, seM, seS;
};

// Copies everything; the two transformed-age outputs only when the fit used a
// transformed or stretched age scale (ageScale != 0), otherwise they stay untouched.
void save(const FittedState& in, double ageScale, const Outputs& out);

}  // namespace modelkeep
