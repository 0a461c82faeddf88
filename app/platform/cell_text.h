#pragma once
// Clipboard text of a rectangular block of grid cells: TAB between the fields of a row,
// CR between rows, no line end after the last. Used by the grid control and by the data
// window's selection logic, which must give the same text.

#include <QString>

template <typename CellText>
QString JoinCellText(int firstRow, int lastRow, int firstCol, int lastCol, const CellText& cellText)
{
    QString text;
    for (int r = firstRow; r <= lastRow; ++r) {
        if (r > firstRow)
            text += u'\r';
        for (int c = firstCol; c <= lastCol; ++c) {
            if (c > firstCol)
                text += u'\t';
            text += cellText(r, c);
        }
    }
    return text;
}
