/*
 * Builds three small preference dialogs whose widgets hold the choices while helpers decide what
 * they mean. The constructors fill the controls from the current state through those helpers, and
 * Apply or OK gathers the controls and hands them back. The limits dialog also checks a box when
 * the user leaves it, and stays open while its values are refused. The link dialog reads its radio
 * buttons only on Apply, whereas the band dialog tracks its choice at each toggle and hands it
 * over on OK.
 */
#include "windows/frmPrefs.h"

#include "data/app_state.h"
#include "windows/dialog_controls.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <initializer_list>

namespace {

// Where the limits dialog opens, in twips from the screen's top-left corner.
constexpr double LimitsLeft = 3000.0;
constexpr double LimitsTop = 600.0;

// The leading stretch takes up the spare width, so the buttons sit at the right edge. The row has
// no parent here; the caller must add it to a layout, which then owns it.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* const row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* const button : buttons)
        row->addWidget(button);
    return row;
}

}  // namespace

// ---- Limits ------------------------------------------------------------------------------

frmLimits::frmLimits(AppState& state, Messages& messages, QWidget* parent)
    : QDialog(parent), m_logic(state, messages)
{
    setObjectName(QStringLiteral("frmLimits"));
    setWindowTitle(QStringLiteral("Limits"));
    const char* const captions[] = {"Inner Cycles", "Outer Cycles", "Inner Tolerance",
                                    "Outer Tolerance", "edf Tolerance"};
    auto* const grid = new QGridLayout;
    // The index ties everything together: caption, label, box, grid row and the LimitBox value
    // that eventFilter() casts from it. The order of the captions must therefore match LimitBox,
    // and LimitBoxCount may not exceed the five captions.
    for (int i = 0; i < LimitBoxCount; ++i) {
        lblLimit[i] = new QLabel(QString::fromLatin1(captions[i]), this);
        txtLimit[i] = new NumberBox(this);
        txtLimit[i]->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0.00000000")));
        lblLimit[i]->setBuddy(txtLimit[i]);
        selectAllOnFocus(txtLimit[i]);
        // Without this the dialog would never see the box lose the focus, as FocusOut goes to the
        // box itself and not to its parent.
        txtLimit[i]->installEventFilter(this);
        grid->addWidget(lblLimit[i], i, 0);
        grid->addWidget(txtLimit[i], i, 1);
    }
    cmdOK = new QPushButton(QStringLiteral("Apply"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdReset = new QPushButton(QStringLiteral("Reset"), this);
    auto* const layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttonRow({cmdOK, cmdCancel, cmdReset}));
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    connect(cmdOK, &QPushButton::clicked, this, &frmLimits::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdReset, &QPushButton::clicked, this, &frmLimits::cmdReset_Click);
    showTexts(m_logic.Form_Load());
    placeAtTwips(*this, LimitsLeft, LimitsTop);
}

void frmLimits::showTexts(const LimitTexts& texts)
{
    for (int i = 0; i < LimitBoxCount; ++i)
        txtLimit[i]->setText(texts[i]);
}

bool frmLimits::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving a box checks it; the message does not hold the focus back. A box left
    // for the dialog's own buttons is checked by Apply, or not at all by Cancel.
    // Only a move of the user's counts: a message box taking the focus is no leaving.
    const auto movedByUser = [event] {
        // The cast holds only for focus events, so this lambda may run only after the event type
        // has been tested; the order of the && chain below ensures that.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
               || reason == Qt::MouseFocusReason;
    };
    if (event->type() == QEvent::FocusOut && isVisible() && movedByUser()) {
        // Qt has already moved the focus when FocusOut arrives, so focusWidget() names the place
        // the user is going to. Tabbing from the first box to the second checks the first;
        // clicking Cancel with a bad value in a box brings no message.
        const QWidget* const next = focusWidget();
        const bool toButton = next == cmdOK || next == cmdCancel || next == cmdReset;
        for (int i = 0; i < LimitBoxCount; ++i)
            if (watched == txtLimit[i] && !toButton)
                m_logic.LostFocus(static_cast<LimitBox>(i), txtLimit[i]->text());
    }
    // The event is passed on rather than consumed, so the box still does its own work on losing
    // the focus.
    return QDialog::eventFilter(watched, event);
}

void frmLimits::cmdOK_Click()
{
    // The boxes are rewritten with the texts from ShownOnApply before these are judged, so what
    // stays on screen after a refusal is exactly what was refused. Only a true answer closes the
    // dialog.
    LimitTexts typed;
    for (int i = 0; i < LimitBoxCount; ++i)
        typed[i] = txtLimit[i]->text();
    const LimitTexts texts = LimitsDialog::ShownOnApply(typed);
    showTexts(texts);
    if (m_logic.cmdOK_Click(texts))
        accept();
}

void frmLimits::cmdReset_Click() { showTexts(m_logic.cmdReset_Click()); }

