/*
 * Lets the user choose centiles either as a count with a spacing or as a list typed into a grid.
 * The selection logic answers each action with a view or a replacement text, and the dialog puts
 * that into the controls. Grid cells are edited in one line edit laid over the grid, which opens
 * on a key press and closes when it loses the focus or a cursor key is pressed. The count box and
 * its scroll bar follow each other through their change signals. OK closes any open edit, then
 * hands over both the count inputs and the grid rows.
 */
#include "windows/frmSelCent.h"

#include "windows/dialog_buttons.h"
#include "windows/dialog_controls.h"
#include "windows/grid_editing.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Where the dialog opens, in twips from the screen's top-left corner.
constexpr double DialogLeft = 1800.0;
constexpr double DialogTop = 600.0;
constexpr int ValueColumn = 1;
constexpr int VisibleRows = 10;

// Return and Enter count as cursor keys, so in the grid and its editor they move the cursor
// instead of pressing the dialog's default button.
bool isCursorKey(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down
           || key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

frmSelCent::frmSelCent(AppState& state, ResultWindowAccess& windows, Messages& messages, QWidget* parent)
    : QDialog(parent), m_logic(state, windows, messages)
{
    setObjectName(QStringLiteral("frmSelCent"));
    setWindowTitle(QStringLiteral("Select Centiles"));
    optEqual = new QRadioButton(QStringLiteral("Centiles with Equal SD Spacing"), this);
    optUnequal = new QRadioButton(QStringLiteral("Centiles with Unequal SD Spacing"), this);

    picEqual = new QWidget(this);
    lblEqual = new QLabel(QStringLiteral("Number of Centiles"), picEqual);
    txtEqual = new NumberBox(picEqual);
    VScrollEqual = new QScrollBar(Qt::Vertical, picEqual);
    VScrollEqual->setRange(1, MaxCentiles);
    lblSpace = new QLabel(QStringLiteral("Space between Centiles"), picEqual);
    txtSpace = new NumberBox(picEqual);
    const int boxWidth = fontMetrics().horizontalAdvance(QStringLiteral("0.000000"));
    txtEqual->setFixedWidth(boxWidth);
    txtSpace->setFixedWidth(boxWidth);
    VScrollEqual->setFixedHeight(txtEqual->sizeHint().height());
    auto* const countRow = new QHBoxLayout;
    countRow->addWidget(lblEqual);
    countRow->addStretch();
    countRow->addWidget(txtEqual);
    countRow->addWidget(VScrollEqual);
    auto* const spaceRow = new QHBoxLayout;
    spaceRow->addWidget(lblSpace);
    spaceRow->addStretch();
    spaceRow->addWidget(txtSpace);
    // Leaves a gap as wide as the scroll bar in the row above, so that the two number boxes line
    // up.
    spaceRow->addSpacing(VScrollEqual->sizeHint().width());
    auto* const panel = new QVBoxLayout(picEqual);
    panel->addLayout(countRow);
    panel->addLayout(spaceRow);
    panel->addStretch();

    GrdUequal = new platform::Grid(this);
    GrdUequal->setObjectName(QStringLiteral("GrdUequal"));
    // Row 0 is the header, so list entry n sits in grid row n and CentListRows entries need one
    // row more.
    GrdUequal->setRowCount(CentListRows + 1);
    GrdUequal->setColCount(2);
    GrdUequal->setFixedRows(1);
    GrdUequal->setFixedCols(1);
    Text1 = new QLineEdit(this);  // laid over a cell of the grid, a sibling
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->hide();
    InitgrdE();
    // Room for ten list rows and the header: with rows 20 pixels high this gives 20 * 11 + 4 =
    // 224.
    GrdUequal->setMinimumHeight(GrdUequal->rowHeight(0) * (VisibleRows + 1) + 4);

    auto* const buttons = MakeOkCancelRow(this, cmdOK, cmdCancel);
    auto* const layout = new QVBoxLayout(this);
    layout->addWidget(optEqual);
    layout->addWidget(optUnequal);
    layout->addWidget(picEqual);
    layout->addWidget(GrdUequal, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    selectAllOnFocus(txtEqual);
    selectAllOnFocus(txtSpace);
    txtSpace->installEventFilter(this);
    Text1->installEventFilter(this);
    // A click on the header row ends over the header, not over the cells.
    GrdUequal->table()->horizontalHeader()->viewport()->installEventFilter(this);
    // clicked comes only from the user, so the setChecked calls in showView() do not lead back
    // into these handlers.
    connect(optEqual, &QRadioButton::clicked, this, &frmSelCent::optEqual_Click);
    connect(optUnequal, &QRadioButton::clicked, this, &frmSelCent::optUnequal_Click);
    // Unlike clicked above, textChanged and valueChanged also fire when the code sets the text or
    // the value. The two handlers therefore set each other off, and m_logic decides where the
    // exchange ends.
    connect(txtEqual, &QLineEdit::textChanged, this, &frmSelCent::txtEqual_Change);
    connect(VScrollEqual, &QScrollBar::valueChanged, this, &frmSelCent::VScrollEqual_Change);
    connect(GrdUequal, &platform::Grid::mouseDown, this, &frmSelCent::GrdUequal_MouseDown);
    connect(GrdUequal, &platform::Grid::clicked, this, &frmSelCent::GrdUequal_Click);
    connect(GrdUequal, &platform::Grid::keyDown, this, &frmSelCent::GrdUequal_KeyDown);
    connect(GrdUequal, &platform::Grid::keyPress, this, &frmSelCent::GrdUequal_KeyPress);
    connect(cmdOK, &QPushButton::clicked, this, &frmSelCent::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    showView(m_logic.Form_Load());
    placeAtTwips(*this, DialogLeft, DialogTop);
}

void frmSelCent::InitgrdE()
{
    GrdUequal->setColWidth(0, fontMetrics().horizontalAdvance(QStringLiteral("000")) + 12);
    GrdUequal->setColWidth(ValueColumn, fontMetrics().horizontalAdvance(QStringLiteral("000000000000")) + 12);
    GrdUequal->setText(0, 0, QStringLiteral("No."));
    for (int i = 1; i <= CentListRows; ++i) {
        GrdUequal->setText(i, 0, QString::number(i));
        GrdUequal->setText(i, ValueColumn, QString());
    }
    const int width = GrdUequal->colWidth(0) + GrdUequal->colWidth(ValueColumn) + 24;
    GrdUequal->setMinimumWidth(width);
}

void frmSelCent::showView(const CentileView& view)
{
    // Qt refuses to uncheck the checked button of an exclusive pair, so when the view is unequal
    // this line may do nothing; checking the other button on the next line then clears it.
    optEqual->setChecked(view.equal);
    optUnequal->setChecked(!view.equal);
    picEqual->setVisible(view.equal);
    GrdUequal->setVisible(!view.equal);
    if (view.equal) {
        // Setting the count already runs txtEqual_Change(), which may move the scroll bar. The
        // setValue below then emits nothing if the value is the same.
        txtEqual->setText(view.countText);
        txtSpace->setText(view.spaceText);
        VScrollEqual->setValue(view.scrollValue);
        return;
    }
    GrdUequal->setText(0, ValueColumn, view.header);
    for (std::size_t i = 1; i < view.rows.size(); ++i)
        GrdUequal->setText(static_cast<int>(i), ValueColumn, view.rows[i]);
    // Each refill of the list, also the one after a click on the header, puts the cursor back on
    // the first value.
    GrdUequal->setCurrentCell(1, ValueColumn);
}

CentileRows frmSelCent::rows() const
{
    // Indexed like the grid: the text of row 3 goes to texts[3], and texts[0], the header's place,
    // is not filled.
    CentileRows texts;
    for (int i = 1; i <= CentListRows; ++i)
        texts[static_cast<std::size_t>(i)] = GrdUequal->text(i, ValueColumn);
    return texts;
}

void frmSelCent::optEqual_Click() { showView(m_logic.optEqual_Click()); }
void frmSelCent::optUnequal_Click() { showView(m_logic.optUnequal_Click()); }

// A corrected count ends this call early: setText() re-enters the method, and the inner call moves
// the scroll bar and reports the echo as done. The replacement must differ from the text in the
// box, or no textChanged would follow.
void frmSelCent::txtEqual_Change()
{
    const CentileSelection::CountEcho echo = m_logic.txtEqual_Change(txtEqual->text());
    if (echo.replaceText) {
        txtEqual->setText(*echo.replaceText);  // comes back here with the corrected count
        return;
    }
    if (echo.scrollValue)
        VScrollEqual->setValue(*echo.scrollValue);
    // Must come after setValue(), which runs VScrollEqual_Change() before it returns; until then
    // the logic still has the echo open.
    m_logic.countEchoDone();
}

void frmSelCent::VScrollEqual_Change()
{
    // No answer means the box keeps its text, which stops the box and the scroll bar from
    // rewriting each other.
    if (const auto text = m_logic.VScrollEqual_Change(VScrollEqual->value()))
        txtEqual->setText(*text);
}

void frmSelCent::txtSpace_LostFocus()
{
    if (const auto text = m_logic.txtSpace_LostFocus(txtSpace->text()))
        txtSpace->setText(*text);
}

void frmSelCent::GrdUequal_MouseDown(bool inHeaderRow, bool inHeaderCol)
{
    // Remembers where the button went down, for GrdUequal_Click() to judge. Zero stands for a
    // header: a press on the heading of the value column gives row 0, column 1.
    m_pressedRow = inHeaderRow ? 0 : GrdUequal->row();
    m_pressedCol = inHeaderCol ? 0 : GrdUequal->col();
}

void frmSelCent::GrdUequal_Click()
{
    // Only the heading of the value column acts: (0, 1) goes on, while (3, 1), a value cell, and
    // (0, 0), the corner, return here.
    if (m_pressedRow != 0 || m_pressedCol != ValueColumn)
        return;
    showView(m_logic.headerClick(rows()));
}

void frmSelCent::GrdUequal_KeyDown(platform::GridKey& key)
{
    if (!isCursorKey(key.key))
        return;
    // Other keys have returned above with handled unset, so typed characters can still start an
    // edit.
    MoveGridCursor(*GrdUequal, key.key);
    SelectCurrentCell(*GrdUequal);
    GrdUequal->setFocus();
    // Replaces the last pressed position with the cursor's, so that an earlier press on the
    // heading is not taken for a new one.
    m_pressedRow = GrdUequal->row();
    m_pressedCol = GrdUequal->col();
    key.handled = true;
}

void frmSelCent::GrdUequal_KeyPress(QChar character)
{
    // The edited cell is kept apart from the grid's cursor, so EndCellEdit() can write to it even
    // after the cursor has moved on.
    BeginCellEdit(*GrdUequal, *Text1, m_editRow, m_editCol, character);
}

void frmSelCent::Text1_LostFocus()
{
    // An edit can be ended from the filter, from a cursor key and from OK; this test makes any
    // call after the first do nothing.
    if (!Text1->isVisible())
        return;
    // A refused text is dropped without a message, and the cell keeps what it held before the
    // edit.
    if (!m_logic.editorAccepts(Text1->text())) {
        Text1->clear();
        Text1->hide();
        return;
    }
    EndCellEdit(*GrdUequal, *Text1, m_editRow, m_editCol);
}

bool frmSelCent::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == GrdUequal->table()->horizontalHeader()->viewport()
        && event->type() == QEvent::MouseButtonRelease)
        GrdUequal_Click();
    if (watched == Text1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (isCursorKey(key)) {
            // The cursor moves before the focus does. Taking the focus from the editor normally
            // ends the edit through the FocusOut branch below; the test that follows ends it
            // directly if that did not happen.
            MoveGridCursor(*GrdUequal, key);
            SelectCurrentCell(*GrdUequal);
            GrdUequal->setFocus();  // ends the edit in the edited cell
            if (Text1->isVisible())
                Text1_LostFocus();
            // Consumes the key, or Return would travel on to the dialog and could press its
            // default button.
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A message box that takes the focus for a moment is no leaving.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == Text1)
                Text1_LostFocus();
            else if (watched == txtSpace)
                txtSpace_LostFocus();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmSelCent::cmdOK_Click()
{
    // A value still in the editor goes into its cell first.
    if (Text1->isVisible())
        Text1_LostFocus();
    // A false answer keeps the dialog open with its contents. Both the count inputs and the rows
    // are passed whichever view is showing; the logic picks what applies.
    if (m_logic.cmdOK_Click(txtEqual->text(), txtSpace->text(), rows()))
        accept();
}
