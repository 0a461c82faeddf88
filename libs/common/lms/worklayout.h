#pragma once
// The record of the two work arrays that the program owns and the libraries share.
// STARTCURVE, FIT, GOFSTAT and AUTOSAVE pass a data set and a fitted model through them.

#include <cstdint>

namespace work {

// WORK(1..RealSize) and IWORK(1..IntSize) as the libraries see them; the program's
// arrays have one more element, its element 0, which no library touches.
inline constexpr std::int32_t RealSize = 478000;
inline constexpr std::int32_t IntSize = 300000;
inline constexpr std::int32_t MaxRecords = 100000;
inline constexpr std::int32_t BlockCount = 42;

// Blocks of NG doubles that follow the N z-scores in WORK. A matrix of NG rows
// occupies one block per column, so C, WK, D2 and SE span 4, 7, 3 and 3 blocks.
enum Block : std::int32_t {
    XG = 0,   // distinct ages, ascending (untransformed between calls)
    TG = 1,   // scratch of the fit
    LG = 2,
    MG = 3,
    SG = 4,
    XT = 5,   // transformed ages
    ZL = 9, ZM = 10, ZS = 11,
    EIL = 12, EIM = 13, EIS = 14,
    SDL = 15, SDM = 16, SDS = 17,
    RML = 18, RLM = 19, RLS = 20, RSL = 21, RMS = 22, RSM = 23,
    C = 24,   // smoother coefficients, 4 columns
    WK = 28,  // smoother band work matrix, 7 columns
    WG = 35,  // total weight per distinct age
    D2 = 36,  // second derivatives of L, M, S, 3 columns
    SE = 39,  // standard errors of L, M, S, 3 columns
};

// The largest number of distinct ages that WORK can hold beside n z-scores:
// 9000 for n = 100000, 10904 for n = 20000.
constexpr std::int32_t maxDistinctAges(std::int32_t n) { return (RealSize - n) / BlockCount; }

// Number of WORK elements a data set uses: the z-scores and the 42 blocks.
constexpr std::int64_t realUsed(std::int32_t n, std::int32_t ng)
{
    return std::int64_t{n} + std::int64_t{BlockCount} * ng;
}

// 1-based position in WORK of the first element of block b.
constexpr std::int64_t blockStart(std::int32_t n, std::int32_t ng, std::int32_t b)
{
    return std::int64_t{n} + std::int64_t{b} * ng + 1;
}

// 1-based positions in IWORK of the index blocks that STARTCURVE writes.
constexpr std::int64_t idxStart(std::int32_t) { return 1; }                 // observation numbers in age order
constexpr std::int64_t igrpStart(std::int32_t n) { return std::int64_t{n} + 1; }     // distinct-age number per observation
constexpr std::int64_t ncntStart(std::int32_t n) { return 2 * std::int64_t{n} + 1; } // count per distinct age

}  // namespace work
