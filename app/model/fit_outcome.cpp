#include "model/fit_outcome.h"

#include "model/age_power.h"
#include "model/centiles.h"
#include "model/checked_math.h"
#include "model/curve_grid.h"
#include "model/curve_interp.h"
#include "model/fit_comparison.h"
#include "model/fit_data.h"
#include "model/fit_results.h"
#include "model/fit_run.h"
#include "model/menu_states.h"
#include "model/model_inputs.h"
#include "model/qq_band.h"
#include "model/velocity.h"
#include "platform/numeric_libraries.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

namespace {

bool AllFinite(std::span<const double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

const QString FailedFitText = QStringLiteral("Model failed to fit. It may be inappropriate.");

const QString NonPositiveText =
    QStringLiteral("Non-positive M curve or S curve - centiles cannot be calculated.");

// The history line of the fit just made, the comparison table, and the criterion values.
void addHistoryLine(AppState& app, const QString& folder, FitOutcome& outcome)
{
    outcome.history =
        AddModelHistoryRow(folder, app.Mon, app.Fit, app.Work.WorkCount, app.Fit.FitDone);
    outcome.comparison = GetSLH12(app.Mon, app.Fit, 1, outcome.crit, outcome.pDev, outcome.gDev);
}

// What the windows do after a single fit, and the Graph items the fit itself switches.
void prepareHandOver(AppState& app, FitOutcome& outcome)
{
    FitState& fit = app.Fit;
    WinState& win = app.Win;
    outcome.qTests = fit.FitQGroups > fit.FitQMinGroups;
    if (fit.FitFirst == 1) {
        if (fit.FitFailed == 1)
            return;  // the next good fit is again a first fit
        fit.FitFirst = 0;
        if (outcome.qTests)
            SetGraphItem(win, KindQTests, true);
        SetGraphItem(win, KindDetrendedQQ, true);
        // The stacked layout opens no derivative chart but offers both.
        if (win.WinLayoutMode == 0) {
            SetGraphItem(win, KindMVelocity, true);
            SetGraphItem(win, KindMAcceleration, true);
        }
        outcome.handOver = ResultHandOver::FirstFit;
        return;
    }
    if (fit.FitFailed == 1 && app.Curve.CurvePrevValid == 0) {
        fit.FitFirst = 1;
        outcome.handOver = ResultHandOver::CloseResults;
        return;
    }
    SetGraphItem(win, KindQTests, outcome.qTests);
    SetGraphItem(win, KindDetrendedQQ, true);
    CalcExpectedQuantiles(fit);
    CalcQQBand(fit, app.Curve);
    outcome.handOver = ResultHandOver::Refit;
}

// The results of a fit that returned 0, 4 or 16, built beside the standing fit.
struct FittedResults {
    FitState fit;
    CurveState curve;
};

// The fit's results copied out of the library with everything derived from them on the
// display grids, apart from the standing fit; none when they are not sound: curves, their
// second derivatives or ages that are not finite numbers (and z-scores, for a fit whose
// M and S stayed positive), or a derivation that fails on them. Standard errors
// that are not finite are kept as missing.
std::optional<FittedResults> BuildFitResults(const AppState& app, std::int32_t status,
                                             Messages& messages)
{
    FittedResults next{app.Fit, app.Curve};
    FitState& fit = next.fit;
    try {
        CopyFitResults(app.Work, fit);
        const auto ages = [&](const std::vector<double>& a) {
            return std::span(a).subspan(1, static_cast<std::size_t>(fit.FitUsed.WorkAgeCount));
        };
        for (const auto* a : {&fit.FitAge, &fit.FitAgeT, &fit.FitL, &fit.FitM, &fit.FitS,
                              &fit.FitLCurv, &fit.FitMCurv, &fit.FitSCurv})
            if (!AllFinite(ages(*a)))
                return std::nullopt;
        if (status != FitStatusNonPositive
            && !AllFinite(std::span(fit.FitZ).subspan(1, static_cast<std::size_t>(fit.FitUsed.WorkCount))))
            return std::nullopt;
        for (auto* a : {&fit.FitLSe, &fit.FitMSe, &fit.FitSSe})
            for (double& se : *a)
                if (!std::isfinite(se))
                    se = NoStandardError;
        CalcVelocityAtAges(fit, messages);
        CalcCurvesOnGrid(fit, next.curve);
        CalcVelocityOnGrid(fit, next.curve);
    } catch (const CalcError&) {
        return std::nullopt;
    }
    return next;
}

}  // namespace

FitOutcome RunSingleFit(AppState& app, const QString& folder, std::int32_t& status,
                        Messages& messages)
{
    FitState& fit = app.Fit;
    FitOutcome outcome;
    StartModelAfresh(app);
    const std::array<double, 4> targets = fit.FitEdf;
    RunFit(app, folder, status);
    outcome.status = status;
    // The library fails alike when the fit runs away and when it cannot write "monitor";
    // the user is told which.
    const std::optional<QString> filesRefused = FitFilesRefused(status, folder);

    outcome.captionsReset = fit.FitOutOfDate == 1;
    fit.FitOutOfDate = 0;
    fit.FitRecheckL = fit.FitRecheckM = fit.FitRecheckS = 1;
    outcome.firstFit = fit.FitFirst == 1;
    // A single fit leaves no loop results for the deviance chart.
    app.Mon.MonPlotAvailable = 0;
    // FitFailed still describes the fit before: only a good one is kept.
    if (fit.FitFailed == 0 && fit.FitFirst == 0)
        KeepPreviousFit(app.Curve, app.Cent);

    // The results are built beside the standing fit, which they replace only when they
    // are sound; a fit whose numbers are not, fails and leaves the standing fit as it was.
    std::optional<FittedResults> results;
    if (!IsFailedFit(status)) {
        results = BuildFitResults(app, status, messages);
        // The edfs of a fit whose numbers ran away say nothing: its history line, and
        // the next fit, take the edfs it aimed at.
        if (!results)
            fit.FitEdf = targets;
    }
    if (!results) {
        outcome.end = FitEnd::Failed;
        outcome.message = filesRefused.value_or(FailedFitText);
        fit.FitFailed = 1;
        app.Cent.CentUnavailable = FlagTrue;
        DisableSaveItems(app.Win);
        fit.FitDone = 0;
        addHistoryLine(app, folder, outcome);
        fit.FitFailed = 1;
        CalcStartCurves(app);
    } else {
        fit = std::move(results->fit);
        app.Curve = std::move(results->curve);
        fit.FitDone = 1;
        addHistoryLine(app, folder, outcome);
        outcome.curves = true;
        // The comparison table found no deviance in the new line: M or S not positive.
        if (fit.FitFailed == 1) {
            outcome.end = FitEnd::NoCentiles;
            app.Cent.CentUnavailable = FlagTrue;
            outcome.message = NonPositiveText;
            DisableSaveItems(app.Win);
        } else {
            outcome.end = FitEnd::Fitted;
            CalcCentileCurves(app.Curve.CurveL, app.Curve.CurveM, app.Curve.CurveS,
                              app.Curve.CurveAge, app.Curve.CurveCent, app.Cent);
            if (app.Cent.CentUnavailable == FlagFalse)
                numlib::ARRAYRANGE(fit.FitUsed.WorkCount, fit.FitZ, fit.FitZMin, fit.FitZMax);
            EnableSaveItems(app.Win);
            app.Data.DataSaved = 0;
            CalcQTests(app);
        }
    }
    outcome.centiles = app.Cent.CentUnavailable == FlagFalse;
    prepareHandOver(app, outcome);
    return outcome;
}

bool BeginEdfLoop(AppState& app)
{
    FitState& fit = app.Fit;
    app.Mon.MonPlotNotConv = 0;
    DisableSaveItems(app.Win);
    const bool captionsReset = fit.FitOutOfDate == 1;
    fit.FitOutOfDate = 0;
    const std::int32_t runs = (fit.FitLoopSTo - fit.FitLoopSFrom + 1)
                              * (fit.FitLoopMTo - fit.FitLoopMFrom + 1)
                              * (fit.FitLoopLTo - fit.FitLoopLFrom + 1);
    SizeLoopTable(fit, runs);
    app.Mon.MonPlotCount = app.Work.WorkCount;
    app.Mon.MonPlotCriterion = app.Mon.MonCriterion;
    return captionsReset;
}

bool EndEdfLoop(MonState& mon, std::int32_t recorded, bool stopped)
{
    if (recorded < 1)
        mon.MonPlotAvailable = 0;
    else if (!stopped)
        mon.MonPlotAvailable = 1;
    return mon.MonPlotAvailable == 1;
}

FitOutcome RunLoopFit(AppState& app, const QString& folder, std::int32_t& status,
                      const std::array<std::int16_t, 4>& loopEdf, bool firstRun,
                      std::int32_t& recorded)
{
    FitState& fit = app.Fit;
    FitOutcome outcome;
    if (!firstRun)
        updateAlpha(fit, loopEdf);
    StartModelAfresh(app);
    RunFit(app, folder, status);
    outcome.status = status;
    fit.FitRecheckL = fit.FitRecheckM = fit.FitRecheckS = 1;
    if (IsFailedFit(status)) {
        outcome.end = FitEnd::Failed;
        // A run that failed for want of its files ends the loop with the message; a model
        // that failed is only a line of the loop.
        outcome.message = FitFilesRefused(status, folder).value_or(QString());
        fit.FitDone = 0;
        RestartAfterFailedFit(fit, app.Work);
    } else {
        outcome.end = FitEnd::Fitted;
        fit.FitDone = 1;
    }
    outcome.firstFit = fit.FitFirst == 1;
    addHistoryLine(app, folder, outcome);
    if (outcome.pDev != NoCriterionValue)
        RecordLoopRun(fit, ++recorded, loopEdf, outcome.crit, outcome.pDev, outcome.gDev,
                      outcome.history.notConverged);
    return outcome;
}
