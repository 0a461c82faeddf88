/*
 * Decides which result windows are open, what each shows and which menu items are enabled, and
 * passes the work to a ResultWindowHost. Free functions choose a drawing, and often the next flag
 * value, from plain flags; the registry's methods feed them from AppState, store the flag and call
 * the host. The state lives in AppState: an open flag per window, overlay flags, the warning flag
 * and the mark for a Q-test window closed by a fit. Flags are generally changed before the refresh
 * that reads them, and a window must be counted as open before most refreshes reach it.
 */
#include "model/result_registry.h"

#include "data/graph_settings.h"
#include "model/model_history.h"
#include "model/qq_band.h"

#include <algorithm>

namespace {

// Any value other than FlagFalse counts as unavailable, not just one particular true value.
constexpr bool unavailable(std::int16_t centUnavailable) { return centUnavailable != FlagFalse; }

// The orders in which the procedures visit the windows.
constexpr GraphKind CurveKinds[] = {KindLCurve, KindMCurve, KindSCurve, KindMVelocity,
                                    KindMAcceleration};
// The data plot is absent because ResultCaption never gives it the out-of-date mark.
constexpr GraphKind MarkOrder[] = {KindZScores, KindQTests,    KindDetrendedQQ,
                                   KindLCurve,  KindMCurve,    KindMVelocity,
                                   KindMAcceleration, KindSCurve, KindCentiles};
// The data plot is left out: CloseResultWindows keeps it open, and CloseAllResultWindows unloads
// it separately.
constexpr GraphKind CloseOrder[] = {KindZScores, KindDetrendedQQ, KindQTests,
                                    KindLCurve,  KindMCurve,      KindSCurve,
                                    KindCentiles, KindMVelocity,  KindMAcceleration};
// The Q-Q and Q-test windows are not in this list, so RefreshAllWindows does not redraw them.
constexpr GraphKind RefreshAllOrder[] = {KindDataPlot, KindLCurve,   KindMCurve,
                                         KindSCurve,   KindCentiles, KindZScores,
                                         KindMVelocity, KindMAcceleration};

}  // namespace

// ---- Choices ------------------------------------------------------------------------------

int DrawingColour(ChartDrawing drawing)
{
    // The result is 0 where the current curves or centiles take part, even with the previous ones
    // laid over, and 1 where the previous ones stand alone. CurveAtLoad and CurveToggle fall to
    // -1, since their content is settled only when the chart is built.
    switch (drawing) {
    case ChartDrawing::CurveCurrent:
    case ChartDrawing::CurveCurrentBand:
    case ChartDrawing::CurveOverlay:
    case ChartDrawing::CurveBandOverlay:
    case ChartDrawing::CentCurrent:
    case ChartDrawing::CentOverlay:
        return 0;
    case ChartDrawing::CurvePrevious:
    case ChartDrawing::CentPrevious:
        return 1;
    default:
        return -1;
    }
}

ChartDrawing ChooseCurveRefresh(std::int16_t fitFailed, std::int16_t prevValid,
                                std::int16_t overlay, std::int16_t seBand)
{
    // After a failed fit there are no current curves to show, so the overlay and band flags do not
    // matter: the previous curves are drawn alone, or the window is left as it is.
    if (fitFailed != 0)
        return prevValid == 1 ? ChartDrawing::CurvePrevious : ChartDrawing::Keep;
    const bool band = seBand == 1;
    // The overlay flag may be 1 while no previous curves are valid; the current curves are then
    // drawn alone and the flag is not changed here.
    if (prevValid == 1 && overlay == 1)
        return band ? ChartDrawing::CurveBandOverlay : ChartDrawing::CurveOverlay;
    return band ? ChartDrawing::CurveCurrentBand : ChartDrawing::CurveCurrent;
}

ChartDrawing ChooseCentileRefresh(std::int16_t centUnavailable, std::int16_t prevCentValid,
                                  std::int16_t overlay)
{
    if (!unavailable(centUnavailable))
        return prevCentValid == 1 && overlay == 1 ? ChartDrawing::CentOverlay
                                                  : ChartDrawing::CentCurrent;
    return prevCentValid == 1 ? ChartDrawing::CentPrevious : ChartDrawing::Keep;
}

