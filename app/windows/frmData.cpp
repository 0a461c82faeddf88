#include "windows/frmData.h"

#include "data/closing_step.h"
#include "data/locale_numbers.h"
#include "data/number_format.h"
#include "model/data_paste.h"
#include "model/fit_data.h"
#include "model/menu_states.h"
#include "platform/grid.h"
#include "platform/menu_keys.h"
#include "platform/modal.h"
#include "platform/one_line_box.h"
#include "platform/twips.h"
#include "platform/wait_cursor.h"
#include "windows/data_edit_support.h"
#include "windows/frmGo.h"
#include "windows/frmRename.h"
#include "windows/frmSelectData.h"
#include "windows/frmSummary.h"
#include "windows/result_windows.h"
#include "windows/grid_editing.h"
#include "windows/window_layout.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int GridRows = DataGridRows;  // the header row and one page
constexpr int GridCols = DataGridCols;  // number, age, measure, weight, selector
// The Page Down key pages on while the page's first record is at most this one,
// that is up to page 1100, whatever the record count.
constexpr std::int32_t PageDownKeyLimit = 21980;
constexpr double DataFontPoints = 8.0;
// The grid shows at least this many records however small its window is made.
constexpr int MinimumRowsShown = 5;

// Enter, the four arrows, Tab and Shift+Tab (Backtab) move the cursor in the grid and
// in both editor boxes.
bool isCursorKey(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return true;
    default: return false;
    }
}

// A key press as the cursor moves take it: Shift+Tab comes as Tab with Shift on some
// systems and as Backtab on others. Ctrl+Tab is no cursor key (it goes to the next
// window).
int cursorKeyOf(int key, Qt::KeyboardModifiers modifiers)
{
    if (key != Qt::Key_Tab && key != Qt::Key_Backtab)
        return key;
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier))
        return Qt::Key_unknown;
    return key == Qt::Key_Tab && modifiers & Qt::ShiftModifier ? Qt::Key_Backtab : key;
}

}  // namespace

