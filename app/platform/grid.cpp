/*
 * Builds a grid control on a QTableWidget that holds only the body cells, while the fixed rows and
 * column live in its headers and corner. Grid translates between the two numberings with
 * m_fixedRows and m_fixedCols, and its text and size methods first tell header from body.
 * GridTable turns the table's key, mouse and focus events into Grid's signals; presses on the
 * headers arrive through the event filter. GridCellDelegate paints the current cell's frame, and
 * the selection colours go through the table's palette.
 */
#include "platform/grid.h"

#include "platform/cell_text.h"
#include "platform/menu_keys.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <algorithm>

namespace platform {

namespace {

// The fixed rows are lines of the header: one, or two for a title over a column header.
constexpr int MaxFixedRows = 2;

// The selection without the focus: this share of the desktop's selection colour over
// the cells' background, pale enough for the text to read in the text colour.
constexpr qreal InactiveSelectionShare = 0.35;
// The frame of the current cell, in pixels, drawn inside the cell.
constexpr int CurrentCellFrame = 2;

// Each channel is weighted on its own: with a share of 0.35, 0.2 over 1.0 gives 0.07 + 0.65 =
// 0.72.
QColor blend(const QColor& over, const QColor& under, qreal share)
{
    return QColor::fromRgbF(static_cast<float>(over.redF() * share + under.redF() * (1 - share)),
                            static_cast<float>(over.greenF() * share + under.greenF() * (1 - share)),
                            static_cast<float>(over.blueF() * share + under.blueF() * (1 - share)));
}

}  // namespace

// The table under the grid: it hands keys, presses and focus changes to the grid's
// notifications before (keys) or after (mouse) its own handling.
class GridTable : public QTableWidget {
public:
    explicit GridTable(Grid* grid) : QTableWidget(grid), m_grid(grid) {}

protected:
    // The order of the tests decides who gets a key: keyDown handlers first, then Tab, typed text
    // and menu keys, and last the table itself. accept() ends the key here, ignore() lets Qt offer
    // it to the parent widgets.
    void keyPressEvent(QKeyEvent* event) override
    {
        GridKey key{event->key(), event->modifiers(), false};
        // The key travels by reference, so handled is known on the next line only from handlers
        // connected directly, which run before emit returns.
        emit m_grid->keyDown(key);
        if (key.handled) {
            event->accept();
            return;
        }
        // A Tab the window leaves (Ctrl+Tab among them) is not the table's to move by
        // its own rules: it goes on to the windows around the grid.
        if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
            event->ignore();
            return;
        }
        if (typesText(*event)) {
            emit m_grid->keyPress(event->text()[0]);
            event->accept();
            return;
        }
        // A menu key that no shortcut took is the menus' (the table would search its
        // cells for it).
        if (isMenuKey(*event)) {
            event->ignore();
            return;
        }
        QTableWidget::keyPressEvent(event);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        // The table moves its current cell and selection first, so that a mouseDown handler reads
        // the new row(), col() and selection.
        QTableWidget::mousePressEvent(event);
        emit m_grid->mouseDown(false, false);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QTableWidget::mouseReleaseEvent(event);
        emit m_grid->clicked();
    }

    void focusInEvent(QFocusEvent* event) override
    {
        QTableWidget::focusInEvent(event);
        emit m_grid->gotFocus();
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        QTableWidget::focusOutEvent(event);
        emit m_grid->lostFocus();
    }

private:
    Grid* m_grid;
};

// Draws the cells as the table does, and the current cell's frame when the grid marks it.
class GridCellDelegate : public QStyledItemDelegate {
public:
    GridCellDelegate(Grid* grid, QTableWidget* table) : QStyledItemDelegate(table), m_grid(grid), m_table(table) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (!m_grid->marksCurrentCell() || index != m_table->currentIndex())
            return;
        painter->save();
        // A pen of 2 px lies half on each side of the line it draws. For a cell from 0 to 10 the
        // rectangle runs from 1 to 9, and the frame covers 0 to 2 and 8 to 10, inside the cell.
        const QRect frame = option.rect.adjusted(CurrentCellFrame / 2, CurrentCellFrame / 2,
                                                 -(CurrentCellFrame + 1) / 2, -(CurrentCellFrame + 1) / 2);
        painter->setPen(QPen(m_grid->palette().color(QPalette::Text), CurrentCellFrame));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(frame);
        painter->restore();
    }

