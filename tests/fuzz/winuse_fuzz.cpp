// Fuzz target of the "winuse" reader: any bytes as the file. Every saved window place
// it leaves is one Customise could have stored (or 0, 0, 0, 0 for a window without a
// line), and every flag is 0 or 1.

#include "data/settings_files.h"
#include "data/start_defaults.h"
#include "data/win_state.h"
#include "fuzz_support.h"


extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    AppState& app = fuzz::state();
    SetStartupDefaults(app);
    fuzz::writeInput(WinuseFileName, data, size);
    ReadWinuseFile(fuzz::folder().path(), app);
    const WinState& w = app.Win;
    fuzz::require(w.WinUseSaved == 0 || w.WinUseSaved == 1, "a saved-layout flag not 0 or 1");
    for (int slot = 0; slot < WinCount; ++slot) {
        const bool none = w.WinLeft[slot] == 0 && w.WinTop[slot] == 0 && w.WinWidth[slot] == 0 && w.WinHeight[slot] == 0;
        fuzz::require(none || (WindowEdgeAccepted(w.WinLeft[slot]) && WindowEdgeAccepted(w.WinTop[slot])
                               && WindowSizeAccepted(w.WinWidth[slot]) && WindowSizeAccepted(w.WinHeight[slot])),
                      "a window place Customise could not have stored");
        fuzz::require(w.WinUseShown[slot] == 0 || w.WinUseShown[slot] == 1, "a shown flag not 0 or 1");
    }
    return 0;
}
