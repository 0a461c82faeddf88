#pragma once
// The centile selection: the SD scores of the centiles drawn and exported, and the
// centile dialog's list. Written by the start-up defaults, "\prefsds" and the centile
// dialog; read by the centile curves, the charts and the export.

#include "data/shared_types.h"

#include <array>
#include <cstdint>
#include <vector>

// Rows of the centile dialog's list.
inline constexpr std::int32_t CentListRows = 30;

struct CentState {
    std::int32_t CentCount = 0;
    // SD scores 1..CentCount, ascending; resized to 0..CentCount; element 0 unused.
    std::vector<float> CentZ = std::vector<float>(1);
    // 1 = centile j gave the failure value somewhere in the last centile calculation;
    // resized to 0..CentCount.
    std::vector<std::int16_t> CentFailed = std::vector<std::int16_t>(1);
    // FlagTrue (-1) = no selected centile can be computed for the current curves.
    std::int16_t CentUnavailable = FlagFalse;

    std::int16_t CentSelectMode = 0;  // 1 equal SD spacing, 0 the list
    std::int32_t CentEqualCount = 0;  // equal spacing: number of centiles, 1..30
    double CentEqualStep = 0.0;       // equal spacing: SD units between neighbours

    // The list: centile in percent and SD score per row 1..30; EmptyCentileSlot (-99)
    // marks an empty row; element 0 unused.
    std::array<float, CentListRows + 1> CentListPct{};
    std::array<float, CentListRows + 1> CentListZ{};
    std::int16_t CentListColumn = 0;  // the list shows 1 centiles, 2 SD scores
    // The non-empty rows of the list in row order, resized to 0..CentUsedCount.
    std::int32_t CentUsedCount = 0;
    std::vector<float> CentUsedPct = std::vector<float>(1);
    std::vector<float> CentUsedZ = std::vector<float>(1);
};
