/*
 * Carries out copy, cut, clear and select-all on the records behind the data grid, and stores or
 * takes back values typed into a cell. The records lie in parallel arrays indexed from 1, so
 * whatever moves or empties a whole record must touch all four and keep DataRowCount in step.
 * selRow sets the reach of a command: 0 takes every record, another value only the rows selected
 * on the page. Cut and Clear share DeleteDataSelection, which takes the text, fixes the record
 * range, warns, changes the records and rebuilds the working set before the main window is told.
 */
#include "model/data_edit.h"

#include "data/data_columns.h"
#include "data/locale_numbers.h"
#include "model/fit_data.h"

#include <algorithm>

namespace {

// Under the select-all mark, while the grid shows its selection, the commands take the
// whole grid and, through selRow 0, every record.
void applySelectAllRule(const DataStore& data, DataGrid& grid, std::int16_t& selRow,
                        std::int16_t& selCol)
{
    if (data.DataSelectAll != 1 || !grid.highlight())
        return;
    grid.setSelection(1, 1, grid.rowCount() - 1, grid.colCount() - 1);
    selRow = 0;
    selCol = static_cast<std::int16_t>(grid.selStartCol());
}

void setRecordMissing(DataStore& data, std::int32_t k)
{
    data.DataAge[k] = MissingValue;
    data.DataMeasure[k] = MissingValue;
    data.DataWeight[k] = MissingValue;
    data.DataSelector[k].clear();
}

void setValueMissing(DataStore& data, std::int32_t k, int column)
{
    switch (column) {
    case ColumnAge: data.DataAge[k] = MissingValue; break;
    case ColumnMeasure: data.DataMeasure[k] = MissingValue; break;
    case ColumnWeight: data.DataWeight[k] = MissingValue; break;
    case ColumnSelector: data.DataSelector[k].clear(); break;
    default: break;
    }
}

}  // namespace

void WarnRefitAfterEdit(FitState& fit, Messages& messages)
{
    if (fit.FitDone != 1)
        return;
    messages.show(RefitWarning, ProgramTitle);
    // Clearing the flag keeps the warning from repeating: later edits return above until FitDone
    // is 1 again.
    fit.FitDone = 0;
}

void SelectAllData(DataStore& data, DataGrid& grid)
{
    data.DataSelectAll = 1;
    grid.setSelection(1, 1, grid.rowCount() - 1, grid.colCount() - 1);
}

QString BuildSelectionText(const DataStore& data, int c, int c2)
{
    QString text;
    // A guess of ten characters a field: 200 records of columns 1 to 4 reserve 8000. The max keeps
    // the size from going to zero or below when c2 lies left of c.
    text.reserve(static_cast<qsizetype>(data.DataRowCount) * 10 * std::max(1, c2 - c + 1));
    for (std::int32_t k = 1; k <= data.DataRowCount; ++k) {
        // Column c2 is left to the append after the loop, so columns 1 to 3 give two TABs and none
        // stands before the CR.
        for (int j = c; j < c2; ++j) {
            if (j < ColumnAge || j > ColumnSelector)
                continue;
            text += DataFieldExactText(data, k, j);
            text += u'\t';
        }
        text += DataFieldExactText(data, k, c2);
        text += u'\r';
    }
    return text;
}

void EditCopyData(DataStore& data, DataGrid& grid, Clipboard& clipboard, std::int16_t& selRow,
                  std::int16_t& selCol)
{
    clipboard.clear();
    data.DataClipText.clear();
    // Must run before selRow is tested, since it may set it to 0.
    applySelectAllRule(data, grid, selRow, selCol);
    if (selRow != 0) {
        clipboard.setText(DataSelectionText(data, grid));
        return;
    }
    data.DataClipText = BuildSelectionText(data, selCol, grid.selEndCol());
    clipboard.setText(data.DataClipText);
}

