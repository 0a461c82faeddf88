// The result windows over a real fit of simulated data: what opens after a fit in each
// layout, what a refit and a failed refit draw, the out-of-date marks after an edit, a
// point identified across the three point windows, and the deviance-by-edf window.

#include "model_fixture.h"

#include "model/fit_outcome.h"
#include "model/menu_states.h"
#include "model/fit_run.h"
#include "model/qtest_chart.h"
#include "platform/chart_view.h"
#include "platform/twips.h"
#include "windows/frmDev.h"
#include "windows/frmGo.h"
#include "windows/frmMoni.h"
#include "windows/frmResult.h"
#include "windows/result_window_set.h"
#include "support/screens_folder.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>

namespace {

class ResultWindows : public ModelFixture {
protected:
    // The data set opened, the model dialog shown and fitted once, the hooks left to the
    // result windows.
    frmModel& fitted(int n = 400)
    {
        start();
        openText(write(QStringLiteral("growth.txt"), simulated(n, growth)));
        main->mnuModel->trigger();
        frmModel* const model = main->modelDialog();
        EXPECT_NE(model, nullptr);
        press(model->cmdFit);
        EXPECT_TRUE(messages.entries().empty());
        return *model;
    }

    // The edf loop from the edfs first to the limits last, each L, M, S, run to its end.
    static void runLoop(frmModel& f, const std::array<const char*, 3>& first,
                        const std::array<const char*, 3>& last)
    {
        f.chkLoop->click();
        for (const Curve k : {L, M, S}) {
            type(f.txtEdf[k], QString::fromLatin1(first[k - 1]));
            type(f.txtLoop[k], QString::fromLatin1(last[k - 1]));
        }
        press(f.cmdFit);
    }

    ResultWindowSet& set() const { return dynamic_cast<ResultWindowSet&>(main->resultWindows()); }
    frmResult* window(GraphKind kind) const { return set().window(kind); }
    QString caption(GraphKind kind) const
    {
        QMdiSubWindow* const sub = set().subWindow(kind);
        return sub != nullptr ? sub->windowTitle() : QString();
    }
    std::vector<GraphKind> openKinds() const
    {
        std::vector<GraphKind> kinds;
        for (int kind = 1; kind <= GraphKindCount; ++kind)
            if (window(static_cast<GraphKind>(kind)) != nullptr)
                kinds.push_back(static_cast<GraphKind>(kind));
        return kinds;
    }
    const chart::ChartModel& chartOf(GraphKind kind) const { return window(kind)->chart->model(); }
    void graphMenu(GraphKind kind) { main->mnuGraphItem[kind - 1]->trigger(); }

    // Types a value over a cell of the data window and commits it with Return.
    void editCell(int row, int col, const QString& text)
    {
        frmData& d = *data();
        main->mdiArea->setActiveSubWindow(main->child(CodeDataWindow));
        d.GrdData->setFocus();
        d.GrdData->setCurrentCell(row, col);
        QTest::keyClicks(d.GrdData->table(), text.left(1));
        QApplication::processEvents();
        QTest::keyClicks(d.Text1, text.mid(1));
        // The editor commits when it loses the focus, which a window that is not the
        // active one never had: its focus loss is sent.
        QFocusEvent leave(QEvent::FocusOut, Qt::OtherFocusReason);
        QApplication::sendEvent(d.Text1, &leave);
    }

    // A left click on the symbol at 0-based plot position p of a point window's chart.
    void clickSymbol(GraphKind kind, int p)
    {
        chart::ChartView* const view = window(kind)->chart;
        const chart::ChartScatter& scatter = view->model().scatter();
        ASSERT_LT(static_cast<std::size_t>(p), scatter.x.size());
        const QPoint at(qRound(scatter.x0 + scatter.x[p] * scatter.xScale),
                        qRound(view->model().controlHeight() - (scatter.y0 + scatter.y[p] * scatter.yScale)));
        ASSERT_EQ(view->hitTest(at), p + 1);
        QTest::mouseClick(view, Qt::LeftButton, {}, at);
    }

