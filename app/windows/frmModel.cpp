/*
 * Drives the model dialog, where the user sets an edf for each of the curves L, M and S, an age
 * scale and, for a loop, upper limits of the edf, then fits. Form_Load fills the controls from the
 * shared FitState, and Form_Unload writes the edf and fixed values back to it. The edf boxes,
 * their bars and the loop limits update one another through change signals, which the flags
 * ControlsUpdating, EdfTextChanging and LabelUpdateSuspended keep from running in circles. The Fit
 * button runs the checks in a fixed order and then either one fit or the edf loop, during which it
 * serves as Stop. While m_running is set, the dialog refuses to close and to start or reset
 * anything else.
 */
#include "windows/frmModel.h"

#include "data/locale_numbers.h"
#include "model/age_power.h"
#include "model/centiles.h"
#include "model/checked_math.h"
#include "model/curve_grid.h"
#include "model/fit_comparison.h"
#include "model/fit_data.h"
#include "model/fit_preconditions.h"
#include "model/fit_results.h"
#include "model/fit_outcome.h"
#include "model/fit_run.h"
#include "model/menu_states.h"
#include "model/model_history.h"
#include "data/number_format.h"
#include "model/qq_band.h"
#include "model/velocity.h"
#include "platform/input_gate.h"
#include "platform/library_loader.h"
#include "platform/numeric_libraries.h"
#include "platform/twips.h"
#include "platform/wait_cursor.h"
#include "windows/dialog_controls.h"
#include "windows/result_windows.h"
#include "windows/window_layout.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// A Curve is used directly as an array index and as a grid row in layOut. Row 0 holds the
// headings, so slot 0 of the per-curve arrays stays unused.
constexpr Curve Curves[] = {L, M, S};

// The edf spin bars show edf 0 (bottom of the range, bar value 1000) to 1000 (top);
// the bars of M and S stop at their smallest edf, 1 (edfBarBottom).
constexpr int EdfBarTop = 1000;
// The largest edf a box accepts, and the smallest by curve ([0] unused).
constexpr float MaxEdf = 32727.0f;
constexpr std::array<float, 4> MinEdf = {0.0f, 0.0f, 1.0f, 1.0f};

const QString FitCaption = QStringLiteral("Fit");
// The button's caption is also its state: cmdFit_Click compares it with this text to tell a
// request to stop from a request to fit.
const QString StopCaption = QStringLiteral("Stop");
const QString TransformedCaption = QStringLiteral("Transformed Age");
const QString PowerOffsetCaption = QStringLiteral("Power    Offset");
const QString PowerFailedText = QStringLiteral("Failed to get optimal Power. Try manually.");

// Error numbers the Fit button reports for failures that are not arithmetic.
constexpr int FileNotFoundError = 53;
constexpr int OutOfMemoryError = 7;

// The bar's value at the curve's smallest edf: its arrows write no edf the box refuses.
int edfBarBottom(Curve k)
{
    // A vertical bar's value grows downwards, so edf is stored as 1000 minus the value and the
    // upper arrow raises it. L gives 1000 - 0 = 1000 and M gives 1000 - 1 = 999, so the lowest
    // position of M still shows edf 1.
    return EdfBarTop - static_cast<int>(MinEdf[k]);
}

QString edfRangeText(Curve k)
{
    return QStringLiteral("edf of ") + CurveLetter(k) + QStringLiteral(" outside valid range.");
}

// Round half to even, as a bar position is rounded from a stored edf.
int roundEven(double value)
{
    // nearbyint follows the current rounding mode, which by default rounds halves to even: 2.5
    // becomes 2 and 3.5 becomes 4.
    return static_cast<int>(std::nearbyint(value));
}

}  // namespace

