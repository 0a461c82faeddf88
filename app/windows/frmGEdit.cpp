/*
 * Lets the user edit the titles, axis scales and point identification of one kind of chart. The
 * constructor builds three tabs of controls, and InitSSTab then fills them from the view that
 * GraphEdit loads. While the dialog is open, the only reaction is local: the scale options switch
 * the range boxes on, or off and empty. OK gathers the controls into one GraphEditInput, and the
 * dialog closes only if GraphEdit accepts it. Button ids and array positions carry the meaning
 * between filling and reading, so both sides must keep the same order.
 */
#include "windows/frmGEdit.h"

#include "windows/dialog_buttons.h"
#include "windows/dialog_controls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Tab positions, which follow from the order of the addTab calls in the constructor: Title is 0,
// Scale 1, Identify 2. Moving a tab there means changing these too.
constexpr int IdentifyTab = 2;
constexpr int ScaleTab = 1;

// One axis: its scale options and its range frame, side by side.
QGroupBox* axisRange(const QString& title, std::array<QLabel*, 3>& labels,
                     std::array<QLineEdit*, 3>& boxes, QWidget* parent)
{
    auto* const frame = new QGroupBox(title, parent);
    auto* const grid = new QGridLayout(frame);
    // This order fixes the meaning of each position: 0 minimum, 1 maximum, 2 intervals. showAxis
    // and axisInput rely on it.
    const char* const captions[] = {"Minimum", "Maximum", "Intervals"};
    for (int i = 0; i < 3; ++i) {
        labels[i] = new QLabel(QString::fromLatin1(captions[i]), frame);
        boxes[i] = new QLineEdit(frame);
        selectAllOnFocus(boxes[i]);
        labels[i]->setBuddy(boxes[i]);
        grid->addWidget(labels[i], i, 0);
        grid->addWidget(boxes[i], i, 1);
    }
    return frame;
}

// Position 0 is autoscale and 1 user defined, as showAxis, axisInput and the click handlers
// expect. The two buttons share a frame of their own, which makes them exclude each other without
// a button group and keeps the X pair independent of the Y pair.
QGroupBox* scaleOptions(const QString& title, std::array<QRadioButton*, 2>& options, QWidget* parent)
{
    auto* const frame = new QGroupBox(title, parent);
    auto* const column = new QVBoxLayout(frame);
    options[0] = new QRadioButton(QStringLiteral("Autoscale"), frame);
    options[1] = new QRadioButton(QStringLiteral("User Defined"), frame);
    column->addWidget(options[0]);
    column->addWidget(options[1]);
    column->addStretch();
    return frame;
}

}  // namespace

