/*
 * Lets the user narrow the data by age limits, measure limits and groups, and hands the choice to
 * ApplyDataSelection when OK is pressed. The constructor builds both tabs and then loads the
 * present state from the AppState through LoadDataSelection. Until OK, edits live only in the
 * boxes and in the marks of the list, so the Reset and Select All buttons just rewrite those
 * widgets. List changes pass through lstSelect_Click, which recounts the marks and sets the group
 * buttons, except while fillGroups has m_listFilling raised.
 */
#include "windows/frmSelectData.h"

#include "model/data_selection.h"
#include "platform/wait_cursor.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QPushButton* button(const QString& caption, QWidget* parent)
{
    auto* const b = new QPushButton(caption, parent);
    // Qt makes buttons in a dialog auto-default, and a focused one would then be pressed by Enter.
    // With this off, Enter passes up to keyPressEvent, which swallows it.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

frmSelectData::frmSelectData(AppState& app, Messages& messages, DataChangeHost& host, QWidget* parent)
    : QDialog(parent), m_app(app), m_messages(messages), m_host(host)
{
    setObjectName(QStringLiteral("frmSelectData"));
    setWindowTitle(QStringLiteral("Select Data "));
    SSTabSelect = new QTabWidget(this);

    auto* const range = new QWidget;
    lblAge = new QLabel(QStringLiteral("Age"), range);
    lblMeasure = new QLabel(QStringLiteral("Measures"), range);
    lblStart = new QLabel(QStringLiteral("Start Value"), range);
    lblEnd = new QLabel(QStringLiteral("End Value"), range);
    txtAge1 = new QLineEdit(range);
    txtAge2 = new QLineEdit(range);
    txtMeas1 = new QLineEdit(range);
    txtMeas2 = new QLineEdit(range);
    // Each box has room for a sign, one digit, the point and fifteen decimals, measured in its own
    // font.
    for (QLineEdit* const box : {txtAge1, txtAge2, txtMeas1, txtMeas2})
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("-0.000000000000000")));
    cmdCancelR = button(QStringLiteral("Reset"), range);
    cmdDefaultR = button(QStringLiteral("Select All"), range);
    auto* const rangeGrid = new QGridLayout(range);
    rangeGrid->addWidget(lblAge, 0, 1, Qt::AlignHCenter);
    rangeGrid->addWidget(lblMeasure, 0, 2, Qt::AlignHCenter);
    rangeGrid->addWidget(lblStart, 1, 0);
    rangeGrid->addWidget(txtAge1, 1, 1);
    rangeGrid->addWidget(txtMeas1, 1, 2);
    rangeGrid->addWidget(lblEnd, 2, 0);
    rangeGrid->addWidget(txtAge2, 2, 1);
    rangeGrid->addWidget(txtMeas2, 2, 2);
    auto* const rangeButtons = new QHBoxLayout;
    rangeButtons->addStretch();
    rangeButtons->addWidget(cmdCancelR);
    rangeButtons->addWidget(cmdDefaultR);
    rangeGrid->addLayout(rangeButtons, 3, 0, 1, 3);
    rangeGrid->setRowStretch(4, 1);
    SSTabSelect->addTab(range, QStringLiteral("Range"));

    auto* const group = new QWidget;
    lblList = new QLabel(QStringLiteral("Select Group(s) from the list:"), group);
    lstSelect = new QListWidget(group);
    lstSelect->setSelectionMode(QAbstractItemView::MultiSelection);  // a click toggles a mark
    lblTotal = new QLabel(QStringLiteral("Number of Total Groups"), group);
    lblT = new QLabel(group);
    lblSelected = new QLabel(QStringLiteral("Number of Selected Groups "), group);
    lblS = new QLabel(group);
    cmdAll = button(QStringLiteral("Select All"), group);
    cmdClear = button(QStringLiteral("Clear All"), group);
    cmdCancelG = button(QStringLiteral("Reset"), group);
    auto* const groupGrid = new QGridLayout(group);
    groupGrid->addWidget(lblList, 0, 0, 1, 2);
    groupGrid->addWidget(lstSelect, 1, 0, 1, 2);
    groupGrid->addWidget(lblTotal, 2, 0);
    groupGrid->addWidget(lblT, 2, 1);
    groupGrid->addWidget(lblSelected, 3, 0);
    groupGrid->addWidget(lblS, 3, 1);
    auto* const groupButtons = new QHBoxLayout;
    groupButtons->addWidget(cmdAll);
    groupButtons->addWidget(cmdClear);
    groupButtons->addWidget(cmdCancelG);
    groupGrid->addLayout(groupButtons, 4, 0, 1, 2);
    SSTabSelect->addTab(group, QStringLiteral("Group"));

    cmdOK = button(QStringLiteral("OK"), this);
    cmdClose = button(QStringLiteral("Cancel"), this);
    auto* const bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdOK);
    bottom->addWidget(cmdClose);
    auto* const layout = new QVBoxLayout(this);
    layout->addWidget(SSTabSelect);
    layout->addLayout(bottom);

    connect(cmdOK, &QPushButton::clicked, this, &frmSelectData::cmdOK_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdAll, &QPushButton::clicked, this, &frmSelectData::cmdAll_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmSelectData::cmdClear_Click);
    connect(cmdCancelG, &QPushButton::clicked, this, &frmSelectData::cmdCancelG_Click);
    connect(cmdCancelR, &QPushButton::clicked, this, &frmSelectData::cmdCancelR_Click);
    connect(cmdDefaultR, &QPushButton::clicked, this, &frmSelectData::cmdDefaultR_Click);
    // Connected before the list is filled below, so filling it can raise this signal; fillGroups
    // masks it with m_listFilling.
    connect(lstSelect, &QListWidget::itemSelectionChanged, this, &frmSelectData::lstSelect_Click);

    const SelectionView view = LoadDataSelection(m_app);
    // Index 1 is the Group tab, added second. When it is disabled, the list stays empty and
    // marks() gives OK an empty vector.
    SSTabSelect->setTabEnabled(1, view.groupTab);
    if (view.groupTab)
        fillGroups();
    setLimits(view.limits);
}