ToggledDrawing ChooseCentileAtLoad(std::int16_t overlay, std::int16_t centUnavailable,
                                   std::int16_t prevCentValid)
{
    const bool current = !unavailable(centUnavailable);
    const bool previous = prevCentValid == 1;
    // A wanted overlay keeps its flag at 1 only when both tables exist or neither does. With just
    // one table the flag drops to 0, so that it matches the single set on screen and the next
    // Redraw starts from there.
    if (overlay == 1) {
        if (current)
            return previous ? ToggledDrawing{ChartDrawing::CentOverlay, 1}
                            : ToggledDrawing{ChartDrawing::CentCurrent, 0};
        // Neither table: nothing drawn, and the flag kept for when one comes back.
        return previous ? ToggledDrawing{ChartDrawing::CentPrevious, 0}
                        : ToggledDrawing{ChartDrawing::Keep, 1};
    }
    if (current)
        return {ChartDrawing::CentCurrent, 0};
    return {previous ? ChartDrawing::CentPrevious : ChartDrawing::Keep, 0};
}

ToggledDrawing ToggleCentiles(std::int16_t overlay, std::int16_t centUnavailable,
                              std::int16_t prevCentValid)
{
    const bool current = !unavailable(centUnavailable);
    // Switching the overlay on takes both tables and a flag of 0. In every other case the flag
    // ends at 0: a second Redraw returns to the current centiles, and without them the previous
    // ones are shown if valid.
    if (prevCentValid == 1 && overlay == 0 && current)
        return {ChartDrawing::CentOverlay, 1};
    if (current)
        return {ChartDrawing::CentCurrent, 0};
    return {prevCentValid == 1 ? ChartDrawing::CentPrevious : ChartDrawing::Keep, 0};
}

ToggledDrawing ToggleDataPlot(std::int16_t withCentiles, std::int16_t centUnavailable,
                              bool centilesItemEnabled)
{
    // Centiles are added only if they are available, not already shown and their menu item is
    // enabled. If one condition fails, the plot goes back to bare axes with flag 0.
    if (!unavailable(centUnavailable) && withCentiles == 0 && centilesItemEnabled)
        return {ChartDrawing::DataCentiles, 1};
    return {ChartDrawing::Axes, 0};
}

ToggledDrawing ToggleZScores(std::int16_t withLines)
{
    return withLines == 0 ? ToggledDrawing{ChartDrawing::ZScoreLines, 1}
                          : ToggledDrawing{ChartDrawing::Axes, 0};
}

// ---- Captions ---------------------------------------------------------------------------

QString ResultCaption(GraphKind kind, std::int16_t fitOutOfDate)
{
    // The data plot shows the records themselves and not a fitted result, so its caption stays
    // unmarked.
    if (fitOutOfDate == 1 && kind != KindDataPlot)
        return GraphCaption(kind) + OutOfDateMark;
    return GraphCaption(kind);
}

// ---- Points ------------------------------------------------------------------------------