private:
    Grid* m_grid;
    QTableWidget* m_table;
};

Grid::Grid(QWidget* parent) : QWidget(parent), m_table(new GridTable(this)), m_corner(new QLabel)
{
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One rectangle at most, which is why the selection methods read only the first selected
    // range.
    m_table->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_table->setTabKeyNavigation(false);
    m_table->setWordWrap(false);
    m_table->setTextElideMode(Qt::ElideNone);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->verticalHeader()->setHighlightSections(false);
    m_table->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A header takes its mouse events in its viewport, so the filter has to sit there and not on
    // the header itself.
    m_table->horizontalHeader()->viewport()->installEventFilter(this);
    m_table->verticalHeader()->viewport()->installEventFilter(this);
    setFocusProxy(m_table);
    m_table->setItemDelegate(new GridCellDelegate(this, m_table));
    // The cell under the mouse is not tinted: a tint in the selection's hue would read
    // as a cell selected, and the grid draws only what the commands act on.
    m_table->viewport()->setAttribute(Qt::WA_Hover, false);

    // The header row's first cell sits in the table's corner.
    if (auto* const corner = m_table->findChild<QAbstractButton*>()) {
        auto* const layout = new QHBoxLayout(corner);
        layout->setContentsMargins(3, 0, 3, 0);
        layout->addWidget(m_corner);
    }
    setRowCount(2);
    setColCount(2);
}

Grid::~Grid() = default;

QTableWidget* Grid::table() const { return m_table; }

void Grid::resizeEvent(QResizeEvent*) { m_table->setGeometry(rect()); }

// The filter sees the press before the header does, and only reports it: the base call lets the
// event go on to the header.
bool Grid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == m_table->horizontalHeader()->viewport())
            emit mouseDown(true, false);
        else if (watched == m_table->verticalHeader()->viewport())
            emit mouseDown(false, true);
    }
    return QWidget::eventFilter(watched, event);
}

int Grid::rowCount() const { return m_table->rowCount() + m_fixedRows; }
int Grid::colCount() const { return m_table->columnCount() + m_fixedCols; }

void Grid::setRowCount(int rows)
{
    const int before = m_table->rowCount();
    // A total of 5 with one fixed row gives 4 body rows; a total below the fixed rows gives none,
    // and rowCount() then returns m_fixedRows.
    m_table->setRowCount(std::max(0, rows - m_fixedRows));
    // A header cell is empty until the window writes it; the table would number it.
    for (int r = before; r < m_table->rowCount(); ++r)
        m_table->setVerticalHeaderItem(r, new QTableWidgetItem);
}

void Grid::setColCount(int cols)
{
    const int before = m_table->columnCount();
    m_table->setColumnCount(std::max(0, cols - m_fixedCols));
    for (int c = before; c < m_table->columnCount(); ++c)
        m_table->setHorizontalHeaderItem(c, new QTableWidgetItem);
}

void Grid::setFixedRows(int fixed)
{
    // The total is read before m_fixedRows changes, because rowCount() is derived from it. Of 10
    // rows, one fixed leaves 9 in the body and two leave 8. Body texts do not move into the
    // header: the text of row 1 is then found in row 2, and the last body row goes with its texts.
    const int rows = rowCount();
    m_fixedRows = std::clamp(fixed, 0, MaxFixedRows);
    m_table->horizontalHeader()->setVisible(m_fixedRows > 0);
    setRowCount(rows);
}

void Grid::setFixedRowAlignment(Qt::Alignment alignment)
{
    m_table->horizontalHeader()->setDefaultAlignment(alignment);
}