// Builds and connects the controls only; the values come later from Form_Load. The frame and the
// desktop are held by reference, so both must outlive the dialog.
frmModel::frmModel(FrameHost& frame, Desktop& desktop)
    : m_frame(frame), m_desktop(desktop), m_app(desktop.app)
{
    setObjectName(QStringLiteral("frmModel"));
    setWindowTitle(QStringLiteral("Model"));
    // Qt deletes the dialog once a close is accepted, so pointers to it do not survive closing.
    setAttribute(Qt::WA_DeleteOnClose);
    const QFont fixedFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);

    fraFreedom = new QGroupBox(QStringLiteral("Degree of Freedom"), this);
    lbledf = new QLabel(QStringLiteral("e.d.f."), fraFreedom);
    lblValue = new QLabel(QStringLiteral("Value"), fraFreedom);
    lblValue->hide();
    chkLoop = new QCheckBox(QStringLiteral("Loop"), fraFreedom);
    chkLoop->setObjectName(QStringLiteral("chkLoop"));
    for (const Curve k : Curves) {
        const QString letter(CurveLetter(k));
        lblCurve[k] = new QLabel(letter, fraFreedom);
        txtEdf[k] = new NumberBox(fraFreedom);
        txtEdf[k]->setObjectName(QStringLiteral("txt") + letter);
        VScrollEdf[k] = new SpinBar(Qt::Vertical, fraFreedom);
        VScrollEdf[k]->setObjectName(QStringLiteral("VScroll") + letter);
        VScrollEdf[k]->setRange(0, edfBarBottom(k));
        // The filter watches press and release on the bar, which decide when the message of a
        // refused step may show.
        VScrollEdf[k]->installEventFilter(this);
        lblClass[k] = new QLabel(fraFreedom);
        txtFixed[k] = new NumberBox(fraFreedom);
        txtFixed[k]->setObjectName(QStringLiteral("txt") + letter + letter);
        txtFixed[k]->hide();
        // The enabled state marks a curve as held at a fixed value: fixedEnabled reads it, and
        // txtFixed_Change ignores text changes while it is off.
        txtFixed[k]->setEnabled(false);
        txtLoop[k] = new QLineEdit(fraFreedom);
        txtLoop[k]->setObjectName(QStringLiteral("txt") + letter + QStringLiteral("2"));
        VScrollLoop[k] = new QScrollBar(Qt::Vertical, fraFreedom);
        VScrollLoop[k]->setObjectName(QStringLiteral("VScroll") + letter + QStringLiteral("2"));
        VScrollLoop[k]->setMaximum(EdfBarTop);
        connect(txtEdf[k], &QLineEdit::textChanged, this, [this, k] { txtEdf_Change(k); });
        connect(VScrollEdf[k], &QScrollBar::valueChanged, this, [this, k] { VScrollEdf_Change(k); });
        connect(VScrollEdf[k], &QScrollBar::actionTriggered, this, [this, k] { VScrollEdf_Action(k); });
        connect(txtFixed[k], &QLineEdit::textChanged, this, [this, k] { txtFixed_Change(k); });
        connect(VScrollLoop[k], &QScrollBar::valueChanged, this, [this, k] { VScrollLoop_Change(k); });
        // The filter selects a box's whole text when it receives the focus, so typing replaces the
        // old number.
        for (QLineEdit* const box : {txtEdf[k], txtFixed[k]})
            box->installEventFilter(this);
    }

    fraAge = new QGroupBox(QStringLiteral("Age Options"), this);
    optOriginal = new QRadioButton(QStringLiteral("Original Age"), fraAge);
    optRescale = new QRadioButton(QStringLiteral("Rescaled Age"), fraAge);
    optPower = new QRadioButton(TransformedCaption, fraAge);
    txtPower = new NumberBox(fraAge);
    txtPower->setObjectName(QStringLiteral("txtPower"));
    txtOffset = new NumberBox(fraAge);
    txtOffset->setObjectName(QStringLiteral("txtOffset"));
    chkDefault = new QCheckBox(QStringLiteral("Default"), fraAge);
    for (QWidget* const w : {static_cast<QWidget*>(txtPower), static_cast<QWidget*>(txtOffset),
                             static_cast<QWidget*>(chkDefault)})
        w->hide();
    txtPower->installEventFilter(this);
    txtOffset->installEventFilter(this);

    cmdFit = new QPushButton(FitCaption, this);
    cmdFit->setObjectName(QStringLiteral("cmdFit"));
    cmdReset = new QPushButton(QStringLiteral("Reset"), this);
    cmdMoni = new QPushButton(QStringLiteral("Monitor"), this);
    for (QPushButton* const b : {cmdFit, cmdReset, cmdMoni})
        b->setAutoDefault(false);

    lblDev = new QLabel(QStringLiteral("P.Deviance"), this);
    lblDev->setToolTip(QStringLiteral("-2*penalized_log_likelihood"));
    lblDev->setFont(fixedFont);
    lblDev->hide();
    lblDev->setEnabled(false);
    // A label has no click signal, so eventFilter turns a press on this caption into the switch to
    // the next criterion.
    lblDev->installEventFilter(this);
    lblLH = new QLabel(this);
    lblLH->setFont(fixedFont);
    lblLH->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblWarning = new QLabel(this);
    lblWarning->setStyleSheet(QStringLiteral("color: red"));
    lblWarning->hide();

    // Option buttons and check boxes react to a change made by code as to a click.
    connect(optOriginal, &QRadioButton::toggled, this, [this](bool on) { if (on) optOriginal_Click(); });
    // toggled comes from the option going off as well, so each connection acts only when its own
    // option goes on.
    connect(optRescale, &QRadioButton::toggled, this, [this](bool on) { if (on) optRescale_Click(); });
    connect(optPower, &QRadioButton::toggled, this, [this](bool on) { if (on) optPower_Click(); });
    connect(chkDefault, &QCheckBox::toggled, this, &frmModel::chkDefault_Click);
    connect(chkLoop, &QCheckBox::toggled, this, &frmModel::chkLoop_Click);
    connect(cmdFit, &QPushButton::clicked, this, &frmModel::cmdFit_Click);
    connect(cmdReset, &QPushButton::clicked, this, &frmModel::cmdReset_Click);
    connect(cmdMoni, &QPushButton::clicked, this, &frmModel::cmdMoni_Click);

    layOut(fixedFont);
}

