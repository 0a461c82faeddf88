#include "windows/result_window_set.h"

#include "data/graph_settings.h"
#include "model/menu_states.h"
#include "model/point_overlay.h"
#include "model/result_charts.h"
#include "platform/chart_view.h"
#include "platform/grid.h"
#include "platform/twips.h"
#include "platform/wait_cursor.h"
#include "windows/frmData.h"
#include "windows/frmDev.h"
#include "windows/frmResult.h"
#include "windows/window_layout.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// The warning window's base size (twips); it grows to its text.
const QSizeF WarningSize(3900.0, 960.0);

// A point hit redraws the other two point windows, in this order.
constexpr GraphKind PointKinds[] = {KindDataPlot, KindZScores, KindDetrendedQQ};

}  // namespace

ResultWindowSet::ResultWindowSet(FrameHost& frame, QMdiArea& area, Desktop& desktop)
    : m_frame(frame), m_area(area), m_desktop(desktop), m_app(desktop.app), m_registry(desktop.app, *this)
{
}

ResultWindowSet::~ResultWindowSet()
{
    // The frame deletes its children after this set: none of them may reach back here.
    for (auto& sub : m_windows)
        if (sub)
            if (auto* const form = qobject_cast<frmResult*>(sub->widget()))
                form->detach();
    if (m_warning)
        m_warning->detach();
}

// ---- The windows by kind ---------------------------------------------------------------

QMdiSubWindow* ResultWindowSet::subWindow(GraphKind kind) const
{
    return m_registry.isOpen(kind) ? m_windows[kind].data() : nullptr;
}

frmResult* ResultWindowSet::window(GraphKind kind) const
{
    QMdiSubWindow* const sub = subWindow(kind);
    return sub != nullptr ? qobject_cast<frmResult*>(sub->widget()) : nullptr;
}

frmResult* ResultWindowSet::activeResultWindow() const
{
    // The current child, not the active one: that is none while the program is not the
    // active application.
    const QMdiSubWindow* const current = m_area.currentSubWindow();
    for (int kind = KindDataPlot; kind <= GraphKindCount; ++kind)
        if (current != nullptr && subWindow(static_cast<GraphKind>(kind)) == current)
            return window(static_cast<GraphKind>(kind));
    return nullptr;
}

bool ResultWindowSet::fullScreen(const frmResult& window) const
{
    // A chart spanning the screen cannot happen inside the frame; a maximised child is
    // the frame's full screen.
    const QMdiSubWindow* const sub = subWindow(window.kind());
    return sub != nullptr && sub->isMaximized();
}

// ---- ResultWindowHost ----------------------------------------------------------------------

void ResultWindowSet::createWindow(GraphKind kind, const QString& caption, ChartDrawing first,
                                   WindowPlace where)
{
    auto* const form = new frmResult(kind, *this);
    QMdiSubWindow* const sub = m_frame.addChild(winCodeOf(kind), form);
    m_windows[kind] = sub;
    PlaceRequest request;
    request.code = winCodeOf(kind);
    request.mode = m_app.Win.WinLayoutMode;
    if (where == WindowPlace::WhereItClosed && m_closedPlaces[kind].isValid())
        request.own = platform::pixelsToTwips(m_closedPlaces[kind]);
    // Inside the frame's client area, whatever the layout or the frame's size since the
    // window closed.
    PlaceSubWindow(*sub, m_frame.windowPlaces(), request, m_app.Win);
    BuildResultChart(m_app, kind, first, form->chart->model());
    form->chart->update();
    sub->setWindowTitle(caption);
    sub->show();
}

void ResultWindowSet::windowOpened(GraphKind kind)
{
    if (frmResult* const form = window(kind); form != nullptr && form->isPointWindow())
        drawPoints(*form);
}

void ResultWindowSet::unloadWindow(GraphKind kind)
{
    // The unload step runs now. The registry closes windows only from outside their own
    // event handling (a menu, a fit, a data change, another window), so the window goes at
    // once: the frame's layouts and window list never see a closed window that waits for
    // its deferred deletion.
    QMdiSubWindow* const sub = subWindow(kind);
    if (sub == nullptr)
        return;
    const bool normal = !sub->isMaximized() && !sub->isMinimized();
    m_closedPlaces[kind] = normal ? sub->geometry() : QRect();
    if (sub->close())
        delete sub;
}