    static std::vector<int> colours(const chart::ChartModel& model)
    {
        std::vector<int> result;
        for (int s = 1; s <= model.setCount(); ++s)
            result.push_back(model.setColour(s));
        return result;
    }
};

TEST_F(ResultWindows, TheStackedLayoutOpensLMSAndCentilesAfterTheFirstFit)
{
    fitted();
    ASSERT_EQ(openKinds(), (std::vector<GraphKind>{KindDataPlot, KindLCurve, KindMCurve, KindSCurve,
                                                   KindCentiles}));
    EXPECT_EQ(caption(KindLCurve), QStringLiteral("L Curve"));
    // Each at its place in the cascade.
    for (const GraphKind kind : {KindLCurve, KindCentiles})
        EXPECT_EQ(set().subWindow(kind)->geometry(), platform::twipsToPixels(main->windowPlaces().stacked(kind)));
    // The current fit alone, black; the Centiles one set per centile.
    EXPECT_EQ(colours(chartOf(KindMCurve)), std::vector<int>{chart::Black});
    EXPECT_EQ(chartOf(KindCentiles).setCount(), app->Cent.CentCount);
    EXPECT_TRUE(chartOf(KindCentiles).drawn());
    for (const GraphKind kind : {KindZScores, KindDetrendedQQ, KindQTests, KindMVelocity, KindMAcceleration})
        EXPECT_TRUE(main->mnuGraphItem[kind - 1]->isEnabled()) << kind;
    EXPECT_EQ(app->Win.WinWarningShown, 0);

}

TEST_F(ResultWindows, ThePlacedLayoutsOpenTheirWindowsAtTheirPlaces)
{
    start();
    app->Win.WinLayoutMode = 1;
    openText(write(QStringLiteral("growth.txt"), simulated(400, growth)));
    main->mnuModel->trigger();
    press(main->modelDialog()->cmdFit);
    // The built-in places: the Data Plot closes, Q tests, L, M, S and Centiles show.
    ASSERT_EQ(openKinds(), (std::vector<GraphKind>{KindQTests, KindLCurve, KindMCurve, KindSCurve,
                                                   KindCentiles}));
    EXPECT_EQ(set().subWindow(KindMCurve)->geometry(), platform::twipsToPixels(main->windowPlaces().builtIn(KindMCurve)));
    EXPECT_TRUE(chartOf(KindQTests).drawn());

    // The saved places, one of them off the frame and one of no size.
    messages.script({Messages::Answer::Ok});  // the records are not saved
    main->mnuFileItem[2]->trigger();           // File > Close
    WinState& win = app->Win;
    win.WinLayoutMode = 2;
    win.WinUseShown.fill(0);
    for (const GraphKind kind : {KindLCurve, KindSCurve, KindDetrendedQQ})
        win.WinUseShown[kind] = 1;
    const int slotL = winSlotOf(KindLCurve), slotS = winSlotOf(KindSCurve);
    win.WinLeft[slotL] = 500000.0f, win.WinTop[slotL] = 400000.0f, win.WinWidth[slotL] = 4000.0f, win.WinHeight[slotL] = 4000.0f;
    win.WinLeft[slotS] = 100.0f, win.WinTop[slotS] = 100.0f, win.WinWidth[slotS] = 0.0f, win.WinHeight[slotS] = 0.0f;
    openText(write(QStringLiteral("growth2.txt"), simulated(400, growth)));
    main->mnuModel->trigger();
    press(main->modelDialog()->cmdFit);
    ASSERT_EQ(openKinds(), (std::vector<GraphKind>{KindDetrendedQQ, KindLCurve, KindSCurve}));
    const QRect area(QPoint(0, 0), main->mdiArea->viewport()->size());
    EXPECT_TRUE(area.intersects(set().subWindow(KindLCurve)->geometry()));
    const QRect s = set().subWindow(KindSCurve)->geometry();
    EXPECT_GT(s.width(), 20);
    EXPECT_GT(s.height(), 20);
    // Customised again: the open windows are placed at their saved places, brought back
    // in the same way.
    win.WinUseSaved = 1;
    win.WinLeft[slotS] = -300000.0f, win.WinTop[slotS] = -300000.0f;
    main->mnuWindowItem[1]->trigger();
    ASSERT_EQ(openKinds(), (std::vector<GraphKind>{KindDetrendedQQ, KindLCurve, KindSCurve}));
    EXPECT_TRUE(area.intersects(set().subWindow(KindSCurve)->geometry()));
    EXPECT_TRUE(area.intersects(set().subWindow(KindLCurve)->geometry()));
    // The Q-Q window shows this fit's quantiles and band.
    EXPECT_NE(app->Curve.CurveQQHalfWidth[1], 0.0f);
    EXPECT_GT(chartOf(KindDetrendedQQ).scatter().x.size(), 0u);
}

TEST_F(ResultWindows, ARefitRedrawsByTheTablesAndAFailedOneShowsThePreviousFitInBlue)
{
    frmModel& f = fitted();
    graphMenu(KindZScores);
    graphMenu(KindMVelocity);
    type(f.txtEdf[M], QStringLiteral("6"));
    press(f.cmdFit);
    ASSERT_EQ(app->Curve.CurvePrevValid, 1);
    // Two Redraws: the overlay of both fits, then the current fit alone.
    emit window(KindMCurve)->chart->Redraw();
    EXPECT_EQ(app->Win.WinMCurveOverlay, 1);
    EXPECT_EQ(colours(chartOf(KindMCurve)), (std::vector<int>{chart::Black, chart::Blue}));
    // A refit keeps the overlay the window shows.
    type(f.txtEdf[M], QStringLiteral("5"));
    press(f.cmdFit);
    EXPECT_EQ(colours(chartOf(KindMCurve)), (std::vector<int>{chart::Black, chart::Blue}));
    EXPECT_EQ(colours(chartOf(KindLCurve)), std::vector<int>{chart::Black});

    // A failed refit: the library cannot write its record where a folder stands.
    QFile::remove(QDir(fitFolder).filePath(QStringLiteral("monitor")));
    ASSERT_TRUE(QDir(fitFolder).mkdir(QStringLiteral("monitor")));
    press(f.cmdFit);
    ASSERT_EQ(app->Fit.FitFailed, 1);
    for (const GraphKind kind : {KindLCurve, KindMCurve, KindSCurve, KindMVelocity}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(colours(chartOf(kind)), std::vector<int>{chart::Blue});
    }
    EXPECT_EQ(app->Win.WinMCurveOverlay, 1);  // a refresh leaves the flag
    // The previous fit's centiles in blue; the Z Scores close, no warning.
    const std::vector<int> blue(static_cast<std::size_t>(app->Cent.CentCount), chart::Blue);
    EXPECT_EQ(colours(chartOf(KindCentiles)), blue);
    EXPECT_EQ(window(KindZScores), nullptr);
    EXPECT_FALSE(main->mnuGraphItem[KindZScores - 1]->isEnabled());
    EXPECT_TRUE(main->mnuGraphItem[KindCentiles - 1]->isEnabled());
    EXPECT_EQ(set().warningWindow(), nullptr);
    ASSERT_TRUE(QDir(fitFolder).rmdir(QStringLiteral("monitor")));
}

TEST_F(ResultWindows, AnEditMarksTheWindowsOnceAndWarnsOncePerFit)
{
    fitted();
    graphMenu(KindZScores);
    editCell(3, 2, QStringLiteral("77"));
    EXPECT_EQ(messages.texts(), std::vector<QString>{QStringLiteral("Click Fit to update model after editing.")});
    EXPECT_EQ(caption(KindLCurve), QStringLiteral("L Curve  [out of date]"));
    EXPECT_EQ(caption(KindZScores), QStringLiteral("Z Scores  [out of date]"));
    EXPECT_EQ(caption(KindDataPlot), QStringLiteral("Data Plot"));
    // A second edit: no second warning, no doubled mark.
    editCell(4, 2, QStringLiteral("78"));
    EXPECT_EQ(messages.texts().size(), 1u);
    EXPECT_EQ(caption(KindCentiles), QStringLiteral("Centiles  [out of date]"));
    // Typing disabled the Graph items; a window opened meanwhile (the weighting dialog
    // leaves them on) carries the mark, and the next fit drops them all.
    EXPECT_FALSE(main->mnuGraphItem[KindQTests - 1]->isEnabled());
    set().registry().OpenGraph(KindQTests);
    EXPECT_EQ(caption(KindQTests), QStringLiteral("Q Tests for Fit  [out of date]"));
    // The Z Scores chart still draws the fit's records, not the edited ones.
    EXPECT_EQ(static_cast<std::int32_t>(chartOf(KindZScores).scatter().x.size()), app->Fit.FitUsed.WorkCount);
    press(main->modelDialog()->cmdFit);
    EXPECT_EQ(caption(KindLCurve), QStringLiteral("L Curve"));
    EXPECT_EQ(caption(KindQTests), QStringLiteral("Q Tests for Fit"));
    editCell(5, 2, QStringLiteral("79"));
    EXPECT_EQ(messages.texts().size(), 2u);  // one warning for the new fit
}

// Enter in the value box commits as Enter in the grid does, also right after Go to
// while the desktop has not yet given the main window back its activation (the box then
// loses the focus without being told): the refit warning, the out-of-date marks, Save
// off. Go to leaves the record's cell current and marked.
TEST_F(ResultWindows, EnterInTheValueBoxCommitsAfterGoTo)
{
    fitted();
    frmData& d = *data();
    main->mdiArea->setActiveSubWindow(main->child(CodeDataWindow));
    modals.script([](QDialog& dialog) {
        auto& go = dynamic_cast<frmGo&>(dialog);
        QTest::keyClicks(go.txtGo, QStringLiteral("5"));
        go.cmdOK->click();
        QApplication::setActiveWindow(nullptr);
    });
    QTest::mouseClick(d.cmdGo, Qt::LeftButton);
    EXPECT_EQ(d.GrdData->row(), 5);
    EXPECT_EQ(d.GrdData->col(), 1);
    EXPECT_TRUE(d.GrdData->highlight());
    QTest::mouseClick(d.txtValue, Qt::LeftButton);
    d.txtValue->selectAll();
    QTest::keyClicks(d.txtValue, QStringLiteral("0.07"));
    QTest::keyClick(d.txtValue, Qt::Key_Return);
    EXPECT_EQ(app->Data.DataAge[5], 0.07);
    EXPECT_EQ(d.GrdData->row(), 6);
    EXPECT_EQ(messages.texts(), std::vector<QString>{QStringLiteral("Click Fit to update model after editing.")});
    EXPECT_EQ(caption(KindLCurve), QStringLiteral("L Curve  [out of date]"));
    EXPECT_FALSE(main->mnuFileItem[FileSaveItem]->isEnabled());
}

TEST_F(ResultWindows, NineteenRecordsCloseTheResultWindowsButTheDataPlot)
{
    fitted(20);
    graphMenu(KindZScores);
    emit window(KindDataPlot)->chart->Redraw();
    ASSERT_EQ(app->Win.WinDataPlotCentiles, 1);
    // The last record's measurement emptied: 19 records remain.
    editCell(20, 2, QStringLiteral("x"));
    if (app->Data.DataRowCount >= 20) {
        app->Data.DataRowCount = 19;
        main->dataChanged();
    }
    EXPECT_EQ(openKinds(), std::vector<GraphKind>{KindDataPlot});
    EXPECT_EQ(app->Win.WinDataPlotCentiles, 0);
    for (int kind = KindZScores; kind <= GraphKindCount; ++kind)
        EXPECT_FALSE(main->mnuGraphItem[kind - 1]->isEnabled()) << kind;
    EXPECT_EQ(caption(KindDataPlot), QStringLiteral("Data Plot"));
}

TEST_F(ResultWindows, APointHitMarksTheThreeWindowsAndTheDataRow)
{
    fitted();
    graphMenu(KindZScores);
    graphMenu(KindDetrendedQQ);
    graphMenu(KindDataPlot);
    for (const GraphKind kind : {KindDataPlot, KindZScores, KindDetrendedQQ})
        window(kind)->chart->model().setIdentifyPoints(true);
    clickSymbol(KindZScores, 9);
    const std::int32_t row = app->Graph.GraphZPointRow[9];
    EXPECT_EQ(app->Graph.GraphSelRecord, row);
    frmResult& z = *window(KindZScores);
    EXPECT_TRUE(z.labelVisible());
    EXPECT_EQ(z.Text1->text(), QLatin1Char(' ') + QString::number(row));
    EXPECT_EQ(z.HitRow, row);
    // The other two draw the record with the selected symbol, without a label.
    for (const GraphKind kind : {KindDataPlot, KindDetrendedQQ}) {
        SCOPED_TRACE(kind);
        const auto& symbols = chartOf(kind).scatter().symbols;
        EXPECT_EQ(std::count(symbols.begin(), symbols.end(), 2), 1);
        EXPECT_FALSE(window(kind)->labelVisible());
    }
    const auto& zSymbols = chartOf(KindZScores).scatter().symbols;
    EXPECT_EQ(zSymbols[9], 2);
    // The data window shows the record's row.
    EXPECT_EQ(app->Data.DataSelRow, data()->GrdData->row());
    EXPECT_EQ(data()->GrdData->text(data()->GrdData->row(), 0).trimmed(), QString::number(row));

    // The same symbol again: the selection goes everywhere.
    clickSymbol(KindZScores, 9);
    EXPECT_EQ(app->Graph.GraphSelRecord, 0);
    EXPECT_FALSE(z.labelVisible());
    const auto& plotSymbols = chartOf(KindDataPlot).scatter().symbols;
    EXPECT_EQ(std::count(plotSymbols.begin(), plotSymbols.end(), 2), 0);

    // A maximised window is the frame's full screen: the label only.
    clickSymbol(KindDataPlot, 4);
    const std::int32_t plotRow = app->Graph.GraphDataPointRow[4];
    data()->GrdData->setCurrentCell(1, 1);
    set().subWindow(KindDataPlot)->showMaximized();
    QApplication::processEvents();
    clickSymbol(KindDataPlot, 5);
    EXPECT_TRUE(window(KindDataPlot)->labelVisible());
    EXPECT_EQ(app->Graph.GraphSelRecord, app->Graph.GraphDataPointRow[5]);
    EXPECT_NE(plotRow, app->Graph.GraphSelRecord);
    EXPECT_EQ(data()->GrdData->row(), 1);
}

TEST_F(ResultWindows, TheDevianceWindowShowsTheLastLoop)
{
    frmModel& f = fitted();
    runLoop(f, {"2", "3", "2"}, {"4", "4", "2"});
    frmMoni* const monitor = main->monitorWindow();
    ASSERT_NE(monitor, nullptr);
    ASSERT_TRUE(monitor->cmdPlot->isEnabled());
    press(monitor->cmdPlot);
    frmDev* const dev = set().devianceWindow();
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(app->Win.WinDevOpen, 1);
    ASSERT_EQ(dev->cobL->count(), 3);
    EXPECT_EQ(dev->cobL->itemText(0), QStringLiteral(" 2"));
    EXPECT_EQ(dev->cobM->count(), 2);
    EXPECT_EQ(dev->cobS->count(), 1);
    EXPECT_EQ(dev->cobL->currentText(), QStringLiteral(" 4"));
    EXPECT_EQ(app->Mon.MonPlotFixL, 4);
    // The L series runs over three edfs, M over two, S over one.
    const chart::ChartModel& chart = dev->dvGraph->model();
    EXPECT_EQ(chart.setCount(), 3);
    EXPECT_EQ(chart.pointCount(), 3);
    EXPECT_TRUE(dev->lblWarning->isHidden() == (app->Mon.MonPlotNotConv == 0));
    // Another L edf: the M and S series follow it.
    dev->cobL->setCurrentIndex(0);
    EXPECT_EQ(app->Mon.MonPlotFixL, 2);
    // Esc closes it.
    QTest::keyClick(dev, Qt::Key_Escape);
    EXPECT_EQ(app->Win.WinDevOpen, 0);
    EXPECT_EQ(set().devianceWindow(), nullptr);
}

TEST_F(ResultWindows, TheDevianceChartPlotsItsTitlesCriterionAndStaysWithinReach)
{
    frmModel& f = fitted();
    runLoop(f, {"2", "4", "2"}, {"4", "4", "2"});
    ASSERT_EQ(app->Mon.MonPlotAvailable, 1);
    frmMoni* monitor = main->monitorWindow();
    ASSERT_NE(monitor, nullptr);
    // Closed by the Monitor button or by its own button and opened again, it still
    // offers the loop's chart.
    for (const bool byItsOwnButton : {false, true}) {
        SCOPED_TRACE(byItsOwnButton ? "its own Close" : "the Monitor button");
        press(byItsOwnButton ? monitor->cmdClose : f.cmdMoni);
        QApplication::processEvents();
        EXPECT_EQ(app->Win.WinMonitorOpen, 0);
        press(f.cmdMoni);
        monitor = main->monitorWindow();
        ASSERT_NE(monitor, nullptr);
        EXPECT_TRUE(monitor->cmdPlot->isEnabled());
    }

    // The criterion chosen while the chart is closed is the one plotted when it opens:
    // SBC = G.Deviance + ln(n) (edf L + edf M + edf S), from the runs' global deviances.
    QTest::mouseClick(f.lblDev, Qt::LeftButton);
    ASSERT_EQ(app->Mon.MonCriterion, 1);
    press(monitor->cmdPlot);
    frmDev* const dev = set().devianceWindow();
    ASSERT_NE(dev, nullptr);
    const chart::ChartModel& chart = dev->dvGraph->model();
    const FitState& fit = app->Fit;
    const double n = app->Work.WorkCount;
    // The L series, L = 2, 3, 4 at M 4 and S 2: runs 1, 2, 3 of the loop.
    const auto expectSeries = [&](const char* title, const std::function<double(int)>& value) {
        EXPECT_EQ(chart.leftTitle(), QString::fromLatin1(title));
        ASSERT_GE(chart.set(1).y.size(), 4u);  // points from 1
        for (int r = 1; r <= 3; ++r)
            EXPECT_NEAR(chart.set(1).y[static_cast<std::size_t>(r)], value(r), 1e-6) << title << r;
    };
    expectSeries("SBC", [&](int r) { return fit.FitLoopCrit(r, 3) + std::log(n) * (fit.FitLoopEdf(r, 1) + 4 + 2); });
    // Redrawn as the criterion changes while it is open: back to P.Deviance.
    for (int click = 0; click < 4; ++click)
        QTest::mouseClick(f.lblDev, Qt::LeftButton);
    ASSERT_EQ(app->Mon.MonCriterion, 0);
    expectSeries("P.Deviance", [&](int r) { return fit.FitLoopCrit(r, 2); });

    // Reset empties the history with the loop's lines: a monitor opened then offers no chart.
    press(f.cmdReset);
    QApplication::processEvents();
    press(f.cmdMoni);
    ASSERT_NE(main->monitorWindow(), nullptr);
    EXPECT_FALSE(main->monitorWindow()->cmdPlot->isEnabled());
}

TEST_F(ResultWindows, ANotConvergedRefitDrawsItsCurvesAndItsBand)
{
    // One outer cycle stops the refit at the limit: the Fit button ends without an
    // error, labels the fit, and the L window draws the new curve with its band, which
    // has standard errors at every age (the library's leverages are never negative).
    frmModel& f = fitted();
    app->Graph.GraphSeBand = 1;
    graphMenu(KindLCurve);
    ASSERT_NE(window(KindLCurve), nullptr);
    app->Fit.FitLimits[2] = 1;
    press(f.cmdFit);
    EXPECT_TRUE(messages.entries().empty()) << messages.texts().front().toStdString();
    EXPECT_EQ(f.lblWarning->text(), QStringLiteral("Not converged"));
    EXPECT_EQ(app->Fit.FitDone, 1);
    const auto isNan = [](double v) { return std::isnan(v); };
    EXPECT_TRUE(std::none_of(app->Fit.FitLSe.begin() + 1,
                             app->Fit.FitLSe.begin() + 1 + app->Fit.FitUsed.WorkAgeCount, isNan));
    const chart::ChartModel& chart = chartOf(KindLCurve);
    ASSERT_GE(chart.setCount(), 3);
    for (int set = 1; set <= chart.setCount(); ++set)
        EXPECT_TRUE(std::none_of(chart.set(set).y.begin() + 1, chart.set(set).y.end(), isNan)) << set;
}

TEST_F(ResultWindows, ALoopClosesTheChartsAndTheSaveItemsUntilTheNextSingleFit)
{
    // What the help's Loop paragraph promises: every chart but the Data Plot (back to
    // the records alone) closes, Graph items and Save, Save As and Export go off, and a
    // Re-fit from the Monitor, which clears Loop, brings them back as a first fit.
    frmModel& f = fitted();
    graphMenu(KindDataPlot);
    QTest::mouseDClick(window(KindDataPlot)->chart, Qt::LeftButton);
    ASSERT_EQ(app->Win.WinDataPlotCentiles, 1);
    const auto saveItems = [this] {
        return std::vector<bool>{main->mnuFileItem[3]->isEnabled(), main->mnuFileItem[4]->isEnabled(),
                                 main->mnuFileItem[5]->isEnabled()};
    };
    ASSERT_EQ(saveItems(), (std::vector<bool>{true, true, true}));
    runLoop(f, {"3", "5", "3"}, {"3", "6", "3"});
    EXPECT_EQ(openKinds(), std::vector<GraphKind>{KindDataPlot});
    EXPECT_EQ(app->Win.WinDataPlotCentiles, 0);
    EXPECT_EQ(saveItems(), (std::vector<bool>{false, false, false}));
    for (int kind = KindZScores; kind <= GraphKindCount; ++kind)
        EXPECT_FALSE(main->mnuGraphItem[kind - 1]->isEnabled()) << kind;

    frmMoni* const monitor = main->monitorWindow();
    ASSERT_NE(monitor, nullptr);
    monitor->GrdMoni->setSelection(2, 0, 2, 0);
    monitor->cmdRefit->click();
    EXPECT_FALSE(f.chkLoop->isChecked());
    EXPECT_EQ(openKinds(), (std::vector<GraphKind>{KindDataPlot, KindLCurve, KindMCurve, KindSCurve,
                                                   KindCentiles}));
    EXPECT_EQ(saveItems(), (std::vector<bool>{true, true, true}));
}

TEST_F(ResultWindows, AQTestsWindowClosedByAFitWithoutQTestsComesBackWhereItStood)
{
    // M at 200 edf leaves fewer age groups than the Q tests need: the window closes and
    // its item turns off. The next fit that has Q tests shows it again, where the user
    // had put it, and lists it in the Window menu.
    frmModel& f = fitted(1000);
    graphMenu(KindQTests);
    QMdiSubWindow* const before = set().subWindow(KindQTests);
    ASSERT_NE(before, nullptr);
    const QRect moved(37, 23, 430, 350);
    before->setGeometry(moved);
    type(f.txtEdf[M], QStringLiteral("200"));
    press(f.cmdFit);
    ASSERT_EQ(app->Fit.FitFailed, 0);
    EXPECT_TRUE(messages.entries().empty());
    EXPECT_LE(app->Fit.FitQGroups, app->Fit.FitQMinGroups);
    EXPECT_EQ(window(KindQTests), nullptr);
    EXPECT_FALSE(main->mnuGraphItem[KindQTests - 1]->isEnabled());

    type(f.txtEdf[M], QStringLiteral("5"));
    press(f.cmdFit);
    ASSERT_EQ(app->Fit.FitFailed, 0);
    ASSERT_NE(window(KindQTests), nullptr);
    EXPECT_EQ(set().subWindow(KindQTests)->geometry(), moved);
    EXPECT_TRUE(main->mnuGraphItem[KindQTests - 1]->isEnabled());
    EXPECT_EQ(chartOf(KindQTests).bottomLegend(), QString::fromLatin1(QTestLegend));
    EXPECT_TRUE(chartOf(KindQTests).drawn());
    EXPECT_TRUE(main->mdiArea->subWindowList().contains(set().subWindow(KindQTests)));
}

TEST_F(ResultWindows, AtAHundredThousandRecordsTheMCurveShowsBlackWhereItsBandLiesOnIt)
{
    // So many records leave a 95% band narrower than the curve's line: band and curve
    // cross at every age. The curve is painted above its band, so its pixels stay black
    // and the grey band does not turn it grey.
    fitted(100000);
    ASSERT_EQ(app->Fit.FitFailed, 0);
    ASSERT_EQ(app->Work.WorkCount, 100000);
    app->Graph.GraphSeBand = 1;
    app->Graph.GraphSeFactor = 1.96f;
    graphMenu(KindMCurve);  // redrawn with the band
    chart::ChartView* const view = window(KindMCurve)->chart;
    const chart::ChartModel& m = view->model();
    ASSERT_EQ(colours(m), (std::vector<int>{chart::Black, chart::Grey, chart::Grey}));
    QApplication::processEvents();
    const QImage image = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.width(), static_cast<int>(m.controlWidth()));
    const chart::ChartLayout l = m.layout();
    int crossings = 0;
    for (int i = 6; i <= 96; i += 5) {
        SCOPED_TRACE(i);
        const auto at = static_cast<std::size_t>(i);
        const QPointF curve = l.device(m.set(1).x[at], m.set(1).y[at]);
        const QPointF upper = l.device(m.set(2).x[at], m.set(2).y[at]);
        const QPointF lower = l.device(m.set(3).x[at], m.set(3).y[at]);
        // Only where both band lines fall on the curve's own pixel.
        if (std::abs(upper.y() - curve.y()) >= 0.5 || std::abs(lower.y() - curve.y()) >= 0.5)
            continue;
        ++crossings;
        // The darkest pixel next to the curve's point, whichever way the line's edge rounds.
        int darkest = 255;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const QColor c = image.pixelColor(curve.toPoint() + QPoint(dx, dy));
                darkest = std::min(darkest, std::max({c.red(), c.green(), c.blue()}));
            }
        EXPECT_LT(darkest, 40) << "the band's grey over the curve";
    }
    EXPECT_GE(crossings, 10);
}

