#include "windows/result_window_set.h"

#include "data/graph_settings.h"
#include "model/point_overlay.h"
#include "model/result_charts.h"
#include "platform/chart_view.h"
#include "platform/grid.h"
#include "platform/twips.h"
#include "platform/wait_cursor.h"
#include "windows/frmData.h"
#include "windows/frmDev.h"
#include "windows/frmMain.h"
#include "windows/frmResult.h"
#include "windows/window_layout.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// The warning window's place, the same in every layout mode (twips).
const QRectF WarningPlace(600.0, 6900.0, 3900.0, 960.0);

// A point hit redraws the other two point windows, in this order.
constexpr GraphKind PointKinds[] = {KindDataPlot, KindZScores, KindDetrendedQQ};

}  // namespace

ResultWindowSet::ResultWindowSet(frmMain& main, Desktop& desktop)
    : QObject(&main), m_main(main), m_desktop(desktop), m_app(desktop.app), m_registry(desktop.app, *this)
{
    fillHooks();
    for (int i = 0; i < GraphKindCount; ++i)
        connect(main.mnuGraphItem[i], &QAction::triggered, this, [this, i] { mnuGraphItem_Click(i); });
}

ResultWindowSet::~ResultWindowSet()
{
    // The frame's children go with it; none of their unloading may reach back here.
    for (auto& window : m_windows)
        if (window)
            if (auto* const form = qobject_cast<frmResult*>(window->widget()))
                form->disconnect(this);
}

void ResultWindowSet::fillHooks()
{
    frmMain::Hooks& hooks = m_main.hooks;
    ResultRegistry& r = m_registry;
    hooks.OpenGraphDataPlot = [&r] { r.OpenGraph(KindDataPlot); };
    hooks.CloseResultWindows = [&r] { r.CloseResultWindows(); };
    hooks.CloseAllResultWindows = [&r] { r.CloseAllResultWindows(); };
    hooks.MarkWindowsOutOfDate = [&r] { r.MarkWindowsOutOfDate(); };
    for (int kind = KindDataPlot; kind <= GraphKindCount; ++kind)
        hooks.Open[kind] = [&r, kind] { r.OpenGraph(static_cast<GraphKind>(kind)); };
    hooks.OpenDefaultWindows = [&r] { r.OpenDefaultWindows(); };
    hooks.UpdateGraphItemsAfterFit = [&r] { r.UpdateGraphItemsAfterFit(); };
    hooks.RefreshWindowsAfterFit = [&r] { r.RefreshWindowsAfterFit(); };
    hooks.RefreshGraphQTests = [&r] { r.RefreshGraph(KindQTests); };
    hooks.RefreshGraphDetrendedQQ = [&r] { r.RefreshGraph(KindDetrendedQQ); };
    hooks.ResetWindowCaptions = [&r] { r.ResetWindowCaptions(); };
    hooks.OpenDevianceWindow = [this] { OpenDevianceWindow(); };
    hooks.CloseDevianceWindow = [this] { CloseDevianceWindow(); };
    hooks.RefreshDevianceWindow = [this] { RefreshDevianceWindow(); };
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
    const QMdiSubWindow* const current = m_main.mdiArea->currentSubWindow();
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

void ResultWindowSet::createWindow(GraphKind kind, const QString& caption, ChartDrawing first)
{
    auto* const form = new frmResult(kind, *this);
    QMdiSubWindow* const sub = m_main.addChild(winCodeOf(kind), form);
    m_windows[kind] = sub;
    QRect place = platform::twipsToPixels(layoutRect(m_app.Win, winCodeOf(kind)));
    // A saved rectangle may lie off the frame or have no size: it is brought back.
    if (m_app.Win.WinLayoutMode == 2)
        place = ClampToArea(place, m_main.mdiArea->viewport()->size(), sub->minimumSizeHint());
    sub->setGeometry(place);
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
    if (QMdiSubWindow* const sub = subWindow(kind))
        sub->close();  // the unload step runs now; the deletion waits for the event loop
}

void ResultWindowSet::focusWindow(GraphKind kind)
{
    if (QMdiSubWindow* const sub = subWindow(kind)) {
        sub->raise();
        m_main.mdiArea->setActiveSubWindow(sub);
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
    QMdiSubWindow* const sub = m_main.mdiArea->addSubWindow(m_warning);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    m_warningWindow = sub;
    sub->setGeometry(platform::twipsToPixels(WarningPlace));
    sub->resize(sub->size().expandedTo(sub->sizeHint()));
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
    return m_main.mnuGraphItem[kind - 1]->isEnabled();
}

void ResultWindowSet::setGraphItem(GraphKind kind, bool enabled)
{
    m_main.mnuGraphItem[kind - 1]->setEnabled(enabled);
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
    m_main.ShowPointDataRow(row);
    if (frmData* const data = m_main.dataWindow())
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

void ResultWindowSet::mnuGraphItem_Click(int index)
{
    if (index < 0 || index >= GraphKindCount)
        return;
    // A value still being typed in the data window is committed first: its editor
    // commits when the grid takes the focus.
    if (m_app.Data.DataState == 2)
        if (frmData* const data = m_main.dataWindow())
            data->GrdData->setFocus();
    try {
        if (const std::optional<QString> refusal = m_registry.GraphItemChosen(static_cast<GraphKind>(index + 1)))
            m_desktop.messages.show(*refusal, ProgramTitle);
    } catch (const std::exception&) {
        // The Q-Q plot's quantiles could not be computed: its window stays as it was.
    }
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
        m_main.mdiArea->setActiveSubWindow(m_devWindow);
        return;
    }
    auto* const form = new frmDev(m_app);
    QMdiSubWindow* const sub = m_main.mdiArea->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    m_devWindow = sub;
    form->Form_Load();
    sub->adjustSize();
    // In the frame's middle, a little left of it.
    const QSize area = m_main.mdiArea->viewport()->size();
    const QSize size = sub->size();
    sub->move(std::max(0, area.width() / 2 - size.width() * 7 / 10), std::max(0, (area.height() - size.height()) / 2));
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