frmData::frmData(FrameHost& frame, Desktop& desktop)
    : m_frame(frame), m_desktop(desktop), m_app(desktop.app)
{
    setObjectName(QStringLiteral("frmData"));
    setWindowTitle(QStringLiteral("Data"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The window's place is fixed in twips; a small font lets a page of five columns
    // and twenty rows fit it, as the grid is sized in this font.
    QFont small = font();
    small.setPointSizeF(std::min(small.pointSizeF(), DataFontPoints));
    setFont(small);

    PicTop = new QWidget(this);
    Label1 = new QLabel(QStringLiteral(" Value :"), PicTop);
    txtValue = new QLineEdit(PicTop);
    txtValue->setObjectName(QStringLiteral("txtValue"));
    GrdData = new platform::Grid(this);
    GrdData->setObjectName(QStringLiteral("GrdData"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->hide();

    PicBotton = new QWidget(this);
    const auto button = [this](const char* caption) {
        auto* const b = new QPushButton(QString::fromLatin1(caption), PicBotton);
        b->setAutoDefault(false);
        return b;
    };
    cmdSelect = button("Select");
    cmdClose = button("Close");
    cmdRename = button("Rename");
    cmdSum = button("Summary");
    cmdGo = button("Go to");
    cmdPgUp = button("PgUp");
    cmdPgDn = button("PgDn");
    cmdHome = button("Home");
    cmdEnd = button("End");
    m_grid = std::make_unique<GridAdapter>(*GrdData);
    m_host = std::make_unique<MainDataHost>(m_frame, m_app);

    connect(cmdClose, &QPushButton::clicked, this, &frmData::cmdClose_Click);
    connect(cmdHome, &QPushButton::clicked, this, &frmData::cmdHome_Click);
    connect(cmdEnd, &QPushButton::clicked, this, &frmData::cmdEnd_Click);
    connect(cmdPgUp, &QPushButton::clicked, this, &frmData::cmdPgUp_Click);
    connect(cmdPgDn, &QPushButton::clicked, this, &frmData::cmdPgDn_Click);
    connect(cmdGo, &QPushButton::clicked, this, &frmData::cmdGo_Click);
    connect(cmdSelect, &QPushButton::clicked, this, &frmData::cmdSelect_Click);
    connect(cmdRename, &QPushButton::clicked, this, &frmData::cmdRename_Click);
    connect(cmdSum, &QPushButton::clicked, this, &frmData::cmdSum_Click);
    // Tab moves through the fields of the records, as in a spreadsheet, rather than
    // leaving the grid for the buttons.
    GrdData->setTabMovesCurrentCell(true);
    // Typing goes into the current cell also after Select All, or from the value box:
    // the grid shows which cell that is.
    GrdData->setMarkCurrentCell(true);
    // The window opens as large as a whole page needs, where the frame has the room.
    GrdData->setHintShowsAllCells(true);
    connect(GrdData, &platform::Grid::keyDown, this, &frmData::GrdData_KeyDown);
    connect(GrdData, &platform::Grid::keyPress, this, &frmData::GrdData_KeyPress);
    connect(GrdData, &platform::Grid::mouseDown, this, &frmData::GrdData_MouseDown);
    connect(GrdData, &platform::Grid::clicked, this, &frmData::GrdData_Click);
    connect(GrdData, &platform::Grid::gotFocus, this, [this] { GrdData->setHighlight(true); });
    connect(GrdData, &platform::Grid::lostFocus, this, [this] { GrdData->setHighlight(false); });
    connect(Text1, &QLineEdit::textChanged, this, &frmData::Text1_Change);
    connect(txtValue, &QLineEdit::textChanged, this, &frmData::txtValue_Change);
    Text1->installEventFilter(this);
    txtValue->installEventFilter(this);
    // Records are pasted in the grid; a box that edits one value takes one line.
    platform::KeepOneLine(*Text1);
    platform::KeepOneLine(*txtValue);
    layOut();
}

frmData::~frmData() = default;

void frmData::Form_Load()
{
    const WinState& win = m_app.Win;
    GrdData->setColCount(GridCols);
    GrdData->setRowCount(GridRows);
    InitGrdData();
    if (auto* const window = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        // The layout's place, a little wider as it loads, but never smaller than the
        // controls need.
        PlaceRequest request;
        request.code = CodeDataWindow;
        request.mode = win.WinLayoutMode;
        request.loading = true;
        PlaceSubWindow(*window, m_frame.windowPlaces(), request, win);
        // Select All holds only while this window stays the active one.
        if (QMdiArea* const area = window->mdiArea())
            connect(area, &QMdiArea::subWindowActivated, this, [this, window](QMdiSubWindow* active) {
                if (active != nullptr && active != window)
                    m_app.Data.DataSelectAll = 0;
            });
    }
    FillDataPage();
    SelectCurrentCell(*GrdData);
    m_app.Win.WinDataOpen = 1;
    m_frame.menuStatesChanged();
}

void frmData::closeEvent(QCloseEvent* event)
{
    // The Close button and the close box drop records not saved only after asking.
    if (!m_unloaded && AskBeforeClosing) {
        // The question takes the focus from a box with a value being typed: that value
        // is not stored meanwhile. Cancel leaves it pending; OK lets it go with the
        // records not saved.
        m_asking = true;
        const bool mayClose = ConfirmDataClosing(m_app, m_desktop.messages);
        m_asking = false;
        if (!mayClose) {
            event->ignore();
            return;
        }
        if (m_valueTyped)
            dropTypedValue();
    }
    Form_Unload();
    event->accept();
}

void frmData::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    DataStore& data = m_app.Data;
    data.DataFromSysFile = 0;
    m_app.Win.WinDataOpen = 0;
    DisableSaveItems(m_app.Win);
    m_frame.menuStatesChanged();
    if (m_app.Win.WinModelOpen == 1)
        m_frame.closeWindow(CodeModelDialog);
    data.DataPath.clear();
    m_frame.resultWindows().CloseAllResultWindows();
    DisableGraphItems(m_app.Win);
    m_frame.menuStatesChanged();
}

void frmData::InitGrdData()
{
    const QFontMetrics metrics(font());
    const int h = static_cast<int>(std::lround(metrics.height() * 1.9));
    txtValue->setFixedHeight(h);
    Label1->setFixedHeight(h);
    txtValue->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("000000000000000000")));
    GrdData->setFont(font());
    txtValue->setFont(font());
    Label1->setFont(font());
    // Cell text needs a margin on either side beyond the characters it is sized for.
    const int margin = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 2;
    GrdData->setColWidth(0, metrics.horizontalAdvance(QStringLiteral("0000000")) + margin);
    for (int c = 1; c < GridCols; ++c)
        GrdData->setColWidth(c, metrics.horizontalAdvance(QStringLiteral("000000000")) + margin);
    GrdData->setDefaultRowHeight(metrics.height() + 4);
    GrdData->setRowHeight(0, metrics.height() + 6);
    writeHeaderRow();
    GrdData->setCurrentCell(1, 1);
    // The grid is never narrower than its five columns with the frame and the scroll
    // bar, and shows at least a few rows.
    int columns = 0;
    for (int c = 0; c < GridCols; ++c)
        columns += GrdData->colWidth(c);
    const int frame = 2 * GrdData->table()->frameWidth();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    GrdData->setMinimumSize(columns + frame + scrollBar + 2,
                            (metrics.height() + 6) + MinimumRowsShown * (metrics.height() + 4) + frame);
    GrdData->updateGeometry();
}

void frmData::writeHeaderRow()
{
    const DataStore& data = m_app.Data;
    GrdData->setText(0, 0, QStringLiteral("No."));
    GrdData->setText(0, 1, data.DataNameAge);
    GrdData->setText(0, 2, data.DataNameMeasure);
    GrdData->setText(0, 3, data.DataNameWeight);
    GrdData->setText(0, 4, data.DataNameSelector);
}

void frmData::FillDataPage()
{
    ::FillDataPage(m_app.Data, *m_grid);
    followCurrentCell();
}

void frmData::followCurrentCell()
{
    LastRow = static_cast<std::int16_t>(GrdData->row());
    LastCol = static_cast<std::int16_t>(GrdData->col());
    // Every digit of the value, as Copy writes it: an edit there keeps the digits the
    // grid's rounding does not show.
    Updating = true;
    txtValue->setText(DataCellExactText(m_app.Data, *m_grid, LastRow, LastCol));
    Updating = false;
}

void frmData::focusGrid()
{
    GrdData->setFocus();
    GrdData->setHighlight(true);
}

void frmData::takeRecordsFocus()
{
    focusGrid();  // an editor box that loses the focus commits its edit
    // A window that the desktop has not yet given back its activation (after a dialog)
    // moves the focus without telling the box: the value is committed here.
    if (m_app.Data.DataState == 2)
        CommitDataCellEdit();
}

void frmData::layOut()
{
    // The value box above the grid, the grid, and two rows of buttons that share their
    // row's width evenly.
    auto* const top = new QHBoxLayout(PicTop);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(Label1);
    top->addWidget(txtValue);
    top->addStretch(1);
    auto* const bottom = new QVBoxLayout(PicBotton);
    bottom->setContentsMargins(2, 2, 2, 2);
    bottom->setSpacing(2);
    for (const auto& buttons : {std::initializer_list<QPushButton*>{cmdSelect, cmdClose, cmdRename, cmdSum},
                                std::initializer_list<QPushButton*>{cmdGo, cmdPgUp, cmdPgDn, cmdHome, cmdEnd}}) {
        auto* const row = new QHBoxLayout;
        row->setSpacing(2);
        for (QPushButton* const b : buttons) {
            // Equal shares of the row, each at least as wide as its caption needs.
            b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text())
                               + 2 * b->style()->pixelMetric(QStyle::PM_ButtonMargin) + 4);
            row->addWidget(b, 1);
        }
        bottom->addLayout(row);
    }
    auto* const window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);
    window->addWidget(PicTop);
    window->addWidget(GrdData, 1);
    window->addWidget(PicBotton);
}

