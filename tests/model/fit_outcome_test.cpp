// The whole work of a fit without any window: what the outcome says and what the state
// holds after a first fit, a refit, and a fit the library refuses.

#include "model/fit_outcome.h"
#include "model/fit_run.h"

#include "model/age_power.h"

#include "data/start_defaults.h"
#include "data/system_file.h"
#include "model/curve_grid.h"
#include "model/fit_data.h"
#include "model/menu_states.h"
#include "model/model_history.h"
#include "support/record_store.h"
#include "support/recording_messages.h"
#include "sweep/sweep_sets.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <functional>
#include <future>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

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

    // n records around the median 50 + 2 t, t in [0, 20] rounded to 1 / perYear, each
    // the median times spread(z) for a standard normal z; the seed fixes them.
    void simulate(int n, std::uint64_t seed, double perYear, const std::function<double(double)>& spread)
    {
        simulate(n, seed, perYear, spread, [](double t) { return 50.0 + 2.0 * t; });
    }

    // The same around any median.
    void simulate(int n, std::uint64_t seed, double perYear, const std::function<double(double)>& spread,
                  const std::function<double(double)>& median)
    {
        state = emptyDataSet();
        SetStartupDefaults(*state);
        std::mt19937_64 rng(seed);
        std::uniform_real_distribution<double> age(0.0, 20.0);
        std::normal_distribution<double> z(0.0, 1.0);
        for (int i = 0; i < n; ++i) {
            const double t = std::round(age(rng) * perYear) / perYear;
            addRecord(state->Data, t, median(t) * spread(z(rng)));
        }
        PrepareFitData(*state, 1);
        CalcStartCurves(*state);
        state->Fit.FitFirst = 1;
        state->Fit.FitRestart = 1;
    }

    // 8% normal spread: a model that fits.
    void simulate(int n)
    {
        simulate(n, 20261217, 100.0, [](double z) { return 1.0 + 0.08 * z; });
    }

    // A log-normal measurement, spread sigma on the log scale.
    void simulateLogNormal(int n, double sigma)
    {
        simulate(n, 7, 10.0, [sigma](double z) { return std::exp(sigma * z); });
    }

    // Set id of the convergence sweep (its seeded generator), read in as a data set.
    void simulateSweepSet(int id)
    {
        constexpr std::uint64_t SweepSeed = 20261217;
        const sweep::SweepSet set = sweep::Simulate(sweep::DesignOf(id, SweepSeed), SweepSeed);
        state = emptyDataSet();
        SetStartupDefaults(*state);
        for (std::size_t i = 0; i < set.age.size(); ++i)
            addRecord(state->Data, set.age[i], set.measure[i], set.weight[i]);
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

TEST_F(FitOutcomeTest, EveryRoadThatFitsSaysWhenTheLibraryCannotWriteItsFiles)
{
    // The library cannot write its record where a folder of that name stands: the Fit
    // button, a run of the edf loop and the age-power search all say so, where a model
    // that merely failed gives the plain failure (the Fit button) or none (a loop run).
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("monitor")));
    const QString expected = QStringLiteral("The fit could not write its files in ") +
                             QDir::toNativeSeparators(folder.path()) +
                             QStringLiteral(": the disk may be full or the folder read-only.");
    EXPECT_EQ(fit().message, expected);

    BeginEdfLoop(*state);
    std::int32_t status = state->Fit.FitLimits[3], recorded = 0;
    const FitOutcome run = RunLoopFit(*state, folder.path(), status, {0, 3, 5, 3}, true, recorded);
    EXPECT_EQ(run.end, FitEnd::Failed);
    EXPECT_EQ(run.message, expected);
    EXPECT_EQ(recorded, 0);

    QString filesMessage;
    status = state->Fit.FitLimits[3];
    state->Fit.FitAgeOffset = DefaultAgeOffset(state->Work.WorkAgeMin);
    EXPECT_FALSE(SearchAgePower(*state, folder.path(), status, filesMessage));
    EXPECT_EQ(filesMessage, expected);

    // With its files writable, a loop run that fits carries no message.
    ASSERT_TRUE(QDir(folder.path()).rmdir(QStringLiteral("monitor")));
    status = state->Fit.FitLimits[3];
    const FitOutcome good = RunLoopFit(*state, folder.path(), status, {0, 3, 5, 3}, false, recorded);
    EXPECT_EQ(good.end, FitEnd::Fitted);
    EXPECT_TRUE(good.message.isEmpty());
}

