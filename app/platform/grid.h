#pragma once
// The grid control: rows and columns of text cells, up to two fixed header rows
// (rows 0 and 1, shown as the lines of one header) and at most one fixed header column
// (column 0) that never scroll, a current cell,
// a rectangular selection and its text, column widths and row heights in pixels, and
// the key, mouse and focus notifications of a grid window. Cells are addressed by
// their row and column counted with the header, as the windows number them.
// The grid never edits a cell itself: windows lay their own editor over a cell.

#include <QString>
#include <QWidget>

class QLabel;
class QTableWidget;

namespace platform {

class GridTable;

// A key as the grid sees it; a handler that consumes the key sets handled, so that
// nothing else acts on it.
struct GridKey {
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    bool handled = false;
};

class Grid : public QWidget {
    Q_OBJECT
public:
    explicit Grid(QWidget* parent = nullptr);
    ~Grid() override;

    int rowCount() const;
    void setRowCount(int rows);
    int colCount() const;
    void setColCount(int cols);
    int fixedRows() const { return m_fixedRows; }
    void setFixedRows(int fixed);  // 0, 1 or 2
    // Where the texts of the fixed rows stand in their cells (centred unless set).
    void setFixedRowAlignment(Qt::Alignment alignment);
    int fixedCols() const { return m_fixedCols; }
    void setFixedCols(int fixed);  // 0 or 1

    // The current cell; it never lies in the header row or column.
    int row() const;
    int col() const;
    void setCurrentCell(int row, int col);

    QString text(int row, int col) const;
    void setText(int row, int col, const QString& text);
    QString currentText() const { return text(row(), col()); }

    int colWidth(int col) const;
    void setColWidth(int col, int width);
    int rowHeight(int row) const;
    void setRowHeight(int row, int height);
    // The height of every body row, present and to come.
    void setDefaultRowHeight(int height);
    // Left of a column and top of a row in the grid's own coordinates, to lay a
    // text box exactly over a cell.
    int colPos(int col) const;
    int rowPos(int row) const;
    // The cell's rectangle in the grid's coordinates.
    QRect cellRect(int row, int col) const;

    // The selection: one rectangle of body cells, inclusive bounds.
    int selStartRow() const;
    int selEndRow() const;
    int selStartCol() const;
    int selEndCol() const;
    void setSelection(int startRow, int startCol, int endRow, int endCol);
    // Text of the selection, TAB between fields and CR between rows.
    QString clipText() const;
    // Writes text (TAB between fields, CR or CR LF between rows) into the selection
    // from its top-left cell on; an empty text empties every selected cell.
    void setClipText(const QString& text);

    // With this on, Tab and Shift+Tab stay in the grid and reach the window as keyDown
    // (Qt::Key_Tab, Qt::Key_Backtab), so that it moves the current cell; off (the
    // default), they move the focus to the next or previous control.
    void setTabMovesCurrentCell(bool on);

    // Whether the grid marks its selection as the one the keys act on (it has the
    // focus): in the desktop's selection colour. Off, the selection stays drawn, in a
    // paler colour, as spreadsheets draw the selection of a sheet whose input line has
    // the focus.
    void setHighlight(bool on);
    bool highlight() const { return m_highlight; }
    // The colours the selected cells are drawn in, with the focus and without it.
    QColor selectionColor(bool active) const;

    // With this on, the current cell carries a frame whether or not the grid has the
    // focus, also inside a selection of many cells: the cell that typing goes into.
    void setMarkCurrentCell(bool on);
    bool marksCurrentCell() const { return m_markCurrent; }

    // With this on, the grid's size hint shows every row and column whole, with the
    // frame and no scroll bar (off, the table's own hint).
    void setHintShowsAllCells(bool on);
    QSize sizeHint() const override;

    // Empties every body cell.
    void clearCells();

    // The table underneath, for the windows' tests to click and type into.
    QTableWidget* table() const;

signals:
    void keyDown(platform::GridKey& key);
    // A key that types (typesText, platform/menu_keys.h); a menu key that no handler
    // took goes on to the windows around the grid.
    void keyPress(QChar character);
    // A mouse press, after the current cell and the selection followed it; the flags
    // tell a press on the header row or the header column.
    void mouseDown(bool inHeaderRow, bool inHeaderCol);
    void clicked();
    void gotFocus();
    void lostFocus();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class GridTable;
    void applyHighlight();

    GridTable* m_table;
    QLabel* m_corner;
    QString m_cornerText;
    int m_fixedRows = 1;
    int m_fixedCols = 1;
    bool m_highlight = true;
    bool m_markCurrent = false;
    bool m_hintShowsAll = false;
};

}  // namespace platform
