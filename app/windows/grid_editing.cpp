#include "windows/grid_editing.h"

#include "platform/grid.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

bool MoveGridCursor(platform::Grid& grid, int key)
{
    const int row = grid.row();
    const int col = grid.col();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        if (row < grid.rowCount() - 1)
            grid.setCurrentCell(row + 1, col);
        return true;
    case Qt::Key_Up:
        if (row >= 2)
            grid.setCurrentCell(row - 1, col);
        return true;
    case Qt::Key_Left:
        if (col >= 2)
            grid.setCurrentCell(row, col - 1);
        return true;
    case Qt::Key_Right:
        if (col < grid.colCount() - 1)
            grid.setCurrentCell(row, col + 1);
        return true;
    case Qt::Key_Tab:
        if (col < grid.colCount() - 1)
            grid.setCurrentCell(row, col + 1);
        else if (row < grid.rowCount() - 1)
            grid.setCurrentCell(row + 1, grid.fixedCols());
        return true;
    case Qt::Key_Backtab:
        if (col > grid.fixedCols())
            grid.setCurrentCell(row, col - 1);
        else if (row > grid.fixedRows())
            grid.setCurrentCell(row - 1, grid.colCount() - 1);
        return true;
    default: return false;
    }
}

void SelectCurrentCell(platform::Grid& grid)
{
    grid.setSelection(grid.row(), grid.col(), grid.row(), grid.col());
}

void BeginCellEdit(platform::Grid& grid, QLineEdit& editor, std::int16_t& row, std::int16_t& col,
                   QChar character)
{
    row = static_cast<std::int16_t>(grid.row());
    col = static_cast<std::int16_t>(grid.col());
    editor.setText(QString());
    const QRect cell = grid.cellRect(row, col);
    editor.setGeometry(grid.x() + cell.x(), grid.y() + cell.y(), cell.width(), cell.height());
    editor.show();
    editor.raise();
    editor.setFocus();
    // At once, not queued: the keys typed after this one may be waiting already, and
    // since the editor has the focus now they reach it next; a queued first key would
    // come after them.
    if (character != QChar(u'\r')) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QCoreApplication::sendEvent(&editor, &key);
    }
}

void EndCellEdit(platform::Grid& grid, QLineEdit& editor, std::int16_t row, std::int16_t col)
{
    // The cell is written where it is: making it current would make it the selection,
    // and a selection of many cells drawn when the value was typed stays what the Edit
    // commands act on.
    grid.setText(row, col, editor.text());
    editor.hide();
}
