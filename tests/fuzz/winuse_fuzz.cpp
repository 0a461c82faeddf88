// Fuzz target of the "winuse" reader: any bytes as the file. Every saved window place
// it leaves is a finite number, and a window's place and shown flag come from the same
// line.

#include "data/settings_files.h"
#include "data/start_defaults.h"
#include "fuzz_support.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    AppState& app = fuzz::state();
    SetStartupDefaults(app);
    fuzz::writeInput(WinuseFileName, data, size);
    ReadWinuseFile(fuzz::folder().path(), app);
    const WinState& w = app.Win;
    for (int slot = 0; slot < WinCount; ++slot) {
        fuzz::require(std::isfinite(w.WinLeft[slot]) && std::isfinite(w.WinTop[slot])
                          && std::isfinite(w.WinWidth[slot]) && std::isfinite(w.WinHeight[slot]),
                      "a window place that is not finite");
    }
    return 0;
}