TEST_F(FitOutcomeTest, APipeAtANameOfTheFitsFilesHoldsNothingUp)
{
    // A pipe at the name of "hat.txt"'s temporary in the fit's folder held the Fit button
    // in the library's open for ever. The fit runs on a thread of its own here, so that a test
    // of a fit that still waits drains the pipe and fails instead of hanging. The check of
    // whether the library can write its files, made after a failed fit, never waits on a
    // pipe at "monitor" either.
    using namespace std::chrono_literals;
    constexpr auto Allowed = 20s;  // a fit of 300 records takes well under a second
    const auto drainedIfWaiting = [&](const QString& name, std::future<void>& task) {
        if (task.wait_for(Allowed) == std::future_status::ready)
            return false;
        const QByteArray path = QFile::encodeName(QDir(folder.path()).filePath(name));
        const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        std::array<char, 4096> bytes{};
        while (task.wait_for(5ms) != std::future_status::ready) {
            if (fd >= 0 && ::read(fd, bytes.data(), bytes.size()) <= 0)
                continue;  // nothing written yet
        }
        if (fd >= 0)
            ::close(fd);
        return true;
    };
    const QString part = QStringLiteral("hat.txt.part.%1").arg(QCoreApplication::applicationPid());
    ASSERT_EQ(::mkfifo(QFile::encodeName(QDir(folder.path()).filePath(part)).constData(), 0600), 0);
    FitOutcome outcome;
    std::future<void> fitting = std::async(std::launch::async, [&] { outcome = fit(); });
    EXPECT_FALSE(drainedIfWaiting(part, fitting)) << "the fit waited on the pipe";
    EXPECT_EQ(outcome.end, FitEnd::Fitted);
    EXPECT_TRUE(outcome.message.isEmpty());
    EXPECT_TRUE(QFileInfo(QDir(folder.path()).filePath(QStringLiteral("hat.txt"))).isFile());

    const QString monitor = QStringLiteral("monitor");
    ASSERT_TRUE(QFile::remove(QDir(folder.path()).filePath(monitor)));
    ASSERT_EQ(::mkfifo(QFile::encodeName(QDir(folder.path()).filePath(monitor)).constData(), 0600), 0);
    bool writable = false;
    std::future<void> probing =
        std::async(std::launch::async, [&] { writable = FitFilesWritable(folder.path()); });
    EXPECT_FALSE(drainedIfWaiting(monitor, probing)) << "the check waited on the pipe";
    EXPECT_TRUE(writable);
}

TEST_F(FitOutcomeTest, AFitTheLibraryCannotRecordFailsWithItsMessageAndOpensNothing)
{
    // The library cannot write its record where a folder of that name stands.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("monitor")));
    state->Win.WinSaveItems = true;
    const FitOutcome failed = fit();
    EXPECT_EQ(failed.end, FitEnd::Failed);
    EXPECT_TRUE(failed.message.startsWith(QStringLiteral("The fit could not write its files in ")));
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
    QString filesMessage;
    ASSERT_TRUE(SearchAgePower(*state, folder.path(), status, filesMessage));
    EXPECT_TRUE(filesMessage.isEmpty());
    EXPECT_EQ(state->Fit.FitEdf, targets);
    const double power = state->Fit.FitAgePower;
    const double afterSearch = fit().pDev;
    simulate(20000);
    state->Fit.FitAgeOffset = DefaultAgeOffset(state->Work.WorkAgeMin);
    state->Fit.FitAgePower = power;
    UpdateVelt(state->Fit);
    EXPECT_EQ(fit().pDev, afterSearch);
}

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool allFinite(const std::vector<double>& a, std::size_t count)
{
    return std::all_of(a.begin() + 1, a.begin() + 1 + static_cast<std::ptrdiff_t>(count),
                       [](double v) { return std::isfinite(v); });
}

}  // namespace