void ResultWindowSet::focusWindow(GraphKind kind)
{
    if (QMdiSubWindow* const sub = subWindow(kind)) {
        sub->raise();
        m_area.setActiveSubWindow(sub);
    }
}

void ResultWindowSet::setCaption(GraphKind kind, const QString& caption)
{
    if (QMdiSubWindow* const sub = subWindow(kind))
        sub->setWindowTitle(caption);
}

void ResultWindowSet::drawWindow(GraphKind kind, ChartDrawing drawing)
{
    frmResult* const form = window(kind);
    if (form == nullptr)
        return;
    BuildResultChart(m_app, kind, drawing, form->chart->model());
    if (form->isPointWindow() && drawing != ChartDrawing::Keep)
        drawPoints(*form);
    form->chart->update();
}

void ResultWindowSet::hideLabel(GraphKind kind)
{
    if (frmResult* const form = window(kind))
        form->hideLabel();
}

void ResultWindowSet::showWarning()
{
    if (m_warning != nullptr)
        return;
    m_warning = new frmWarning(*this);
    QMdiSubWindow* const sub = m_area.addSubWindow(m_warning);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    m_warningWindow = sub;
    // Where the Centiles window would stand, in every layout mode.
    const QSize size = platform::twipsToPixels(WarningSize).expandedTo(sub->sizeHint());
    const WindowPlaces places = m_frame.windowPlaces();
    PlaceRequest request;
    request.own = places.centileWarning(platform::pixelsToTwips(size));
    PlaceSubWindow(*sub, places, request, m_app.Win);
    sub->show();
}

void ResultWindowSet::unloadWarning()
{
    if (m_warningWindow != nullptr)
        m_warningWindow->close();
    m_warning = nullptr;
    m_warningWindow = nullptr;
}

void ResultWindowSet::warningUnloaded()
{
    m_registry.WarningUnloaded();
    m_warning = nullptr;
    m_warningWindow = nullptr;
}

bool ResultWindowSet::graphItem(GraphKind kind) const
{
    // The Data Plot's item follows the data window.
    return kind == KindDataPlot ? m_app.Win.WinDataOpen == 1 : m_app.Win.WinGraphItem[kind];
}

void ResultWindowSet::setGraphItem(GraphKind kind, bool enabled)
{
    if (kind == KindDataPlot || m_app.Win.WinGraphItem[kind] == enabled)
        return;
    SetGraphItem(m_app.Win, kind, enabled);
    m_frame.menuStatesChanged();
}

// ---- The windows' steps ---------------------------------------------------------------------

void ResultWindowSet::drawPoints(frmResult& form)
{
    GraphState& graph = m_app.Graph;
    chart::ChartModel& model = form.chart->model();
    // The overlay filters by the kind's user ranges, which the working settings hold.
    LoadAxis(form.kind(), graph);
    std::optional<QPoint> label;
    switch (form.kind()) {
    case KindDataPlot: label = DrawDataPlotOverlay(form.labelVisible(), model, m_app.Work, graph); break;
    case KindZScores: label = DrawZScoreOverlay(form.labelVisible(), model, m_app.Fit, graph); break;
    case KindDetrendedQQ: label = DrawDetrendedQQOverlay(form.labelVisible(), model, m_app.Fit, graph); break;
    default: return;
    }
    if (label)
        form.moveLabel(*label);
    form.chart->update();
}

void ResultWindowSet::windowResized(frmResult& form)
{
    // Before the opener has finished there is nothing to draw over: the opener draws the
    // points once the window shows.
    if (!form.isPointWindow() || window(form.kind()) != &form)
        return;
    drawPoints(form);
    if (form.labelVisible() && !fullScreen(form))
        showDataRow(form.HitRow);
}

void ResultWindowSet::windowUnloaded(frmResult& form)
{
    const GraphKind kind = form.kind();
    if (m_windows[kind] != nullptr && m_windows[kind]->widget() == &form)
        m_registry.WindowUnloaded(kind);
}

void ResultWindowSet::showDataRow(std::int32_t row)
{
    // A record the data no longer hold (deleted since the chart was drawn) is not shown.
    if (row < 1 || row > m_app.Data.DataRowCount)
        return;
    m_frame.showDataRow(row);
    if (auto* const data = m_frame.windowAs<frmData>(CodeDataWindow))
        data->GrdData->setFocus();
}

