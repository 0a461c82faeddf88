// The preference and graph-edit dialogs from the menus over the real result windows of
// a fit: what the open charts show after OK, and that Cancel leaves them as they were.

#include "model_fixture.h"

#include "platform/chart_view.h"
#include "windows/frmGEdit.h"
#include "windows/frmPrefs.h"
#include "windows/frmResult.h"
#include "windows/frmSelCent.h"
#include "windows/preference_menu.h"
#include "windows/result_window_set.h"

#include <gmock/gmock.h>

#include <QCheckBox>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabWidget>

namespace {

class PrefsOverWindows : public ModelFixture {
protected:
    // Each test calls this first. It opens a file of 400 simulated records, runs the fit through
    // the model dialog, and stops at any message, so the later checks start from four charts that
    // exist.
    void fitted()
    {
        start();
        openText(write(QStringLiteral("growth.txt"), simulated(400, growth)));
        main->mnuModel->trigger();
        ASSERT_NE(main->modelDialog(), nullptr);
        press(main->modelDialog()->cmdFit);
        ASSERT_TRUE(messages.entries().empty());
        for (const GraphKind kind : {KindLCurve, KindMCurve, KindSCurve, KindCentiles})
            ASSERT_NE(window(kind), nullptr) << kind;
    }

    // The cast is to a reference, so a different implementation behind resultWindows() throws
    // std::bad_cast instead of yielding null.
    ResultWindowSet& set() const { return dynamic_cast<ResultWindowSet&>(main->resultWindows()); }
    frmResult* window(GraphKind kind) const { return set().window(kind); }
    // Looks the window up again on each call and dereferences it unchecked, so the kind must
    // already have an open window.
    const chart::ChartModel& chartOf(GraphKind kind) const { return window(kind)->chart->model(); }

