/*
 * Shows a chart of the fitted loop's deviance by edf, with one box each for the L, M and S edf.
 * The constructor only builds and connects the controls; Form_Load must follow to fill the boxes
 * from the loop's ranges and draw the first plot. From then on a choice in a box is written to the
 * shared Mon state, and PlotDev collects the points again and rebuilds the whole chart. WinDevOpen
 * in the shared state tells whether the window is open.
 */
#include "windows/frmDev.h"

#include "data/graph_settings.h"
#include "model/deviance_plot.h"
#include "platform/chart_view.h"
#include "platform/twips.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The chart's least size, in twips.
constexpr double ChartWidthTwips = 3600.0;
constexpr double ChartHeightTwips = 3000.0;

// Everything the deviance chart is given, put on the chart in that order.
void applyDevianceChart(const DevianceChart& dev, chart::ChartModel& chart)
{
    chart.setPresets(dev.presetA, dev.presetB, dev.presetStyle, dev.presetSize, dev.presetFlag);
    // The chart is suspended while it is half filled; the matching Draw must stay the last call.
    chart.setRenderAction(chart::RenderAction::Suspend);
    chart.setSetCount(dev.setCount);
    chart.setPointCount(dev.pointCount);
    chart.setPointLabelsOn(dev.pointLabelsOn == 1);
    chart.setLabelStyle(dev.labelStyle);
    // Limits and intervals for x are given only with a user scale, whereas y has its own limits in
    // both cases.
    chart.setXScaleMode(dev.xAutomatic ? chart::ScaleMode::Automatic : chart::ScaleMode::User);
    if (!dev.xAutomatic) {
        chart.setXMin(dev.xMin);
        chart.setXMax(dev.xMax);
        chart.setXIntervals(dev.xIntervals);
    }
    chart.setYScaleMode(chart::ScaleMode::User);
    chart.setYMin(dev.yMin);
    chart.setYMax(dev.yMax);
    chart.setYIntervals(dev.yIntervals);
    int number = 0;
    for (const DevianceChart::Set& set : dev.sets) {
        // Sets and points count from 1 here, so x[0] and y[0] go to point 1. The values apply to
        // the current set and point, which must be chosen first.
        chart.setCurrentSet(++number);
        chart.setSetColour(number, set.colour);
        for (std::size_t i = 0; i < set.x.size(); ++i) {
            chart.setCurrentPoint(static_cast<int>(i) + 1);
            chart.setPointValue(set.y[i]);
            chart.setPointX(set.x[i]);
        }
        // The current point moves once more, so that the label lands on the set's chosen point.
        chart.setCurrentPoint(set.lastLabelPoint);
        chart.setPointLabel(set.lastLabel);
    }
    chart.setLeftTitleOrientation(static_cast<chart::TitleOrientation>(dev.leftTitleOrientation));
    chart.setGraphTitle(QString());
    chart.setLeftTitle(dev.leftTitle);
    chart.setBottomTitle(dev.bottomTitle);
    chart.setRenderAction(chart::RenderAction::Draw);
}

// The text " 5" gives 5; an empty box gives 0.
int edfOf(const QComboBox* box) { return box->currentText().trimmed().toInt(); }

}  // namespace

frmDev::frmDev(AppState& app) : m_app(app)
{
    setObjectName(QStringLiteral("frmDev"));
    setWindowTitle(QStringLiteral("To Display Deviance by edf"));
    lblTitle = new QLabel(QStringLiteral("Select a model from the current Loop:"), this);
    lblL = new QLabel(QStringLiteral("L"), this);
    lblM = new QLabel(QStringLiteral("M"), this);
    lblS = new QLabel(QStringLiteral("S"), this);
    cobL = new QComboBox(this);
    cobM = new QComboBox(this);
    cobS = new QComboBox(this);
    dvGraph = new chart::ChartView(this);
    // A twip is 1/1440 inch, so the least size is 2.5 by about 2.1 inches.
    dvGraph->setMinimumSize(platform::twipsToPixelsX(ChartWidthTwips), platform::twipsToPixelsY(ChartHeightTwips));
    lblWarning = new QLabel(QStringLiteral("Some model(s) not converged!"), this);
    lblWarning->hide();
    cmdClose = new QPushButton(QStringLiteral("Close"), this);

    auto* const boxes = new QHBoxLayout;
    for (auto [label, box] : {std::pair{lblL, cobL}, {lblM, cobM}, {lblS, cobS}}) {
        boxes->addWidget(label);
        boxes->addWidget(box, 1);
    }
    auto* const bottom = new QHBoxLayout;
    bottom->addWidget(lblWarning);
    bottom->addStretch(1);
    bottom->addWidget(cmdClose);
    auto* const layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addLayout(boxes);
    layout->addWidget(dvGraph, 1);
    layout->addLayout(bottom);

    connect(cobL, &QComboBox::currentIndexChanged, this, &frmDev::cobL_Click);
    connect(cobM, &QComboBox::currentIndexChanged, this, &frmDev::cobM_Click);
    connect(cobS, &QComboBox::currentIndexChanged, this, &frmDev::cobS_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmDev::cmdClose_Click);
}

