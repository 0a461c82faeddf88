/*
 * Checks how result windows are opened, redrawn, captioned and closed as fits, failed refits and
 * data edits come and go. RecordingHost takes the place of the real windows: the registry calls
 * it, and it notes each opening, redraw, focus and closing in one ordered list. The Registry
 * fixture shares one AppState with the registry, so a test sets fit, centile and window flags
 * there, calls the registry, then compares the events, drawings and flags. Closing runs both ways,
 * since the host reports every unload back to the registry. The RegistryChoices and RegistryPoints
 * tests need no host and call the decision functions with plain values.
 */
#include "model/result_registry.h"

#include "data/graph_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace {

using D = ChartDrawing;

// Windows as the registry sees them: what was created, drawn, captioned and closed, in
// order, and whether the warning shows.
class RecordingHost : public ResultWindowHost {
public:
    void createWindow(GraphKind kind, const QString& caption, ChartDrawing first, WindowPlace place) override
    {
        // The prefix records the requested place, so a test can tell a window put back where it
        // closed from a newly opened one. The first drawing goes into drawn without a "draw"
        // event: opening gives one event, not two.
        events.push_back((place == WindowPlace::WhereItClosed ? "reopen " : "open ") + GraphCaption(kind));
        captions[kind] = caption;
        drawn[kind] = first;
    }
    // Tests also call this directly to play a user closing the window. The entry in drawn stays,
    // so after a close it still holds the last drawing.
    void unloadWindow(GraphKind kind) override
    {
        events.push_back("close " + GraphCaption(kind));
        captions.erase(kind);
        // The registry learns of a closing through this call. Without it the registry would still
        // count the window as open, and the isOpen and Win...Open checks after a close would fail.
        registry->WindowUnloaded(kind);
    }
    void windowOpened(GraphKind) override {}
    void focusWindow(GraphKind kind) override { events.push_back("focus " + GraphCaption(kind)); }
    // Keeps just the latest caption and adds no event, so caption changes do not disturb the
    // expected event lists.
    void setCaption(GraphKind kind, const QString& caption) override { captions[kind] = caption; }
    void drawWindow(GraphKind kind, ChartDrawing drawing) override
    {
        events.push_back("draw " + GraphCaption(kind));
        drawn[kind] = drawing;
    }
    void hideLabel(GraphKind kind) override { hidden.push_back(kind); }
    void showWarning() override { warning = true; }
    void unloadWarning() override
    {
        warning = false;
        registry->WarningUnloaded();
    }
    bool graphItem(GraphKind kind) const override { return items[kind]; }
    void setGraphItem(GraphKind kind, bool enabled) override { items[kind] = enabled; }

    // Set by the fixture after construction, because the registry needs the host in its
    // constructor and the host needs the registry for its callbacks.
    ResultRegistry* registry = nullptr;
    std::vector<QString> events;
    std::map<GraphKind, QString> captions;
    std::map<GraphKind, ChartDrawing> drawn;
    std::vector<GraphKind> hidden;
    bool warning = false;
    // Kinds count from 1, so slot 0 is spare. The braces start every menu item as disabled.
    std::array<bool, GraphKindCount + 1> items{};
};

class Registry : public testing::Test {
protected:
    // A state in which the results can be shown: plenty of records, centiles selected, and 10
    // groups against a minimum of 5. Each test then takes away just what it is about.
    Registry()
    {
        host.registry = &registry;
        app.Data.DataRowCount = 400;
        app.Cent.CentCount = 7;
        app.Fit.FitQGroups = 10;
        app.Fit.FitQMinGroups = 5;
    }
    // Element i of the result is kind i + 1, so an item number counted from 0, as in the comments
    // on the expected lists, is the position in the list.
    std::vector<bool> items() const
    {
        std::vector<bool> enabled;
        for (int kind = 1; kind <= GraphKindCount; ++kind)
            enabled.push_back(registry.graphItemEnabled(static_cast<GraphKind>(kind)));
        return enabled;
    }
    // Hands over the events and leaves the list empty, so the next check sees only what came
    // after. Tests drop the result to discard the events of their setup.
    std::vector<QString> takeEvents() { return std::exchange(host.events, {}); }