TEST_F(FitOutcomeTest, ANotConvergedFitStandsWithItsLabelAndWritesOnlyNumbers)
{
    // After a converged fit, one outer cycle ends the same model at the limit. The fit
    // stands, "Not converged", with standard errors at every age: the library's
    // leverages are never negative, so none is the square root of a negative variance.
    // Standard errors that are no numbers get no band and are written as numbers.
    ASSERT_EQ(fit().status, 0);
    state->Fit.FitLimits[2] = 1;
    const FitOutcome outcome = fit();
    ASSERT_EQ(outcome.status, 4);
    EXPECT_EQ(outcome.end, FitEnd::Fitted);
    EXPECT_EQ(outcome.history.caption, QStringLiteral("Not converged"));
    EXPECT_EQ(state->Mon.MonCount, 2);
    EXPECT_TRUE(outcome.curves && outcome.centiles);
    FitState& f = state->Fit;
    const auto ng = static_cast<std::size_t>(f.FitUsed.WorkAgeCount);
    for (const auto* a : {&f.FitL, &f.FitM, &f.FitS, &f.FitLSe, &f.FitMSe, &f.FitSSe})
        EXPECT_TRUE(allFinite(*a, ng));

    const auto isNan = [](auto v) { return std::isnan(v); };
    for (std::size_t i = 1; i <= ng; i += 2)
        f.FitLSe[i] = std::numeric_limits<double>::quiet_NaN();
    CalcCurvesOnGrid(f, state->Curve);
    // No band where the standard errors are missing: those grid points are no number.
    EXPECT_TRUE(std::any_of(state->Curve.CurveSeL.begin() + 1, state->Curve.CurveSeL.end(), isNan));
    EXPECT_FALSE(std::any_of(state->Curve.CurveSeM.begin() + 1, state->Curve.CurveSeM.end(), isNan));
    EXPECT_TRUE(state->Win.WinSaveItems);

    const QString path = QDir(folder.path()).filePath(QStringLiteral("model.lms"));
    ASSERT_TRUE(WriteSystemFile(path, *state, messages));
    const QByteArray text = fileBytes(path).toLower();
    EXPECT_FALSE(text.contains("inf"));
    EXPECT_FALSE(text.contains("nan"));
}

TEST_F(FitOutcomeTest, AFitConvergedInThePassAfterTheLimitIsShownConverged)
{
    // The fit converges in some pass P given room; with Outer Cycles P - 1 the pass after
    // the limit judges its last step and it converges there. Its history line shows no
    // more cycles than the limit, and the Model dialog's label stays empty.
    const auto recordedCycles = [&] {
        QFile record(QDir(folder.path()).filePath(QStringLiteral("monitor")));
        EXPECT_TRUE(record.open(QIODevice::ReadOnly));
        return record.readAll().mid(33, 5).trimmed().toInt();
    };
    state->Fit.FitLimits[2] = 100;
    ASSERT_EQ(fit().status, 0);
    const int passes = recordedCycles();
    ASSERT_GE(passes, 3);

    simulate(300);
    state->Fit.FitLimits[2] = passes - 1;
    const FitOutcome outcome = fit();
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(recordedCycles(), passes - 1);
    EXPECT_EQ(outcome.history.caption, QStringLiteral(" "));
    EXPECT_FALSE(outcome.history.visible);
}

