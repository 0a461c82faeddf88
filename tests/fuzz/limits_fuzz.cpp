// Fuzz target of the "limits" reader: any bytes as the file. Every fitting limit it
// leaves is its start-up value or one the limits dialog could have stored.

#include "data/settings_files.h"
#include "data/start_defaults.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    AppState& app = fuzz::state();
    SetStartupDefaults(app);
    const auto startLimits = app.Fit.FitLimits;
    const auto startTolerances = app.Fit.FitTolerances;
    fuzz::writeInput(LimitsFileName, data, size);
    ReadLimitsFile(fuzz::folder().path(), app);
    const FitState& fit = app.Fit;
    for (int k = 1; k <= 2; ++k)
        fuzz::require(fit.FitLimits[k] == startLimits[k] || FitCyclesStorable(fit.FitLimits[k]),
                      "cycles out of range");
    for (int k = 2; k <= 4; ++k)
        fuzz::require(fit.FitTolerances[k] == startTolerances[k]
                          || FitToleranceStorable(fit.FitTolerances[k]),
                      "tolerance out of range");
    fuzz::require(app.Data.DataDecimalComma == 0 || app.Data.DataDecimalComma == 1,
                  "decimal-comma flag not 0 or 1");
    return 0;
}