    // The registry is built with references to app and host, so both must be declared before it:
    // members are constructed in this order and destroyed in reverse.
    AppState app;
    RecordingHost host;
    ResultRegistry registry{app, host};
};

TEST(RegistryChoices, CurveRefreshTableRowByRow)
{
    // A good fit takes the overlay only if a previous fit exists, and the band independently of
    // that: 0, 0, 1, 1 falls back to the current curve but keeps its band. After a failed fit both
    // requests are ignored and prev alone decides. Colour -1 goes with Keep, where nothing is
    // drawn.
    const struct {
        std::int16_t failed, prev, overlay, band;
        ChartDrawing want;
        int colour;
    } rows[] = {
        {0, 1, 1, 0, D::CurveOverlay, 0},
        {0, 1, 1, 1, D::CurveBandOverlay, 0},
        {0, 0, 1, 0, D::CurveCurrent, 0},      // overlay asked, no previous fit
        {0, 1, 0, 0, D::CurveCurrent, 0},
        {0, 0, 1, 1, D::CurveCurrentBand, 0},
        {0, 1, 0, 1, D::CurveCurrentBand, 0},
        {1, 1, 1, 1, D::CurvePrevious, 1},     // a failed refit: the previous fit in blue, no band
        {1, 1, 0, 0, D::CurvePrevious, 1},
        {1, 0, 1, 0, D::Keep, -1},             // nothing held: the chart keeps its content
        {1, 0, 0, 1, D::Keep, -1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.failed << r.prev << r.overlay << r.band);
        const ChartDrawing got = ChooseCurveRefresh(r.failed, r.prev, r.overlay, r.band);
        EXPECT_EQ(got, r.want);
        EXPECT_EQ(DrawingColour(got), r.colour);
    }
}

TEST(RegistryChoices, CentileTablesAtRefreshLoadAndRedraw)
{
    constexpr std::int16_t T = FlagTrue;
    // One state, three decisions. A refresh returns only a drawing, loading may also clear an
    // overlay flag it cannot honour, and a toggle switches the flag where both tables exist. With
    // 1, 0, 1 refresh and load draw the overlay, and the toggle goes to the current centiles with
    // flag 0; with 0, 0, 1 the toggle goes the other way.
    const struct {
        std::int16_t overlay, unavailable, prev;
        ChartDrawing refresh, load;
        std::int16_t loadFlag;
        ChartDrawing toggle;
        std::int16_t toggleFlag;
    } rows[] = {
        {1, 0, 1, D::CentOverlay, D::CentOverlay, 1, D::CentCurrent, 0},
        {1, 0, 0, D::CentCurrent, D::CentCurrent, 0, D::CentCurrent, 0},
        {1, T, 1, D::CentPrevious, D::CentPrevious, 0, D::CentPrevious, 0},
        {1, T, 0, D::Keep, D::Keep, 1, D::Keep, 0},  // neither table: flag kept at load
        {0, 0, 1, D::CentCurrent, D::CentCurrent, 0, D::CentOverlay, 1},
        {0, 0, 0, D::CentCurrent, D::CentCurrent, 0, D::CentCurrent, 0},
        {0, T, 1, D::CentPrevious, D::CentPrevious, 0, D::CentPrevious, 0},
        {0, T, 0, D::Keep, D::Keep, 0, D::Keep, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.overlay << ' ' << r.unavailable << ' ' << r.prev);
        EXPECT_EQ(ChooseCentileRefresh(r.unavailable, r.prev, r.overlay), r.refresh);
        const ToggledDrawing load = ChooseCentileAtLoad(r.overlay, r.unavailable, r.prev);
        EXPECT_EQ(load.drawing, r.load);
        EXPECT_EQ(load.flagAfter, r.loadFlag);
        const ToggledDrawing toggle = ToggleCentiles(r.overlay, r.unavailable, r.prev);
        EXPECT_EQ(toggle.drawing, r.toggle);
        EXPECT_EQ(toggle.flagAfter, r.toggleFlag);
    }
    EXPECT_EQ(DrawingColour(D::CentPrevious), 1);
}

