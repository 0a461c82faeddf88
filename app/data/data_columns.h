#pragma once
// The record columns and the working data set built from them: the missing-value,
// weighting, limit and group rules, the group list, the fitting weights and the age
// rounding. Called by the file readers, the data window and dialogs, and the fit.

#include "data/data_store.h"
#include "data/work_state.h"

#include <cstdint>

// Rebuilds the working set from records 1..DataRowCount: a record is left out under
// the first rule that applies (age or measurement missing, measurement <= 0, weight
// <= 0 while the weights are used) and counted once there. The working ranges are
// those before the limits; the active limits are then applied. Neither the group
// selection nor the fitting weights are applied here. Calls the range library.
void ExtractFitData(DataStore& data, WorkState& work);

// The limits back to the full ranges of the last ExtractFitData.
void RestoreAgeLimits(const DataStore& data, WorkState& work);
void RestoreMeasureLimits(const DataStore& data, WorkState& work);

// Drop the working records outside [low, high], both ends kept. WorkWeight is not
// moved: it is built afterwards.
void ApplyAgeLimits(WorkState& work);
void ApplyMeasureLimits(WorkState& work);

// The distinct blank-trimmed labels of the usable records (those ExtractFitData takes
// before the limits), ascending by character code, into DataGroups: the age and
// measurement limits never drop a group from the list. The choice of groups survives
// only while the group filter is on and the list came out unchanged; otherwise every
// group is chosen and the filter goes off. No usable record, no group.
void BuildGroupList(DataStore& data, const WorkState& work);

// DataChosenGroups: the chosen labels, in list order.
void BuildSelectedGroupList(DataStore& data);

// Keeps the working records whose trimmed label is one of DataChosenGroups; each
// record at most once, however often its label is listed.
void ApplyGroupSelection(const DataStore& data, WorkState& work);

// WorkWeight(1..WorkCount) by WorkWeightMode: 0 every weight 1, 1 the raw weights,
// 2 the raw weights rescaled to sum to WorkCount; any other mode writes nothing.
void BuildWeights(WorkState& work);

// Rounds every working age to the decimals that the size of its ages allows (4 below
// 10, one fewer per further digit, none from 10000), halves to even, so that ages meant
// to be equal become one distinct age. The size is sampled at records 2, N / 2 and
// N - 1, which must still be in record order.
void RoundWorkAges(WorkState& work);

// Empties the record store and the working set (records missing, weights 1, no
// labels) and shows page 1. Record numbers, fitting weights, counters, groups, names
// and the file layout stay. The open data window clears its own grid.
void ClearData(DataStore& data, WorkState& work);

// Forgets the text-file layout, the optional columns and weighting, the limit flags
// and the group counts.
void ResetDataLayout(DataStore& data, WorkState& work);

// "Age", "Measure", "Weighting", "Selector".
void SetDefaultColumnNames(DataStore& data);

// Whether the data set has a weight and a selector column (DataColumnSet 0..3); any
// other column set leaves both outputs as they were.
void GetWeightGroupFlags(const DataStore& data, std::int16_t& hasWeight, std::int16_t& hasSelector);

// DataColumnSet from the two flags; a weight mode 1 without weights falls back to 0 and
// the group filter goes off without a selector.
void SetWeightGroupMode(DataStore& data, WorkState& work, std::int16_t hasWeight,
                        std::int16_t hasSelector);