PointHitOutcome HandlePointHit(GraphKind kind, std::int32_t point, bool labelVisible,
                               bool fullScreen, std::int32_t rowCount,
                               const std::vector<std::int32_t>& rows,
                               const std::vector<std::int32_t>& indexes, GraphState& graph,
                               WinState& win)
{
    PointHitOutcome outcome;
    std::int32_t* memory = nullptr;
    // Each of these three kinds remembers its own last hit, so a click in one window does not
    // affect the toggling in another. Other kinds return an outcome with nothing set.
    switch (kind) {
    case KindDataPlot: memory = &win.WinDataPlotHit; break;
    case KindZScores: memory = &win.WinZScoresHit; break;
    case KindDetrendedQQ: memory = &win.WinDetrendedQQHit; break;
    default: return outcome;
    }
    // The chart reports only symbols of its last scatter; anything else is no hit.
    const auto position = static_cast<std::size_t>(point) - 1;
    // Points count from 1, the vectors from 0. For point 0 the subtraction above wraps to a huge
    // position, which these tests also reject. A rejected hit leaves the selection and the
    // remembered point unchanged.
    if (point < 1 || position >= rows.size() || position >= indexes.size())
        return outcome;

    // Cleared before the comparison below, so that the early return for a repeated hit leaves no
    // record selected.
    graph.GraphSelRecord = 0;
    // The remembered point counts only while its label is visible. Clicking symbol 5 three times
    // shows, hides and shows the label again: at the third click the label is hidden, so previous
    // is 0, which no valid point equals.
    const std::int32_t previous = labelVisible ? *memory : 0;
    *memory = point;
    outcome.hitRow = rows[position];
    outcome.hitIndex = indexes[position];
    outcome.redraw = true;
    if (previous == point)
        return outcome;  // the same symbol again: label hidden, nothing selected

    graph.GraphSelRecord = outcome.hitRow;
    outcome.labelShown = true;
    outcome.labelText = QLatin1Char(' ') + QString::number(outcome.hitRow);
    // One more than the length of the text with its leading blank: row 12 gives " 12", 3
    // characters, and so 4.
    outcome.labelZeros = static_cast<int>(outcome.labelText.size()) + 1;
    // In full screen the label is shown without a redraw, and the function returns before the data
    // window is asked to show the row.
    if (fullScreen) {
        outcome.redraw = false;
        return outcome;
    }
    // A record deleted since the chart was drawn is not in the data window.
    outcome.showDataRow = outcome.hitRow >= 1 && outcome.hitRow <= rowCount;
    return outcome;
}

// ---- The registry ----------------------------------------------------------------------------

ResultRegistry::ResultRegistry(AppState& app, ResultWindowHost& host) : m_app(app), m_host(host) {}

// Hands out a reference, so that testing, setting and clearing a window's state go through one
// mapping. A value outside the enum asserts in debug builds and otherwise falls back to the data
// plot's flag.
std::int32_t& ResultRegistry::openFlag(WinState& win, GraphKind kind)
{
    switch (kind) {
    case KindDataPlot: return win.WinDataPlotOpen;
    case KindZScores: return win.WinZScoresOpen;
    case KindDetrendedQQ: return win.WinDetrendedQQOpen;
    case KindQTests: return win.WinQTestsOpen;
    case KindLCurve: return win.WinLCurveOpen;
    case KindMCurve: return win.WinMCurveOpen;
    case KindSCurve: return win.WinSCurveOpen;
    case KindCentiles: return win.WinCentilesOpen;
    case KindMVelocity: return win.WinMVelocityOpen;
    case KindMAcceleration: return win.WinMAccelerationOpen;
    }
    Q_ASSERT(false);
    return win.WinDataPlotOpen;
}

bool ResultRegistry::isOpen(GraphKind kind) const { return openFlag(m_app.Win, kind) == 1; }

// The Q-Q and Q-test kinds have no flag to switch and must not be passed: they reach the
// assertion. Callers sort them out first, as RedrawNotification does by returning early.
std::int16_t& ToggleFlag(WinState& win, GraphKind kind)
{
    switch (kind) {
    case KindDataPlot: return win.WinDataPlotCentiles;
    case KindZScores: return win.WinZScoresLines;
    case KindLCurve: return win.WinLCurveOverlay;
    case KindMCurve: return win.WinMCurveOverlay;
    case KindSCurve: return win.WinSCurveOverlay;
    case KindCentiles: return win.WinCentilesOverlay;
    case KindMVelocity: return win.WinMVelocityOverlay;
    case KindMAcceleration: return win.WinMAccelerationOverlay;
    default: break;
    }
    Q_ASSERT(false);
    return win.WinDataPlotCentiles;
}

void ResultRegistry::enableItems(std::initializer_list<GraphKind> kinds, bool enabled)
{
    for (const GraphKind kind : kinds)
        setGraphItemEnabled(kind, enabled);
}

void ResultRegistry::DisableGraphItems()
{
    // Starts at KindZScores, so the item of the data plot stays enabled; CloseAllResultWindows has
    // its own loop from KindDataPlot.
    for (int kind = KindZScores; kind <= GraphKindCount; ++kind)
        setGraphItemEnabled(static_cast<GraphKind>(kind), false);
}

// ---- Opening and refreshing -------------------------------------------------------------------