TEST_F(ResultWindows, Screens)
{
    const QString target = ScreensFolder();
    if (target.isEmpty())
        GTEST_SKIP() << "LMS_SCREENS_DIR not set";
    fitted();
    main->resize(1400, 900);
    QApplication::processEvents();
    EXPECT_TRUE(main->grab().save(QDir(target).filePath(QStringLiteral("result-windows-after-fit.png"))));
    graphMenu(KindZScores);
    graphMenu(KindDetrendedQQ);
    graphMenu(KindDataPlot);
    for (const GraphKind kind : {KindDataPlot, KindZScores, KindDetrendedQQ})
        window(kind)->chart->model().setIdentifyPoints(true);
    clickSymbol(KindZScores, 17);
    set().subWindow(KindZScores)->raise();
    QApplication::processEvents();
    EXPECT_TRUE(main->grab().save(QDir(target).filePath(QStringLiteral("identified-point.png"))));
    EXPECT_TRUE(set().subWindow(KindZScores)->grab().save(QDir(target).filePath(QStringLiteral("z-scores-identified.png"))));

    // The deviance window after a small edf loop.
    frmModel& f = *main->modelDialog();
    f.chkLoop->click();
    type(f.txtEdf[L], QStringLiteral("2"));
    type(f.txtLoop[L], QStringLiteral("5"));
    type(f.txtLoop[M], QStringLiteral("6"));
    type(f.txtLoop[S], QStringLiteral("3"));
    press(f.cmdFit);
    ASSERT_NE(main->monitorWindow(), nullptr);
    press(main->monitorWindow()->cmdPlot);
    ASSERT_NE(set().devianceWindow(), nullptr);
    QWidget* const dev = set().devianceWindow()->parentWidget();
    dev->raise();
    EXPECT_TRUE(dev->grab().save(QDir(target).filePath(QStringLiteral("deviance-by-edf.png"))));

    // The warning of a model without centiles.
    app->Cent.CentUnavailable = FlagTrue;
    set().UpdateGraphItemsAfterFit();
    ASSERT_NE(set().warningWindow(), nullptr);
    EXPECT_TRUE(set().warningWindow()->parentWidget()->grab().save(
        QDir(target).filePath(QStringLiteral("centiles-warning.png"))));
}

