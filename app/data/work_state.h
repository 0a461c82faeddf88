#pragma once
// The working data set and the two work arrays of the numerical libraries.
// The work arrays are allocated once, at their largest size, and live for the run.

#include <lms/worklayout.h>

#include <cstdint>
#include <span>
#include <vector>

struct WorkState {
    // WORK and IWORK of the libraries: element 0 unused, the libraries see 1..478000
    // and 1..300000. Never resized, so a library never writes outside them.
    std::vector<double> WorkRealArea = std::vector<double>(work::RealSize + 1, 0.0);
    std::vector<std::int32_t> WorkIntArea = std::vector<std::int32_t>(work::IntSize + 1, 0);
};

// Block b of WORK for a data set of n observations and ng distinct ages, spanning
// `columns` consecutive blocks (4 for C, 7 for WK, 3 for D2 and SE).
std::span<double> workBlock(WorkState& work, std::int32_t n, std::int32_t ng,
                            work::Block b, std::int32_t columns = 1);
std::span<const double> workBlock(const WorkState& work, std::int32_t n, std::int32_t ng,
                                  work::Block b, std::int32_t columns = 1);

// The z-scores WORK(1..n), by observation.
std::span<const double> workZ(const WorkState& work, std::int32_t n);

// The index blocks of IWORK: observation numbers in age order (IDX), the
// distinct-age number of each observation (IGRP) and the count per age (NCNT).
std::span<const std::int32_t> workIdx(const WorkState& work, std::int32_t n);
std::span<const std::int32_t> workIgrp(const WorkState& work, std::int32_t n);
std::span<const std::int32_t> workNcnt(const WorkState& work, std::int32_t n, std::int32_t ng);