TEST(RegistryChoices, TwoRedrawsReturnToTheFirstPresentation)
{
    // The Data Plot switches to centiles only while they exist and the Centiles item is on.
    ToggledDrawing plot = ToggleDataPlot(0, FlagFalse, true);
    EXPECT_EQ(plot.drawing, D::DataCentiles);
    // The flag lives with the caller: each call gets the one the call before returned, and that is
    // what brings the second redraw back to the plain axes.
    plot = ToggleDataPlot(plot.flagAfter, FlagFalse, true);
    EXPECT_EQ(plot.drawing, D::Axes);
    EXPECT_EQ(plot.flagAfter, 0);
    EXPECT_EQ(ToggleDataPlot(0, FlagTrue, true).drawing, D::Axes);
    EXPECT_EQ(ToggleDataPlot(0, FlagFalse, false).drawing, D::Axes);
    // The Z Scores chart switches in any state.
    EXPECT_EQ(ToggleZScores(0).drawing, D::ZScoreLines);
    EXPECT_EQ(ToggleZScores(ToggleZScores(0).flagAfter).drawing, D::Axes);
}

TEST(RegistryChoices, TheOutOfDateMarkIsNeverDoubledNorOnTheDataPlot)
{
    // The caption is built from the kind and the flag, not from the text a window already shows,
    // so repeating the call cannot add a second mark.
    EXPECT_EQ(ResultCaption(KindLCurve, 1), QStringLiteral("L Curve  [out of date]"));
    EXPECT_EQ(ResultCaption(KindLCurve, 0), QStringLiteral("L Curve"));
    EXPECT_EQ(ResultCaption(KindDataPlot, 1), QStringLiteral("Data Plot"));
    EXPECT_EQ(ResultCaption(KindMAcceleration, 1), QStringLiteral("M Curve Acceleration  [out of date]"));
}

TEST_F(Registry, FirstFitInTheStackedLayoutOpensLMSAndCentiles)
{
    registry.OpenDefaultWindows();
    EXPECT_THAT(takeEvents(), testing::ElementsAre("open L Curve", "open M Curve", "open S Curve",
                                                   "open Centiles"));
    // Items 1 (Z Scores), 4 to 6 and 7 (Centiles); 2, 3, 8 and 9 are the fit run's.
    EXPECT_THAT(items(), testing::ElementsAre(false, true, false, false, true, true, true, true,
                                              false, false));
    EXPECT_FALSE(host.warning);
    EXPECT_EQ(app.Win.WinCentilesOpen, 1);
    // A new curve window is told to draw its load state, while the centile window gets a drawing
    // already chosen: no overlay and no previous fit give the current centiles.
    EXPECT_EQ(host.drawn[KindLCurve], D::CurveAtLoad);
    EXPECT_EQ(host.drawn[KindCentiles], D::CentCurrent);
}

