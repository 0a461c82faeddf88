/*
 * Shows the export options and passes what the user does with them to ExportDialog, which holds
 * the decisions. The constructor builds the controls, has the logic load its view and writes that
 * view into them through showView, before any signal is connected. Choosing an age unit gives back
 * a fresh view that is shown whole, while the kind and check box clicks only inform the logic. OK
 * hands over the two counts and closes the dialog only if the logic agrees. However it closes,
 * done lets the logic unload once.
 */
#include "windows/frmExport.h"

#include "data/locale_numbers.h"
#include "windows/dialog_controls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

frmExport::frmExport(AppState& state, Messages& messages, ExportModel& model, QWidget* parent)
    : QDialog(parent), m_logic(state, messages), m_model(model)
{
    setObjectName(QStringLiteral("frmExport"));
    setWindowTitle(QStringLiteral("Export"));

    fraOptions = new QGroupBox(QStringLiteral("Export Options"), this);
    optLMS = new QRadioButton(QStringLiteral("L, M, S "), fraOptions);
    optC = new QRadioButton(QStringLiteral("Centiles"), fraOptions);
    optLMSC = new QRadioButton(QStringLiteral("L, M, S and Centiles"), fraOptions);
    optSE = new QRadioButton(QStringLiteral("s.e. of L, M, S"), fraOptions);
    // The group's ids are the export kind constants themselves, so idClicked hands the logic a
    // kind with no mapping, and showView compares view.kind with the same constants. A new option
    // needs its constant here and a line there.
    auto* const kinds = new QButtonGroup(this);
    kinds->addButton(optLMS, ExportLMS);
    kinds->addButton(optC, ExportCentiles);
    kinds->addButton(optLMSC, ExportLMSCentiles);
    kinds->addButton(optSE, ExportSE);
    chkHead = new QCheckBox(QStringLiteral("With Head Information"), this);
    chkSetExpc = new QCheckBox(QStringLiteral("Set Default"), this);
    auto* const options = new QVBoxLayout(fraOptions);
    for (QRadioButton* const option : {optLMS, optC, optLMSC, optSE})
        options->addWidget(option);

    fraUnits = new QGroupBox(QStringLiteral("Age Units"), this);
    lblData = new QLabel(QStringLiteral("Data"), fraUnits);
    cboData = new QComboBox(fraUnits);
    lblExport = new QLabel(QStringLiteral("Export"), fraUnits);
    cboExport = new QComboBox(fraUnits);
    lblFor = new QLabel(QStringLiteral("For Every"), fraUnits);
    txtFor = new QLineEdit(fraUnits);
    lblFor2 = new QLabel(fraUnits);
    lblTo = new QLabel(QStringLiteral("Export"), fraUnits);
    txtTo = new QLineEdit(fraUnits);
    lblTo2 = new QLabel(QStringLiteral("record(s)"), fraUnits);
    // Room for five digits and a small margin. This limits only the width: a longer number can
    // still be typed and scrolls in the box.
    const int countWidth = fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12;
    txtFor->setFixedWidth(countWidth);
    txtTo->setFixedWidth(countWidth);
    // The unit label is as wide as its longest word, so the dialog never jumps.
    lblFor2->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("month(s)")) + 4);
    selectAllOnFocus(txtFor);
    selectAllOnFocus(txtTo);
    auto* const units = new QGridLayout(fraUnits);
    units->addWidget(lblData, 0, 0);
    units->addWidget(cboData, 0, 1, 1, 2);
    units->addWidget(lblExport, 1, 0);
    units->addWidget(cboExport, 1, 1, 1, 2);
    units->addWidget(lblFor, 2, 0);
    units->addWidget(txtFor, 2, 1);
    units->addWidget(lblFor2, 2, 2);
    units->addWidget(lblTo, 3, 0);
    units->addWidget(txtTo, 3, 1);
    units->addWidget(lblTo2, 3, 2);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdOK->setDefault(true);
    auto* const left = new QVBoxLayout;
    left->addWidget(fraOptions);
    left->addWidget(chkHead);
    left->addWidget(chkSetExpc);
    left->addStretch();
    auto* const right = new QVBoxLayout;
    right->addWidget(fraUnits);
    right->addStretch();
    auto* const body = new QHBoxLayout;
    body->addLayout(left);
    body->addLayout(right);
    auto* const buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* const layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    // The logic must load before a click can reach it, and the controls must exist before they are
    // filled.
    showView(m_logic.Form_Load());

    // clicked, idClicked and activated come from the user's own actions, not from setChecked or
    // setCurrentIndex, so showView can set the controls without calling back into the logic.
    connect(kinds, &QButtonGroup::idClicked, this,
            [this](int id) { m_logic.optKind_Click(static_cast<std::int16_t>(id)); });
    connect(chkHead, &QCheckBox::clicked, this, [this](bool on) { m_logic.chkHead_Click(on); });
    connect(chkSetExpc, &QCheckBox::clicked, this, [this](bool on) { m_logic.chkSetExpc_Click(on); });
    connect(cboData, &QComboBox::activated, this, &frmExport::cboData_Click);
    connect(cboExport, &QComboBox::activated, this, &frmExport::cboExport_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmExport::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Writes the complete view into the controls, at load and after each choice of a unit. The unit
// handlers pass on only an index, so a count typed but not yet taken by OK is replaced here by the
// view's text.
void frmExport::showView(const ExportDialog::View& view)
{
    optC->setEnabled(view.centilesEnabled);
    optLMSC->setEnabled(view.centilesEnabled);
    for (QRadioButton* const option : {optLMS, optC, optLMSC, optSE})
        option->setAutoExclusive(false);
    // The button group is exclusive: unchecking the button that is on is ignored, and it goes off
    // when another is checked. Going from ExportLMS to ExportSE, the first line leaves optLMS on
    // and the last one turns optSE on and optLMS off. view.kind therefore has to be one of the
    // four.
    optLMS->setChecked(view.kind == ExportLMS);
    optC->setChecked(view.kind == ExportCentiles);
    optLMSC->setChecked(view.kind == ExportLMSCentiles);
    optSE->setChecked(view.kind == ExportSE);
    for (QRadioButton* const option : {optLMS, optC, optLMSC, optSE})
        option->setAutoExclusive(true);
    chkHead->setChecked(view.header);
    chkSetExpc->setChecked(view.setDefault);
    // Clearing and refilling a box moves its current index, the first item added becoming current.
    // The blockers hold back those signals until the function returns.
    const QSignalBlocker dataBlock(cboData);
    const QSignalBlocker exportBlock(cboExport);
    cboData->clear();
    for (const QString& unit : view.dataUnits)
        cboData->addItem(unit);
    // Set only after the items are in, since the index is a position in view.dataUnits and
    // refilling has already moved the current one.
    cboData->setCurrentIndex(view.dataIndex);
    cboExport->clear();
    for (const QString& unit : view.exportUnits)
        cboExport->addItem(unit);
    cboExport->setCurrentIndex(view.exportIndex);
    lblFor2->setText(view.forUnit);
    txtFor->setText(view.forText);
    txtTo->setText(view.toText);
}

void frmExport::cboData_Click(int index) { showView(m_logic.cboData_Click(index)); }

void frmExport::cboExport_Click(int index) { showView(m_logic.cboExport_Click(index)); }

void frmExport::cmdOK_Click()
{
    // The counts as they are taken, whole numbers, whether OK closes the dialog or not.
    txtFor->setText(WholeNumberShown(txtFor->text()));
    // The boxes are rewritten first and then read again for the logic, so the text it receives is
    // the text the user sees. If it returns false, the dialog stays open with these values.
    txtTo->setText(WholeNumberShown(txtTo->text()));
    if (m_logic.cmdOK_Click(txtFor->text(), txtTo->text(), m_model))
        accept();
}

void frmExport::done(int result)
{
    // OK, Cancel, Esc and the close box all end here, once.
    if (!m_unloaded) {
        // Set before the call, so that a second pass through here cannot unload again. The flag is
        // not reset and loading happens only in the constructor, so each showing needs a new
        // dialog.
        m_unloaded = true;
        m_logic.Form_Unload();
    }
    // Comes after Form_Unload because the base class ends the modal loop, and the caller then
    // reads the export settings at once.
    QDialog::done(result);
}