void ResultRegistry::OpenGraph(GraphKind kind) { openGraph(kind, WindowPlace::ByLayout); }

void ResultRegistry::openGraph(GraphKind kind, WindowPlace place)
{
    // Opening a window that is already open turns into a refresh followed by focus, so there is at
    // most one window per kind.
    if (isOpen(kind)) {
        RefreshGraph(kind);
        // The Q-Q and Q-test refreshers may have closed it.
        if (isOpen(kind))
            m_host.focusWindow(kind);
        return;
    }
    // Once the window is opened again, by the user or by a fit, the mark has served its purpose.
    // Left at 1, it would make a later refresh reopen a window the user had closed in the
    // meantime.
    if (kind == KindQTests)
        m_app.Win.WinQTestsClosedByFit = 0;
    // Must come before the window is created, which takes this drawing as its first; for the
    // centiles the call also settles the overlay flag.
    const ChartDrawing first = DrawingAtLoad(kind);
    m_host.createWindow(kind, ResultCaption(kind, m_app.Fit.FitOutOfDate), first, place);
    // Set before windowOpened, so that the host already finds the window counted as open when it
    // is notified.
    openFlag(m_app.Win, kind) = 1;
    m_host.windowOpened(kind);
}

// More than a query for KindCentiles, where it also writes the overlay flag. For the data plot and
// the z-scores it only reads, which is why RefreshGraph can use it for them too. The curve kinds
// leave their choice to the chart dispatch.
ChartDrawing ResultRegistry::DrawingAtLoad(GraphKind kind)
{
    const WinState& win = m_app.Win;
    const std::int16_t centUnavailable = m_app.Cent.CentUnavailable;
    switch (kind) {
    case KindDataPlot:
        return win.WinDataPlotCentiles == 1 && !unavailable(centUnavailable) ? ChartDrawing::DataCentiles
                                                                              : ChartDrawing::Axes;
    case KindZScores:
        return win.WinZScoresLines == 0 ? ChartDrawing::Axes : ChartDrawing::ZScoreLines;
    case KindDetrendedQQ: return ChartDrawing::QQBand;
    case KindQTests: return ChartDrawing::QTests;
    case KindCentiles: {
        const ToggledDrawing choice = ChooseCentileAtLoad(win.WinCentilesOverlay, centUnavailable,
                                                          m_app.Curve.CurvePrevCentValid);
        m_app.Win.WinCentilesOverlay = choice.flagAfter;
        return choice.drawing;
    }
    default: return ChartDrawing::CurveAtLoad;
    }
}

void ResultRegistry::RefreshGraph(GraphKind kind)
{
    const AppState& app = m_app;
    const std::int16_t centUnavailable = app.Cent.CentUnavailable;
    // These two kinds come before the test for an open window, because their refresh also has work
    // to do on a closed one: disabling its menu item or, for the Q tests, opening it again.
    switch (kind) {
    case KindDetrendedQQ:
        if (unavailable(centUnavailable)) {
            unloadIfOpen(kind);
            setGraphItemEnabled(kind, false);
        } else if (isOpen(kind)) {
            m_host.drawWindow(kind, ChartDrawing::QQBand);
        }
        return;
    case KindQTests: refreshQTests(); return;
    default: break;
    }
    // The other refreshers are called for open windows only; a closed one is left alone.
    if (!isOpen(kind))
        return;
    ChartDrawing drawing = ChartDrawing::Keep;
    switch (kind) {
    case KindDataPlot: drawing = DrawingAtLoad(KindDataPlot); break;
    case KindZScores: drawing = DrawingAtLoad(KindZScores); break;
    case KindLCurve:
    case KindMCurve:
    case KindSCurve:
        // Only the L, M and S curves follow the band setting; velocity and acceleration pass 0
        // below, so a band drawing is never chosen for them.
        drawing = ChooseCurveRefresh(app.Fit.FitFailed, app.Curve.CurvePrevValid, toggleFlag(kind),
                                     app.Graph.GraphSeBand);
        break;
    case KindMVelocity:
    case KindMAcceleration:
        drawing = ChooseCurveRefresh(app.Fit.FitFailed, app.Curve.CurvePrevValid, toggleFlag(kind), 0);
        break;
    case KindCentiles:
        drawing = ChooseCentileRefresh(centUnavailable, app.Curve.CurvePrevCentValid,
                                       app.Win.WinCentilesOverlay);
        break;
    default: break;
    }
    // Keep means the host is not called, and the window goes on showing its last picture.
    if (drawing != ChartDrawing::Keep)
        m_host.drawWindow(kind, drawing);
}

