#pragma once
// The first check of every fit: enough data, current starting curves, room in the
// work arrays, and some spread of ages and measurements. Called by the model dialog's
// Fit button and by the age power search before its probe fits.

#include "data/app_state.h"
#include "data/messages.h"

#include <QString>

#include <cstdint>

// Fewest working records, and fewest records in the data set, that a fit accepts.
inline constexpr std::int32_t MinFitRecords = 20;

// The refusals of data that cannot give a model, also shown by the Model menu and the
// model dialog's Reset.
inline const QString NotEnoughDataText = QStringLiteral("Not enough data - fewer than 20 points.");
inline const QString NoVariationText =
    QStringLiteral("Cannot fit the model - all ages or all measurements the same.");

// On the first rule that fails, shows its message and sets cancel to 1; cancel is never
// cleared. Recomputes the starting curves first when they are stale (DataState 1);
// errors of the starting-curve library pass to the caller.
void CheckData(AppState& state, Messages& messages, std::int16_t& cancel);