TEST_F(FitOutcomeTest, AFitWithoutFiniteCurvesLeavesTheStandingFitAndItsFile)
{
    // A good fit, saved; then L held at 5 and S at 1e100: the library ends at its cycle
    // limit (4) with curves that are no numbers. The fit fails and the good one stands, drawn as the
    // previous fit, with its file untouched and no Save to overwrite it.
    const FitOutcome good = fit();
    ASSERT_EQ(good.end, FitEnd::Fitted);
    const QString path = QDir(folder.path()).filePath(QStringLiteral("model.lms"));
    ASSERT_TRUE(WriteSystemFile(path, *state, messages));
    const QByteArray saved = fileBytes(path);
    const FitState before = state->Fit;
    const std::vector<float> curveM = state->Curve.CurveM;

    state->Fit.FitEdf = {0.0, 0.0, 5.0, 0.0};
    state->Fit.FitFixed[L] = 5.0;
    state->Fit.FitFixed[S] = 1e100;
    const FitOutcome failed = fit();
    ASSERT_EQ(failed.status, 4);
    EXPECT_EQ(failed.end, FitEnd::Failed);
    EXPECT_EQ(failed.message, QStringLiteral("Model failed to fit. It may be inappropriate."));
    EXPECT_EQ(failed.history.caption, QStringLiteral("Failed to fit"));
    EXPECT_EQ(failed.handOver, ResultHandOver::Refit);
    EXPECT_FALSE(failed.curves);
    EXPECT_EQ(state->Fit.FitDone, 0);
    EXPECT_EQ(state->Fit.FitFailed, 1);
    EXPECT_FALSE(state->Win.WinSaveItems);
    // The standing fit's results and curves, and the previous-fit curves the charts draw
    // in blue, are the good fit's.
    EXPECT_EQ(state->Fit.FitL, before.FitL);
    EXPECT_EQ(state->Fit.FitM, before.FitM);
    EXPECT_EQ(state->Fit.FitZ, before.FitZ);
    EXPECT_EQ(state->Fit.FitUsed.FitEdf, before.FitUsed.FitEdf);
    EXPECT_EQ(state->Curve.CurveM, curveM);
    EXPECT_EQ(state->Curve.CurvePrevValid, 1);
    EXPECT_EQ(state->Curve.CurvePrevM, curveM);
    // The failed line names the edfs aimed at.
    EXPECT_EQ(state->Mon.MonLines[2].text.left(21), QStringLiteral("   0.0    5.0    0.0 "));
    EXPECT_EQ(fileBytes(path), saved);

    // The next fit of the first model keeps the good fit as its previous one.
    state->Fit.FitEdf = before.FitEdf;
    state->Fit.FitFixed = before.FitFixed;
    EXPECT_EQ(fit().end, FitEnd::Fitted);
}

TEST_F(FitOutcomeTest, TheSameModelGivesTheSameDevianceWhateverWasFittedBefore)
{
    // Log-normal measurements with a wide spread: started from L = 1 the fit drives M or
    // S below 0 and the library retries from the log-normal start, setting the starting
    // L to 0 and handing that back. No later fit may start or hold L there.
    simulateLogNormal(200, 0.7);
    const double first = fit().pDev;
    EXPECT_EQ(state->Fit.FitFixed[L], 1.0);
    state->Fit.FitEdf = {0.0, 1.0, 3.0, 1.0};
    ASSERT_EQ(fit().end, FitEnd::Fitted);
    state->Fit.FitEdf = {0.0, 3.0, 5.0, 3.0};
    EXPECT_EQ(fit().pDev, first);

    // A loop of L 0..1 by M 4..5 with L "Fixed at" 1: every run with L at edf 0 holds
    // it at 1, also after the runs that needed the retry.
    state->Fit.FitFixed[L] = 1.0;
    state->Fit.FitEdf = {0.0, 0.0, 4.0, 2.0};
    state->Fit.FitLoopLFrom = 0;
    state->Fit.FitLoopLTo = 1;
    state->Fit.FitLoopMFrom = 4;
    state->Fit.FitLoopMTo = 5;
    state->Fit.FitLoopSFrom = state->Fit.FitLoopSTo = 2;
    BeginEdfLoop(*state);
    std::int32_t status = state->Fit.FitLimits[3];
    std::int32_t recorded = 0;
    for (const std::int16_t m : {4, 5}) {
        for (const std::int16_t l : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "L " << l << ", M " << m);
            const FitOutcome run = RunLoopFit(*state, folder.path(), status, {0, l, m, 2},
                                              recorded == 0, recorded);
            ASSERT_NE(run.end, FitEnd::Failed);
            if (l == 0) {  // the held L of the history line, columns 75 to 79
                EXPECT_EQ(state->Mon.MonLines[state->Mon.MonCount].text.mid(74, 5), QStringLiteral("    1"));
            }
        }
    }
    EXPECT_EQ(recorded, 4);
    EXPECT_EQ(state->Fit.FitFixed[L], 1.0);
}