// ---- Buttons ----------------------------------------------------------------------

void frmData::cmdClose_Click()
{
    if (auto* const window = qobject_cast<QMdiSubWindow*>(parentWidget()))
        window->close();
    else
        close();
}

void frmData::cmdHome_Click()
{
    m_app.Data.DataGotoRow = 1;
    m_app.Data.DataPage = 1;
    FillDataPage();
    focusGrid();
}

void frmData::cmdEnd_Click()
{
    DataStore& data = m_app.Data;
    if (data.DataRowCount <= 0)
        return;
    data.DataGotoRow = data.DataRowCount;
    GotoDataRow(data.DataGotoRow);
    focusGrid();
}

// The paging buttons, like Home, End and Go to, leave the focus in the grid, which
// marks its current cell only while it has the focus: the page shows where the value
// box's value stands, as after the keys.
void frmData::cmdPgUp_Click()
{
    if (m_app.Data.DataPage > 1) {
        --m_app.Data.DataPage;
        FillDataPage();
    }
    focusGrid();
}

void frmData::cmdPgDn_Click()
{
    // On past a completely filled last page, to add records at the end.
    if (m_app.Data.DataPage * RecordsPerPage <= m_app.Data.DataRowCount) {
        ++m_app.Data.DataPage;
        FillDataPage();
    }
    focusGrid();
}

