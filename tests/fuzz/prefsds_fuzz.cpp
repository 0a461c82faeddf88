// Fuzz target of the "prefsds" reader: any bytes as the file. The centile set it
// leaves is whole: a count of 1 to 30 centiles, each with a finite SD score (the file
// written at exit must read again at the next start).

#include "data/settings_files.h"
#include "data/start_defaults.h"
#include "fuzz_support.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    AppState& app = fuzz::state();
    SetStartupDefaults(app);
    fuzz::writeInput(PrefsdsFileName, data, size);
    ReadPrefsdsFile(fuzz::folder().path(), app);
    const CentState& c = app.Cent;
    fuzz::require(c.CentSelectMode == 0 || c.CentSelectMode == 1, "no form of the centile set");
    fuzz::require(c.CentCount >= 1 && c.CentCount <= CentListRows, "centile count out of range");
    fuzz::require(c.CentZ.size() == static_cast<std::size_t>(c.CentCount) + 1, "SD scores do not match the count");
    for (std::int32_t i = 1; i <= c.CentCount; ++i)
        fuzz::require(std::isfinite(c.CentZ[i]), "an SD score that is not finite");
    if (c.CentSelectMode == 0) {
        for (std::int32_t i = 1; i <= c.CentCount; ++i)
            fuzz::require(std::isfinite(c.CentUsedPct[i]) && c.CentUsedPct[i] >= 0.0f && c.CentUsedPct[i] <= 100.0f,
                          "a percent out of range");
    } else {
        fuzz::require(std::isfinite(c.CentEqualStep) && c.CentEqualStep > 0.0, "a step out of range");
    }
    // What the reader took is written at exit and must read again at the next start.
    const std::int32_t count = c.CentCount;
    const std::int16_t mode = c.CentSelectMode;
    fuzz::require(WritePrefsdsFile(fuzz::folder().path(), app), "the centile set could not be written");
    SetStartupDefaults(app);
    app.Cent.CentCount = 0;
    ReadPrefsdsFile(fuzz::folder().path(), app);
    fuzz::require(c.CentCount == count && c.CentSelectMode == mode, "the centile set written at exit is refused");
    return 0;
}
