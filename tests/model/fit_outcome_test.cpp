// The whole work of a fit without any window: what the outcome says and what the state
// holds after a first fit, a refit, and a fit the library refuses.

#include "model/fit_outcome.h"

#include "model/age_power.h"

#include "data/start_defaults.h"
#include "model/fit_data.h"
#include "model/menu_states.h"
#include "model/model_history.h"
#include "support/record_store.h"
#include "support/recording_messages.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cmath>
#include <random>

namespace {

class FitOutcomeTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The fitting library writes its record into the current folder.
        QDir::setCurrent(folder.path());
        simulate(300);
    }

    // n records around a rising median with 8% spread: a model that fits.
    void simulate(int n)
    {
        state = emptyDataSet();
        SetStartupDefaults(*state);
        std::mt19937_64 rng(20261217);
        std::uniform_real_distribution<double> age(0.0, 20.0);
        std::normal_distribution<double> z(0.0, 1.0);
        for (int i = 0; i < n; ++i) {
            const double t = std::round(age(rng) * 100.0) / 100.0;
            addRecord(state->Data, t, (50.0 + 2.0 * t) * (1.0 + 0.08 * z(rng)));
        }
        PrepareFitData(*state, 1);
        CalcStartCurves(*state);
        state->Fit.FitFirst = 1;
        state->Fit.FitRestart = 1;
    }

    void TearDown() override { QDir::setCurrent(start); }

    FitOutcome fit()
    {
        std::int32_t status = state->Fit.FitLimits[3];
        return RunSingleFit(*state, folder.path(), status, messages);
    }

    QString start = QDir::currentPath();
    QTemporaryDir folder;
    std::unique_ptr<AppState> state;
    RecordingMessages messages;
};

TEST_F(FitOutcomeTest, AFirstFitThenARefitSayWhatTheWindowsAreToDo)
{
    state->Fit.FitOutOfDate = 1;
    const FitOutcome first = fit();
    EXPECT_EQ(first.end, FitEnd::Fitted);
    EXPECT_EQ(first.status, 0);
    EXPECT_TRUE(first.message.isEmpty());
    EXPECT_TRUE(first.firstFit);
    EXPECT_TRUE(first.captionsReset);
    EXPECT_EQ(first.handOver, ResultHandOver::FirstFit);
    EXPECT_TRUE(first.curves && first.centiles);
    // Int(300^0.4) = 9 groups against at least Int(5 + 0.5) + 3 = 8.
    EXPECT_EQ(state->Fit.FitQGroups, 9);
    EXPECT_EQ(first.qTests, state->Fit.FitQGroups > state->Fit.FitQMinGroups);
    EXPECT_EQ(state->Mon.MonCount, 1);
    EXPECT_EQ(first.comparison.split(u'\n').size(), 6);
    EXPECT_EQ(state->Fit.FitFirst, 0);
    EXPECT_EQ(state->Fit.FitOutOfDate, 0);
    // The save items and the Graph items the fit itself switches (stacked layout).
    state->Win.WinDataOpen = 1;
    MenuStates menus = DeriveMenuStates(*state, {});
    EXPECT_TRUE(menus.fileItem[FileSaveItem]);
    for (const GraphKind kind : {KindDetrendedQQ, KindMVelocity, KindMAcceleration})
        EXPECT_TRUE(menus.graphItem[kind]) << kind;
    EXPECT_EQ(menus.graphItem[KindQTests], first.qTests);

    const FitOutcome refit = fit();
    EXPECT_FALSE(refit.firstFit);
    EXPECT_FALSE(refit.captionsReset);
    EXPECT_EQ(refit.handOver, ResultHandOver::Refit);
    EXPECT_EQ(state->Curve.CurvePrevValid, 1);
    EXPECT_EQ(state->Mon.MonCount, 2);
    // The refit computes the expected normal quantiles for the detrended Q-Q plot.
    EXPECT_NE(state->Fit.FitZQuantile[1], 0.0);
    EXPECT_TRUE(messages.entries().empty());
}