void frmData::cmdGo_Click()
{
    // The grid takes the focus before the dialog too: a desktop that gives the focus
    // back, once the dialog has gone, to the control that had it when the dialog came
    // then gives it to the grid rather than to the Go to button.
    GrdData->setFocus();
    {
        frmGo dialog(*this, m_app.Data, m_desktop.messages);
        platform::showModal(dialog);
    }
    focusGrid();
}

// ---- Going to a record --------------------------------------------------------------

void frmData::showRecord(std::int32_t n, int lastColumn)
{
    DataStore& data = m_app.Data;
    data.DataPage = (n + RecordsPerPage - 1) / RecordsPerPage;
    FillDataPage();
    const int r = n - (data.DataPage - 1) * RecordsPerPage;
    GrdData->setCurrentCell(r, 1);
    GrdData->setSelection(r, 1, r, lastColumn);
    NoteGridSelection(data, *m_grid);
    followCurrentCell();
}

void frmData::GotoDataRow(std::int32_t n) { showRecord(n, 2); }

void frmData::ShowPointDataRow(std::int32_t n)
{
    showRecord(n, 4);
    m_app.Data.DataSelRow = static_cast<std::int16_t>(GrdData->row());
    m_app.Data.DataSelCol = 1;
}

// ---- Grid events --------------------------------------------------------------------

void frmData::moveCursorByKey(int key)
{
    MoveGridCursor(*GrdData, key);
    SelectCurrentCell(*GrdData);
    NoteGridSelection(m_app.Data, *m_grid);
    takeRecordsFocus();
    followCurrentCell();
}

void frmData::GrdData_KeyDown(platform::GridKey& key)
{
    if (const int cursorKey = cursorKeyOf(key.key, key.modifiers); isCursorKey(cursorKey)) {
        moveCursorByKey(cursorKey);
        key.handled = true;
        return;
    }
    switch (key.key) {
    case Qt::Key_PageUp:
        if (m_app.Data.DataPage >= 2) {
            --m_app.Data.DataPage;
            FillDataPage();
        }
        key.handled = true;
        break;
    case Qt::Key_PageDown:
        if (m_app.Data.DataPage * RecordsPerPage <= PageDownKeyLimit) {
            ++m_app.Data.DataPage;
            FillDataPage();
        }
        key.handled = true;
        break;
    default: break;
    }
}

void frmData::GrdData_KeyPress(QChar character)
{
    BeginCellEdit(*GrdData, *Text1, m_app.Data.DataEditRow, m_app.Data.DataEditCol, character);
    Updating = true;
    txtValue->setText(Text1->text());
    Updating = false;
}

