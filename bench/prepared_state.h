#pragma once
// The working data set of records made outside the program (a sweep set, a text file),
// prepared as the program prepares a data set it has read: ages rounded, weights built
// (as read when the records carry weights), starting curves and parameters computed.
// Shared by the fit measurements.

#include "data/app_state.h"
#include "data/start_defaults.h"
#include "model/fit_data.h"

#include <memory>
#include <vector>

inline std::unique_ptr<AppState> PreparedState(const std::vector<double>& age, const std::vector<double>& measure,
                                               const std::vector<double>& weight, bool weighted)
{
    auto state = std::make_unique<AppState>();
    SetStartupDefaults(*state);
    WorkState& work = state->Work;
    const auto n = static_cast<std::int32_t>(age.size());
    work.WorkCount = n;
    for (std::int32_t i = 1; i <= n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        work.WorkAge[k] = age[k - 1];
        work.WorkMeasure[k] = measure[k - 1];
        work.WorkRawWeight[k] = weight[k - 1];
        work.WorkRowNo[k] = i;
    }
    work.WorkWeightMode = weighted ? 1 : 0;
    state->Data.DataRowCount = n;
    CalcStartCurves(*state);
    return state;
}
