#include "model/menu_states.h"

MenuStates DeriveMenuStates(const AppState& app, const MenuContext& context)
{
    const WinState& win = app.Win;
    const bool dataOpen = win.WinDataOpen == 1;
    MenuStates menus;

    menus.fileItem[FileNewItem] = true;
    menus.fileItem[FileOpenItem] = true;
    menus.fileItem[FileCloseItem] = dataOpen;
    for (const int i : {FileSaveItem, FileSaveAsItem, FileExportItem})
        menus.fileItem[i] = dataOpen && win.WinSaveItems;
    menus.fileItem[FilePrintItem] = true;

    menus.model = dataOpen;
    menus.graphMenu = dataOpen;
    menus.graphItem[KindDataPlot] = dataOpen;
    for (int kind = KindZScores; kind <= KindMAcceleration; ++kind)
        menus.graphItem[kind] = dataOpen && win.WinGraphItem[kind];

    // The data window (code 0) takes every command; the charts and the monitor copy;
    // the monitor also clears and selects its list.
    const int code = context.activeWinCode;
    const bool dataWindow = code == CodeDataWindow;
    const bool chart = code >= KindDataPlot && code <= KindMAcceleration;
    const bool monitor = code == CodeMonitor;
    menus.editItem[EditCutItem] = dataOpen && dataWindow;
    menus.editItem[EditCopyItem] = dataOpen && (dataWindow || chart || monitor);
    menus.editItem[EditPasteItem] = dataOpen && dataWindow && context.clipboardHasText;
    menus.editItem[EditClearItem] = dataOpen && (dataWindow || monitor);
    menus.editItem[EditSelectAllItem] = dataOpen && (dataWindow || monitor);
    // A chart's settings can be edited while it shows the current fit; the Data Plot
    // always shows the current data.
    menus.editItem[EditGraphItem] =
        dataOpen && (code == KindDataPlot || (chart && app.Fit.FitOutOfDate != 1));
    menus.weighting = app.Data.DataColumnSet == 1 || app.Data.DataColumnSet == 3;
    return menus;
}

void DisableSaveItems(WinState& win) { win.WinSaveItems = false; }

void EnableSaveItems(WinState& win) { win.WinSaveItems = true; }

void DisableGraphItems(WinState& win)
{
    for (int kind = KindZScores; kind <= KindMAcceleration; ++kind)
        win.WinGraphItem[kind] = false;
}

void SetGraphItem(WinState& win, GraphKind kind, bool enabled)
{
    if (kind >= KindZScores && kind <= KindMAcceleration)
        win.WinGraphItem[kind] = enabled;
}