bool DeleteDataSelection(AppState& app, DataGrid& grid, Messages& messages, DataChangeHost& host,
                         std::int16_t& selRow, std::int16_t& selCol, Clipboard* cutTo)
{
    DataStore& data = app.Data;
    // The select-all mark counts only while the grid shows its selection, and the refit
    // warning takes the focus from the grid: the mark is read before the warning.
    applySelectAllRule(data, grid, selRow, selCol);
    const int r1 = grid.selStartRow();
    const int r2 = grid.selEndRow();
    const int c1 = grid.selStartCol();
    const int c2 = grid.selEndCol();
    const bool wholeRecords = c1 == ColumnAge && c2 == grid.colCount() - 1;
    // What goes is on the clipboard of a Cut before any question is asked.
    data.DataClipText = selRow != 0 ? DataSelectionText(data, grid) : BuildSelectionText(data, selCol, c2);
    if (cutTo != nullptr)
        cutTo->setText(data.DataClipText);
    std::int32_t first = 1;
    std::int32_t last = data.DataRowCount;
    if (selRow != 0) {
        // Page rows become record numbers. In a set of 10, rows that stand for records 8 to 12
        // give first 8 and, after the trimming below, last 10.
        first = RecordOfRow(data.DataPage, r1);
        last = RecordOfRow(data.DataPage, r2);
        if (first > data.DataRowCount)
            return false;
        last = std::min(last, data.DataRowCount);
    }
    WarnRefitAfterEdit(app.Fit, messages);
    if (selRow == 0 && wholeRecords) {
        ClearData(data, app.Work);
        FillDataPage(data, grid);
        data.DataSelectAll = 0;
    } else {
        // This reaches the grid's cells only; the records are changed below, and with selRow 0
        // that includes records the page does not show.
        grid.clearSelectedCells();
        if (wholeRecords) {
            const std::int32_t n = last - first + 1;
            // Going upwards reads each record before it is overwritten. Deleting 3 to 5 of 10
            // gives n = 3: record 6 moves to 3, and so on up to 10 to 7; then 8 to 10 are emptied
            // and the count becomes 7.
            for (std::int32_t k = last + 1; k <= data.DataRowCount; ++k) {
                data.DataAge[k - n] = data.DataAge[k];
                data.DataMeasure[k - n] = data.DataMeasure[k];
                data.DataWeight[k - n] = data.DataWeight[k];
                data.DataSelector[k - n] = data.DataSelector[k];
            }
            for (std::int32_t k = data.DataRowCount - n + 1; k <= data.DataRowCount; ++k)
                setRecordMissing(data, k);
            data.DataRowCount -= n;
            FillDataPage(data, grid);
        } else {
            for (int j = c1; j <= c2; ++j)
                for (std::int32_t k = first; k <= last; ++k)
                    setValueMissing(data, k, j);
        }
    }
    host.DisableSaveItems();
    PrepareFitData(app, c2 == ColumnSelector ? 1 : 0);
    host.RefreshAfterDataChange();
    // r1 and c1 were read before the grid was redrawn, so the current cell returns to the start of
    // the deleted selection; only then is the selection noted.
    grid.setCurrentCell(r1, c1);
    NoteGridSelection(data, grid);
    return true;
}

void EditCutData(AppState& app, DataGrid& grid, Clipboard& clipboard, Messages& messages,
                 DataChangeHost& host, std::int16_t& selRow, std::int16_t& selCol)
{
    clipboard.clear();
    DeleteDataSelection(app, grid, messages, host, selRow, selCol, &clipboard);
    app.Data.DataSaved = 0;
    host.DisableSaveItems();
}

void EditClearData(AppState& app, DataGrid& grid, Messages& messages, DataChangeHost& host,
                   std::int16_t& selRow, std::int16_t& selCol)
{
    DeleteDataSelection(app, grid, messages, host, selRow, selCol);
    app.Data.DataSaved = 0;
}

void PendingCellEdit::noteChange(const AppState& app)
{
    // Call this before DataState is set to 2, otherwise nothing is noted and dropChange would
    // bring back an older note.
    if (app.Data.DataState == 2)
        return;
    m_state = app.Data.DataState;
    m_saved = app.Data.DataSaved;
    m_graphItems = app.Win.WinGraphItem;
}

void PendingCellEdit::dropChange(AppState& app) const
{
    // Needs an earlier noteChange: without one, the members' initial zeros would be written as the
    // state.
    app.Data.DataState = m_state;
    app.Data.DataSaved = m_saved;
    app.Win.WinGraphItem = m_graphItems;
}

TypedValue StoreTypedValue(DataStore& data, std::int32_t k, int col, const QString& text)
{
    if (k < 1 || k > MaxRecords)
        return TypedValue::NoSlot;
    std::vector<double>* column = nullptr;
    switch (col) {
    case ColumnAge: column = &data.DataAge; break;
    case ColumnMeasure: column = &data.DataMeasure; break;
    case ColumnWeight: column = &data.DataWeight; break;
    case ColumnSelector:
        data.DataSelector[k] = text;
        // The count may jump: selector text typed into record 12 of a set of 10 makes it 12, and
        // record 11 joins with whatever its slot holds. Empty text counts too.
        data.DataRowCount = std::max(data.DataRowCount, k);
        return TypedValue::Stored;
    default: return TypedValue::NoSlot;
    }
    const UserNumberField read = ReadUserNumberField(text);
    // Returning before the write is what lets the record keep its old value.
    if (IsUnreadNumber(read.reading))
        return TypedValue::Refused;
    if (!read.value) {
        (*column)[k] = MissingValue;
        // The count is not raised here, so a missing value typed below the last record does not
        // extend the data set.
        return TypedValue::Missing;
    }
    (*column)[k] = *read.value;
    data.DataRowCount = std::max(data.DataRowCount, k);
    return TypedValue::Stored;
}
