#pragma once
// Which items of the main window's menus are enabled, derived in one place from the
// program state. The frame applies the result after every change it is told of
// (FrameHost::menuStatesChanged); the event-driven facts it needs are in WinState.

#include "data/app_state.h"

#include <array>

// What the state alone does not hold: the active child window and the clipboard.
struct MenuContext {
    int activeWinCode = CodeModelDialog;  // the current child window's WinCode
    bool clipboardHasText = false;
};

// File items by their index in the File menu: 0 New, 1 Open, 2 Close, 3 Save,
// 4 Save As, 5 Export, 6 Print Active Window.
enum FileItem : int {
    FileNewItem = 0,
    FileOpenItem = 1,
    FileCloseItem = 2,
    FileSaveItem = 3,
    FileSaveAsItem = 4,
    FileExportItem = 5,
    FilePrintItem = 6,
};
inline constexpr int FileItemCount = 7;

// Edit items by their index in the Edit menu (the separator and Preferences follow).
enum EditItem : int {
    EditCutItem = 0,
    EditCopyItem = 1,
    EditPasteItem = 2,
    EditClearItem = 3,
    EditSelectAllItem = 4,
    EditGraphItem = 5,
};
inline constexpr int EditItemCount = 6;

struct MenuStates {
    std::array<bool, FileItemCount> fileItem{};
    bool model = false;                                // the Model title
    bool graphMenu = false;                            // the Graph title
    std::array<bool, GraphKindCount + 1> graphItem{};  // by GraphKind; [0] unused
    std::array<bool, EditItemCount> editItem{};
    bool weighting = false;                            // Edit > Preferences > Weighting
};

MenuStates DeriveMenuStates(const AppState& app, const MenuContext& context);

// The events of the menu states that no other state records.
void DisableSaveItems(WinState& win);
void EnableSaveItems(WinState& win);
// Every Graph item but the Data Plot's: typing into the data grid, closing the results.
void DisableGraphItems(WinState& win);
void SetGraphItem(WinState& win, GraphKind kind, bool enabled);