TEST_F(FitOutcomeTest, ALinearMedianIsAStraightLine)
{
    // Median 50 + 2 t fitted at edf 2: the line itself, not a spline within the edf
    // tolerance of it; its velocity is the same at every age and it has no acceleration.
    state->Fit.FitEdf = {0.0, 3.0, 2.0, 3.0};
    ASSERT_EQ(fit().end, FitEnd::Fitted);
    EXPECT_NEAR(state->Fit.FitEdf[M], 2.0, 0.001);
    const CurveState& c = state->Curve;
    for (std::int32_t i = 1; i <= CurvePoints; ++i) {
        EXPECT_NEAR(c.CurveMVelocity[i], c.CurveMVelocity[1], 1e-4 * std::fabs(c.CurveMVelocity[1])) << i;
        // A line up to the edf tolerance it meets (2 + 1e-4): nothing against the
        // slope of 2 a year that the old spline's -1 could not pass.
        EXPECT_NEAR(c.CurveMAccel[i], 0.0, 1e-4) << i;
    }
    EXPECT_NEAR(c.CurveMVelocity[1], 2.0, 0.5);  // near the simulated slope
}

TEST_F(FitOutcomeTest, AFitThatCannotWriteItsFilesSaysWhereAndKeepsTheStandingFit)
{
    // The library fails alike (999) when it cannot write "monitor" in the program's
    // folder: taken by a folder of that name, or on a full disk (a tiny memory file
    // system filled up, where the system lets the tests mount one). The user is told
    // so, not that the model is inappropriate; the good fit stands, and once the files
    // can be written the same model fits again.
    const auto fitIn = [&](const QString& dir) {
        QDir::setCurrent(dir);
        std::int32_t status = state->Fit.FitLimits[3];
        const FitOutcome outcome = RunSingleFit(*state, dir, status, messages);
        QDir::setCurrent(folder.path());
        return outcome;
    };
    const auto expectToldWhere = [&](const QString& dir, const std::function<void()>& unblock) {
        const std::vector<float> curveM = state->Curve.CurveM;
        const FitOutcome failed = fitIn(dir);
        unblock();
        EXPECT_EQ(failed.status, 999);
        EXPECT_EQ(failed.end, FitEnd::Failed);
        EXPECT_EQ(failed.message, QStringLiteral("The fit could not write its files in ")
                                      + QDir::toNativeSeparators(dir)
                                      + QStringLiteral(": the disk may be full or the folder read-only."));
        EXPECT_EQ(state->Curve.CurveM, curveM);
        const FitOutcome again = fitIn(dir);
        EXPECT_EQ(again.end, FitEnd::Fitted);
        EXPECT_TRUE(again.message.isEmpty());
    };
    ASSERT_EQ(fit().end, FitEnd::Fitted);
    {
        SCOPED_TRACE("a folder in its place");
        QFile::remove(QDir(folder.path()).filePath(QStringLiteral("monitor")));
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("monitor")));
        expectToldWhere(folder.path(), [&] { QDir(folder.path()).rmdir(QStringLiteral("monitor")); });
    }
    {
        SCOPED_TRACE("a full disk");
        const QString full = QDir(folder.path()).filePath(QStringLiteral("full"));
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("full")));
        if (::mount("tmpfs", full.toLocal8Bit().constData(), "tmpfs", 0, "size=64k") == 0) {
            const QString filler = QDir(full).filePath(QStringLiteral("filler"));
            {
                QFile f(filler);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                const QByteArray block(4096, 'x');
                while (f.write(block) == block.size() && f.flush()) {
                }
            }
            expectToldWhere(full, [&] { QFile::remove(filler); });
            QDir::setCurrent(folder.path());
            EXPECT_EQ(::umount(full.toLocal8Bit().constData()), 0);
        } else {
            std::printf("[ note ] no file system could be mounted here; the full-disk case was left out\n");
        }
    }
    // A fit that fails for its own sake still says so.
    state->Fit.FitEdf = {0.0, 0.0, 5.0, 0.0};
    state->Fit.FitFixed[L] = 5.0;
    state->Fit.FitFixed[S] = 1e100;
    EXPECT_EQ(fit().message, QStringLiteral("Model failed to fit. It may be inappropriate."));
}