void Grid::setFixedCols(int fixed)
{
    const int cols = colCount();
    m_fixedCols = fixed > 0 ? 1 : 0;
    m_table->verticalHeader()->setVisible(m_fixedCols == 1);
    setColCount(cols);
}

// With no current cell the table reports -1, and the first body row is returned; in an empty body
// that row does not exist.
int Grid::row() const { return std::max(m_table->currentRow(), 0) + m_fixedRows; }
int Grid::col() const { return std::max(m_table->currentColumn(), 0) + m_fixedCols; }

void Grid::setCurrentCell(int row, int col)
{
    // The inner max keeps std::clamp's bounds in order for an empty body. A header row or column
    // becomes the first body one.
    const int r = std::clamp(row - m_fixedRows, 0, std::max(0, m_table->rowCount() - 1));
    const int c = std::clamp(col - m_fixedCols, 0, std::max(0, m_table->columnCount() - 1));
    m_table->setCurrentCell(r, c, QItemSelectionModel::ClearAndSelect);
}

QString Grid::text(int row, int col) const
{
    const QTableWidgetItem* item = nullptr;
    // The corner is one cell: with two fixed rows, both of its rows read the same text.
    if (row < m_fixedRows && col < m_fixedCols)
        return m_cornerText;
    if (row < m_fixedRows) {
        item = m_table->horizontalHeaderItem(col - m_fixedCols);
        return item != nullptr ? item->text().split(u'\n').value(row) : QString();
    }
    if (col < m_fixedCols)
        item = m_table->verticalHeaderItem(row - m_fixedRows);
    else
        item = m_table->item(row - m_fixedRows, col - m_fixedCols);
    // Cells never written have no item and read as empty, as do cells past the last row or column.
    return item != nullptr ? item->text() : QString();
}

void Grid::setText(int row, int col, const QString& text)
{
    if (row < 0 || col < 0 || row >= rowCount() || col >= colCount())
        return;
    if (row < m_fixedRows && col < m_fixedCols) {
        m_cornerText = text;
        m_corner->setText(text);
        return;
    }
    if (row < m_fixedRows) {
        auto* item = m_table->horizontalHeaderItem(col - m_fixedCols);
        if (item == nullptr)
            m_table->setHorizontalHeaderItem(col - m_fixedCols, item = new QTableWidgetItem);
        // The fixed rows are the lines of the one header cell of their column.
        QStringList lines = item->text().split(u'\n');
        // Padding makes lines[row] exist: writing "cm" to row 1 of an empty two-line header turns
        // [""] into ["", ""] and then ["", "cm"].
        while (lines.size() < m_fixedRows)
            lines.append(QString());
        lines[row] = text;
        item->setText(lines.mid(0, m_fixedRows).join(u'\n'));
    } else if (col < m_fixedCols) {
        auto* item = m_table->verticalHeaderItem(row - m_fixedRows);
        if (item == nullptr)
            m_table->setVerticalHeaderItem(row - m_fixedRows, item = new QTableWidgetItem);
        item->setText(text);
    } else {
        auto* item = m_table->item(row - m_fixedRows, col - m_fixedCols);
        if (item == nullptr) {
            // An empty text needs no item, as text() reads a missing one as empty.
            if (text.isEmpty())
                return;
            m_table->setItem(row - m_fixedRows, col - m_fixedCols, item = new QTableWidgetItem);
        }
        item->setText(text);
    }
}

int Grid::colWidth(int col) const
{
    if (col < m_fixedCols)
        return m_table->verticalHeader()->width();
    return m_table->columnWidth(col - m_fixedCols);
}

void Grid::setColWidth(int col, int width)
{
    if (col < m_fixedCols)
        m_table->verticalHeader()->setFixedWidth(width);
    else
        m_table->setColumnWidth(col - m_fixedCols, width);
}

int Grid::rowHeight(int row) const
{
    // The fixed rows share the one header's height equally. For a row from 0 up, m_fixedRows is at
    // least 1 here.
    if (row < m_fixedRows)
        return m_table->horizontalHeader()->height() / m_fixedRows;
    return m_table->rowHeight(row - m_fixedRows);
}