// A fit without Q tests (too few age groups for its edfs, or no centiles) closes the
// window and disables its item. The window does not stay lost: the next fit that has Q
// tests opens it again where it stood, as the user had arranged it.
void ResultRegistry::refreshQTests()
{
    WinState& win = m_app.Win;
    const FitState& fit = m_app.Fit;
    // A difference of 1 or more means at least two group counts, so each test has a line and not a
    // single point: 12 groups with a minimum of 11 give two.
    if (fit.FitQGroups - fit.FitQMinGroups >= 1 && !unavailable(m_app.Cent.CentUnavailable)) {
        if (isOpen(KindQTests))
            m_host.drawWindow(KindQTests, ChartDrawing::QTests);
        else if (win.WinQTestsClosedByFit == 1)
            openGraph(KindQTests, WindowPlace::WhereItClosed);
        return;
    }
    // The mark is set only if the window was open when the fit closed it. A window the user had
    // closed stays closed at the next fit. It is set after the unload, so that nothing done during
    // the unload can overwrite it.
    if (isOpen(KindQTests)) {
        unloadIfOpen(KindQTests);
        win.WinQTestsClosedByFit = 1;
    }
    setGraphItemEnabled(KindQTests, false);
}

void ResultRegistry::refreshIfOpen(GraphKind kind)
{
    if (isOpen(kind))
        RefreshGraph(kind);
}

void ResultRegistry::unloadIfOpen(GraphKind kind)
{
    // Callers need not check first: closing a window that is not open does nothing, so the close
    // lists can name every kind they cover.
    if (!isOpen(kind))
        return;
    m_host.unloadWindow(kind);
    // The unload step clears the flag; a host that could not run it leaves no window
    // counted as open.
    openFlag(m_app.Win, kind) = 0;
}

void ResultRegistry::showWarning()
{
    m_host.showWarning();
    m_app.Win.WinWarningShown = 1;
}

void ResultRegistry::unloadWarningIfShown()
{
    // The flag makes a repeated call harmless, and WarningUnloaded clears it when the warning
    // closes by another way.
    if (m_app.Win.WinWarningShown != 1)
        return;
    m_host.unloadWarning();
    m_app.Win.WinWarningShown = 0;
}

// Clears the open flag alone. Overlay flags survive the closing, so a window opened later can take
// up its former presentation.
void ResultRegistry::WindowUnloaded(GraphKind kind) { openFlag(m_app.Win, kind) = 0; }

void ResultRegistry::WarningUnloaded() { m_app.Win.WinWarningShown = 0; }

// Returns the text to show when the centiles cannot be opened, and no value once the window was
// opened or refreshed.
std::optional<QString> ResultRegistry::GraphItemChosen(GraphKind kind)
{
    if (kind == KindCentiles) {
        // Tested first, so that with no centile selected the user is told that, even if the
        // centiles are marked unavailable as well.
        if (m_app.Cent.CentCount == 0)
            return NoCentileSelectedText;
        if (unavailable(m_app.Cent.CentUnavailable))
            return CentilesUnavailableText;
    }
    if (kind == KindDetrendedQQ) {
        // The Q-Q chart reads these arrays when it is drawn, so both must be filled before
        // OpenGraph. An exception from either call leaves without opening a window.
        CalcExpectedQuantiles(m_app.Fit);
        CalcQQBand(m_app.Fit, m_app.Curve);
    }
    OpenGraph(kind);
    return std::nullopt;
}

// ---- After a fit ----------------------------------------------------------------------------