void frmData::GrdData_MouseDown(bool inHeaderRow, bool inHeaderCol)
{
    NoteGridSelection(m_app.Data, *m_grid, inHeaderRow, inHeaderCol);
    // The grid tells of a press on a header before the header selects its column or
    // row and makes a cell of it current: that selection is noted, and the value box
    // follows that cell, once the press has been handled.
    if (inHeaderRow || inHeaderCol)
        QMetaObject::invokeMethod(
            this, [this, inHeaderRow, inHeaderCol] {
                NoteGridSelection(m_app.Data, *m_grid, inHeaderRow, inHeaderCol);
                followCurrentCell();
            },
            Qt::QueuedConnection);
    followCurrentCell();
}

void frmData::GrdData_Click() { followCurrentCell(); }

// ---- Typing -------------------------------------------------------------------------

void frmData::Text1_Change()
{
    Updating = true;
    m_pendingEdit.noteChange(m_app);
    m_valueTyped = true;
    m_app.Data.DataState = 2;
    DisableGraphItems(m_app.Win);
    m_frame.menuStatesChanged();
    // A change that came from the value box is there already: writing the box would
    // throw away its undo history.
    if (txtValue->text() != Text1->text())
        txtValue->setText(Text1->text());
    m_app.Data.DataSaved = 0;
    Updating = false;
}

void frmData::txtValue_Change()
{
    if (Updating)
        return;
    DataStore& data = m_app.Data;
    // The cell shown as current is the one edited, however the cursor got there.
    data.DataEditRow = LastRow;
    data.DataEditCol = LastCol;
    m_pendingEdit.noteChange(m_app);
    m_valueTyped = true;
    Text1->setText(txtValue->text());
    GrdData->setText(LastRow, LastCol, txtValue->text());
    data.DataState = 2;
    DisableGraphItems(m_app.Win);
    m_frame.menuStatesChanged();
    data.DataSaved = 0;
}