// All widths come from font metrics, so the dialog grows with the font. Fixed-font measures are
// used for the comparison table, ordinary ones for the boxes.
void frmModel::layOut(const QFont& fixedFont)
{
    // Controls that come and go keep their room, so that nothing moves when a curve is
    // held fixed, the loop is switched on or the power boxes show.
    for (QWidget* const w : std::initializer_list<QWidget*>{lblValue, txtPower, txtOffset, chkDefault,
                                                            lblDev, lblWarning}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
    const QFontMetrics fm(font());
    // An edf box holds "00000.00" with the box's own margins; a loop limit box four digits.
    const int boxW = fm.horizontalAdvance(QStringLiteral("00000.000")) + 2 * fm.averageCharWidth();
    const int loopW = fm.horizontalAdvance(QStringLiteral("00000")) + 2 * fm.averageCharWidth();

    auto* const freedom = new QGridLayout(fraFreedom);
    freedom->addWidget(lbledf, 0, 1, 1, 2);
    freedom->addWidget(lblValue, 0, 4);
    freedom->addWidget(chkLoop, 0, 5, 1, 2);
    for (const Curve k : Curves) {
        for (QWidget* const w : std::initializer_list<QWidget*>{txtFixed[k], txtLoop[k], VScrollLoop[k]}) {
            QSizePolicy policy = w->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            w->setSizePolicy(policy);
        }
        txtEdf[k]->setFixedWidth(boxW);
        txtFixed[k]->setFixedWidth(boxW);
        txtLoop[k]->setFixedWidth(loopW);
        lblClass[k]->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("Constant ")));
        const int row = k;
        freedom->addWidget(lblCurve[k], row, 0);
        freedom->addWidget(txtEdf[k], row, 1);
        freedom->addWidget(VScrollEdf[k], row, 2);
        freedom->addWidget(lblClass[k], row, 3);
        freedom->addWidget(txtFixed[k], row, 4);
        freedom->addWidget(txtLoop[k], row, 5);
        freedom->addWidget(VScrollLoop[k], row, 6);
        for (QScrollBar* const bar : std::initializer_list<QScrollBar*>{VScrollEdf[k], VScrollLoop[k]})
            bar->setFixedHeight(txtEdf[k]->sizeHint().height());
    }
    freedom->setHorizontalSpacing(fm.averageCharWidth() / 2);
    // Spare height goes to the empty row below the three curves, which keeps their rows together.
    freedom->setRowStretch(4, 1);

    auto* const age = new QGridLayout(fraAge);
    age->addWidget(optOriginal, 0, 0, 1, 2);
    age->addWidget(optRescale, 1, 0, 1, 2);
    age->addWidget(optPower, 2, 0, 1, 2);
    txtPower->setFixedWidth(loopW + fm.averageCharWidth());
    txtOffset->setFixedWidth(loopW + fm.averageCharWidth());
    age->addWidget(txtPower, 3, 0);
    age->addWidget(txtOffset, 3, 1);
    age->addWidget(chkDefault, 4, 0, 1, 2);
    age->setRowStretch(5, 1);
    // The power option's caption changes to "Power    Offset": room for the longer one.
    optPower->setMinimumWidth(std::max(optPower->sizeHint().width(),
                                       optPower->sizeHint().width()
                                           + fm.horizontalAdvance(PowerOffsetCaption)
                                           - fm.horizontalAdvance(TransformedCaption)));

    auto* const frames = new QHBoxLayout;
    frames->addWidget(fraFreedom);
    frames->addWidget(fraAge);
    frames->addStretch(1);

    auto* const buttons = new QHBoxLayout;
    for (QPushButton* const b : {cmdFit, cmdReset, cmdMoni})
        buttons->addWidget(b);
    lblWarning->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("Not converged  ")));
    buttons->addWidget(lblWarning);
    buttons->addStretch(1);

    // The comparison table: six lines of up to 62 characters in the fixed font, with the
    // criterion's caption above its column.
    const QFontMetrics fixedMetrics(fixedFont);
    // The indent is as wide as the ten characters of "  Current " in the table's font. A change to
    // the table's first column has to be repeated here.
    auto* const criterion = new QHBoxLayout;
    criterion->addSpacing(fixedMetrics.horizontalAdvance(QStringLiteral("  Current ")));
    lblDev->setMinimumWidth(fixedMetrics.horizontalAdvance(QString(13, u'0')));
    criterion->addWidget(lblDev);
    criterion->addStretch(1);
    lblLH->setMinimumSize(fixedMetrics.horizontalAdvance(QString(62, u'0')),
                          fixedMetrics.lineSpacing() * 6);

    auto* const dialog = new QVBoxLayout(this);
    dialog->addLayout(frames);
    dialog->addLayout(buttons);
    dialog->addLayout(criterion);
    dialog->addWidget(lblLH);
    dialog->addStretch(1);
    // The layout keeps the dialog's minimum size at what its controls need, so they cannot be
    // squeezed into each other.
    dialog->setSizeConstraint(QLayout::SetMinimumSize);
}

// Asked for at every run instead of being kept, so a run uses the folder that is current when it
// starts.
QString frmModel::folder() const
{
    return m_desktop.fitFolder;
}

// ---- Load and unload ------------------------------------------------------------------

void frmModel::Form_Load()
{
    // Filling the boxes fires their change signals. With this flag set the edf, bar and loop
    // handlers return at once; otherwise loading would count as typing and could raise range
    // messages.
    ControlsUpdating = true;
    // Placing needs the surrounding sub-window. Without one as parent this step is skipped and the
    // rest of the loading still runs.
    if (auto* const window = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        // The dialog never opens smaller than its controls need, nor off the frame.
        PlaceRequest request;
        request.code = CodeModelDialog;
        request.mode = m_app.Win.WinLayoutMode;
        PlaceSubWindow(*window, m_frame.windowPlaces(), request, m_app.Win);
    }
    SetFirstFitFlags(m_app.Fit);
    // The order matters: InitLoop works out each smallest loop limit from the text of the edf box,
    // which InitModel writes.
    InitModel();
    InitLoop();
    ControlsUpdating = false;
    for (const Curve k : Curves)
        LabelCurve(*this, k, LabelMode::AtLoad, m_app.Fit, m_desktop.messages);
}

void frmModel::InitModel()
{
    FitState& fit = m_app.Fit;
    m_app.Win.WinModelOpen = 1;
    m_app.Mon.MonCriterion = 0;
    for (const Curve k : Curves) {
        VScrollEdf[k]->setRange(0, edfBarBottom(k));
        // An edf of 0 means the curve is held at a constant, so its fixed value and the "Value"
        // heading are shown beside it.
        if (fit.FitEdf[k] == 0.0) {
            txtEdf[k]->setText(QStringLiteral("0"));
            setValueShown(true);
            // Enabled before its text is written, so txtFixed_Change takes the new text as an edit
            // and sets the curve's two flags. That handler does not look at ControlsUpdating.
            setFixedEnabled(k, true);
            txtFixed[k]->setText(generalNumber(fit.FitFixed[k]));
        } else {
            txtEdf[k]->setText(StoredNumberText(fit.FitEdf[k]));
        }
    }
    if (fit.FitLimits[3] == FitStatusUntouched) {
        DisableSaveItems(m_app.Win);
        // DisableSaveItems works on the window state; this call is what has the frame bring its
        // menus in line with it.
        m_frame.menuStatesChanged();
    }
    // The bars span edf 0 to 1000, while an edf read from a System File may lie anywhere;
    // it is brought into the bar's range before it becomes a whole number.
    for (const Curve k : Curves)
        VScrollEdf[k]->setValue(
            EdfBarTop - roundEven(std::clamp(fit.FitEdf[k], 0.0, static_cast<double>(EdfBarTop))));
    // The scale is a marker compared exactly: 0 for original, 1 for rescaled and -1 for
    // transformed age. Any other value leaves the option buttons as they are.
    if (fit.FitAgeScale == 0.0) {
        // Choosing the option runs setAgeScale with the value already stored, so after loading
        // FitAgeScaleLast equals FitAgeScale. The same holds for the rescaled option.
        selectAgeOption(optOriginal);
    } else if (fit.FitAgeScale == 1.0) {
        selectAgeOption(optRescale);
    } else if (fit.FitAgeScale == -1.0) {
        selectAgeOption(optPower);
        chkDefault->setVisible(fit.FitLoopMode != 1);
    }
}