// Not a check: the time of a refit of 100,000 records from the Fit button with its
// windows, against the same refit through the model's fit run alone and the fitting
// library's call alone, printed when LMS_TIMING is set. Every run starts from the
// converged fit of the same model, as a refit does.
TEST_F(ResultWindows, FitButtonTiming)
{
    if (qEnvironmentVariableIsEmpty("LMS_TIMING"))
        GTEST_SKIP() << "LMS_TIMING not set";
    frmModel& f = fitted(100000);
    graphMenu(KindZScores);
    graphMenu(KindDetrendedQQ);
    const auto timed = [](const std::function<void()>& run) {
        QElapsedTimer timer;
        timer.start();
        run();
        return timer.elapsed();
    };
    const qint64 button = timed([&] { press(f.cmdFit); });
    std::int32_t status = 0;
    const qint64 pipeline = timed([&] {
        status = app->Fit.FitLimits[3];
        RunSingleFit(*app, fitFolder, status, messages);
    });
    const qint64 library = timed([&] {
        status = app->Fit.FitLimits[3];
        RunFit(*app, fitFolder, status);
    });
    std::printf("Refit of 100000 records: Fit button with windows %lld ms; the model's fit run %lld ms; "
                "the library's fit alone %lld ms\n",
                static_cast<long long>(button), static_cast<long long>(pipeline),
                static_cast<long long>(library));
}

}  // namespace