void ResultRegistry::OpenDefaultWindows()
{
    enableItems({KindLCurve, KindMCurve, KindSCurve}, true);
    // OpenGraph also serves windows that are already open, refreshing and focusing them. The
    // centiles come last, so with centiles available the focus ends on their window.
    OpenGraph(KindLCurve);
    OpenGraph(KindMCurve);
    OpenGraph(KindSCurve);
    if (unavailable(m_app.Cent.CentUnavailable)) {
        enableItems({KindZScores, KindCentiles}, false);
        showWarning();
        unloadIfOpen(KindCentiles);
        unloadIfOpen(KindZScores);
        return;
    }
    enableItems({KindZScores, KindCentiles}, true);
    unloadWarningIfShown();
    // The z-score window is brought up to date if it is open but not opened by itself, unlike the
    // centiles on the next line.
    refreshIfOpen(KindZScores);
    OpenGraph(KindCentiles);
}

void ResultRegistry::UpdateGraphItemsAfterFit()
{
    // The same rules for items, warning and closing as in OpenDefaultWindows, but no window is
    // opened, and the curve windows are not redrawn here.
    enableItems({KindLCurve, KindMCurve, KindSCurve, KindMVelocity, KindMAcceleration}, true);
    if (!unavailable(m_app.Cent.CentUnavailable)) {
        enableItems({KindZScores, KindCentiles}, true);
        unloadWarningIfShown();
        refreshIfOpen(KindZScores);
        return;
    }
    enableItems({KindZScores, KindCentiles}, false);
    showWarning();
    unloadIfOpen(KindCentiles);
    unloadIfOpen(KindZScores);
}

void ResultRegistry::RefreshWindowsAfterFit()
{
    AppState& app = m_app;
    // The curve items stay as they are only when the fit failed and no previous curves are valid,
    // that is when there is nothing to draw. With valid previous curves a failed fit still enables
    // them.
    if (!(app.Fit.FitFailed == 1 && app.Curve.CurvePrevValid != 1))
        enableItems({KindLCurve, KindMCurve, KindSCurve, KindMVelocity, KindMAcceleration}, true);
    for (const GraphKind kind : CurveKinds)
        refreshIfOpen(kind);
    if (unavailable(app.Cent.CentUnavailable)) {
        setGraphItemEnabled(KindZScores, false);
        unloadIfOpen(KindZScores);
        // Valid centiles of the previous fit are enough to keep the centile window usable, so the
        // warning is left out in that case. The z-scores have no such fallback and are closed
        // either way.
        if (app.Curve.CurvePrevCentValid == 1) {
            setGraphItemEnabled(KindCentiles, true);
            refreshIfOpen(KindCentiles);
        } else {
            setGraphItemEnabled(KindCentiles, false);
            showWarning();
            unloadIfOpen(KindCentiles);
        }
        if (app.Win.WinDataPlotCentiles == 1) {
            // Cleared before the refresh, because DrawingAtLoad reads it; the data plot then
            // returns to its axes and does not bring the centiles back by itself later.
            app.Win.WinDataPlotCentiles = 0;
            refreshIfOpen(KindDataPlot);
        }
        return;
    }
    unloadWarningIfShown();
    enableItems({KindZScores, KindCentiles}, true);
    refreshIfOpen(KindCentiles);
    refreshIfOpen(KindZScores);
    // With centiles available the data plot needs a redraw only if it shows them, as the fit
    // changes nothing else in it.
    if (app.Win.WinDataPlotCentiles == 1)
        refreshIfOpen(KindDataPlot);
}

void ResultRegistry::RefreshAllWindows()
{
    for (const GraphKind kind : RefreshAllOrder)
        refreshIfOpen(kind);
}

void ResultRegistry::CloseResultWindows()
{
    // Forgets a Q-test window closed by a fit, so that a fit made after this does not bring it
    // back.
    m_app.Win.WinQTestsClosedByFit = 0;
    unloadWarningIfShown();
    DisableGraphItems();
    // The data plot stays open here but must lose its centiles, which belong to the results being
    // closed.
    if (m_app.Win.WinDataPlotCentiles == 1) {
        m_app.Win.WinDataPlotCentiles = 0;
        refreshIfOpen(KindDataPlot);
    }
    for (const GraphKind kind : CloseOrder)
        unloadIfOpen(kind);
}