// Brings the loop column in line with FitLoopMode: shown with fresh limits for 1, hidden for 0,
// untouched for other values.
void frmModel::InitLoop()
{
    const FitState& fit = m_app.Fit;
    for (const Curve k : Curves)
        VScrollLoop[k]->setMaximum(EdfBarTop);
    if (fit.FitLoopMode == 1) {
        // Changing the box fires chkLoop_Click, which itself ends in InitLoop. ControlsUpdating
        // stops that during loading, and when chkLoop_Click is the caller the box already matches.
        if (!chkLoop->isChecked())
            chkLoop->setChecked(true);
        for (const Curve k : Curves) {
            txtLoop[k]->setEnabled(true);
            txtLoop[k]->show();
            VScrollLoop[k]->setEnabled(true);
            VScrollLoop[k]->show();
            const int minimum = LoopLimitMinimum(txtEdf[k]->text());
            // Qt raises the maximum when a larger minimum is set, so the cap is what keeps the
            // bar's top at 1000.
            VScrollLoop[k]->setMinimum(std::min(minimum, EdfBarTop));
            txtLoop[k]->setText(LoopLimitText(minimum));
            // The bar runs against the limit, so its largest value stands for the smallest limit.
            // With a range of 5 to 1000, the value 1000 means the limit 5 + 1000 - 1000 = 5.
            VScrollLoop[k]->setValue(VScrollLoop[k]->maximum());
        }
    } else if (fit.FitLoopMode == 0) {
        if (chkLoop->isChecked())
            chkLoop->setChecked(false);
        for (const Curve k : Curves) {
            txtLoop[k]->setEnabled(false);
            txtLoop[k]->hide();
            VScrollLoop[k]->setEnabled(false);
            VScrollLoop[k]->hide();
        }
    }
}

void frmModel::closeEvent(QCloseEvent* event)
{
    // The running fit works on what this dialog holds; it closes when the fit is over.
    if (m_running) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

void frmModel::Form_Unload()
{
    // Makes a second call harmless: the results are closed and the boxes read only once.
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_frame.closeWindow(CodeMonitor);
    FitState& fit = m_app.Fit;
    m_app.Win.WinModelOpen = 0;
    fit.FitDone = 0;
    fit.FitOutOfDate = 0;
    ResetModelResults(m_app.Mon);
    m_frame.resultWindows().CloseResultWindows();
    for (const Curve k : Curves) {
        // The next InitModel shows what is saved here. A box whose text is not a number leaves the
        // stored edf unchanged, and a fixed value is saved only for a curve whose fixed box is
        // enabled.
        if (const std::optional<double> edf = parseUserNumber(txtEdf[k]->text()))
            fit.FitEdf[k] = *edf;
        if (fixedEnabled(k))
            if (const std::optional<double> fixed = parseUserNumber(txtFixed[k]->text()))
                fit.FitFixed[k] = *fixed;
    }
}

// ---- Reset, Monitor and the criterion -----------------------------------------------------

void frmModel::cmdReset_Click()
{
    // A reset during a run would clear results that the run is still writing.
    if (m_running)
        return;
    // Both counts must reach the minimum: the rows of the data and the records in the working set.
    // With too few, a message shows and nothing is reset.
    if (m_app.Data.DataRowCount < MinFitRecords || m_app.Work.WorkCount < MinFitRecords) {
        m_desktop.messages.show(NotEnoughDataText, ProgramTitle);
        return;
    }
    // Clears what earlier fits left behind. Nothing here writes to the edf boxes, the age options
    // or the loop limits, so the same settings can be fitted again.
    m_frame.closeWindow(CodeMonitor);
    SetFirstFitFlags(m_app.Fit);
    ResetModelResults(m_app.Mon);
    lblLH->clear();
    m_frame.resultWindows().CloseResultWindows();
    ResetGraphToggles(m_app.Win, m_app.Curve);
    // Comes last so that the menus are set from the state after all the resets.
    m_frame.menuStatesChanged();
}

void frmModel::cmdMoni_Click()
{
    // Closing the monitor loses nothing: one opened again offers the last loop's chart.
    if (m_app.Win.WinMonitorOpen == 1)
        m_frame.closeWindow(CodeMonitor);
    else
        m_frame.showWindow(CodeMonitor);
}

void frmModel::setCriterionCaption()
{
    // The row number is MonCriterion itself, so the rows must keep its numbering. A value outside
    // 0 to 4 would read beyond the table; lblDev_Click tests the range before it calls.
    static const struct {
        const char* caption;
        const char* tip;
    } criteria[] = {
        {" P.Deviance", "-2 * penalized_log_likelihood"},
        {"  SBC", "G.Deviance + log(n)*edf_total"},
        {"  GAIC(3)", "G.Deviance + 3*edf_total"},
        {"  AIC", "G.Deviance + 2*edf_total"},
        {" G.Deviance", "-2 * global_log_likelihood"},
    };
    const std::int16_t c = m_app.Mon.MonCriterion;
    lblDev->setText(QString::fromLatin1(criteria[c].caption));
    lblDev->setToolTip(QString::fromLatin1(criteria[c].tip));
}

void frmModel::lblDev_Click()
{
    MonState& mon = m_app.Mon;
    if (mon.MonCriterion >= 0 && mon.MonCriterion <= 4) {
        // Steps through the five criteria in a ring: 0 becomes 1, and 4 becomes (4 + 1) % 5 = 0,
        // the penalized deviance again.
        mon.MonCriterion = static_cast<std::int16_t>((mon.MonCriterion + 1) % 5);
        setCriterionCaption();
    }
    // GetSLH12 needs these three for its results, but only the text it returns is used here.
    double crit = 0.0, pDev = 0.0, gDev = 0.0;
    lblLH->setText(GetSLH12(mon, m_app.Fit, 0, crit, pDev, gDev));
    emit criterionChanged();
    // An open deviance chart follows the criterion; a closed one takes it when it opens.
    if (m_app.Win.WinDevOpen == 1)
        m_frame.resultWindows().RefreshDevianceWindow();
}

bool frmModel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblDev && event->type() == QEvent::MouseButtonPress && lblDev->isEnabled()) {
        lblDev_Click();
        return true;
    }
    // A refused step's message waits until the arrow is let go: shown then, after the
    // bar has ended its repeat.
    if (std::find(VScrollEdf.begin() + 1, VScrollEdf.end(), watched) != VScrollEdf.end()) {
        // Only the edf bars are tracked, from slot 1 on. The events are not consumed, so the bar
        // still handles its own press and release.
        if (event->type() == QEvent::MouseButtonPress) {
            m_spinHeld = true;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_spinHeld = false;
            if (m_spinRefusal)
                QTimer::singleShot(0, this, &frmModel::showSpinRefusal);
        }
    }
    // Deferred by one turn of the event loop: the mouse press that brings the focus goes on to
    // place the cursor, which would undo a selection made now. The box is the timer's context, so
    // nothing runs if it is deleted first.
    if (event->type() == QEvent::FocusIn)
        if (auto* const box = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
    return QWidget::eventFilter(watched, event);
}