void Grid::setRowHeight(int row, int height)
{
    // The height is meant for one line: 20 with two fixed rows gives a header of 40, and setting
    // either row changes both.
    if (row < m_fixedRows)
        m_table->horizontalHeader()->setFixedHeight(height * m_fixedRows);
    else
        m_table->setRowHeight(row - m_fixedRows, height);
}

void Grid::setDefaultRowHeight(int height)
{
    // The minimum is lowered first if need be, so that a small height is not held up by it; it is
    // not raised here.
    m_table->verticalHeader()->setMinimumSectionSize(std::min(height, m_table->verticalHeader()->minimumSectionSize()));
    m_table->verticalHeader()->setDefaultSectionSize(height);
    for (int r = 0; r < m_table->rowCount(); ++r)
        m_table->setRowHeight(r, height);
}

int Grid::colPos(int col) const
{
    const int frame = m_table->frameWidth();
    const int header = m_fixedCols == 1 ? m_table->verticalHeader()->width() : 0;
    if (col < m_fixedCols)
        return frame;
    // The viewport position follows the horizontal scrolling, so a column scrolled out to the left
    // can give a negative result; an editor laid over a cell needs it anew after a scroll.
    return frame + header + m_table->columnViewportPosition(col - m_fixedCols);
}

int Grid::rowPos(int row) const
{
    const int frame = m_table->frameWidth();
    const int header = m_fixedRows > 0 ? m_table->horizontalHeader()->height() : 0;
    // With a frame of 1 and a header of 40 over two fixed rows, row 1 starts at 1 + 1 * 40 / 2 =
    // 21.
    if (row < m_fixedRows)
        return frame + row * header / m_fixedRows;
    return frame + header + m_table->rowViewportPosition(row - m_fixedRows);
}

QRect Grid::cellRect(int row, int col) const
{
    return {colPos(col), rowPos(row), colWidth(col), rowHeight(row)};
}

int Grid::selStartRow() const
{
    // Without a selection the current cell stands for it, here and in the three methods below, so
    // that clipText() and setClipText() act on that cell.
    const auto ranges = m_table->selectedRanges();
    return (ranges.isEmpty() ? m_table->currentRow() : ranges.first().topRow()) + m_fixedRows;
}

int Grid::selEndRow() const
{
    const auto ranges = m_table->selectedRanges();
    return (ranges.isEmpty() ? m_table->currentRow() : ranges.first().bottomRow()) + m_fixedRows;
}

int Grid::selStartCol() const
{
    const auto ranges = m_table->selectedRanges();
    return (ranges.isEmpty() ? m_table->currentColumn() : ranges.first().leftColumn()) + m_fixedCols;
}

int Grid::selEndCol() const
{
    const auto ranges = m_table->selectedRanges();
    return (ranges.isEmpty() ? m_table->currentColumn() : ranges.first().rightColumn()) + m_fixedCols;
}

void Grid::setSelection(int startRow, int startCol, int endRow, int endCol)
{
    const int lastRow = m_table->rowCount() - 1;
    const int lastCol = m_table->columnCount() - 1;
    // The corners may come in any order: with one fixed row, rows 3 and 1 become 0 and 2 in the
    // table. Bounds outside the body are drawn in to its edge.
    const int top = std::clamp(std::min(startRow, endRow) - m_fixedRows, 0, std::max(0, lastRow));
    const int bottom = std::clamp(std::max(startRow, endRow) - m_fixedRows, 0, std::max(0, lastRow));
    const int left = std::clamp(std::min(startCol, endCol) - m_fixedCols, 0, std::max(0, lastCol));
    const int right = std::clamp(std::max(startCol, endCol) - m_fixedCols, 0, std::max(0, lastCol));
    // The old range must go first, since the new one is added to the selection.
    m_table->clearSelection();
    if (lastRow < 0 || lastCol < 0)
        return;
    m_table->setRangeSelected(QTableWidgetSelectionRange(top, left, bottom, right), true);
}