TEST_F(FitOutcomeTest, AFitTheLibraryCannotRecordFailsWithItsMessageAndOpensNothing)
{
    // The library cannot write its record where a folder of that name stands.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("monitor")));
    state->Win.WinSaveItems = true;
    const FitOutcome failed = fit();
    EXPECT_EQ(failed.end, FitEnd::Failed);
    EXPECT_EQ(failed.message, QStringLiteral("Model failed to fit. It may be inappropriate."));
    EXPECT_EQ(failed.history.caption, QStringLiteral("Failed to fit"));
    EXPECT_EQ(failed.handOver, ResultHandOver::None);  // a failed first fit opens nothing
    EXPECT_FALSE(failed.curves || failed.centiles);
    EXPECT_FALSE(state->Win.WinSaveItems);
    EXPECT_EQ(state->Fit.FitFirst, 1);
    EXPECT_EQ(state->Fit.FitRestart, 1);

    // A good fit, then a failed refit: the windows show that fit as the previous one.
    ASSERT_TRUE(QDir(folder.path()).rmdir(QStringLiteral("monitor")));
    ASSERT_EQ(fit().handOver, ResultHandOver::FirstFit);
    ASSERT_TRUE(QDir(folder.path()).remove(QStringLiteral("monitor")));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("monitor")));
    const FitOutcome refit = fit();
    EXPECT_EQ(refit.end, FitEnd::Failed);
    EXPECT_EQ(refit.handOver, ResultHandOver::Refit);
    EXPECT_EQ(state->Curve.CurvePrevValid, 1);
    // With the previous fit dropped (a new selection of the data), a failed refit has
    // nothing to show: the results close and the next good fit is a first fit.
    ResetGraphToggles(state->Win, state->Curve);
    const FitOutcome again = fit();
    EXPECT_EQ(again.handOver, ResultHandOver::CloseResults);
    EXPECT_EQ(state->Fit.FitFirst, 1);
}

}  // namespace

TEST_F(FitOutcomeTest, ThePowerSearchFitsTheModelAskedForAtEveryPower)
{
    // The library returns the edfs it achieved in place of the targets, and a fit
    // continued from the curves of the fit before ends elsewhere within the tolerances
    // (by 0.1 in the deviance of these 20,000 records): a probe must neither aim at the
    // edfs the probe before achieved nor start where it ended.
    simulate(20000);
    state->Fit.FitAgeOffset = DefaultAgeOffset(state->Work.WorkAgeMin);
    const std::array<double, 4> targets = state->Fit.FitEdf;
    double first = 0.0, between = 0.0, again = 0.0;
    std::int16_t failed = 0;
    std::int32_t status = state->Fit.FitLimits[3];
    getDeviance(*state, folder.path(), 0.5, first, failed, status);
    state->Fit.FitEdf = targets;
    getDeviance(*state, folder.path(), 1.0, between, failed, status);
    state->Fit.FitEdf = targets;
    getDeviance(*state, folder.path(), 0.5, again, failed, status);
    ASSERT_EQ(failed, 0);
    EXPECT_NE(first, between);
    EXPECT_EQ(again, first);

    // The search leaves the targets for the fit at the power it found, which then
    // gives what that fit gives on data never fitted before.
    state->Fit.FitEdf = targets;
    ASSERT_TRUE(SearchAgePower(*state, folder.path(), status));
    EXPECT_EQ(state->Fit.FitEdf, targets);
    const double power = state->Fit.FitAgePower;
    const double afterSearch = fit().pDev;
    simulate(20000);
    state->Fit.FitAgeOffset = DefaultAgeOffset(state->Work.WorkAgeMin);
    state->Fit.FitAgePower = power;
    UpdateVelt(state->Fit);
    EXPECT_EQ(fit().pDev, afterSearch);
}
