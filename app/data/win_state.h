#pragma once
// Open flags and presentation toggles of the windows, and the window layout.
// Written by the windows as they load and unload, the Window menu and "\winuse";
// read by whoever must know whether a window is open.

#include "data/shared_types.h"

#include <array>
#include <cstdint>

// A window's edge or size as Customise > Save Current can store it, in twips: edges
// within MaxWindowPlaceTwips of the frame's corner, which lies far beyond any screen
// and is a whole number that single precision holds exactly, and a width and height
// above 0.
inline constexpr float MaxWindowPlaceTwips = 16777215.0f;
constexpr bool WindowEdgeAccepted(float twips) { return twips >= -MaxWindowPlaceTwips && twips <= MaxWindowPlaceTwips; }
constexpr bool WindowSizeAccepted(float twips) { return twips > 0.0f && twips <= MaxWindowPlaceTwips; }

// The window objects themselves are kept by the window registry of the windows layer;
// this holds only their flags.
struct WinState {
    std::int16_t WinDataOpen = 0;      // 1 while the data window is loaded
    std::int16_t WinModelOpen = 0;     // 1 while the model dialog is open
    std::int32_t WinMonitorOpen = 0;   // 1 while the monitor window is loaded
    std::int16_t WinDevOpen = 0;       // 1 while the deviance-by-edf window is loaded
    std::int16_t WinWarningShown = 0;  // 1 while the fit warning window is shown

    // Registry slot of every result window; always 0.
    std::int32_t WinInstanceIndex = 0;
    // 1 from the opening of a result window until its unload.
    std::int32_t WinDataPlotOpen = 0;
    std::int32_t WinZScoresOpen = 0;
    std::int32_t WinDetrendedQQOpen = 0;
    std::int32_t WinQTestsOpen = 0;
    std::int32_t WinLCurveOpen = 0;
    std::int32_t WinMCurveOpen = 0;
    std::int32_t WinSCurveOpen = 0;
    std::int32_t WinCentilesOpen = 0;
    std::int32_t WinMVelocityOpen = 0;
    std::int32_t WinMAccelerationOpen = 0;

    // Second presentation of a window, toggled by its chart: the Data Plot also draws
    // the centile curves, the Z Scores chart a line at each centile's z, and each
    // overlay flag draws the previous fit with the current one.
    std::int16_t WinDataPlotCentiles = 0;
    std::int16_t WinZScoresLines = 0;
    std::int16_t WinLCurveOverlay = 0;
    std::int16_t WinMCurveOverlay = 0;
    std::int16_t WinSCurveOverlay = 0;
    std::int16_t WinCentilesOverlay = 0;
    std::int16_t WinMVelocityOverlay = 0;
    std::int16_t WinMAccelerationOverlay = 0;

    // 1 = a fit without Q tests closed the Q Tests window: the next fit that has them
    // opens it again where it was. Cleared by any other opening or closing of the results.
    std::int16_t WinQTestsClosedByFit = 0;

    // Point number of the last hit in each point window.
    std::int32_t WinDataPlotHit = 0;
    std::int32_t WinZScoresHit = 0;
    std::int32_t WinDetrendedQQHit = 0;

    // Menu items that follow events rather than the flags above. WinSaveItems: File >
    // Save, Save As and Export, on while a valid model stands (a good fit, a System File
    // reopened from the list), off after an edit, a failed fit or a closed data window.
    // WinGraphItem: the Graph items of the result kinds as the fit and the result-window
    // registry switch them; the Data Plot's item follows the data window instead. The
    // menus show both only while the data window is open (app/model/menu_states.h).
    bool WinSaveItems = false;
    std::array<bool, GraphKindCount + 1> WinGraphItem{};  // by GraphKind; [0] unused

    // Layout: 0 stacked, 1 built-in places, 2 saved places; 0 at every start.
    std::int16_t WinLayoutMode = 0;
    std::int16_t WinUseSaved = 0;      // 1 = the customised layout uses the saved places
    std::int16_t WinOptionChoice = 0;  // last answer: 2 "Save Current", 0 "Revert to Default", 1 "Cancel"
    // 1 = the window of that WinCode belongs to the saved layout.
    std::array<std::int16_t, WinCount> WinUseShown{};
    // Saved rectangle of each WinSlot, in twips.
    std::array<float, WinCount> WinLeft{};
    std::array<float, WinCount> WinTop{};
    std::array<float, WinCount> WinWidth{};
    std::array<float, WinCount> WinHeight{};
};