TEST_F(Registry, FirstFitWithoutCentilesWarnsAndClosesTheirWindows)
{
    // Set before the windows open, so that the update finds two open windows whose centiles are
    // missing.
    app.Cent.CentUnavailable = FlagTrue;
    for (const GraphKind kind : {KindZScores, KindCentiles}) {
        registry.setGraphItemEnabled(kind, true);
        registry.OpenGraph(kind);
    }
    takeEvents();
    registry.UpdateGraphItemsAfterFit();
    EXPECT_THAT(takeEvents(), testing::ElementsAre("close Centiles", "close Z Scores"));
    EXPECT_TRUE(host.warning);
    EXPECT_EQ(app.Win.WinWarningShown, 1);
    // The curves do not depend on centiles and stay available. The last two items come on here,
    // although OpenDefaultWindows leaves them off.
    EXPECT_THAT(items(), testing::ElementsAre(false, false, false, false, true, true, true, false,
                                              true, true));
    // The next fit with centiles takes the warning away.
    app.Cent.CentUnavailable = FlagFalse;
    // The warning goes through the host's unloadWarning, whose callback lets the registry clear
    // WinWarningShown; the two checks below cover both sides.
    registry.RefreshWindowsAfterFit();
    EXPECT_FALSE(host.warning);
    EXPECT_EQ(app.Win.WinWarningShown, 0);
}

TEST_F(Registry, AFailedRefitShowsThePreviousFitInBlue)
{
    registry.OpenDefaultWindows();
    for (const GraphKind kind : {KindMVelocity, KindZScores})
        registry.OpenGraph(kind);
    // With a good fit these two flags would ask for the previous fit and the band together. The
    // failed fit must override both.
    app.Win.WinLCurveOverlay = 1;
    app.Graph.GraphSeBand = 1;
    // The refit failed: no centiles now, the previous fit's curves and centiles held.
    app.Fit.FitFailed = 1;
    app.Curve.CurvePrevValid = 1;
    app.Curve.CurvePrevCentValid = 1;
    app.Cent.CentUnavailable = FlagTrue;
    takeEvents();
    registry.RefreshWindowsAfterFit();
    for (const GraphKind kind : {KindLCurve, KindMCurve, KindSCurve, KindMVelocity}) {
        SCOPED_TRACE(GraphCaption(kind).toStdString());
        EXPECT_EQ(host.drawn[kind], D::CurvePrevious);
    }
    EXPECT_EQ(app.Win.WinLCurveOverlay, 1);  // a refresh never changes the flag
    EXPECT_EQ(host.drawn[KindCentiles], D::CentPrevious);
    // The previous fit's centiles can stand in for missing ones, but the Z Scores window closes
    // even though a previous fit is held.
    EXPECT_EQ(app.Win.WinZScoresOpen, 0);
    EXPECT_FALSE(registry.graphItemEnabled(KindZScores));
    EXPECT_TRUE(registry.graphItemEnabled(KindCentiles));
    // Previous centiles are on show, so there is nothing to warn about; the next test has none and
    // does expect the warning.
    EXPECT_FALSE(host.warning);
}

TEST_F(Registry, AFailedRefitWithoutAPreviousFitKeepsTheCurvesAndClosesTheCentiles)
{
    registry.OpenDefaultWindows();
    app.Fit.FitFailed = 1;
    app.Cent.CentUnavailable = FlagTrue;
    takeEvents();
    registry.RefreshWindowsAfterFit();
    // The curves get Keep, which must reach the host as no draw call at all, so the closing is the
    // single event.
    EXPECT_THAT(takeEvents(), testing::ElementsAre("close Centiles"));
    EXPECT_TRUE(host.warning);
    EXPECT_FALSE(registry.graphItemEnabled(KindCentiles));
}

TEST_F(Registry, AnOpenWindowIsRedrawnAndBroughtForwardNeverOpenedTwice)
{
    registry.setGraphItemEnabled(KindLCurve, true);
    registry.OpenGraph(KindLCurve);
    registry.OpenGraph(KindLCurve);
    // The second call redraws first and then brings the window forward, with no second opening.
    EXPECT_THAT(takeEvents(), testing::ElementsAre("open L Curve", "draw L Curve", "focus L Curve"));
}

