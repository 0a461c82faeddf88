#pragma once
// The first check of every fit: enough data, current starting curves, room in the
// work arrays, and some spread of ages and measurements. Called by the model dialog's
// Fit button and by the age power search before its probe fits.

#include "data/app_state.h"
#include "data/messages.h"

#include <cstdint>

// Fewest working records, and fewest records in the data set, that a fit accepts.
inline constexpr std::int32_t MinFitRecords = 20;

// On the first rule that fails, shows its message and sets cancel to 1; cancel is never
// cleared. Recomputes the starting curves first when they are stale (DataState 1);
// errors of the starting-curve library pass to the caller.
void CheckData(AppState& state, Messages& messages, std::int16_t& cancel);