    // Edit > Graph with the kind's window current, the dialog answered by handler.
    void editGraph(GraphKind kind, ModalScript::Handler handler)
    {
        main->mdiArea->setActiveSubWindow(set().subWindow(kind));
        // Triggering an action from code does not open its menu, so the signal is emitted by hand;
        // the enabled state is read only after its slots have run.
        emit main->mnuEdit->aboutToShow();
        ASSERT_TRUE(main->mnuEditItem[5]->isEnabled());
        // The answer has to be queued before the trigger, because the dialog runs inside that
        // call.
        modals.script(std::move(handler));
        main->mnuEditItem[5]->trigger();
    }
};

TEST_F(PrefsOverWindows, GraphEditRangeReachesEveryOpenChartOfTheAgeGroup)
{
    fitted();
    // Cancel first: the charts keep their automatic scaling.
    editGraph(KindMCurve, [](QDialog& dialog) {
        auto& edit = dynamic_cast<frmGEdit&>(dialog);
        EXPECT_EQ(edit.windowTitle(), QStringLiteral("Edit Graph of M Curve"));
        edit.optASX[1]->click();
        edit.txtARX[0]->setText(QStringLiteral("5"));
        edit.txtARX[1]->setText(QStringLiteral("15"));
        edit.txtARX[2]->setText(QStringLiteral("5"));
        // Ticked here too, so the cancelled edit could have reached all four charts; that is why
        // the loop below checks each of them and not just the M Curve.
        edit.chkAllX->setChecked(true);
        edit.cmdCancel->click();
    });
    for (const GraphKind kind : {KindLCurve, KindMCurve, KindSCurve, KindCentiles})
        EXPECT_EQ(chartOf(kind).xScaleMode(), chart::ScaleMode::Automatic) << kind;

    editGraph(KindMCurve, [](QDialog& dialog) {
        auto& edit = dynamic_cast<frmGEdit&>(dialog);
        edit.optASX[1]->click();
        edit.txtARX[0]->setText(QStringLiteral("5"));
        edit.txtARX[1]->setText(QStringLiteral("15"));
        edit.txtARX[2]->setText(QStringLiteral("5"));
        edit.chkAllX->setChecked(true);
        // The title is outside the reach of chkAllX: the M Curve takes "Median" while the L
        // Curve's title stays empty.
        edit.txtTG->setText(QStringLiteral("Median"));
        edit.cmdOK->click();
    });
    for (const GraphKind kind : {KindLCurve, KindMCurve, KindSCurve, KindCentiles}) {
        SCOPED_TRACE(kind);
        const chart::ChartModel& chart = chartOf(kind);
        EXPECT_EQ(chart.xScaleMode(), chart::ScaleMode::User);
        // Exact comparison is sound, since 5 and 15 are whole numbers that a float holds without
        // rounding.
        EXPECT_EQ(chart.xMin(), 5.0f);
        EXPECT_EQ(chart.xMax(), 15.0f);
    }
    EXPECT_EQ(chartOf(KindMCurve).graphTitle(), QStringLiteral("Median"));
    EXPECT_TRUE(chartOf(KindLCurve).graphTitle().isEmpty());
    // The Data Plot, open since the file was read, follows the group as well.
    ASSERT_NE(window(KindDataPlot), nullptr);
    EXPECT_EQ(chartOf(KindDataPlot).xMax(), 15.0f);
}

TEST_F(PrefsOverWindows, BandAndCentilesRedrawTheirCharts)
{
    fitted();
    // The set counts are taken before any change, so the checks below measure differences and do
    // not depend on how many sets a chart starts with.
    const int lSets = chartOf(KindLCurve).setCount();
    const int centileSets = chartOf(KindCentiles).setCount();
    // The subtraction at the end of the test relies on this starting count.
    ASSERT_EQ(app->Cent.CentCount, 7);

    // Cancel (the close box) of the s.e. dialog changes nothing.
    modals.script([](QDialog& dialog) {
        dynamic_cast<frmSE&>(dialog).opt[3]->click();
        dialog.reject();
    });
    main->mnuEditPItem[PrefSeBand]->trigger();
    EXPECT_EQ(app->Graph.GraphSeBand, 0);
    EXPECT_EQ(chartOf(KindLCurve).setCount(), lSets);

    modals.script([](QDialog& dialog) {
        auto& se = dynamic_cast<frmSE&>(dialog);
        se.opt[3]->click();
        se.cmdOK->click();
    });
    main->mnuEditPItem[PrefSeBand]->trigger();
    // The stored value is not the option's index: choosing opt[3] stores 1.
    EXPECT_EQ(app->Graph.GraphSeBand, 1);
    // The band adds a lower and an upper curve to each of L, M and S.
    EXPECT_EQ(chartOf(KindLCurve).setCount(), lSets + 2);

    modals.script([](QDialog& dialog) {
        auto& centiles = dynamic_cast<frmSelCent&>(dialog);
        centiles.txtEqual->setText(QStringLiteral("3"));
        centiles.txtSpace->setText(QStringLiteral("1"));
        centiles.cmdOK->click();
    });
    main->mnuEditPItem[PrefCentiles]->trigger();
    EXPECT_EQ(app->Cent.CentCount, 3);
    // Each centile is one set of the chart, so going from 7 centiles to 3 removes 7 - 3 = 4 sets.
    EXPECT_EQ(chartOf(KindCentiles).setCount(), centileSets - 4);
}

TEST_F(PrefsOverWindows, IdentifyAndKurtosisSwitches)
{
    fitted();
    // Identification of the Data Plot's points, switched on and then off again.
    for (const bool on : {true, false}) {
        editGraph(KindDataPlot, [on](QDialog& dialog) {
            auto& edit = dynamic_cast<frmGEdit&>(dialog);
            EXPECT_TRUE(edit.SSTabG->isTabEnabled(2));
            (on ? edit.optIOnn : edit.optIOff)->click();
            edit.cmdOK->click();
        });
        EXPECT_EQ(chartOf(KindDataPlot).identifyPoints(), on);
    }

    // The Q-test chart without its kurtosis set.
    main->mnuGraphItem[KindQTests - 1]->trigger();
    ASSERT_NE(window(KindQTests), nullptr);
    const int withKurtosis = chartOf(KindQTests).setCount();
    // Sets are numbered from 1 up to and including setCount(). The chart is looked up inside the
    // lambda, so the same search serves before and after the edit.
    const auto drawsKurtosis = [this] {
        const chart::ChartModel& q = chartOf(KindQTests);
        for (int set = 1; set <= q.setCount(); ++set)
            for (const QString& label : q.set(set).labels)
                if (label == QStringLiteral("K"))
                    return true;
        return false;
    };
    ASSERT_TRUE(drawsKurtosis());
    editGraph(KindQTests, [](QDialog& dialog) {
        auto& edit = dynamic_cast<frmGEdit&>(dialog);
        // The third tab and its two options are shared: for the Data Plot they switch
        // identification, for this chart the kurtosis set.
        EXPECT_EQ(edit.SSTabG->tabText(2), QStringLiteral("Kurtosis"));
        EXPECT_TRUE(edit.optIOnn->isChecked());
        edit.optIOff->click();
        edit.cmdOK->click();
    });
    // The flag is inverted: 1 means the kurtosis set is not drawn.
    EXPECT_EQ(app->Graph.GraphQKurtosisOff, 1);
    EXPECT_FALSE(drawsKurtosis());
    // Only an upper bound; the search for the "K" label is what shows that the set has gone.
    EXPECT_LE(chartOf(KindQTests).setCount(), withKurtosis);
}

}  // namespace
