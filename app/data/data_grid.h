#pragma once
// What the data window's commands need of a grid, and the page of records it shows:
// the grid control of the data window answers through an adapter, a test or a
// benchmark through MemoryGrid. Rows and columns count with the header row and column
// (row 0, column 0), as the data window numbers them.

#include "data/data_store.h"

#include <QString>

#include <cstdint>
#include <vector>

class DataGrid {
public:
    virtual ~DataGrid() = default;

    virtual int rowCount() const = 0;  // with the header row
    virtual int colCount() const = 0;  // with the header column
    // The current cell; making a cell current selects it alone.
    virtual int row() const = 0;
    virtual int col() const = 0;
    virtual void setCurrentCell(int row, int col) = 0;
    virtual QString text(int row, int col) const = 0;
    virtual void setText(int row, int col, const QString& text) = 0;
    // One rectangle of body cells, inclusive bounds.
    virtual int selStartRow() const = 0;
    virtual int selEndRow() const = 0;
    virtual int selStartCol() const = 0;
    virtual int selEndCol() const = 0;
    virtual void setSelection(int startRow, int startCol, int endRow, int endCol) = 0;
    // Whether the selected cells are marked: the grid has the focus.
    virtual bool highlight() const = 0;

    // The selected cells' text: TAB between the cells of a row, CR between rows.
    virtual QString selectionText() const;
    // Empties every selected cell.
    virtual void clearSelectedCells();
};

// A grid of text cells in memory, for tests and benchmarks.
class MemoryGrid : public DataGrid {
public:
    MemoryGrid(int rows, int cols);

    int rowCount() const override { return m_rows; }
    int colCount() const override { return m_cols; }
    int row() const override { return m_row; }
    int col() const override { return m_col; }
    void setCurrentCell(int row, int col) override;
    QString text(int row, int col) const override;
    void setText(int row, int col, const QString& text) override;
    int selStartRow() const override { return m_sel[0]; }
    int selStartCol() const override { return m_sel[1]; }
    int selEndRow() const override { return m_sel[2]; }
    int selEndCol() const override { return m_sel[3]; }
    void setSelection(int startRow, int startCol, int endRow, int endCol) override;
    bool highlight() const override { return m_highlight; }
    void setHighlight(bool on) { m_highlight = on; }

private:
    int m_rows;
    int m_cols;
    int m_row = 1;
    int m_col = 1;
    int m_sel[4] = {1, 1, 1, 1};
    bool m_highlight = true;
    std::vector<QString> m_cells;
};

// The data window's grid: the header row and one page of records.
inline constexpr std::int32_t RecordsPerPage = 20;
inline constexpr int DataGridRows = RecordsPerPage + 1;
inline constexpr int DataGridCols = 5;  // number, age, measure, weight, selector

// Columns of the data grid.
enum DataColumn : int {
    ColumnNumber = 0,
    ColumnAge = 1,
    ColumnMeasure = 2,
    ColumnWeight = 3,
    ColumnSelector = 4,
};

// The page that holds record n (n >= 1) and n's row on it.
constexpr std::int32_t PageOfRecord(std::int32_t n) { return (n + RecordsPerPage - 1) / RecordsPerPage; }
constexpr std::int32_t RowOfRecord(std::int32_t n, std::int32_t page)
{
    return n - (page - 1) * RecordsPerPage;
}
// The record shown in grid row r of the current page.
constexpr std::int32_t RecordOfRow(std::int32_t page, int row) { return (page - 1) * RecordsPerPage + row; }

// A field of record k as the grid shows it: age, measurement or weight in the mask
// "###0.00#" with the locale's own decimal separator (LocaleDecimalPoint), empty when
// missing; the selector as stored; nothing for any other column.
QString DataFieldText(const DataStore& data, std::int32_t k, int column);

// A field of record k as Copy and Cut write it and the value box shows it: age,
// measurement or weight with every digit it holds (the shortest text that reads back as
// the same number, with the locale's own decimal separator), empty when missing; the
// selector as stored. The grid shows the masked form; the clipboard and the value box
// must carry the data themselves.
QString DataFieldExactText(const DataStore& data, std::int32_t k, int column);

// Cell (row, col) of page DataPage as the grid shows it when the page is drawn: the
// record's field in DataFieldText's form, empty past the last record.
QString DataPageCellText(const DataStore& data, int row, int col);

// Cell (row, col) of the page shown, in DataFieldExactText's form for a record of the
// data set; a cell past the last record as the grid shows it.
QString DataCellExactText(const DataStore& data, const DataGrid& grid, int row, int col);

// The text of the grid's selection as Copy and Cut write it: the cells' layout of
// selectionText(), each cell in DataCellExactText's form.
QString DataSelectionText(const DataStore& data, const DataGrid& grid);

// The user made a new selection in the grid (a press, a cursor key, another page):
// the Edit commands act on it (DataSelRow, DataSelCol), and a Select All before it no
// longer counts. A press in the header row (column) stands for whole columns (rows).
void NoteGridSelection(DataStore& data, const DataGrid& grid, bool headerRow = false,
                       bool headerCol = false);

// Redraws page DataPage (1 at least) into the grid: the records' fields, empty rows
// past the last record, every row numbered, and cell (1, 1) current, which is then the
// Edit commands' selection.
void FillDataPage(DataStore& data, DataGrid& grid);
