/*
 * Declares three adapters that let the data commands work through the DataGrid, Clipboard and
 * DataChangeHost interfaces without knowing the widgets behind them. GridAdapter and MainDataHost
 * hold only references, so what they are built on has to outlive them.
 */
#pragma once
// The data window's grid control and the desktop's clipboard as the data commands see
// them (model/data_edit.h), and the main window's services that they call.

#include "data/app_state.h"
#include "data/clipboard.h"
#include "data/data_grid.h"
#include "model/data_edit.h"

class FrameHost;
namespace platform { class Grid; }

class GridAdapter : public DataGrid {
public:
    explicit GridAdapter(platform::Grid& grid) : m_grid(grid) {}

    int rowCount() const override;
    int colCount() const override;
    int row() const override;
    int col() const override;
    void setCurrentCell(int row, int col) override;
    QString text(int row, int col) const override;
    void setText(int row, int col, const QString& text) override;
    int selStartRow() const override;
    int selEndRow() const override;
    int selStartCol() const override;
    int selEndCol() const override;
    void setSelection(int startRow, int startCol, int endRow, int endCol) override;
    bool highlight() const override;
    QString selectionText() const override;
    void clearSelectedCells() override;

private:
    // Not owned. Selection, current cell and texts live in the grid alone, so changes the user
    // makes there are seen at the next call.
    platform::Grid& m_grid;
};

// Has no state: each call goes to the application's clipboard, so a QGuiApplication must exist by
// then.
class DesktopClipboard : public Clipboard {
public:
    std::optional<QString> text() const override;
    void setText(const QString& text) override;
    void clear() override;
};

class MainDataHost : public DataChangeHost {
public:
    MainDataHost(FrameHost& frame, AppState& app) : m_frame(frame), m_app(app) {}

    void DisableSaveItems() override;
    void RefreshAfterDataChange() override;
    void MarkWindowsOutOfDate() override;
    void DataSelectionChanged() override;
    void TitlesRenamed(bool ageRenamed) override;

private:
    FrameHost& m_frame;
    // Shared with the rest of the program; the flags in its Win member are changed here before the
    // frame derives the menus.
    AppState& m_app;
};
