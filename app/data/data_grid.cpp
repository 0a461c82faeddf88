/*
 * Turns records of the data store into the text of grid cells, and grid selections into text for
 * copying. The grid shows one page of records, so a row leads to its record through DataPage, and
 * a row past DataRowCount has none. Shown numbers go through a fixed mask, while copied ones are
 * formatted anew from the store. MemoryGrid holds its cells in a vector and keeps cursor and
 * selection off row 0 and column 0.
 */
#include "data/data_grid.h"

#include "data/locale_numbers.h"
#include "data/number_format.h"
#include "platform/cell_text.h"

#include <algorithm>

QString DataGrid::selectionText() const
{
    return JoinCellText(selStartRow(), selEndRow(), selStartCol(), selEndCol(),
                        [this](int row, int col) { return text(row, col); });
}

void DataGrid::clearSelectedCells()
{
    for (int r = selStartRow(); r <= selEndRow(); ++r)
        for (int c = selStartCol(); c <= selEndCol(); ++c)
            setText(r, c, QString());
}

MemoryGrid::MemoryGrid(int rows, int cols)
    : m_rows(rows), m_cols(cols), m_cells(static_cast<std::size_t>(rows * cols))
{
}

void MemoryGrid::setCurrentCell(int row, int col)
{
    // The grid needs at least two rows and two columns here, as std::clamp requires an upper bound
    // no lower than 1.
    m_row = std::clamp(row, 1, m_rows - 1);
    m_col = std::clamp(col, 1, m_cols - 1);
    setSelection(m_row, m_col, m_row, m_col);
}

QString MemoryGrid::text(int row, int col) const
{
    if (row < 0 || col < 0 || row >= m_rows || col >= m_cols)
        return {};
    // Cells lie row by row: with 5 columns, cell (2, 3) is element 13.
    return m_cells[static_cast<std::size_t>(row * m_cols + col)];
}

void MemoryGrid::setText(int row, int col, const QString& text)
{
    if (row < 0 || col < 0 || row >= m_rows || col >= m_cols)
        return;
    m_cells[static_cast<std::size_t>(row * m_cols + col)] = text;
}

void MemoryGrid::setSelection(int startRow, int startCol, int endRow, int endCol)
{
    const auto row = [this](int r) { return std::clamp(r, 1, m_rows - 1); };
    const auto col = [this](int c) { return std::clamp(c, 1, m_cols - 1); };
    // The corners may come in any order: (5, 3) to (2, 1) is kept as 2, 1, 5, 3, so loops can run
    // upwards.
    m_sel[0] = row(std::min(startRow, endRow));
    m_sel[1] = col(std::min(startCol, endCol));
    m_sel[2] = row(std::max(startRow, endRow));
    m_sel[3] = col(std::max(startCol, endCol));
}

namespace {

// A field of record k with its numbers in the form given; empty when missing.
template <class NumberText>
QString fieldText(const DataStore& data, std::int32_t k, int column, const NumberText& numberText)
{
    // Tested before formatting, so the missing-value marker never appears as a number.
    const auto number = [&](double value) { return isMissing(value) ? QString() : numberText(value); };
    switch (column) {
    case ColumnAge: return number(data.DataAge[k]);
    case ColumnMeasure: return number(data.DataMeasure[k]);
    case ColumnWeight: return number(data.DataWeight[k]);
    case ColumnSelector: return data.DataSelector[k];
    default: return {};
    }
}

}  // namespace

QString DataFieldText(const DataStore& data, std::int32_t k, int column)
{
    const QChar point = LocaleDecimalPoint();
    return fieldText(data, k, column, [point](double value) { return FormatMask(value, u"###0.00#", point); });
}

QString DataPageCellText(const DataStore& data, int row, int col)
{
    const std::int32_t k = RecordOfRow(data.DataPage, row);
    // The range test comes first because the record number indexes the columns directly.
    return k >= 1 && k <= data.DataRowCount ? DataFieldText(data, k, col) : QString();
}

QString DataFieldExactText(const DataStore& data, std::int32_t k, int column)
{
    const QChar point = LocaleDecimalPoint();
    return fieldText(data, k, column, [point](double value) { return FormatShortest(value, point); });
}

QString DataCellExactText(const DataStore& data, const DataGrid& grid, int row, int col)
{
    const std::int32_t k = RecordOfRow(data.DataPage, row);
    // A row without a record gives whatever text the grid itself holds.
    return k >= 1 && k <= data.DataRowCount ? DataFieldExactText(data, k, col) : grid.text(row, col);
}

QString DataSelectionText(const DataStore& data, const DataGrid& grid)
{
    return JoinCellText(grid.selStartRow(), grid.selEndRow(), grid.selStartCol(), grid.selEndCol(),
                        [&](int row, int col) { return DataCellExactText(data, grid, row, col); });
}

void NoteGridSelection(DataStore& data, const DataGrid& grid, bool headerRow, bool headerCol)
{
    data.DataSelRow = static_cast<std::int16_t>(headerRow ? 0 : grid.selStartRow());
    data.DataSelCol = static_cast<std::int16_t>(headerCol ? 0 : grid.selStartCol());
    data.DataSelectAll = 0;
}

void FillDataPage(DataStore& data, DataGrid& grid)
{
    if (data.DataPage < 1)
        data.DataPage = 1;
    // Every row is written, also those past the last record, so no text of the previous page stays
    // behind.
    for (int r = 1; r <= RecordsPerPage; ++r) {
        for (int c = ColumnAge; c <= ColumnSelector; ++c)
            grid.setText(r, c, DataPageCellText(data, r, c));
        grid.setText(r, ColumnNumber, QString::number(RecordOfRow(data.DataPage, r)));
    }
    // The cursor moves first, because the selection noted next is read back from the grid.
    grid.setCurrentCell(1, 1);
    NoteGridSelection(data, grid);
}