// ---- The edf rows ---------------------------------------------------------------------------

void frmModel::txtEdf_Change(Curve k)
{
    if (ControlsUpdating)
        return;
    // One typed edf is passed on from here in order: range check, bar, the curve's flags, its
    // class label and, in loop mode, the limit of the loop.
    QLineEdit* const box = txtEdf[k];
    const QString text = box->text();
    // A box that holds no number has no class, as Fit refuses it; a decimal part being
    // typed is refused nothing yet.
    const auto unclassed = [&] {
        // The label is left alone while rewriteEdf is changing the text.
        if (!LabelUpdateSuspended)
            LabelCurve(*this, k, LabelMode::Typed, m_app.Fit, m_desktop.messages);
    };
    // Both separators count as a number in progress. "3." changes nothing until the next character
    // makes it "3.5", while text such as "x." gets the label of a box without a number.
    if (text.endsWith(u'.') || text.endsWith(u',')) {
        if (!EdfOf(text))
            unclassed();
        return;
    }
    // The flag keeps the bar from writing its own text back into the box being typed in. The
    // earlier value is restored at the end instead of false, because clearing the L box below
    // calls this handler again while the outer call still needs the flag.
    const bool wasChanging = EdfTextChanging;
    EdfTextChanging = true;
    // An empty box counts as edf 0, which L accepts but which lies below the smallest edf of M and
    // S, 1.
    const std::optional<float> value = text.isEmpty() ? std::optional<float>(0.0f) : SingleOf(text);
    if (value) {
        const float v = *value;
        if (v >= MinEdf[k] && v <= MaxEdf) {
            const float whole = std::floor(v);
            // The decimals are kept apart because the bar holds whole numbers only. For 4.7 the
            // bar goes to 1000 - 4 = 996 and 0.7 is remembered, so one step up gives 5.7.
            EdfFraction[k] = v - whole;
            // An edf above 1000 is valid but beyond the bar: 2500 would give -1500, so the bar
            // rests at its top while the box keeps 2500.
            VScrollEdf[k]->setValue(std::max(0, EdfBarTop - static_cast<int>(whole)));
        } else {
            m_desktop.messages.show(edfRangeText(k), ProgramTitle);
            // Clearing L runs this handler again, which takes the empty box as a valid 0 and moves
            // the bar to match. For M and S an empty box is out of range, so the handler is held
            // off or the message would show a second time.
            if (k == L) {
                box->clear();
            } else {
                ControlsUpdating = true;
                box->clear();
                ControlsUpdating = false;
            }
        }
        editedFlag(m_app.Fit, k) = 1;
        recheckFlag(m_app.Fit, k) = 1;
        if (!LabelUpdateSuspended)
            LabelCurve(*this, k, LabelMode::Typed, m_app.Fit, m_desktop.messages);
        if (m_app.Fit.FitLoopMode == 1)
            UpdateLoopLimit(k);
    } else if (const std::optional<QString> refusal = UnreadEdfMessage(k, text)) {
        // Text that cannot be read leaves the bar, the flags and the loop limit as they were. When
        // UnreadEdfMessage has nothing to say, the label stays as well.
        m_desktop.messages.show(*refusal, ProgramTitle);
        unclassed();
    }
    EdfTextChanging = wasChanging;
}

void frmModel::VScrollEdf_Action(Curve k)
{
    // This runs before VScrollEdf_Change: Qt emits actionTriggered once the slider position has
    // moved but before the value follows, so a step can still be called off here.
    if (ControlsUpdating || EdfTextChanging)
        return;
    // A box that holds no number has no edf to step from; while a refusal waits, no bar
    // steps at all.
    std::optional<QString> refusal = UnreadEdfMessage(k, txtEdf[k]->text());
    if (!refusal && !m_spinRefusal)
        return;
    SpinBar* const bar = VScrollEdf[k];
    // Putting the slider back to the current value cancels the step, so valueChanged does not fire
    // and the box keeps its text.
    bar->setSliderPosition(bar->value());
    // A held arrow would otherwise go on repeating the refused step.
    bar->stopRepeat();
    // One refusal is already waiting; it keeps its text and gets no second timer.
    if (m_spinRefusal)
        return;
    m_spinRefusal = std::move(refusal);
    // A wheel or key step has no release to wait for.
    if (!m_spinHeld)
        QTimer::singleShot(0, this, &frmModel::showSpinRefusal);
}

void frmModel::showSpinRefusal()
{
    // More than one timer can be under way. The first to find the arrow released shows the message
    // and the others find nothing left.
    if (!m_spinRefusal || m_spinHeld)
        return;
    const QString text = *m_spinRefusal;
    // Emptied before the message shows, so nothing that runs meanwhile finds the refusal still
    // waiting or shows it again.
    m_spinRefusal.reset();
    m_desktop.messages.show(text, ProgramTitle);
}

void frmModel::VScrollEdf_Change(Curve k)
{
    if (ControlsUpdating || EdfTextChanging)
        return;
    // The remembered decimals are added back: a bar value of 995 with 0.7 kept gives 5 + 0.7 =
    // 5.7.
    const float edf = static_cast<float>(EdfBarTop - VScrollEdf[k]->value()) + EdfFraction[k];
    // Writing the text runs txtEdf_Change, which sets the flags, the class label and the loop
    // limit, so a step has the same effects as typing.
    txtEdf[k]->setText(EdfBarText(edf));
}

