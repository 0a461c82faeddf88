#pragma once
// The working data set and the two work arrays of the numerical libraries.
// Rebuilt by ExtractFitData and its companions; read by the fit, the statistics and
// the charts. All arrays are allocated once, at their largest size, and live for the run.

#include "data/shared_types.h"

#include <lms/worklayout.h>

#include <QString>

#include <cstdint>
#include <span>
#include <vector>

struct WorkState {
    // The records that enter a fit, in record order: elements 1..WorkCount of
    // indexes 0..MaxRecords; element 0 unused.
    std::vector<double> WorkAge = std::vector<double>(RecordSlots);      // X
    std::vector<double> WorkMeasure = std::vector<double>(RecordSlots);  // Y, always > 0
    std::vector<double> WorkRawWeight = std::vector<double>(RecordSlots);  // DataWeight as read
    std::vector<double> WorkWeight = std::vector<double>(RecordSlots);     // W, by WorkWeightMode
    std::vector<std::int32_t> WorkRowNo = std::vector<std::int32_t>(RecordSlots);  // record number
    std::vector<QString> WorkSelector = std::vector<QString>(RecordSlots);
    std::int32_t WorkCount = 0;     // N
    std::int32_t WorkAgeCount = 0;  // NG, distinct ages
    // Counts every rebuild of the working set and every change of its fitting weights.
    // A fit keeps the count it was made on (FitSnapshot), so that results are never
    // written against records of a later working set.
    std::uint64_t WorkGeneration = 0;

    // 0 every fitting weight 1, 1 the weights as read, 2 rescaled to sum to N.
    std::int16_t WorkWeightMode = 0;

    // Ranges of the working set.
    double WorkAgeMin = 0.0;
    double WorkAgeMax = 0.0;
    double WorkMeasureMin = 0.0;
    double WorkMeasureMax = 0.0;

    // Age and measurement limits, both ends inclusive; they apply while the flag is 1.
    double WorkAgeLow = 0.0;
    double WorkAgeHigh = 0.0;
    double WorkMeasureLow = 0.0;
    double WorkMeasureHigh = 0.0;
    std::int16_t WorkAgeLimited = 0;
    std::int16_t WorkMeasureLimited = 0;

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
