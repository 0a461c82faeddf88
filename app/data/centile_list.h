#pragma once
// The centile dialog's rule for its list, kept here so that the dialog, which stores the
// list, and the "prefsds" reader, which takes a stored one back, apply the same rule: a
// centile typed in percent gets its SD score from the normal quantile, a typed SD score
// its percent from the normal probability, and the SD scores in use go in ascending order.

#include "data/cent_state.h"

#include <cstdint>
#include <vector>

// The SD score of a centile in percent: the normal quantile of pct / 100 (the library's
// 0 for 0 and 100 and anything beyond them). The list stores it in single precision.
double SdScoreOfCentile(double pct);

// The centile in percent of an SD score: 100 times the normal probability. The list
// stores it in single precision.
double CentileOfSdScore(double z);

// Sorts a(1..n) ascending by exchanges; equal values keep their order.
void SortSingles(std::vector<float>& a, std::int32_t n);

// The centiles in use from the list's used rows: CentCount := CentUsedCount and CentZ
// (1..CentCount) the SD scores CentUsedZ in ascending order.
void SelectUsedCentiles(CentState& cent);
