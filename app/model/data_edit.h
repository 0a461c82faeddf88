#pragma once
// The data window's Edit commands on the records: copy, cut and clear of the grid's
// selection or of whole columns, Select All and its mark, the refit warning, and the
// services of the main window that every change of the data calls.
// Called by the Edit menu with the data window's grid; the paste is in data_paste.h.

#include "data/app_state.h"
#include "data/clipboard.h"
#include "data/data_grid.h"
#include "data/messages.h"

#include <QString>

#include <cstdint>

// What the data commands and dialogs ask of the main window after they changed the
// records, their weighting, the selection of the working set or the names.
class DataChangeHost {
public:
    virtual ~DataChangeHost() = default;
    // File > Save, Save As and Export off until the next successful fit.
    virtual void DisableSaveItems() = 0;
    // The records or the weights changed: the result windows close (fewer than 20
    // records) or are marked out of date, and the Data Plot is redrawn.
    virtual void RefreshAfterDataChange() = 0;
    // The fitting weights changed scale only: the open result windows marked out of date.
    virtual void MarkWindowsOutOfDate() = 0;
    // A new selection of the working set: the model dialog closes, the Data Plot is
    // redrawn without centiles and every other result window closes.
    virtual void DataSelectionChanged() = 0;
    // Variable names changed in the chart titles: every open result window redrawn, or
    // only the Data Plot and the Centiles window when only the measurement was renamed.
    virtual void TitlesRenamed(bool ageRenamed) = 0;
};

inline const QString RefitWarning = QStringLiteral("Click Fit to update model after editing.");

// The first edit after a fit says once that the model needs a refit.
void WarnRefitAfterEdit(FitState& fit, Messages& messages);

// Edit > Select All on the data window: the whole page selected and the mark set, so
// that Copy, Cut and Clear take every record.
void SelectAllData(DataStore& data, DataGrid& grid);

// The text of columns c..c2 of every record: TAB between fields, CR after each record;
// a column outside 1..4 adds nothing. Numbers carry every digit (DataFieldExactText).
QString BuildSelectionText(const DataStore& data, int c, int c2);

// Copy: the selected cells of the page, or with selRow 0 (a header press or Select
// All) the selected columns of every record; numbers with every digit they hold, as
// the grid does not show them. selRow and selCol are DataSelRow and DataSelCol; the
// select-all mark rewrites them.
void EditCopyData(DataStore& data, DataGrid& grid, Clipboard& clipboard, std::int16_t& selRow,
                  std::int16_t& selCol);

// Deletes the selection: whole records when all four columns are selected (the records
// after them move up; with selRow 0 the whole data set goes), else the selected values
// become missing. The text of what is deleted is left in DataClipText and, for a Cut,
// put on cutTo before the refit warning. Then the working set is rebuilt and the main
// window told. Returns whether anything changed: a selection below the last record
// deletes nothing and warns of nothing.
bool DeleteDataSelection(AppState& app, DataGrid& grid, Messages& messages, DataChangeHost& host,
                         std::int16_t& selRow, std::int16_t& selCol, Clipboard* cutTo = nullptr);

// Cut: the deleted text goes to the clipboard, before the refit warning. Clear: the
// clipboard is not touched.
void EditCutData(AppState& app, DataGrid& grid, Clipboard& clipboard, Messages& messages,
                 DataChangeHost& host, std::int16_t& selRow, std::int16_t& selCol);
void EditClearData(AppState& app, DataGrid& grid, Messages& messages, DataChangeHost& host,
                   std::int16_t& selRow, std::int16_t& selCol);

// What typing a value into a cell changes before the value is committed (DataState 2,
// DataSaved 0, the Graph items off), noted as it stood when the typing began: a value
// refused, or thrown away with Escape, ends the edit as if nothing had been typed.
class PendingCellEdit {
public:
    // Each change of the typed value; only the first (DataState not yet 2) notes.
    void noteChange(const AppState& app);
    // The edit is over and the records are unchanged: the noted state back.
    void dropChange(AppState& app) const;

private:
    std::int16_t m_state = 0;
    std::int16_t m_saved = 0;
    decltype(WinState::WinGraphItem) m_graphItems{};
};

// What a value typed into a cell stored.
enum class TypedValue {
    Stored,   // a number, or the selector's text
    Missing,  // empty, or words without a digit: the value is missing
    Refused,  // a digit, but no number in the user's locale: the value is kept
    NoSlot,   // past the last record slot, or not a data column: nothing stored
};

// Stores the text typed into column col of record k: a number in the user's locale, or
// the missing value for an empty text or words without a digit; a text with a digit
// that is no number is refused and the record keeps its value (TypedNumberRefused says
// why). A number or any selector text makes k part of the data set.
TypedValue StoreTypedValue(DataStore& data, std::int32_t k, int col, const QString& text);