frmGEdit::frmGEdit(AppState& state, ResultWindowAccess& windows, Messages& messages, QWidget* parent)
    : QDialog(parent), m_logic(state, windows, messages)
{
    setObjectName(QStringLiteral("frmGEdit"));
    setWindowTitle(QStringLiteral("Graph Edit"));
    SSTabG = new QTabWidget(this);

    auto* const titleTab = new QWidget(SSTabG);
    lblTG = new QLabel(QStringLiteral("Graph Title"), titleTab);
    txtTG = new QLineEdit(titleTab);
    fraTL = new QGroupBox(titleTab);
    lblTL = new QLabel(QStringLiteral("Left Title"), fraTL);
    txtTL = new QLineEdit(fraTL);
    grpTL = new QButtonGroup(this);
    const char* const orientations[] = {"Horizontal", "Up", "Down"};
    auto* const tlOptions = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        optTL[i] = new QRadioButton(QString::fromLatin1(orientations[i]), fraTL);
        // The id is the orientation number: InitSSTab checks the button by it and cmdOK_Click
        // reads it back, so the order of the captions is part of what is stored.
        grpTL->addButton(optTL[i], i);
        tlOptions->addWidget(optTL[i]);
    }
    auto* const tlLayout = new QGridLayout(fraTL);
    tlLayout->addWidget(lblTL, 0, 0);
    tlLayout->addWidget(txtTL, 0, 1);
    tlLayout->addLayout(tlOptions, 1, 1);
    fraTB = new QGroupBox(titleTab);
    lblTB = new QLabel(QStringLiteral("Bottom Title"), fraTB);
    txtTB = new QLineEdit(fraTB);
    auto* const tbLayout = new QGridLayout(fraTB);
    tbLayout->addWidget(lblTB, 0, 0);
    tbLayout->addWidget(txtTB, 0, 1);
    // The three labels share one column width, so the boxes line up.
    const int labelWidth = std::max({lblTG->sizeHint().width(), lblTL->sizeHint().width(),
                                     lblTB->sizeHint().width()});
    for (QLabel* const label : {lblTG, lblTL, lblTB})
        label->setMinimumWidth(labelWidth);
    auto* const tgRow = new QGridLayout;
    tgRow->addWidget(lblTG, 0, 0);
    tgRow->addWidget(txtTG, 0, 1);
    auto* const titleLayout = new QVBoxLayout(titleTab);
    titleLayout->addLayout(tgRow);
    titleLayout->addWidget(fraTL);
    titleLayout->addWidget(fraTB);
    titleLayout->addStretch();
    for (QLineEdit* const box : {txtTG, txtTL, txtTB}) {
        selectAllOnFocus(box);
        box->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('M')) * 24);
    }

    auto* const scaleTab = new QWidget(SSTabG);
    fraASX = scaleOptions(QStringLiteral("Scale of X"), optASX, scaleTab);
    fraARX = axisRange(QStringLiteral("Range of X"), lblARX, txtARX, scaleTab);
    fraASY = scaleOptions(QStringLiteral("Scale of Y"), optASY, scaleTab);
    fraARY = axisRange(QStringLiteral("Range of Y"), lblARY, txtARY, scaleTab);
    fraAllX = new QGroupBox(QStringLiteral("All Similar X Scale"), scaleTab);
    chkAllX = new QCheckBox(QStringLiteral("Change"), fraAllX);
    (new QVBoxLayout(fraAllX))->addWidget(chkAllX);
    fraAllY = new QGroupBox(QStringLiteral("All Similar Y Scale"), scaleTab);
    chkAllY = new QCheckBox(QStringLiteral("Change"), fraAllY);
    (new QVBoxLayout(fraAllY))->addWidget(chkAllY);
    auto* const scaleLayout = new QGridLayout(scaleTab);
    scaleLayout->addWidget(fraASX, 0, 0);
    scaleLayout->addWidget(fraARX, 0, 1);
    scaleLayout->addWidget(fraAllX, 0, 2);
    scaleLayout->addWidget(fraASY, 1, 0);
    scaleLayout->addWidget(fraARY, 1, 1);
    scaleLayout->addWidget(fraAllY, 1, 2);
    // clicked fires only on the user's action, so showAxis can check an option without running
    // these handlers, which would empty the range boxes.
    for (int i = 0; i < 2; ++i) {
        connect(optASX[i], &QRadioButton::clicked, this, [this, i] { optASX_Click(i); });
        connect(optASY[i], &QRadioButton::clicked, this, [this, i] { optASY_Click(i); });
    }

    auto* const identifyTab = new QWidget(SSTabG);
    fraIO = new QGroupBox(QStringLiteral("Identify Points"), identifyTab);
    optIOnn = new QRadioButton(QStringLiteral("On"), fraIO);
    optIOff = new QRadioButton(QStringLiteral("Off"), fraIO);
    grpIO = new QButtonGroup(this);
    // The ids match the values InitSSTab passes to checkOption: 1 for On, 0 for Off.
    grpIO->addButton(optIOnn, 1);
    grpIO->addButton(optIOff, 0);
    auto* const ioLayout = new QVBoxLayout(fraIO);
    ioLayout->addWidget(optIOnn);
    ioLayout->addWidget(optIOff);
    auto* const identifyLayout = new QVBoxLayout(identifyTab);
    identifyLayout->addWidget(fraIO);
    identifyLayout->addStretch();

    SSTabG->addTab(titleTab, QStringLiteral("Title"));
    SSTabG->addTab(scaleTab, QStringLiteral("Scale"));
    SSTabG->addTab(identifyTab, QStringLiteral("Identify"));

    auto* const buttons = MakeOkCancelRow(this, cmdOK, cmdCancel);
    cmdOK->setDefault(true);
    auto* const layout = new QVBoxLayout(this);
    layout->addWidget(SSTabG);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    connect(cmdOK, &QPushButton::clicked, this, &frmGEdit::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Comes after the tabs are added and the button groups filled, because it addresses the
    // Identify tab by position and the options by id.
    InitSSTab();
    SSTabG->setCurrentIndex(ScaleTab);
    // Centred across the screen, at its top.
    adjustSize();
    if (const QScreen* const screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The width is right only after adjustSize. On an area 1920 pixels wide, a dialog of 500
        // starts 710 from the left edge; area.left() counts where the usable area does not begin
        // at 0.
        move(area.left() + (area.width() - width()) / 2, area.top());
    }
}