TEST_F(Registry, QTestsAndQQCloseThemselvesWhenTheyCannotBeShown)
{
    // The menu items are not enabled first; OpenGraph opens the windows all the same.
    for (const GraphKind kind : {KindDetrendedQQ, KindQTests})
        registry.OpenGraph(kind);
    // Equality is already too few: 10 groups against a minimum of 10 close the window.
    app.Fit.FitQGroups = app.Fit.FitQMinGroups;  // too few age groups
    registry.RefreshGraph(KindQTests);
    EXPECT_EQ(app.Win.WinQTestsOpen, 0);
    app.Cent.CentUnavailable = FlagTrue;
    takeEvents();
    // The window is still open, so this call goes through the redraw, which finds no centiles. A
    // focus event here would mean the registry went on using a window it had just closed.
    registry.OpenGraph(KindDetrendedQQ);  // its refresher closes it: nothing brought forward
    EXPECT_THAT(takeEvents(), testing::ElementsAre("close Detrended Q-Q Plot"));
}

TEST_F(Registry, AQTestsWindowAFitClosedComesBackWhereItStoodAtTheNextFitWithQTests)
{
    // Only a window the fit itself closed comes back; one the user or the results'
    // closing took away stays closed.
    const struct { const char* name; std::function<void(ResultRegistry&)> between; bool reopened; } cases[] = {
        {"closed by the fit", [](ResultRegistry&) {}, true},
        {"the results closed since (an edf loop, a reset)", [](ResultRegistry& r) { r.CloseResultWindows(); }, false},
        {"the data window closed since", [](ResultRegistry& r) { r.CloseAllResultWindows(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app.Fit.FitQMinGroups = 5;
        registry.setGraphItemEnabled(KindQTests, true);
        registry.OpenGraph(KindQTests);
        ASSERT_TRUE(registry.isOpen(KindQTests));
        app.Fit.FitQMinGroups = app.Fit.FitQGroups;  // a fit whose edfs leave no Q test
        registry.RefreshGraph(KindQTests);
        EXPECT_FALSE(registry.isOpen(KindQTests));
        EXPECT_FALSE(registry.graphItemEnabled(KindQTests));
        c.between(registry);
        takeEvents();
        app.Fit.FitQMinGroups = 5;  // the next fit has them again
        registry.setGraphItemEnabled(KindQTests, true);
        registry.RefreshGraph(KindQTests);
        EXPECT_EQ(registry.isOpen(KindQTests), c.reopened);
        using Events = std::vector<QString>;
        // The "reopen" prefix proves the window was asked for at the place where it closed, not at
        // a default one.
        EXPECT_EQ(takeEvents(), c.reopened ? Events{"reopen Q Tests for Fit"} : Events{});
        registry.RefreshGraph(KindQTests);  // once back, an ordinary window: redrawn, not reopened
        EXPECT_EQ(takeEvents(), c.reopened ? Events{"draw Q Tests for Fit"} : Events{});
        // Leaves the window closed for the next case, whose OpenGraph would otherwise redraw an
        // open one.
        if (registry.isOpen(KindQTests))
            host.unloadWindow(KindQTests);
    }
    // A window the user closed is not brought back.
    registry.OpenGraph(KindQTests);
    host.unloadWindow(KindQTests);
    takeEvents();
    // Enough groups are there and the menu item is on, so only the way the window was closed can
    // keep it away.
    registry.RefreshGraph(KindQTests);
    EXPECT_FALSE(registry.isOpen(KindQTests));
    EXPECT_THAT(takeEvents(), testing::IsEmpty());
}

TEST_F(Registry, DataChangesMarkOnce)
{
    registry.OpenDefaultWindows();
    registry.OpenGraph(KindDataPlot);
    // Starts the Data Plot with centiles, so the check in the loop shows that an edit takes it
    // back to points.
    app.Win.WinDataPlotCentiles = 1;
    // The second edit meets captions that already carry the mark, which is where a doubled one
    // would appear.
    for (int edit = 0; edit < 2; ++edit) {
        SCOPED_TRACE(edit);
        registry.RefreshAfterDataChange();
        EXPECT_EQ(host.captions[KindLCurve], QStringLiteral("L Curve  [out of date]"));
        EXPECT_EQ(host.captions[KindCentiles], QStringLiteral("Centiles  [out of date]"));
        EXPECT_EQ(host.captions[KindDataPlot], QStringLiteral("Data Plot"));
        EXPECT_EQ(host.drawn[KindDataPlot], D::Axes);  // the new data, points only
    }
    EXPECT_EQ(app.Fit.FitOutOfDate, 1);
    // A window opened meanwhile carries the mark from the start.
    registry.setGraphItemEnabled(KindMVelocity, true);
    registry.OpenGraph(KindMVelocity);
    EXPECT_EQ(host.captions[KindMVelocity], QStringLiteral("M Curve Velocity  [out of date]"));
    // The next fit drops the marks.
    registry.ResetWindowCaptions();
    // The test does not clear FitOutOfDate itself, so the plain caption comes from the reset
    // alone.
    EXPECT_EQ(host.captions[KindLCurve], QStringLiteral("L Curve"));
}

TEST_F(Registry, NineteenRecordsCloseTheResultWindowsButTheDataPlot)
{
    registry.OpenDefaultWindows();
    registry.OpenGraph(KindDataPlot);
    app.Win.WinDataPlotCentiles = 1;
    app.Data.DataRowCount = 19;
    takeEvents();
    registry.RefreshAfterDataChange();
    // The Data Plot is drawn twice: first for the changed data, then again after the other windows
    // have closed.
    EXPECT_THAT(takeEvents(), testing::ElementsAre("draw Data Plot", "close L Curve", "close M Curve",
                                                   "close S Curve", "close Centiles", "draw Data Plot"));
    EXPECT_EQ(app.Win.WinDataPlotOpen, 1);
    EXPECT_EQ(app.Win.WinDataPlotCentiles, 0);
    // Unlike an edit that leaves enough records, this one removes the results instead of marking
    // them, so the flag stays 0.
    EXPECT_EQ(app.Fit.FitOutOfDate, 0);
    EXPECT_THAT(items(), testing::ElementsAre(false, false, false, false, false, false, false, false,
                                              false, false));
}

TEST_F(Registry, CloseAllClosesTheDataPlotToo)
{
    registry.OpenDefaultWindows();
    registry.OpenGraph(KindDataPlot);
    registry.CloseAllResultWindows();
    for (int kind = 1; kind <= GraphKindCount; ++kind)
        EXPECT_FALSE(registry.isOpen(static_cast<GraphKind>(kind))) << kind;
}

TEST_F(Registry, GraphMenuCentilesRefusesWithItsMessages)
{
    registry.setGraphItemEnabled(KindCentiles, true);
    app.Cent.CentCount = 0;
    app.Cent.CentUnavailable = FlagTrue;
    // Both reasons to refuse hold here. The missing selection is reported first; the unavailable
    // centiles come up only once the count is above 0.
    EXPECT_EQ(registry.GraphItemChosen(KindCentiles), NoCentileSelectedText);
    app.Cent.CentCount = 3;
    EXPECT_EQ(registry.GraphItemChosen(KindCentiles), CentilesUnavailableText);
    app.Cent.CentUnavailable = FlagFalse;
    // No message means the request was carried out, and the window is open afterwards.
    EXPECT_EQ(registry.GraphItemChosen(KindCentiles), std::nullopt);
    EXPECT_EQ(app.Win.WinCentilesOpen, 1);
}

TEST_F(Registry, RedrawNotificationsSwitchTheToggleFlags)
{
    // The Data Plot switches to centiles only while this item is enabled; without it the first
    // notification would draw plain axes.
    registry.setGraphItemEnabled(KindCentiles, true);
    registry.OpenGraph(KindDataPlot);
    registry.RedrawNotification(KindDataPlot);
    EXPECT_EQ(app.Win.WinDataPlotCentiles, 1);
    EXPECT_EQ(host.drawn[KindDataPlot], D::DataCentiles);
    registry.RedrawNotification(KindDataPlot);
    EXPECT_EQ(app.Win.WinDataPlotCentiles, 0);
    EXPECT_EQ(host.drawn[KindDataPlot], D::Axes);
}

// ---- Points -------------------------------------------------------------------------------

TEST(RegistryPoints, AHitSelectsASecondHitOnTheSameSymbolClears)
{
    GraphState graph;
    WinState win;
    // Hit positions count from 1, so position 1 is the first element, row 7. Both lists end in a 0
    // entry.
    const std::vector<std::int32_t> rows = {7, 1234, 100000, 0};
    const std::vector<std::int32_t> indexes = {1, 2, 3, 0};
    // The two booleans say whether the label is already showing and whether the chart is full
    // screen; the number after them is the record count that bounds the rows.
    PointHitOutcome hit = HandlePointHit(KindZScores, 1, false, false, 100000, rows, indexes, graph, win);
    EXPECT_TRUE(hit.labelShown);
    EXPECT_EQ(hit.labelText, QStringLiteral(" 7"));
    EXPECT_EQ(hit.labelZeros, 3);
    EXPECT_TRUE(hit.showDataRow);
    EXPECT_EQ(graph.GraphSelRecord, 7);
    // The same symbol while its label shows: cleared, the data window stays.
    hit = HandlePointHit(KindZScores, 1, true, false, 100000, rows, indexes, graph, win);
    EXPECT_FALSE(hit.labelShown);
    EXPECT_FALSE(hit.showDataRow);
    EXPECT_TRUE(hit.redraw);
    EXPECT_EQ(graph.GraphSelRecord, 0);
    // A third click selects it again: the label was hidden.
    hit = HandlePointHit(KindZScores, 1, false, false, 100000, rows, indexes, graph, win);
    EXPECT_TRUE(hit.labelShown);
    // A label is showing, but for another symbol, so the hit selects instead of clearing.
    // labelZeros is the number of digits plus 2: row 7 gives 3, 1234 gives 6 and 100000 gives 8.
    EXPECT_EQ(HandlePointHit(KindZScores, 2, true, false, 100000, rows, indexes, graph, win).labelZeros, 6);
    EXPECT_EQ(HandlePointHit(KindZScores, 3, true, false, 100000, rows, indexes, graph, win).labelZeros, 8);
    EXPECT_EQ(win.WinZScoresHit, 3);
    // Each chart keeps its own last hit, so clicks on Z Scores leave the Data Plot's at 0.
    EXPECT_EQ(win.WinDataPlotHit, 0);
}

TEST(RegistryPoints, ARowTheDataNoLongerHoldsIsNeverShownAndFullScreenOnlyLabels)
{
    GraphState graph;
    WinState win;
    const std::vector<std::int32_t> rows = {25, 0};
    const std::vector<std::int32_t> indexes = {1, 0};
    // The chart still shows row 25 while the data holds 19 records: the symbol gets its label, but
    // the data window is not sent to a row that is gone.
    PointHitOutcome hit = HandlePointHit(KindDataPlot, 1, false, false, 19, rows, indexes, graph, win);
    EXPECT_TRUE(hit.labelShown);
    EXPECT_FALSE(hit.showDataRow);
    // Now 400 records include row 25, so it is full screen alone that suppresses the data row and
    // the redraw.
    hit = HandlePointHit(KindDataPlot, 1, false, true, 400, rows, indexes, graph, win);
    EXPECT_TRUE(hit.labelShown);
    EXPECT_FALSE(hit.showDataRow);
    EXPECT_FALSE(hit.redraw);
    // A position beyond the last drawing is no hit at all.
    graph.GraphSelRecord = 25;
    // Position 5 lies past the two entries, so the call must return without reading the lists or
    // touching the selection set just above.
    hit = HandlePointHit(KindDataPlot, 5, false, false, 400, rows, indexes, graph, win);
    EXPECT_FALSE(hit.redraw);
    EXPECT_EQ(graph.GraphSelRecord, 25);
}

}  // namespace