TEST_F(FitOutcomeTest, AFitWithoutAFolderToWriteInSaysSoAndKeepsTheStandingFit)
{
    // The running copy's own folder could not be made (none given), or is gone: the fit
    // is not made in whatever folder is current, and the user learns why.
    ASSERT_EQ(fit().end, FitEnd::Fitted);
    const std::vector<float> curveM = state->Curve.CurveM;
    const QString gone = QDir(folder.path()).filePath(QStringLiteral("gone"));
    const struct {
        const char* name;
        QString fitFolder, message;
    } cases[] = {
        {"none made", QString(),
         QStringLiteral("The fit has no folder for its files: none could be made in ")
             + QDir::toNativeSeparators(QDir::tempPath()) + u'.'},
        {"gone", gone,
         QStringLiteral("The fit could not write its files in ") + QDir::toNativeSeparators(gone)
             + QStringLiteral(": the disk may be full or the folder read-only.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t status = state->Fit.FitLimits[3];
        const FitOutcome failed = RunSingleFit(*state, c.fitFolder, status, messages);
        EXPECT_EQ(failed.end, FitEnd::Failed);
        EXPECT_EQ(failed.message, c.message);
        EXPECT_EQ(state->Curve.CurveM, curveM);
        EXPECT_EQ(QDir::current().canonicalPath(), QDir(folder.path()).canonicalPath());
    }
}

TEST_F(FitOutcomeTest, StraightLinesThatOnceTookMOrSBelowZeroConverge)
{
    // Two sets of the convergence sweep, a steep-early median with a large S over five
    // years of days and one over weeks 22-44 with outliers, fitted at 2/4/2 under the
    // identity link: the straight L and S once ended with M or S non-positive, and so
    // did the model at 2.05 that the continuation starts from. Steps that keep M and S
    // within a tenfold change and follow the observed curvature converge on both, the
    // lines straight.
    const struct {
        int set;
        std::int32_t status;
    } cases[] = {{169, 0}, {211, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "sweep set " << c.set);
        simulateSweepSet(c.set);
        state->Fit.FitLink[M] = state->Fit.FitLink[S] = 0;
        state->Fit.FitEdf = {0, 2, 4, 2};
        const FitOutcome outcome = fit();
        EXPECT_EQ(outcome.end, FitEnd::Fitted);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(state->Fit.FitEdf[L], 2.0);
        EXPECT_EQ(state->Fit.FitEdf[S], 2.0);
        EXPECT_NEAR(state->Fit.FitEdf[M], 4.0, 0.05);
        const std::int32_t ng = state->Fit.FitUsed.WorkAgeCount;
        for (std::int32_t i = 1; i <= ng; ++i) {
            EXPECT_EQ(state->Fit.FitLCurv[static_cast<std::size_t>(i)], 0.0) << i;
            EXPECT_EQ(state->Fit.FitSCurv[static_cast<std::size_t>(i)], 0.0) << i;
        }
    }
}

TEST_F(FitOutcomeTest, ALinearCurveIsTheStraightLineAndFitsWhereEdf205Does)
{
    // Growth-like sets whose median rises steeply in the first years (over 2.5 years,
    // or over one year: a straight M through these leaves L and S to creep toward their
    // solution), and two sets of the convergence sweep (a steep-early median over weeks
    // 22-44, and a linear median with outliers) where a straight L and S lost the fit,
    // fitted with "Linear" curves (edf 2) under both links: each fit ends no worse than
    // the same model at edf 2.05; each linear curve has edf 2 (within 0.001) and is
    // straight on the scale it is fitted on: its values at the distinct ages on one
    // line (of ln M or ln S under the log link), its second derivatives 0, and a linear
    // M under the identity link has acceleration 0 and constant velocity on the display
    // grid.
    const auto rank = [](const FitOutcome& o) {
        if (o.end == FitEnd::Failed)
            return 3;
        if (o.end == FitEnd::NoCentiles)
            return 2;
        return o.status == 0 ? 0 : 1;
    };
    struct Case {
        std::string name;
        std::function<void()> simulate;
        std::vector<std::int16_t> links;
        std::vector<std::array<double, 4>> models;
    };
    const std::vector<std::array<double, 4>> lineM = {{0, 1, 2, 1}, {0, 3, 2, 3}, {0, 2, 2, 2}};
    std::vector<Case> cases;
    const struct {
        int n;
        std::uint64_t seed;
        double spread, rise;
    } growth[] = {{400, 11, 0.06, 2.5}, {700, 12, 0.09, 2.5}, {1000, 14, 0.07, 2.5},
                  {200, 2, 0.05, 1.0},  {400, 1, 0.05, 1.0},  {1500, 1, 0.05, 1.0}};
    for (const auto& set : growth)
        cases.push_back({testing::PrintToString(set.n) + " records, rise over " + testing::PrintToString(set.rise),
                         [&, set] {
                             simulate(set.n, set.seed, 52.0, [&](double z) { return 1.0 + set.spread * z; },
                                      [&](double t) { return 50.0 + 60.0 * (1.0 - std::exp(-t / set.rise)) + 1.5 * t; });
                         },
                         {0, 1}, lineM});
    for (const auto& [id, links] : {std::pair<int, std::vector<std::int16_t>>{40, {0, 1}}, {76, {0}}})
        cases.push_back({"sweep set " + testing::PrintToString(id), [&, id] { simulateSweepSet(id); }, links,
                         {{0, 2, 4, 2}}});

    for (const Case& c : cases) {
        for (const std::int16_t link : c.links) {
            for (const auto& model : c.models) {
                SCOPED_TRACE(testing::Message() << c.name << ", link " << link << ", model " << model[1] << "/"
                                                << model[2] << "/" << model[3]);
                const auto fitAt = [&](const std::array<double, 4>& edf) {
                    c.simulate();
                    state->Fit.FitLink[M] = state->Fit.FitLink[S] = link;
                    state->Fit.FitEdf = edf;
                    return fit();
                };
                std::array<double, 4> near = model;
                for (const Curve k : {L, M, S})
                    if (near[k] == 2.0)
                        near[k] = 2.05;
                const FitOutcome atNear = fitAt(near);
                const FitOutcome linear = fitAt(model);
                EXPECT_LE(rank(linear), rank(atNear));
                if (linear.end == FitEnd::Failed)
                    continue;
                const FitState& f = state->Fit;
                const CurveState& cv = state->Curve;
                const std::int32_t ng = f.FitUsed.WorkAgeCount;
                const std::array<const std::vector<double>*, 4> values{nullptr, &f.FitL, &f.FitM, &f.FitS};
                const std::array<const std::vector<double>*, 4> curvature{nullptr, &f.FitLCurv, &f.FitMCurv,
                                                                         &f.FitSCurv};
                for (const Curve k : {L, M, S}) {
                    if (model[k] != 2.0)
                        continue;
                    SCOPED_TRACE(testing::Message() << "curve " << k);
                    EXPECT_NEAR(f.FitEdf[k], 2.0, 0.001);
                    // The values at the distinct ages on one line: every slope between
                    // neighbours is the slope of the whole.
                    const bool logScale = k != L && link == 1;
                    const auto at = [&](std::int32_t i) {
                        const double v = (*values[k])[static_cast<std::size_t>(i)];
                        return logScale ? std::log(v) : v;
                    };
                    const double whole = (at(ng) - at(1)) / (f.FitAge[ng] - f.FitAge[1]);
                    for (std::int32_t i = 1; i < ng; ++i) {
                        const double slope = (at(i + 1) - at(i)) / (f.FitAge[i + 1] - f.FitAge[i]);
                        EXPECT_NEAR(slope, whole, 1e-6 * std::fabs(whole) + 1e-12) << i;
                    }
                    // The library's second derivatives are 0.
                    for (std::int32_t i = 1; i <= ng; ++i)
                        EXPECT_EQ((*curvature[k])[static_cast<std::size_t>(i)], 0.0) << i;
                }
                if (model[M] == 2.0 && link == 0) {
                    for (std::int32_t i = 1; i <= CurvePoints; ++i) {
                        EXPECT_NEAR(cv.CurveMAccel[i], 0.0, 1e-6 * std::fabs(cv.CurveMVelocity[1])) << i;
                        EXPECT_NEAR(cv.CurveMVelocity[i], cv.CurveMVelocity[1],
                                    1e-5 * std::fabs(cv.CurveMVelocity[1]))
                            << i;
                    }
                }
            }
        }
    }
}
