#pragma once
// The centile dialog's rule for its list, kept here so that the dialog, which stores the
// list, and the "prefsds" reader, which takes a stored one back, apply the same rule: a
// centile typed in percent gets its SD score from the normal quantile, a typed SD score
// its percent from the normal probability, and the SD scores in use go in ascending order.

#include "data/cent_state.h"

#include <QString>

#include <cstdint>
#include <vector>

// The SD score of a centile in percent: the normal quantile of pct / 100 (the library's
// 0 for 0 and 100 and anything beyond them). The list stores it in single precision.
double SdScoreOfCentile(double pct);

// The centile in percent of an SD score: 100 times the normal probability. The list
// stores it in single precision.
double CentileOfSdScore(double z);

// The farthest from the median, in SD, that an equally spaced centile may lie. Beyond 8 SD
// the normal tail holds less than 6.2E-16: such a centile is the 0th or the 100th to 15
// digits, no data set has one, and a spacing that puts the outer centiles there is a slip
// (66 typed for 0.66, 1E300) after which no centile curve but the median can be drawn.
inline constexpr double MaxCentileSdScore = 8.0;

// Whether count centiles a positive step apart, centred on the median, all lie within
// MaxCentileSdScore of it: the spacings the centile dialog takes and "prefsds" keeps.
bool EqualCentilesDrawable(double step, std::int32_t count);

// The centile dialog's refusal of such a spacing: it names the spacing, how far out it
// puts the outer centiles and the widest spacing the count allows.
QString CentileSpacingRefused(double step, std::int32_t count);

// Sorts a(1..n) ascending by exchanges; equal values keep their order.
void SortSingles(std::vector<float>& a, std::int32_t n);

// The centiles in use from the list's used rows: CentCount := CentUsedCount and CentZ
// (1..CentCount) the SD scores CentUsedZ in ascending order.
void SelectUsedCentiles(CentState& cent);