bool frmData::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Text1 || watched == txtValue) {
        if (event->type() == QEvent::KeyPress) {
            const auto* const press = static_cast<QKeyEvent*>(event);
            const int key = cursorKeyOf(press->key(), press->modifiers());
            if (isCursorKey(key)) {
                moveCursorByKey(key);
                return true;
            }
            if (press->key() == Qt::Key_Escape) {
                CancelDataCellEdit();
                return true;
            }
            // Select all, copy, cut, paste and undo act on the text being typed, which
            // is all the user sees selected here: the records are the Edit menu's, or
            // these keys' while the grid has the focus.
            if (platform::isTextEditKey(*press))
                return QWidget::eventFilter(watched, event);
            // Any other menu key is the menus' even when no shortcut took it: the box
            // would type it. The window passes it on to the frame.
            if (platform::isMenuKey(*press)) {
                QCoreApplication::sendEvent(this, event);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && m_app.Data.DataState == 2 && m_valueTyped && !m_asking) {
            // A menu that opens takes the focus for a while only; the Edit, Graph and
            // Model menus commit the value themselves, the others leave it pending.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason)
                CommitDataCellEdit();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmData::CommitDataCellEdit()
{
    // The refit warning is a message box, which takes the focus from the editor box
    // whose focus loss brought us here: one commit at a time.
    if (m_committing)
        return;
    m_committing = true;
    DataStore& data = m_app.Data;
    // With nothing typed (File > New) there is no value to store: the working set is
    // only rebuilt.
    const bool typed = std::exchange(m_valueTyped, false);
    if (!typed)
        Text1->hide();
    if (typed && EndDataCellEdit(data.DataEditRow, data.DataEditCol) == TypedValue::Refused) {
        // Nothing changed: no refit warning, no new working set, and the Graph items
        // and the saved mark the typing turned off are as before; the edit is over.
        m_pendingEdit.dropChange(m_app);
        m_frame.menuStatesChanged();
        m_desktop.messages.show(TypedNumberRefused(m_refusedText), ProgramTitle);
        m_committing = false;
        return;
    }
    WarnRefitAfterEdit(m_app.Fit, m_desktop.messages);
    DisableSaveItems(m_app.Win);
    PrepareFitData(m_app, typed && data.DataEditCol == 4 ? 1 : 0);
    m_frame.dataChanged();
    m_committing = false;
}

void frmData::CancelDataCellEdit()
{
    // The state goes back before the focus moves: the box that loses it then finds no
    // value pending to commit.
    dropTypedValue();
    focusGrid();
    followCurrentCell();
}

void frmData::dropTypedValue()
{
    m_valueTyped = false;
    DataStore& data = m_app.Data;
    if (data.DataState == 2) {
        m_pendingEdit.dropChange(m_app);
        m_frame.menuStatesChanged();
        GrdData->setText(data.DataEditRow, data.DataEditCol, DataPageCellText(data, data.DataEditRow, data.DataEditCol));
    }
    {
        const QSignalBlocker quiet(Text1);
        Text1->clear();
    }
    Text1->hide();
}

TypedValue frmData::EndDataCellEdit(std::int16_t row, std::int16_t col)
{
    EndCellEdit(*GrdData, *Text1, row, col);
    DataStore& data = m_app.Data;
    const std::int32_t k = (data.DataPage - 1) * RecordsPerPage + row;
    // The page after a full data set can be shown, but holds no record slots.
    if (row < 1)
        return TypedValue::NoSlot;
    const QString text = Text1->text();
    const TypedValue stored = StoreTypedValue(data, k, col, text);
    if (stored == TypedValue::NoSlot || col == ColumnSelector)
        return stored;
    if (stored == TypedValue::Refused)
        m_refusedText = text;
    // The cell shows what the record holds, as the page will when it is drawn again:
    // typed text that is no number shows as the missing value it became, or as the
    // value kept when it was refused.
    GrdData->setText(row, col, DataFieldText(data, k, col));
    if (row == GrdData->row() && col == GrdData->col())
        followCurrentCell();
    return stored;
}

// ---- Dialogs of the data set ------------------------------------------------------

void frmData::cmdSelect_Click()
{
    frmSelectData dialog(m_app, m_desktop.messages, *m_host, this);
    platform::showModal(dialog);
}

void frmData::cmdRename_Click()
{
    frmRename dialog(m_app, *m_host, m_desktop.messages, this);
    if (platform::showModal(dialog) == QDialog::Accepted)
        writeHeaderRow();
}

void frmData::cmdSum_Click()
{
    frmSummary dialog(m_app, *m_host, this);
    platform::showModal(dialog);
}

// ---- Edit menu ------------------------------------------------------------------------

void frmData::EditCut()
{
    takeRecordsFocus();
    // The refit warning comes from the deletion, once the selection it acts on is known.
    DesktopClipboard clipboard;
    EditCutData(m_app, *m_grid, clipboard, m_desktop.messages, *m_host, m_app.Data.DataSelRow,
                m_app.Data.DataSelCol);
    followCurrentCell();
}

void frmData::EditCopy()
{
    takeRecordsFocus();
    DesktopClipboard clipboard;
    EditCopyData(m_app.Data, *m_grid, clipboard, m_app.Data.DataSelRow, m_app.Data.DataSelCol);
}

void frmData::EditPaste()
{
    takeRecordsFocus();
    // The paste warns of the refit itself, once its question (if any) was answered OK.
    const platform::WaitCursor wait;
    EditPasteData(m_app, *m_grid, DesktopClipboard(), m_desktop.messages, *m_host);
    followCurrentCell();
}

void frmData::EditClear()
{
    takeRecordsFocus();
    const platform::WaitCursor wait;
    EditClearData(m_app, *m_grid, m_desktop.messages, *m_host, m_app.Data.DataSelRow,
                  m_app.Data.DataSelCol);
    followCurrentCell();
}

void frmData::EditSelectAll()
{
    // From the grid, the value box or the cell editor alike: the grid marks the page
    // selected, which with the mark stands for every record.
    takeRecordsFocus();
    SelectAllData(m_app.Data, *m_grid);
}