void frmModel::txtFixed_Change(Curve k)
{
    // Changes to the text of a curve that is not held fixed do not count as edits.
    if (!fixedEnabled(k))
        return;
    editedFlag(m_app.Fit, k) = 1;
    recheckFlag(m_app.Fit, k) = 1;
}

void frmModel::VScrollLoop_Change(Curve k)
{
    if (ControlsUpdating || EdfTextChanging)
        return;
    const QScrollBar* const bar = VScrollLoop[k];
    // Mirrors the value within the bar's range so that the top is the largest limit. With a range
    // of 5 to 1000, the value 5 gives 1000 and the value 1000 gives 5.
    txtLoop[k]->setText(LoopLimitText(bar->minimum() + bar->maximum() - bar->value()));
}

// Keeps the upper loop limit between the smallest one allowed by the edf in the box and the bar's
// maximum, then sets the bar to match. If the smallest becomes 8, a limit of 5 is rewritten as 8
// and the bar goes to 8 + 1000 - 8 = 1000.
void frmModel::UpdateLoopLimit(Curve k)
{
    QScrollBar* const bar = VScrollLoop[k];
    const bool wasChanging = EdfTextChanging;
    // Raising the minimum can move the bar, and its handler would then overwrite the limit box
    // before it is read below.
    EdfTextChanging = true;
    bar->setMinimum(std::min(LoopLimitMinimum(txtEdf[k]->text()), EdfBarTop));
    const int lower = bar->minimum();
    const int upper = bar->maximum();
    // A box that holds no whole number is taken as the smallest limit.
    std::int32_t limit = LoopLimitOf(txtLoop[k]->text()).value_or(lower);
    // The second test catches text that is no whole number: limit already equals lower then, but
    // the box still needs rewriting.
    if (limit < lower || !LoopLimitOf(txtLoop[k]->text()))
        txtLoop[k]->setText(LoopLimitText(limit = lower));
    if (limit > upper)
        txtLoop[k]->setText(LoopLimitText(limit = upper));
    bar->setValue(lower + upper - limit);
    EdfTextChanging = wasChanging;
}

// ---- Age options and the check boxes --------------------------------------------------

void frmModel::selectAgeOption(QRadioButton* option)
{
    // A button that is already on sends no toggled signal, so its handler is called directly.
    // Either way the handler runs once and refreshes the controls that depend on it.
    if (option->isChecked()) {
        if (option == optOriginal)
            optOriginal_Click();
        else if (option == optRescale)
            optRescale_Click();
        else
            optPower_Click();
        return;
    }
    option->setChecked(true);  // its handler runs through toggled
}

void frmModel::optOriginal_Click()
{
    setAgeScale(0.0);
}

void frmModel::optRescale_Click()
{
    setAgeScale(1.0);
}

void frmModel::setAgeScale(double scale)
{
    FitState& fit = m_app.Fit;
    // The old scale must be saved before it is overwritten on the next line.
    fit.FitAgeScaleLast = fit.FitAgeScale;
    fit.FitAgeScale = scale;
    optPower->setText(TransformedCaption);
    txtPower->hide();
    txtOffset->hide();
    chkDefault->hide();
}

void frmModel::optPower_Click()
{
    // When called with the option off, this line runs the handler once more through toggled. The
    // second pass repeats harmless settings.
    if (!optPower->isChecked())
        optPower->setChecked(true);
    optPower->setText(PowerOffsetCaption);
    txtPower->show();
    txtOffset->show();
    // The power search is offered outside the loop only; cmdFit_Click likewise runs it only when
    // FitLoopMode is 0.
    chkDefault->setVisible(m_app.Fit.FitLoopMode != 1);
    // Shows the stored power and offset, replacing what the boxes held. Unlike the other two
    // options this handler does not write FitAgeScale; the boxes go to CheckPower when Fit is
    // pressed.
    txtPower->setText(StoredNumberText(m_app.Fit.FitAgePower));
    txtOffset->setText(StoredNumberText(m_app.Fit.FitAgeOffset));
}

// Runs the search and shows its result in the two boxes; returns false when a check or the search
// failed, after telling the user.
bool frmModel::runPowerSearch()
{
    std::int16_t cancel = 0;
    // Emptied first so that a failure now cannot show the message of an earlier search.
    m_powerFilesMessage.clear();
    try {
        DoDefault(cancel);
    } catch (const std::exception&) {
        // An exception counts as a failed search, so the callers only have to look at the returned
        // value.
        cancel = 1;
    }
    if (cancel == 1) {
        txtPower->clear();
        txtOffset->clear();
        m_desktop.messages.show(m_powerFilesMessage.isEmpty() ? PowerFailedText : m_powerFilesMessage,
                                ProgramTitle);
    } else {
        const FitState& fit = m_app.Fit;
        // The boxes matter beyond display: CheckPower is later given their texts, not the values
        // the search stored.
        txtPower->setText(ShownMask(fit.FitAgePower, u"#0.##"));
        txtOffset->setText(fit.FitAgeOffset == 0.0 ? QStringLiteral("0")
                                                   : ShownMask(fit.FitAgeOffset, u"#0.##"));
    }
    // The tick asks for one search and is taken back whether or not it succeeded.
    if (chkDefault->isChecked())
        chkDefault->setChecked(false);  // its handler finds it unchecked
    return cancel != 1;
}

void frmModel::chkDefault_Click()
{
    // Unticking needs no action. A tick made during a run starts nothing, because the search would
    // use the same state as the run.
    if (ControlsUpdating || !chkDefault->isChecked() || m_running)
        return;
    runPowerSearch();
}

void frmModel::chkLoop_Click()
{
    if (ControlsUpdating)
        return;
    FitState& fit = m_app.Fit;
    fit.FitLoopMode = chkLoop->isChecked() ? 1 : 0;
    if (fit.FitLoopMode == 1) {
        if (optPower->isChecked())
            chkDefault->hide();
    } else {
        if (optPower->isChecked())
            chkDefault->show();
        // Leaving loop mode withdraws the deviance chart. The signal and the closing of an open
        // chart happen only while a monitor window exists.
        m_app.Mon.MonPlotAvailable = 0;
        if (m_frame.window(CodeMonitor) != nullptr) {
            emit devianceChartAvailable(false);
            if (m_app.Win.WinDevOpen == 1)
                m_frame.resultWindows().CloseDevianceWindow();
        }
    }
    InitLoop();
}

