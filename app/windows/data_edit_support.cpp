/*
 * Carries the data commands' calls on to the grid, the desktop clipboard and the main window. The
 * grid and clipboard adapters mostly forward one call each and keep no copy of the data. The
 * host's methods change the state in AppState or the result windows first and tell the frame last,
 * because the menus are derived from that state.
 */
#include "windows/data_edit_support.h"

#include "platform/grid.h"
#include "model/menu_states.h"
#include "windows/frame_host.h"
#include "windows/result_windows.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

int GridAdapter::rowCount() const { return m_grid.rowCount(); }
int GridAdapter::colCount() const { return m_grid.colCount(); }
int GridAdapter::row() const { return m_grid.row(); }
int GridAdapter::col() const { return m_grid.col(); }
void GridAdapter::setCurrentCell(int row, int col) { m_grid.setCurrentCell(row, col); }
QString GridAdapter::text(int row, int col) const { return m_grid.text(row, col); }
void GridAdapter::setText(int row, int col, const QString& text) { m_grid.setText(row, col, text); }
int GridAdapter::selStartRow() const { return m_grid.selStartRow(); }
int GridAdapter::selEndRow() const { return m_grid.selEndRow(); }
int GridAdapter::selStartCol() const { return m_grid.selStartCol(); }
int GridAdapter::selEndCol() const { return m_grid.selEndCol(); }

void GridAdapter::setSelection(int startRow, int startCol, int endRow, int endCol)
{
    m_grid.setSelection(startRow, startCol, endRow, endCol);
}

bool GridAdapter::highlight() const { return m_grid.highlight(); }
QString GridAdapter::selectionText() const { return m_grid.clipText(); }
// Clears through the same clip text that selectionText reads, by writing an empty text to it.
void GridAdapter::clearSelectedCells() { m_grid.setClipText(QString()); }

std::optional<QString> DesktopClipboard::text() const
{
    const QMimeData* const data = QGuiApplication::clipboard()->mimeData();
    // Content without text, such as a lone image, gives no value, which the caller can tell from
    // an empty text.
    if (data == nullptr || !data->hasText())
        return std::nullopt;
    return data->text();
}

void DesktopClipboard::setText(const QString& text)
{
    QGuiApplication::clipboard()->setText(WithPlatformLineEnds(text));
}
void DesktopClipboard::clear() { QGuiApplication::clipboard()->clear(); }

// The leading :: reaches the free function; the bare name would find this member, which takes no
// argument.
void MainDataHost::DisableSaveItems()
{
    ::DisableSaveItems(m_app.Win);
    m_frame.menuStatesChanged();
}

void MainDataHost::RefreshAfterDataChange() { m_frame.dataChanged(); }

void MainDataHost::MarkWindowsOutOfDate()
{
    m_frame.resultWindows().MarkWindowsOutOfDate();
    m_frame.menuStatesChanged();
}

void MainDataHost::DataSelectionChanged()
{
    // The model dialog goes first: its unloading runs inside closeWindow, so it is over before the
    // state below changes.
    if (m_app.Win.WinModelOpen == 1)
        m_frame.closeWindow(CodeModelDialog);
    // The Data Plot shows the new working set without the old model's centiles; every
    // other result window belongs to the old selection and closes.
    m_app.Win.WinDataPlotCentiles = 0;
    ResultWindows& results = m_frame.resultWindows();
    results.DataChanged();
    results.CloseResultWindows();
    ::DisableGraphItems(m_app.Win);
    // Comes last so that the menus are derived from the closed windows and the changed flags.
    m_frame.menuStatesChanged();
}

void MainDataHost::TitlesRenamed(bool ageRenamed)
{
    // The age names the bottom titles of almost every chart; the measurement only the
    // left titles of the Data Plot and the Centiles chart.
    if (ageRenamed) {
        // Redraws the open result windows, which covers the two charts below as well, hence the
        // return.
        m_frame.settingsChanged();
        return;
    }
    ResultWindows& results = m_frame.resultWindows();
    results.RefreshGraph(KindDataPlot);
    results.RefreshGraph(KindCentiles);
}