void frmSelectData::keyPressEvent(QKeyEvent* event)
{
    // Enter and Esc do nothing by themselves: OK checks and applies, Cancel leaves.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return
        || event->key() == Qt::Key_Enter) {
        // Accepting the event here stops it before QDialog, which would reject the dialog on Esc.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmSelectData::setLimits(const SelectionLimits& limits)
{
    txtAge1->setText(limits.ageLow);
    txtAge2->setText(limits.ageHigh);
    txtMeas1->setText(limits.measureLow);
    txtMeas2->setText(limits.measureHigh);
}

// Gives one flag per list row, in row order. fillGroups adds the rows in the order of the view's
// labels, so flag i belongs to label i; sorting the list would break that match.
std::vector<bool> frmSelectData::marks() const
{
    std::vector<bool> marked;
    for (int i = 0; i < lstSelect->count(); ++i)
        marked.push_back(lstSelect->item(i)->isSelected());
    return marked;
}

void frmSelectData::fillGroups()
{
    // Marking an item signals a selection change, and a recount then would see only part of the
    // list.
    m_listFilling = true;
    lstSelect->clear();
    const SelectionView view = LoadDataSelection(m_app);
    for (std::size_t i = 0; i < view.labels.size(); ++i) {
        // Created with the list as parent, the item is in the list at once; setSelected has no
        // effect on an item outside a list.
        auto* const item = new QListWidgetItem(view.labels[i], lstSelect);
        item->setSelected(view.marked[i]);
    }
    m_listFilling = false;
    lblT->setText(QStringLiteral(" ") + QString::number(view.labels.size()));
    // Signals were ignored during the fill, so the count and the buttons are brought up to date
    // here.
    lstSelect_Click();
}

void frmSelectData::lstSelect_Click()
{
    if (m_listFilling)
        return;
    const GroupCounts counts = CountMarkedGroups(marks());
    lblS->setText(counts.selectedText);
    cmdAll->setEnabled(counts.selectAllEnabled);
    cmdClear->setEnabled(counts.clearAllEnabled);
}

void frmSelectData::cmdAll_Click()
{
    lstSelect->selectAll();
    lstSelect_Click();
}

void frmSelectData::cmdClear_Click()
{
    lstSelect->clearSelection();
    lstSelect_Click();
}

void frmSelectData::cmdCancelG_Click() { fillGroups(); }
// Reset takes its limits from the working set, Select All below from the data store. Both only
// fill the boxes; nothing applies before OK.
void frmSelectData::cmdCancelR_Click() { setLimits(ActiveLimitTexts(m_app.Work)); }
void frmSelectData::cmdDefaultR_Click() { setLimits(FullRangeTexts(m_app.Data)); }

void frmSelectData::cmdOK_Click()
{
    // Declared outside the block so that it outlives the wait cursor object, which is gone before
    // a message can open.
    SelectionResult result;
    {
        const platform::WaitCursor wait;
        result = ApplyDataSelection(
            m_app, {txtAge1->text(), txtAge2->text(), txtMeas1->text(), txtMeas2->text()}, marks(),
            m_host);
    }
    if (result.outcome == SelectionOutcome::Refused) {
        // Nothing was stored: the user corrects the boxes or leaves with Cancel.
        m_messages.show(result.message, ProgramTitle);
        return;
    }
    // Only Refused keeps the dialog open; every other outcome closes it as accepted.
    accept();
}
