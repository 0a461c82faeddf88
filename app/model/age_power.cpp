#include "model/age_power.h"

#include "data/locale_numbers.h"
#include "data/number_format.h"
#include "model/checked_math.h"
#include "model/fit_data.h"
#include "model/fit_run.h"
#include "model/model_history.h"

#include <array>
#include <cmath>
#include <optional>

namespace {

constexpr double MaxPower = 3.0;
constexpr double SearchOffsetMargin = 0.1;
// Starting smoothing parameters: the same constants as the starting-curve library.
constexpr double AlphaMDivisor = 400.0;
constexpr double AlphaLFactor = 0.00012;

const QString PowerRangeText = QStringLiteral("Power must be a value between -3 and 3.");

}  // namespace

double DefaultAgeOffset(double workAgeMin)
{
    return workAgeMin <= 0.0 ? std::fabs(workAgeMin) + SearchOffsetMargin : 0.0;
}

void CheckPower(const QString& powerText, const QString& offsetText, const WorkState& work,
                FitState& fit, Messages& messages, std::int16_t& cancel)
{
    cancel = 0;
    const auto refuse = [&](const QString& text) {
        messages.show(text, ProgramTitle);
        cancel = 1;
    };
    const std::optional<double> power = parseUserNumber(powerText);
    if (!power) {
        refuse(PowerRangeText);
        return;
    }
    const std::optional<double> offset = parseUserNumber(offsetText);
    if (!offset) {
        refuse(QStringLiteral("Offset must be numeric."));
        return;
    }
    if (*power < -MaxPower || *power > MaxPower) {
        refuse(PowerRangeText);
        return;
    }
    // A straight line of age is the only transform that takes any real age in order.
    if (*power != 1.0 && !(work.WorkAgeMin + *offset > 0.0)) {
        refuse(QStringLiteral("(Age + Offset) must be positive.\nMinimum age =  ")
               + ShownGeneral(work.WorkAgeMin, 15) + u'.');
        return;
    }
    fit.FitAgePower = *power;
    fit.FitAgeOffset = *offset;
    UpdateVelt(fit);
}

void UpdateVelt(FitState& fit)
{
    if (fit.FitAgeScale != -1.0) {
        fit.FitAgeScaleLast = fit.FitAgeScale;
        fit.FitAgeScaleSaved = fit.FitAgeScale;
        fit.FitAgeScale = -1.0;
    } else {
        fit.FitAgeScaleLast = fit.FitAgeScaleSaved;
    }
}

void InitAlpha(FitState& fit, const WorkState& work)
{
    const double ageRange = work.WorkAgeMax - work.WorkAgeMin;
    const double measureRange = work.WorkMeasureMax - work.WorkMeasureMin;
    // Sized by the total weight, as the starting-curve library sizes them: the
    // penalties then weigh against the log-likelihood alike whatever the scale of the
    // weights (with every weight 1 the total weight is the number of records).
    double totalWeight = 0.0;
    for (std::int32_t i = 1; i <= work.WorkCount; ++i)
        totalWeight = work.WorkWeight[static_cast<std::size_t>(i)] + totalWeight;
    fit.FitAlpha[M] = checkedDivide(checkedPower(ageRange, 3.0), checkedPower(measureRange, 2.0))
                      / AlphaMDivisor * totalWeight;
    const double middle = (work.WorkMeasureMin + work.WorkMeasureMax) / 2.0;
    fit.FitAlpha[S] = checkedPower(middle, 2.0) * fit.FitAlpha[M];
    fit.FitAlpha[L] = fit.FitAlpha[S] * AlphaLFactor;
}

void RestartAfterFailedFit(FitState& fit, const WorkState& work)
{
    ResetUnusedFixedValues(fit);
    InitAlpha(fit, work);
    fit.FitRestart = 1;
}

void getDeviance(AppState& state, const QString& folder, double power, double& deviance,
                 std::int16_t& failed, std::int32_t& status)
{
    FitState& fit = state.Fit;
    fit.FitAgePower = power;
    UpdateVelt(fit);
    // Each power is judged by the fit a user would get at it, not by where the fit at
    // the power before left the curves.
    StartModelAfresh(state);
    RunFit(state, folder, status);
    fit.FitRecheckL = fit.FitRecheckM = fit.FitRecheckS = 1;
    if (IsFailedFit(status)) {
        RestartAfterFailedFit(fit, state.Work);
        failed = 1;
        return;
    }
    const std::optional<QString> record = ReadMonitorRecord(folder);
    const std::optional<double> value = record ? RecordPenalisedDeviance(*record) : std::nullopt;
    if (!value) {
        failed = 1;
        return;
    }
    deviance = *value;
}

bool SearchAgePower(AppState& state, const QString& folder, std::int32_t& status,
                    QString& filesMessage)
{
    // The powers are 0.1 i, computed so, to keep the probes at exactly these values.
    const auto powerAt = [](int i) { return 0.1 * i; };
    // The library hands back the edfs it achieved in place of the targets: every probe,
    // and the fit after the search, aims at the edfs asked for.
    const std::array<double, 4> targets = state.Fit.FitEdf;
    std::int16_t failed = 0;
    const auto probe = [&](double power, double& deviance) {
        getDeviance(state, folder, power, deviance, failed, status);
        state.Fit.FitEdf = targets;
        if (failed != 0)
            filesMessage = FitFilesRefused(status, folder).value_or(QString());
    };
    bool haveBest = false;
    double bestPower = 0.0, bestDeviance = 0.0, d = 0.0;
    probe(0.5, d);
    if (failed == 0) {
        haveBest = true;
        bestPower = 0.5;
        bestDeviance = d;
        probe(0.6, d);
        if (failed == 0 && d < bestDeviance) {
            bestPower = 0.6;
            bestDeviance = d;
            for (int i = 7; i <= 10; ++i) {
                probe(powerAt(i), d);
                if (failed != 0)
                    return false;
                if (!(d < bestDeviance))
                    break;
                bestPower = powerAt(i);
                bestDeviance = d;
            }
            state.Fit.FitAgePower = bestPower;
            return true;
        }
    }
    failed = 0;
    for (int i = 4; i >= 0; --i) {
        probe(powerAt(i), d);
        if (failed != 0)
            return false;
        if (haveBest && !(d < bestDeviance))
            break;
        haveBest = true;
        bestPower = powerAt(i);
        bestDeviance = d;
    }
    state.Fit.FitAgePower = bestPower;
    return true;
}
