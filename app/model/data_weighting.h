#pragma once
// The weighting dialog's logic: how the sample weights enter the fit (WorkWeightMode
// 0 ignored, 1 as read, 2 rescaled to sum to the sample size), and what a change does
// to the working set and the result windows.

#include "data/app_state.h"
#include "model/data_edit.h"

#include <cstdint>

enum WeightMode : std::int16_t {
    WeightsIgnored = 0,
    WeightsUnscaled = 1,
    WeightsScaled = 2,
};

enum class WeightChange {
    None,      // the same mode: nothing done
    Rebuilt,   // weights switched on or off: the rule on weights <= 0 applies or lifts
    Rescaled,  // between unscaled and scaled: the same records, other fitting weights
};

// OK with the chosen mode. Every change turns the save items off until the next fit.
WeightChange ApplyWeighting(AppState& app, std::int16_t mode, DataChangeHost& host);