void frmDev::Form_Load()
{
    // Filling the boxes fires their change signals; with this flag set, chosen() ignores them and
    // the chart is plotted once, by the call below.
    m_loading = true;
    InitCob();
    m_app.Win.WinDevOpen = 1;
    PlotDev();
    m_loading = false;
}

// A range of 3 to 5 gives " 3", " 4" and " 5", the blank standing where a minus sign would. If
// first is above last, the box stays empty.
void frmDev::GetItemEdf(QComboBox& box, int first, int last)
{
    box.clear();
    for (int edf = first; edf <= last; ++edf)
        box.addItem(edf >= 0 ? QLatin1Char(' ') + QString::number(edf) : QString::number(edf));
}

void frmDev::InitCob()
{
    const FitState& fit = m_app.Fit;
    GetItemEdf(*cobL, fit.FitLoopLFrom, fit.FitLoopLTo);
    GetItemEdf(*cobM, fit.FitLoopMFrom, fit.FitLoopMTo);
    GetItemEdf(*cobS, fit.FitLoopSFrom, fit.FitLoopSTo);
    MonState& mon = m_app.Mon;
    // The null first slot lets a Curve value index the array directly.
    const std::array<std::pair<QComboBox*, std::int16_t*>, 4> boxes = {
        {{nullptr, nullptr}, {cobL, &mon.MonPlotFixL}, {cobM, &mon.MonPlotFixM}, {cobS, &mon.MonPlotFixS}}};
    for (const Curve k : {L, M, S}) {
        QComboBox* const box = boxes[k].first;
        // The last item, the highest edf, is chosen at first: a range of 3 to 5 selects index 2
        // and stores 5. An empty box gets index -1 and stores 0.
        box->setCurrentIndex(box->count() - 1);
        m_position[k] = box->currentIndex();
        *boxes[k].second = static_cast<std::int16_t>(edfOf(box));
    }
}

void frmDev::PlotDev()
{
    // The points are collected before the warning and the graph read Mon.
    CollectCriterionPoints(m_app.Fit, m_app.Mon);
    lblWarning->setVisible(m_app.Mon.MonPlotNotConv > 0);
    // Titles and axis scale go into Graph before the chart is built from it.
    SetDevianceTitles(m_app.Mon.MonCriterion, m_app.Graph);
    ResetAxisScale(m_app.Graph);
    applyDevianceChart(BuildDevianceGraph(m_app.Mon, m_app.Graph), dvGraph->model());
    dvGraph->update();
}

void frmDev::chosen(QComboBox* box, std::int16_t& fix)
{
    if (m_loading || box->currentIndex() < 0)
        return;
    // The curve is told by the box's address, so callers must pass the fix that belongs to the
    // same box.
    const Curve k = box == cobL ? L : box == cobM ? M : S;
    m_position[k] = box->currentIndex();
    fix = static_cast<std::int16_t>(edfOf(box));
    PlotDev();
}

void frmDev::cobL_Click() { chosen(cobL, m_app.Mon.MonPlotFixL); }
void frmDev::cobM_Click() { chosen(cobM, m_app.Mon.MonPlotFixM); }
void frmDev::cobS_Click() { chosen(cobS, m_app.Mon.MonPlotFixS); }

void frmDev::cmdClose_Click()
{
    // Within an MDI area the enclosing sub-window is closed, so that no empty frame stays behind.
    if (auto* const sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

void frmDev::keyPressEvent(QKeyEvent* event)
{
    // Esc closes the window whichever of its controls has the focus.
    if (event->key() == Qt::Key_Escape) {
        cmdClose_Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmDev::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // A refused close leaves the window marked as open.
    if (event->isAccepted())
        m_app.Win.WinDevOpen = 0;
}
