#pragma once
// Clipboard text of a rectangular block of grid cells: TAB between the fields of a row,
// CR between rows, no line end after the last. Used by the grid control and by the data
// window's selection logic, which must give the same text; and the first line of such a
// text, which a one-line box takes and a message quotes.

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

// The text up to its first line end (CR, LF or CR LF), or the whole text without one.
inline QString FirstLine(const QString& text)
{
    qsizetype end = 0;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
        ++end;
    return text.left(end);
}