// Shows one axis as the view has it. Unlike the click handlers it does not empty the boxes of an
// autoscaled axis: their texts are shown, disabled along with the frame.
void frmGEdit::showAxis(const AxisEdit& axis, std::array<QRadioButton*, 2>& options, QGroupBox* range,
                        std::array<QLabel*, 3>& labels, std::array<QLineEdit*, 3>& boxes)
{
    options[axis.user ? 1 : 0]->setChecked(true);
    range->setEnabled(axis.user);
    const QString texts[] = {axis.min, axis.max, axis.intervals};
    for (int i = 0; i < 3; ++i) {
        boxes[i]->setText(texts[i]);
        // The labels get an enabled state of their own, so enabling the frame alone would not
        // bring them back; the click handlers set them as well. The boxes simply follow the frame.
        labels[i]->setEnabled(axis.user);
    }
}

// Loads the view once and spreads it over all three tabs, including the window caption and the
// caption of the Identify tab, which replace the ones the constructor gave.
void frmGEdit::InitSSTab()
{
    const GraphEditView v = m_logic.Form_Load();
    setWindowTitle(v.caption);
    SSTabG->setTabText(IdentifyTab, v.identifyTabCaption);
    SSTabG->setTabEnabled(IdentifyTab, v.identifyTabEnabled);
    fraIO->setTitle(v.identifyFrameCaption);
    fraIO->setEnabled(v.identifyTabEnabled);
    // -1 is the id of neither button and stands for a setting that is neither On nor Off.
    checkOption(grpIO, v.onOff == OnOff::On ? 1 : v.onOff == OnOff::Off ? 0 : -1);

    txtTG->setText(v.title);
    txtTL->setText(v.leftTitle);
    txtTB->setText(v.bottomTitle);
    checkOption(grpTL, v.orientation);

    showAxis(v.x, optASX, fraARX, lblARX, txtARX);
    showAxis(v.y, optASY, fraARY, lblARY, txtARY);
    // Checked and enabled are set separately, so a box can show a tick that the user cannot
    // change; cmdOK_Click counts such a tick as off.
    chkAllX->setChecked(v.allXChecked);
    chkAllX->setEnabled(v.allXEnabled);
    fraAllX->setEnabled(v.allXEnabled);
    chkAllY->setChecked(v.allYChecked);
    chkAllY->setEnabled(v.allYEnabled);
    fraAllY->setEnabled(v.allYEnabled);
}

// Choosing Autoscale disables the X range and empties its three boxes, so going back to User
// Defined finds them blank. Choosing User Defined only enables them and leaves their texts alone.
void frmGEdit::optASX_Click(int index)
{
    const bool user = index == 1;
    fraARX->setEnabled(user);
    for (int i = 0; i < 3; ++i) {
        lblARX[i]->setEnabled(user);
        if (!user)
            txtARX[i]->clear();
    }
}

// The same rule for the Y axis; a change to one handler belongs in the other.
void frmGEdit::optASY_Click(int index)
{
    const bool user = index == 1;
    fraARY->setEnabled(user);
    for (int i = 0; i < 3; ++i) {
        lblARY[i]->setEnabled(user);
        if (!user)
            txtARY[i]->clear();
    }
}

AxisEdit frmGEdit::axisInput(const std::array<QRadioButton*, 2>& options,
                             const std::array<QLineEdit*, 3>& boxes) const
{
    // The values fill AxisEdit by position: user, minimum, maximum, intervals. User Defined with
    // 0, 10 and 5 gives true, "0", "10", "5". The texts go on as typed, with no check here that
    // they are numbers.
    return {options[1]->isChecked(), boxes[0]->text(), boxes[1]->text(), boxes[2]->text()};
}

// Collects every tab, not only the one in view. When the logic returns false the dialog stays open
// with everything the user typed.
void frmGEdit::cmdOK_Click()
{
    GraphEditInput in;
    in.x = axisInput(optASX, txtARX);
    in.y = axisInput(optASY, txtARY);
    // A tick in a disabled box is not the user's choice, so it must not spread the scale to other
    // charts.
    in.allXChecked = chkAllX->isEnabled() && chkAllX->isChecked();
    in.allYChecked = chkAllY->isEnabled() && chkAllY->isChecked();
    in.title = txtTG->text();
    in.leftTitle = txtTL->text();
    in.bottomTitle = txtTB->text();
    // With no orientation checked this is -1, which the logic then receives.
    in.orientation = grpTL->checkedId();
    // False both when Off is chosen and when neither button is.
    in.on = optIOnn->isChecked();
    if (m_logic.cmdOK_Click(in))
        accept();
}