// ---- Link --------------------------------------------------------------------------------

frmLink::frmLink(FitState& fit, QWidget* parent) : QDialog(parent), m_fit(fit)
{
    setObjectName(QStringLiteral("frmLink"));
    setWindowTitle(QStringLiteral("Link"));
    lblIdentity = new QLabel(QStringLiteral("Identity Link"), this);
    lblLog = new QLabel(QStringLiteral("Log Link"), this);
    // The option buttons have no captions: the row labels name them.
    const auto frame = [this](const QString& title, QRadioButton*& identity, QRadioButton*& log) {
        // Radio buttons exclude each other within one parent. Giving each pair its own group box
        // keeps the M and S choices independent; with the dialog as parent, only one of the four
        // could be checked.
        auto* const box = new QGroupBox(title, this);
        identity = new QRadioButton(box);
        log = new QRadioButton(box);
        identity->setAccessibleName(QStringLiteral("Identity Link"));
        log->setAccessibleName(QStringLiteral("Log Link"));
        auto* const column = new QVBoxLayout(box);
        column->addWidget(identity, 0, Qt::AlignHCenter);
        column->addWidget(log, 0, Qt::AlignHCenter);
        return box;
    };
    fraM = frame(QStringLiteral("M"), optMden, optMlog);
    fraS = frame(QStringLiteral("S"), optSden, optSlog);
    auto* const labels = new QVBoxLayout;
    // Moves the labels down by about one text line, the height of the group box titles, so that
    // they stand level with the radio buttons.
    labels->addSpacing(fontMetrics().height());
    labels->addWidget(lblIdentity);
    labels->addWidget(lblLog);
    auto* const rows = new QHBoxLayout;
    rows->addLayout(labels);
    rows->addWidget(fraM);
    rows->addWidget(fraS);
    cmdApply = new QPushButton(QStringLiteral("Apply"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdReset = new QPushButton(QStringLiteral("Reset"), this);
    auto* const layout = new QVBoxLayout(this);
    layout->addLayout(rows);
    layout->addLayout(buttonRow({cmdApply, cmdCancel, cmdReset}));
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    connect(cmdApply, &QPushButton::clicked, this, &frmLink::cmdApply_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdReset, &QPushButton::clicked, this, &frmLink::cmdReset_Click);

    // One button of each pair is checked from the start, and checking the other unchecks it. That
    // is why Apply needs to read only the two log buttons: an unchecked one means identity.
    const LinkChoice shown = LinkForm_Load(fit);
    (shown.mLog ? optMlog : optMden)->setChecked(true);
    (shown.sLog ? optSlog : optSden)->setChecked(true);
}

void frmLink::cmdApply_Click()
{
    // The braces follow the member order of LinkChoice, M before S. With Log checked for M and
    // Identity for S the pair is {true, false}.
    LinkApply(m_fit, {optMlog->isChecked(), optSlog->isChecked()});
    accept();
}

void frmLink::cmdReset_Click() { LinkReset(m_fit); }

// ---- Standard-error band -------------------------------------------------------------------

frmSE::frmSE(GraphState& graph, ResultWindowAccess& windows, QWidget* parent)
    : QDialog(parent), m_graph(graph), m_windows(windows)
{
    setObjectName(QStringLiteral("frmSE"));
    setWindowTitle(QStringLiteral("Show s.e. for L,  M,  S  Graphs"));
    auto* const group = new QButtonGroup(this);
    auto* const layout = new QVBoxLayout(this);
    // The loop index is at once the place in opt, the button's id in the group and the index into
    // SeBandFactors, so the three must keep the same order.
    for (int i = 0; i < static_cast<int>(opt.size()); ++i) {
        opt[i] = new QRadioButton(SeOptionCaption(i), this);
        group->addButton(opt[i], i);
        layout->addWidget(opt[i], 0, Qt::AlignLeft);
        // A change of option toggles two buttons, the one going off and the one coming on; only
        // the latter may set the choice. Turning on opt[2], for example, stores SeBandFactors[2],
        // the 1.96 option.
        connect(opt[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                m_choice = SeBandFactors[static_cast<std::size_t>(i)];
        });
    }
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    layout->addWidget(cmdOK, 0, Qt::AlignHCenter);
    // Wide enough for the whole caption beside the title bar's buttons.
    setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) * 3 / 2);
    connect(cmdOK, &QPushButton::clicked, this, &frmSE::cmdOK_Click);
    // Comes after the toggled handlers are connected, so that checking the current option can
    // reach m_choice as a click does. Connected later, they would miss it and m_choice would stay
    // 0.
    checkOption(group, SeOptionOf(graph.GraphSeFactor));
}

void frmSE::cmdOK_Click()
{
    // The graph state is handed over only here; until OK the choice lives in m_choice alone, so
    // closing the dialog another way drops it.
    SeBandOK(m_graph, m_choice, m_windows);
    accept();
}