void ResultWindowSet::pointHit(GraphKind kind, int point)
{
    frmResult* const form = window(kind);
    if (form == nullptr)
        return;
    GraphState& graph = m_app.Graph;
    const std::vector<std::int32_t>* rows = nullptr;
    const std::vector<std::int32_t>* indexes = nullptr;
    switch (kind) {
    case KindDataPlot: rows = &graph.GraphDataPointRow, indexes = &graph.GraphDataPointIndex; break;
    case KindZScores: rows = &graph.GraphZPointRow, indexes = &graph.GraphZPointIndex; break;
    case KindDetrendedQQ: rows = &graph.GraphQQPointRow, indexes = &graph.GraphQQPointIndex; break;
    default: return;
    }
    const PointHitOutcome hit = HandlePointHit(kind, point, form->labelVisible(), fullScreen(*form),
                                               m_app.Data.DataRowCount, *rows, *indexes, graph, m_app.Win);
    if (!hit.redraw && !hit.labelShown)
        return;
    form->HitRow = hit.hitRow;
    form->HitIndex = hit.hitIndex;
    if (hit.labelShown) {
        form->showLabel(hit.labelText, hit.labelZeros);
        if (const auto place = CalcOverlayScale(true, form->chart->model(), point - 1))
            form->moveLabel(*place);
    } else {
        form->hideLabel();
    }
    if (hit.showDataRow)
        showDataRow(hit.hitRow);
    if (!hit.redraw)
        return;
    const platform::WaitCursor wait;
    LoadTitles(kind, m_app.Data, graph);
    drawPoints(*form);
    for (const GraphKind other : PointKinds) {
        if (other == kind || !m_registry.isOpen(other))
            continue;
        hideLabel(other);
        m_registry.RefreshGraph(other);
    }
}

void ResultWindowSet::chartFocus(GraphKind kind) { focusWindow(kind); }

void ResultWindowSet::chartRedraw(GraphKind kind) { m_registry.RedrawNotification(kind); }

// ---- Graph menu -------------------------------------------------------------------------------

void ResultWindowSet::GraphItemChosen(GraphKind kind)
{
    try {
        if (const std::optional<QString> refusal = m_registry.GraphItemChosen(kind))
            m_desktop.messages.show(*refusal, ProgramTitle);
        // The window asked for is in front, opened now or before.
        focusWindow(kind);
    } catch (const std::exception&) {
        // The Q-Q plot's quantiles could not be computed: its window stays as it was.
    }
}

bool ResultWindowSet::IdentifyPoints(GraphKind kind) const
{
    const frmResult* const form = window(kind);
    return form != nullptr && form->isPointWindow() && form->chart->model().identifyPoints();
}

void ResultWindowSet::SetIdentifyPoints(GraphKind kind, bool on)
{
    if (frmResult* const form = window(kind); form != nullptr && form->isPointWindow())
        form->chart->model().setIdentifyPoints(on);
}

bool ResultWindowSet::RecordLabelShown(GraphKind kind) const
{
    const frmResult* const form = window(kind);
    return form != nullptr && form->labelVisible();
}

int ResultWindowSet::ActiveKind() const
{
    const frmResult* const active = activeResultWindow();
    return active != nullptr ? static_cast<int>(active->kind()) : 0;
}

// ---- The deviance-by-edf window ----------------------------------------------------------------

frmDev* ResultWindowSet::devianceWindow() const
{
    return m_app.Win.WinDevOpen == 1 && m_devWindow != nullptr ? qobject_cast<frmDev*>(m_devWindow->widget())
                                                                : nullptr;
}

void ResultWindowSet::OpenDevianceWindow()
{
    if (frmDev* const open = devianceWindow()) {
        m_area.setActiveSubWindow(m_devWindow);
        return;
    }
    auto* const form = new frmDev(m_app);
    QMdiSubWindow* const sub = m_area.addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    m_devWindow = sub;
    form->Form_Load();
    sub->adjustSize();
    // Beside the monitor that opened it, over no window's controls.
    const WindowPlaces places = m_frame.windowPlaces();
    PlaceRequest request;
    request.own = places.devianceChart(platform::pixelsToTwips(sub->size()));
    PlaceSubWindow(*sub, places, request, m_app.Win);
    sub->show();
}

void ResultWindowSet::CloseDevianceWindow()
{
    if (devianceWindow() != nullptr)
        m_devWindow->close();
}

void ResultWindowSet::RefreshDevianceWindow()
{
    if (frmDev* const dev = devianceWindow())
        dev->PlotDev();
}