// ---- The checks and the power search ----------------------------------------------------

void frmModel::CheckData(std::int16_t& cancel)
{
    ::CheckData(m_app, m_desktop.messages, cancel);
}

// Sets the default offset, repeats the checks that also precede a fit and then searches for the
// power. Failure is reported by setting cancel to 1; it is not cleared here, so the caller passes
// it in as 0.
void frmModel::DoDefault(std::int16_t& cancel)
{
    m_app.Fit.FitAgeOffset = DefaultAgeOffset(m_app.Work.WorkAgeMin);
    const platform::WaitCursor wait;
    CheckData(cancel);
    if (cancel == 1)
        return;
    CheckLMStxt(*this, m_app.Fit, m_desktop.messages, cancel);
    if (cancel == 1)
        return;
    CheckLMSedf(*this, m_app.Fit, m_app.Work.WorkAgeCount, m_desktop.messages, cancel);
    if (cancel == 1)
        return;
    // The search also runs inside cmdFit_Click, where m_running is already set. Restoring the
    // earlier value instead of false keeps the dialog locked for the fit that follows.
    const bool wasRunning = m_running;
    m_running = true;
    const bool found = SearchAgePower(m_app, folder(), FitStatus, m_powerFilesMessage);
    m_running = wasRunning;
    if (!found)
        cancel = 1;
}

// ---- The Fit button ----------------------------------------------------------------------------

void frmModel::cmdFit_Click()
{
    // Done for both uses of the button, so neither a new fit nor a stop leaves an old deviance
    // chart open.
    if (m_app.Win.WinDevOpen == 1)
        m_frame.resultWindows().CloseDevianceWindow();
    if (cmdFit->text() == StopCaption) {
        // Stopping only clears the flag. Doloop looks at it before each fit, so a fit already
        // under way is finished first.
        LoopRunning = false;
        cmdFit->setText(FitCaption);
        return;
    }
    if (m_running)
        return;
    // closeEvent refuses to close during a run, but the dialog could still be deleted in another
    // way, for example with its parent. The pointer then reads null and no member may be touched
    // after the run.
    const QPointer<frmModel> self(this);
    m_running = true;
    bool looped = false;
    try {
        std::int16_t cancel = 0;
        FitState& fit = m_app.Fit;
        // From here each check runs only if the ones before it left cancel at 0, so later checks
        // can rely on earlier ones and a refusal ends the chain.
        CheckData(cancel);
        if (cancel == 0)
            CheckLMStxt(*this, fit, m_desktop.messages, cancel);
        if (cancel == 0)
            CheckLMSedf(*this, fit, m_app.Work.WorkAgeCount, m_desktop.messages, cancel);
        if (cancel == 0) {
            std::array<QString, 4> limits;
            for (const Curve k : Curves)
                limits[k] = txtLoop[k]->text();
            CheckLOOPedf(limits, fit, m_app.Work.WorkAgeCount, m_desktop.messages, cancel);
        }
        if (cancel == 0 && optPower->isChecked()) {
            // The search comes before CheckPower because it fills the boxes CheckPower is given. A
            // failed search has already shown its message, so cancelling is enough.
            if (chkDefault->isChecked() && fit.FitLoopMode == 0 && !runPowerSearch())
                cancel = 1;
            if (cancel == 0)
                CheckPower(txtPower->text(), txtOffset->text(), m_app.Work, fit, m_desktop.messages,
                           cancel);
        }
        if (cancel == 0) {
            FitStatus = fit.FitLimits[3];
            if (fit.FitLoopMode == 1) {
                // Must be set before Doloop starts: the loop tests it ahead of its first fit and
                // would end at once without it.
                LoopRunning = true;
                cmdFit->setText(StopCaption);
                looped = true;
                Doloop();
            } else {
                singleFit();
            }
        }
    } catch (const std::exception& error) {
        // A CalcError brings its own number, a library that fails gives 53 and exhausted memory 7
        // with a fixed text. Every other exception is reported as an invalid argument, with its
        // own description.
        int number = 0;
        QString description = QString::fromLocal8Bit(error.what());
        if (const auto* const calc = dynamic_cast<const CalcError*>(&error))
            number = calc->code();
        else if (dynamic_cast<const platform::LibraryError*>(&error) != nullptr)
            number = FileNotFoundError;
        else if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr)
            number = OutOfMemoryError, description = QStringLiteral("Out of memory");
        else
            number = CalcError::InvalidArgument;
        m_desktop.messages.show(QStringLiteral("Error number %1: ").arg(number) + description,
                                QString(), Messages::Icon::None);
    }
    if (self == nullptr)
        return;
    // Whatever ended the run, the menus show the state it left.
    m_frame.menuStatesChanged();
    // Reached after success, a refused check and an error alike, so the dialog does not stay
    // locked and the button does not stay on "Stop".
    m_running = false;
    LoopRunning = false;
    cmdFit->setText(FitCaption);
    // After a loop the monitor stays in front with its list of the loop's models; the
    // Fit button taking the focus would bring this dialog over it.
    if (looped && m_frame.window(CodeMonitor) != nullptr)
        m_frame.showWindow(CodeMonitor);
    else
        cmdFit->setFocus();
}

// Shared by the single fit and the loop: shows the fit's warning and the comparison table, then
// tells the listeners that the history has a new line.
void frmModel::showHistoryLine(const FitOutcome& outcome)
{
    // The criterion's caption has no meaning before there is a table, so it appears with the first
    // fit and can be clicked from then on.
    if (outcome.firstFit) {
        lblDev->show();
        lblDev->setEnabled(true);
    }
    lblWarning->setText(outcome.history.caption);
    lblWarning->setVisible(outcome.history.visible);
    lblLH->setText(outcome.comparison);
    emit historyLineAdded();
}

