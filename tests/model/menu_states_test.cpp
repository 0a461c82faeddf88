// The menu states as the program state decides them: one row per state that the File,
// Model, Graph and Edit menus tell apart.

#include "model/menu_states.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// One table line: the state to set up, then the menu flags expected from it. The lines are filled
// by position and the last ten members are all bool, so two swapped values would still compile and
// test the wrong item.
struct Row {
    const char* name;
    bool dataOpen;
    bool saveItems;
    int activeCode;
    bool clipboardText;
    std::int16_t outOfDate;
    std::int16_t columnSet;
    // Expected: Close, Save/Save As/Export, Model and Graph titles, Data Plot, Cut,
    // Copy, Paste, Clear/Select All, Edit > Graph, Weighting.
    bool close, save, modelAndGraph, dataPlot, cut, copy, paste, clear, editGraph, weighting;
};

TEST(MenuStates, FollowTheDataWindowTheSavedModelAndTheActiveWindow)
{
    // Save needs both an open data window and saveItems, so the first row expects it off although
    // saveItems is true. Edit > Graph stays on for the Data Plot while the fit is out of date, but
    // goes off for a curve chart. Weighting follows columnSet alone: on for 1 and 3, off for 0 and
    // 2, even with no data open.
    const Row rows[] = {
        {"no data", false, true, CodeDataWindow, true, 0, 3,
         false, false, false, false, false, false, false, false, false, true},
        {"data window active, clipboard empty", true, false, CodeDataWindow, false, 0, 0,
         true, false, true, true, true, true, false, true, false, false},
        {"data window active with text to paste", true, true, CodeDataWindow, true, 0, 1,
         true, true, true, true, true, true, true, true, false, true},
        {"data plot active while out of date", true, true, KindDataPlot, true, 1, 0,
         true, true, true, true, false, true, false, false, true, false},
        {"a curve chart while current", true, true, KindMCurve, false, 0, 2,
         true, true, true, true, false, true, false, false, true, false},
        {"a curve chart while out of date", true, true, KindMCurve, false, 1, 2,
         true, true, true, true, false, true, false, false, false, false},
        {"monitor active", true, false, CodeMonitor, true, 0, 0,
         true, false, true, true, false, true, false, true, false, false},
        {"model dialog active", true, false, CodeModelDialog, true, 0, 0,
         true, false, true, true, false, false, false, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new state for each row, so no flag set by one row can decide the next.
        const auto app = std::make_unique<AppState>();
        app->Win.WinDataOpen = r.dataOpen ? 1 : 0;
        app->Win.WinSaveItems = r.saveItems;
        app->Fit.FitOutOfDate = r.outOfDate;
        app->Data.DataColumnSet = r.columnSet;
        const MenuStates m = DeriveMenuStates(*app, {r.activeCode, r.clipboardText});
        // New, Open and Print are expected in every row, even with no data, and so have no column
        // in the table.
        EXPECT_TRUE(m.fileItem[FileNewItem] && m.fileItem[FileOpenItem] && m.fileItem[FilePrintItem]);
        EXPECT_EQ(m.fileItem[FileCloseItem], r.close);
        // One expected value covers all three items; the number streamed after the check tells
        // which of them failed.
        for (const int i : {FileSaveItem, FileSaveAsItem, FileExportItem})
            EXPECT_EQ(m.fileItem[i], r.save) << i;
        EXPECT_EQ(m.model, r.modelAndGraph);
        EXPECT_EQ(m.graphMenu, r.modelAndGraph);
        EXPECT_EQ(m.graphItem[KindDataPlot], r.dataPlot);
        EXPECT_EQ(m.editItem[EditCutItem], r.cut);
        EXPECT_EQ(m.editItem[EditCopyItem], r.copy);
        EXPECT_EQ(m.editItem[EditPasteItem], r.paste);
        EXPECT_EQ(m.editItem[EditClearItem], r.clear);
        EXPECT_EQ(m.editItem[EditSelectAllItem], r.clear);
        EXPECT_EQ(m.editItem[EditGraphItem], r.editGraph);
        EXPECT_EQ(m.weighting, r.weighting);
    }
}

TEST(MenuStates, ResultItemsShowWhatTheFitAndTheRegistrySetOnlyWithTheDataWindow)
{
    const auto app = std::make_unique<AppState>();
    // The items are switched on before a data window exists. The setting is kept but has no effect
    // until WinDataOpen is 1, when the same items appear without being set again.
    SetGraphItem(app->Win, KindQTests, true);
    SetGraphItem(app->Win, KindCentiles, true);
    SetGraphItem(app->Win, KindDataPlot, false);  // not the fit's to switch
    EXPECT_FALSE(DeriveMenuStates(*app, {}).graphItem[KindQTests]);  // no data window

    app->Win.WinDataOpen = 1;
    MenuStates m = DeriveMenuStates(*app, {});
    // Checks all kinds, so an item that was never switched on must stay off. The Data Plot is
    // expected on in spite of the false passed for it above, because it depends on the data
    // window.
    for (int kind = KindDataPlot; kind <= KindMAcceleration; ++kind)
        EXPECT_EQ(m.graphItem[kind], kind == KindDataPlot || kind == KindQTests || kind == KindCentiles)
            << kind;

    // Typing into the grid: every item but the Data Plot goes.
    DisableGraphItems(app->Win);
    // The states are a computed result and do not follow later changes of the program state, so
    // they have to be derived again after the items are switched off.
    m = DeriveMenuStates(*app, {});
    for (int kind = KindZScores; kind <= KindMAcceleration; ++kind)
        EXPECT_FALSE(m.graphItem[kind]) << kind;
    EXPECT_TRUE(m.graphItem[KindDataPlot]);

    // The two calls act on the save items as a group: Save is checked after enabling and Save As
    // after disabling. The data window is still open from above, without which Save would stay
    // off.
    EnableSaveItems(app->Win);
    EXPECT_TRUE(DeriveMenuStates(*app, {}).fileItem[FileSaveItem]);
    DisableSaveItems(app->Win);
    EXPECT_FALSE(DeriveMenuStates(*app, {}).fileItem[FileSaveAsItem]);
}

}  // namespace
