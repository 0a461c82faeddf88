#pragma once
// What every read of a System File must leave behind, whatever bytes the file holds:
// a file that is read gives counts that fit their arrays and a model the refit can
// run, a refused one leaves one message and the records as they were. Checked by the
// damaged-file test and by the System File's fuzz target.

#include "data/app_state.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

namespace filetest {

// The records a refused read must leave untouched.
struct RecordsBefore {
    std::int32_t rows = 0;
    double lastAge = 0.0;
};

inline RecordsBefore recordsBefore(const AppState& state)
{
    const std::int32_t rows = state.Data.DataRowCount;
    return {rows, state.Data.DataAge[static_cast<std::size_t>(std::max(rows, 1))]};
}

// Empty when the read left what it must; otherwise what it broke.
inline std::string systemFileReadFault(const RecordsBefore& before, const AppState& state, bool read,
                                       std::size_t messagesShown)
{
    const DataStore& d = state.Data;
    const WorkState& w = state.Work;
    const FitState& f = state.Fit;
    if (!read) {
        if (messagesShown != 1)
            return "a refused file showed " + std::to_string(messagesShown) + " messages";
        if (d.DataLoadError != 1)
            return "a refused file left DataLoadError at " + std::to_string(d.DataLoadError);
        if (d.DataRowCount != before.rows
            || d.DataAge[static_cast<std::size_t>(std::max(before.rows, 1))] != before.lastAge)
            return "a refused file changed the records";
        return {};
    }
    if (messagesShown != 0)
        return "a file that was read showed a message";
    if (d.DataLoadError != 0)
        return "a file that was read left DataLoadError set";
    if (w.WorkAgeCount < 0 || w.WorkAgeCount > w.WorkCount || w.WorkCount > d.DataRowCount
        || d.DataRowCount > MaxRecords)
        return "counts out of order: " + std::to_string(w.WorkAgeCount) + " ages, "
               + std::to_string(w.WorkCount) + " working records, " + std::to_string(d.DataRowCount)
               + " records";
    if (f.FitZ.size() != static_cast<std::size_t>(w.WorkCount) + 1)
        return "FitZ does not match the working records";
    for (std::size_t k = 1; k <= 3; ++k) {
        const auto edf = static_cast<float>(f.FitEdf[k]);
        if (!std::isfinite(edf) || edf < 0.0f)
            return "an edf the model dialog refuses: " + std::to_string(f.FitEdf[k]);
        if (f.FitLink[k] != 0 && f.FitLink[k] != 1)
            return "a link that is neither identity nor log";
    }
    return {};
}

}  // namespace filetest