QString Grid::clipText() const
{
    return JoinCellText(selStartRow(), selEndRow(), selStartCol(), selEndCol(),
                        [this](int row, int col) { return text(row, col); });
}

void Grid::setClipText(const QString& text)
{
    const int top = selStartRow();
    const int bottom = selEndRow();
    const int left = selStartCol();
    const int right = selEndCol();
    if (text.isEmpty()) {
        for (int r = top; r <= bottom; ++r)
            for (int c = left; c <= right; ++c)
                setText(r, c, QString());
        return;
    }
    // CR LF stands first so that it counts as one line end and not two.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = text.split(lineEnd);
    // What exceeds the selection is dropped, and selected cells without a field keep their text:
    // "a\tb\tc\rd" into two rows by two columns writes a, b and d, and leaves the last cell.
    for (qsizetype i = 0; i < lines.size() && top + i <= bottom; ++i) {
        const QStringList fields = lines[i].split(u'\t');
        for (qsizetype j = 0; j < fields.size() && left + j <= right; ++j)
            setText(top + static_cast<int>(i), left + static_cast<int>(j), fields[j]);
    }
}

void Grid::setTabMovesCurrentCell(bool on)
{
    // The table then turns Tab and Shift+Tab into key presses of its own (Key_Tab and
    // Key_Backtab), which keyPressEvent hands to keyDown first.
    m_table->setTabKeyNavigation(on);
}

void Grid::setHighlight(bool on)
{
    m_highlight = on;
    applyHighlight();
}

void Grid::setMarkCurrentCell(bool on)
{
    m_markCurrent = on;
    m_table->viewport()->update();
}

QColor Grid::selectionColor(bool active) const
{
    // Taken from the style where there is one, because applyHighlight overwrites Highlight in the
    // table's palette: blending from there would make the pale colour paler at each call.
    const QPalette standard = m_table->style() != nullptr ? m_table->style()->standardPalette() : m_table->palette();
    const QColor full = standard.color(QPalette::Active, QPalette::Highlight);
    return active ? full : blend(full, m_table->palette().color(QPalette::Base), InactiveSelectionShare);
}

void Grid::applyHighlight()
{
    // The same colours in the active and the inactive colour group: whether the
    // selection is the one the keys act on is the grid's focus, not the window's.
    QPalette palette = m_table->palette();
    const QPalette standard = m_table->style() != nullptr ? m_table->style()->standardPalette() : palette;
    const QColor text = m_highlight ? standard.color(QPalette::Active, QPalette::HighlightedText)
                                    : palette.color(QPalette::Text);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, selectionColor(m_highlight));
        palette.setColor(group, QPalette::HighlightedText, text);
    }
    m_table->setPalette(palette);
    m_table->viewport()->update();
}

void Grid::setHintShowsAllCells(bool on)
{
    m_hintShowsAll = on;
    updateGeometry();
}

QSize Grid::sizeHint() const
{
    if (!m_hintShowsAll)
        return m_table->sizeHint();
    int width = 2 * m_table->frameWidth();
    // colWidth() gives the header's width for the fixed column, so this loop covers it. The
    // header's height holds all the fixed rows, so the loop below takes the body only: frame 1,
    // header 20 and three rows of 18 give 2 + 20 + 54 = 76.
    for (int c = 0; c < colCount(); ++c)
        width += colWidth(c);
    int height = 2 * m_table->frameWidth() + (m_fixedRows > 0 ? m_table->horizontalHeader()->height() : 0);
    for (int r = 0; r < m_table->rowCount(); ++r)
        height += m_table->rowHeight(r);
    return {width, height};
}

void Grid::clearCells()
{
    // Items are emptied but kept, and the headers, sizes and selection stay as they are.
    for (int r = 0; r < m_table->rowCount(); ++r)
        for (int c = 0; c < m_table->columnCount(); ++c)
            if (auto* item = m_table->item(r, c))
                item->setText(QString());
}

}  // namespace platform