void frmModel::singleFit()
{
    emit devianceChartAvailable(false);
    FitOutcome outcome;
    {
        // The inner block ends the wait cursor before any message is shown.
        const platform::WaitCursor wait;
        outcome = RunSingleFit(m_app, folder(), FitStatus, m_desktop.messages);
    }
    if (!outcome.message.isEmpty())
        m_desktop.messages.show(outcome.message, ProgramTitle);
    showHistoryLine(outcome);
    // Comes last, when the dialog's own table is up to date, because the frame may now open,
    // refresh or close result windows.
    m_frame.fitFinished(outcome);
}

// ---- The edf loop -------------------------------------------------------------------------------

void frmModel::Doloop()
{
    // Fits every combination of the edf limits that the checks left in FitState, one after
    // another, until the ranges are used up, Stop is pressed or a run returns a message.
    AppState& app = m_app;
    ResultWindows& results = m_frame.resultWindows();
    results.CloseResultWindows();
    const bool captionsReset = BeginEdfLoop(app);
    m_frame.menuStatesChanged();
    // The monitor shows the loop's models as they come: opened, or brought to the front.
    m_frame.showWindow(CodeMonitor);
    if (captionsReset)
        results.ResetWindowCaptions();

    // Whatever ends the loop, an error included, the next single fit is a first fit.
    struct FirstFitAfterLoop {
        FitState& fit;
        ~FirstFitAfterLoop() { fit.FitFirst = 1; }
    } const firstFit{app.Fit};
    const FitState& fit = app.Fit;
    std::int32_t recorded = 0;
    bool firstRun = true;
    bool stopped = false;
    {
        // Between the runs only Stop is live: nothing the user does may close, free or
        // change what the next run uses.
        const platform::InputGate gate(cmdFit);
        // M changes slowest and L fastest. With M 3 to 4, S 1 to 2 and L 0 to 1 there are 2 * 2 *
        // 2 = 8 runs, beginning M3 S1 L0, M3 S1 L1, M3 S2 L0. A range whose start exceeds its end
        // gives no run.
        for (std::int16_t m = fit.FitLoopMFrom; m <= fit.FitLoopMTo && !stopped; ++m) {
            LoopRunEdf[M] = m;
            for (std::int16_t s = fit.FitLoopSFrom; s <= fit.FitLoopSTo && !stopped; ++s) {
                LoopRunEdf[S] = s;
                for (std::int16_t l = fit.FitLoopLFrom; l <= fit.FitLoopLTo; ++l) {
                    // The fits run on the window's own thread, so a press on Stop is handled only
                    // here, once before each run.
                    QCoreApplication::processEvents();
                    if (!LoopRunning) {
                        // The break leaves the innermost loop only; this flag ends the other two
                        // through their conditions.
                        stopped = true;
                        break;
                    }
                    LoopRunEdf[L] = l;
                    FitOutcome outcome;
                    {
                        const platform::WaitCursor wait;
                        outcome = RunLoopFit(app, folder(), FitStatus, LoopRunEdf, firstRun, recorded);
                    }
                    firstRun = false;
                    showHistoryLine(outcome);
                    // The library cannot write its files: no later run can fit either.
                    if (!outcome.message.isEmpty()) {
                        m_desktop.messages.show(outcome.message, ProgramTitle);
                        stopped = true;
                        break;
                    }
                }
            }
        }
    }
    // Sent after the gate's block has ended, so input is live again when the listeners react.
    emit devianceChartAvailable(EndEdfLoop(app.Mon, recorded, stopped));
}

void frmModel::loadListedModel(const ListedModel& listed)
{
    // A listed model is a single fit, so the loop is switched off first; chkLoop_Click then hides
    // the loop column.
    if (m_app.Fit.FitLoopMode == 1)
        chkLoop->setChecked(false);
    if (listed.scale == QStringLiteral("R")) {
        selectAgeOption(optRescale);
    } else if (listed.scale == QStringLiteral("O")) {
        selectAgeOption(optOriginal);
    } else if (listed.scale == QStringLiteral("T")) {
        selectAgeOption(optPower);
        // Written after the option is chosen, because optPower_Click fills both boxes with the
        // stored values and would overwrite these.
        txtPower->setText(listed.power);
        txtOffset->setText(listed.offset);
    }
    // Written into the boxes, each runs its change handling as a typed value does.
    for (const Curve k : Curves) {
        // A curve without a listed edf keeps its present edf and fixed value.
        if (listed.edf[k].isEmpty())
            continue;
        // The edf goes in first so that its handling, the class label included, is over before the
        // listed fixed value is written.
        txtEdf[k]->setText(listed.edf[k]);
        if (listed.held[k] && !listed.fixed[k].isEmpty())
            txtFixed[k]->setText(listed.fixed[k]);
    }
}

// ---- The boxes as the checks see them ---------------------------------------------------------

QString frmModel::edfText(Curve k) const { return txtEdf[k]->text(); }

// Lets a check replace the text of a box. The bar, the flags and the loop limit still follow
// through txtEdf_Change, but the class label is not worked out again in the middle of the check.
void frmModel::rewriteEdf(Curve k, const QString& text)
{
    LabelUpdateSuspended = true;
    txtEdf[k]->setText(text);
    LabelUpdateSuspended = false;
}

QString frmModel::fixedText(Curve k) const { return txtFixed[k]->text(); }

// Goes through txtFixed_Change like typing, so the curve is marked as edited if its box is enabled
// and the text differs.
void frmModel::setFixedText(Curve k, const QString& text) { txtFixed[k]->setText(text); }

// Qt also answers false when a parent is disabled, so disabling the group box or the dialog would
// make a held curve look free.
bool frmModel::fixedEnabled(Curve k) const { return txtFixed[k]->isEnabled(); }

void frmModel::setFixedEnabled(Curve k, bool enabled)
{
    // Both are changed together so that what the user sees agrees with what fixedEnabled reports.
    txtFixed[k]->setEnabled(enabled);
    txtFixed[k]->setVisible(enabled);
}

void frmModel::setCaption(Curve k, const QString& caption) { lblClass[k]->setText(caption); }

// One heading serves all three rows, so the caller has to know whether some curve still shows a
// fixed value before hiding it.
void frmModel::setValueShown(bool shown) { lblValue->setVisible(shown); }

void frmModel::focusFixed(Curve k) { txtFixed[k]->setFocus(); }