void ResultRegistry::CloseAllResultWindows()
{
    m_app.Win.WinQTestsClosedByFit = 0;
    unloadWarningIfShown();
    for (int kind = KindDataPlot; kind <= GraphKindCount; ++kind)
        setGraphItemEnabled(static_cast<GraphKind>(kind), false);
    // No redraw is needed as in CloseResultWindows, since the window itself is unloaded next.
    m_app.Win.WinDataPlotCentiles = 0;
    unloadIfOpen(KindDataPlot);
    for (const GraphKind kind : CloseOrder)
        unloadIfOpen(kind);
}

// The leading :: is needed: inside the class the plain name finds this member, which takes no
// arguments, and hides the free function.
void ResultRegistry::ResetGraphToggles() { ::ResetGraphToggles(m_app.Win, m_app.Curve); }

// ---- Data changes --------------------------------------------------------------------------

void ResultRegistry::MarkWindowsOutOfDate()
{
    for (const GraphKind kind : MarkOrder)
        if (isOpen(kind))
            m_host.setCaption(kind, ResultCaption(kind, 1));
}

void ResultRegistry::ResetWindowCaptions()
{
    for (const GraphKind kind : MarkOrder)
        if (isOpen(kind))
            m_host.setCaption(kind, ResultCaption(kind, 0));
}

void ResultRegistry::RefreshAfterDataChange()
{
    AppState& app = m_app;
    // Below the minimum the results are closed rather than marked, and FitOutOfDate is left as it
    // was.
    if (app.Data.DataRowCount < MinResultRecords) {
        CloseResultWindows();
    } else {
        // The captions are changed only at the first change after a fit. Further edits find the
        // flag already set and skip the windows.
        if (app.Fit.FitOutOfDate == 0)
            MarkWindowsOutOfDate();
        app.Fit.FitOutOfDate = 1;
    }
    // Runs in both cases, after any closing, so it deals only with the windows that are still
    // open.
    DataChanged();
}

void ResultRegistry::DataChanged()
{
    AppState& app = m_app;
    // The selected record is dropped with any change, since its row number may now belong to
    // another record or to none.
    app.Graph.GraphSelRecord = 0;
    if (isOpen(KindDataPlot)) {
        m_host.hideLabel(KindDataPlot);
        // Must precede RefreshGraph, which would otherwise draw the centiles again over the
        // changed data.
        app.Win.WinDataPlotCentiles = 0;
        RefreshGraph(KindDataPlot);
    }
    // These charts still show the last fit and are not redrawn. Only their labels go, because the
    // selection they belonged to was cleared above.
    for (const GraphKind kind : {KindZScores, KindDetrendedQQ})
        if (isOpen(kind))
            m_host.hideLabel(kind);
}

// ---- The windows' notifications ----------------------------------------------------------------

void ResultRegistry::RedrawNotification(GraphKind kind)
{
    if (!isOpen(kind))
        return;
    const AppState& app = m_app;
    ToggledDrawing choice;
    switch (kind) {
    case KindDataPlot:
        // The state of the centile menu item is passed in as a further condition: while it is
        // disabled, Redraw cannot put centiles on the data plot.
        choice = ToggleDataPlot(app.Win.WinDataPlotCentiles, app.Cent.CentUnavailable,
                                graphItemEnabled(KindCentiles));
        break;
    case KindZScores: choice = ToggleZScores(app.Win.WinZScoresLines); break;
    case KindCentiles:
        choice = ToggleCentiles(app.Win.WinCentilesOverlay, app.Cent.CentUnavailable,
                                app.Curve.CurvePrevCentValid);
        break;
    case KindLCurve:
    case KindMCurve:
    case KindSCurve:
    case KindMVelocity:
    case KindMAcceleration:
        // The curve charts' own dispatch switches their flag.
        m_host.drawWindow(kind, ChartDrawing::CurveToggle);
        return;
    default: return;  // the Q-Q and Q-test charts have one presentation
    }
    // Stored before drawing and also when the choice is Keep, so that the flag follows the
    // decision even if no picture changes. The curve kinds have returned by now, which keeps their
    // flag from being switched twice.
    toggleFlag(kind) = choice.flagAfter;
    if (choice.drawing != ChartDrawing::Keep)
        m_host.drawWindow(kind, choice.drawing);
}
