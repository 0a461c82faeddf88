/*
 * Checks what is typed for the edfs and fixed values of the three curves, carries it into FitState
 * and keeps the smoothing parameters in step with the edfs. CheckLMStxt comes first and tidies the
 * boxes of edited curves. CheckLMSedf then moves their numbers into FitEdf, FitFixed and FitAlpha,
 * and CheckLOOPedf derives the loop's ranges from the stored FitEdf, so it needs that step done.
 * Between loop runs updateAlpha makes the same alpha conversion from integer edfs. The checks
 * share one cancel variable, which they set to 1 on refusal and never reset, so a caller has to
 * pass it in as 0.
 */
#include "model/model_inputs.h"

#include "data/edf_class.h"
#include "data/locale_numbers.h"
#include "data/number_format.h"
#include "model/checked_math.h"

#include <cmath>
#include <limits>

namespace {

// The smoothing parameter of a spline scales with the fifth power of its edf.
constexpr double AlphaEdfPower = 5.0;

const QString OutOfRangeText = QStringLiteral("edf is out of range. Try small edf.");

// The checks walk the curves in this order and stop at the first refusal, so an L problem is
// reported before one of M or S.
constexpr Curve Curves[] = {L, M, S};

QString curveText(Curve k, const char* rest)
{
    return QString(CurveLetter(k)) + QString::fromLatin1(rest);
}

QString edfMessage(Curve k, const char* rest)
{
    return QStringLiteral("edf for ") + CurveLetter(k) + QString::fromLatin1(rest);
}

// Text is cleared only when the box goes from enabled to disabled; a box already disabled is left
// untouched.
void disableFixed(ModelInputBoxes& boxes, Curve k)
{
    if (boxes.fixedEnabled(k)) {
        boxes.setFixedEnabled(k, false);
        boxes.setFixedText(k, QString());
    }
}

void enableFixed(ModelInputBoxes& boxes, Curve k)
{
    boxes.setValueShown(true);
    boxes.setFixedEnabled(k, true);
}

// The value display is shared by the three curves, so it goes only when no curve has its fixed box
// enabled.
void hideValueWhenUnused(ModelInputBoxes& boxes)
{
    for (const Curve k : Curves)
        if (boxes.fixedEnabled(k))
            return;
    boxes.setValueShown(false);
}

bool fixedUnusable(const ModelInputBoxes& boxes, Curve k)
{
    return !boxes.fixedEnabled(k) || boxes.fixedText(k).isEmpty();
}

// CheckL, CheckM, CheckS: normalise the typed edf and check the fixed value.
void CheckCurveText(ModelInputBoxes& boxes, Curve k, Messages& messages, std::int16_t& cancel)
{
    // A refusal shows its message and raises cancel but does not leave the function; each use
    // needs its own return.
    const auto refuse = [&](const QString& text) {
        messages.show(text, ProgramTitle);
        cancel = 1;
    };
    const std::optional<double> typed = EdfOf(boxes.edfText(k));
    if (!typed) {
        refuse(edfMessage(k, " must be numeric."));
        return;
    }
    const double e = *typed;
    if (e < 0.0) {
        refuse(edfMessage(k, " must be non-negative."));
        return;
    }
    const double normalised = NormalisedEdf(e);
    if (normalised != 0.0)
        disableFixed(boxes, k);
    // The box is rewritten only when normalising changed the number, so a spline's text stays as
    // typed. The exact comparison with "0" below relies on this rewrite having been done.
    if (normalised != e)
        boxes.rewriteEdf(k, normalised == 0.0 ? QStringLiteral("0") : QStringLiteral("1"));
    if (boxes.edfText(k) == QStringLiteral("0")) {
        if (fixedUnusable(boxes, k)) {
            // L may take any numeric fixed value, so a missing one becomes 1 and the check passes.
            // M and S have to be positive and get no default here: the user is sent to the box and
            // the fit is cancelled.
            if (k == L) {
                enableFixed(boxes, k);
                boxes.setFixedText(k, QStringLiteral("1"));
                return;
            }
            messages.show(curveText(k, " must be positive."), ProgramTitle);
            enableFixed(boxes, k);
            boxes.focusFixed(k);
            cancel = 1;
            return;
        }
        const std::optional<float> fixed = SingleOf(boxes.fixedText(k));
        if (!fixed) {
            refuse(curveText(k, " must be numeric."));
            return;
        }
        // The test is on the single-precision value, so a tiny positive entry such as 1e-50, which
        // becomes 0 as a float, is refused too.
        if (k != L && *fixed <= 0.0f) {
            refuse(curveText(k, " must be positive."));
            return;
        }
    }
    hideValueWhenUnused(boxes);
}

// CheckLL, CheckMM, CheckSS: the edf once more, the smoothing parameter carried to it,
// and the fixed value of a held curve settled.
void CheckCurveEdf(ModelInputBoxes& boxes, Curve k, FitState& fit, Messages& messages,
                   std::int16_t& cancel)
{
    const std::optional<double> typed = EdfOf(boxes.edfText(k));
    if (!typed || *typed < 0.0) {
        messages.show(edfMessage(k, typed ? " must be non-negative." : " must be numeric."),
                      ProgramTitle);
        cancel = 1;
        return;
    }
    const double e = *typed;
    // FitEdf still holds the previous edf here, which the conversion needs; CheckLMSedf overwrites
    // it only after all three curves have passed.
    RescaleAlpha(fit, k, e, e >= 2.0);
    if (e < 1.0) {
        const QString fixedText = boxes.fixedText(k);
        const std::optional<float> fixed = SingleOf(fixedText);
        if (fixed && (k == L || *fixed > 0.0f)) {
            // The float serves only for the test; the stored value is parsed again as a double to
            // keep the typed digits.
            fit.FitFixed[k] = parseUserNumber(fixedText).value_or(*fixed);
        } else {
            // An unreadable value, or one not positive for M or S, is replaced by 1 in both the
            // state and the box, without a message or cancel.
            fit.FitFixed[k] = 1.0;
            boxes.setFixedText(k, QStringLiteral("1"));
        }
    }
}

std::int16_t& loopFrom(FitState& fit, Curve k)
{
    return k == L ? fit.FitLoopLFrom : k == M ? fit.FitLoopMFrom : fit.FitLoopSFrom;
}

std::int16_t& loopTo(FitState& fit, Curve k)
{
    return k == L ? fit.FitLoopLTo : k == M ? fit.FitLoopMTo : fit.FitLoopSTo;
}

}  // namespace

QString generalNumber(double value)
{
    return ShownGeneral(value, 15);
}

QString EdfBarText(float edf)
{
    // Seven digits are about what a float carries; more would show its binary rounding.
    return ShownGeneral(edf, 7);
}

QString LoopLimitText(std::int32_t limit)
{
    return QString::number(limit);
}

QString StoredNumberText(double value)
{
    return FormatShortest(value, LocaleDecimalPoint());
}

std::optional<QString> UnreadEdfMessage(Curve k, const QString& text)
{
    if (text.isEmpty() || EdfOf(text))
        return std::nullopt;
    return curveText(k, " must be numeric.");
}

std::int16_t& editedFlag(FitState& fit, Curve k)
{
    return k == L ? fit.FitEditedL : k == M ? fit.FitEditedM : fit.FitEditedS;
}

std::int16_t& recheckFlag(FitState& fit, Curve k)
{
    return k == L ? fit.FitRecheckL : k == M ? fit.FitRecheckM : fit.FitRecheckS;
}

QChar CurveLetter(Curve k)
{
    return k == L ? u'L' : k == M ? u'M' : u'S';
}

std::optional<float> SingleOf(const QString& text)
{
    const std::optional<double> value = EdfOf(text);
    if (!value)
        return std::nullopt;
    return static_cast<float>(*value);
}

// The magnitude limit keeps the cast to float in SingleOf within range.
std::optional<double> EdfOf(const QString& text)
{
    // An edf is held in single precision where the dialog keeps its fraction: no larger.
    const std::optional<double> value = parseUserNumber(text);
    if (!value || std::fabs(*value) > std::numeric_limits<float>::max())
        return std::nullopt;
    return value;
}

QString CurveClassCaption(double edf)
{
    const std::optional<EdfClass> c = ClassOfEdf(edf);
    if (!c)
        return {};
    switch (*c) {
    case EdfClass::Fixed: return QStringLiteral("Fixed at");
    case EdfClass::Constant: return QStringLiteral("Constant");
    case EdfClass::Linear: return QStringLiteral("Linear");
    case EdfClass::Spline: return QStringLiteral("Spline");
    }
    return {};
}

// Sets caption and fixed box from the edf text without ever cancelling. A negative edf leaves the
// caption as it was, since the refusal belongs to CheckCurveText.
void LabelCurve(ModelInputBoxes& boxes, Curve k, LabelMode mode, const FitState& fit,
                Messages& messages)
{
    const QString text = boxes.edfText(k);
    const std::optional<double> e = EdfOf(text);
    if (text.isEmpty()) {
        disableFixed(boxes, k);
        boxes.setCaption(k, QString());
    } else if (!e) {
        // What Fit refuses as no number has no class either.
        boxes.setCaption(k, QString());
    } else if (*e >= 0.0) {
        boxes.setCaption(k, CurveClassCaption(*e));
        if (ClassOfEdf(*e) == EdfClass::Fixed) {
            if (fixedUnusable(boxes, k)) {
                enableFixed(boxes, k);
                // At load the stored fixed value fills the box; while typing, L gets 1 and M or S
                // a message with the focus.
                if (mode == LabelMode::AtLoad) {
                    boxes.setFixedText(k, generalNumber(fit.FitFixed[k]));
                } else if (k == L) {
                    boxes.setFixedText(k, QStringLiteral("1"));
                } else {
                    messages.show(curveText(k, " must be positive."), ProgramTitle);
                    boxes.focusFixed(k);
                }
            }
        } else {
            disableFixed(boxes, k);
        }
    }
    hideValueWhenUnused(boxes);
}

void CheckLMStxt(ModelInputBoxes& boxes, FitState& fit, Messages& messages, std::int16_t& cancel)
{
    for (const Curve k : Curves) {
        if (editedFlag(fit, k) != 1)
            continue;
        CheckCurveText(boxes, k, messages, cancel);
        if (cancel == 1)
            return;
        // Cleared only after the curve passed, so a refused curve is checked again on the next
        // call.
        editedFlag(fit, k) = 0;
    }
}

void CheckLMSedf(ModelInputBoxes& boxes, FitState& fit, std::int32_t workAgeCount,
                 Messages& messages, std::int16_t& cancel)
{
    // One raised flag sends all three curves through the check, not just the flagged one.
    if (fit.FitRecheckL == 1 || fit.FitRecheckM == 1 || fit.FitRecheckS == 1) {
        for (const Curve k : Curves) {
            CheckCurveEdf(boxes, k, fit, messages, cancel);
            if (cancel == 1)
                return;
            recheckFlag(fit, k) = 0;
        }
        // RescaleAlpha has stored only edfs of 2 and above; this pass also stores the smaller
        // ones.
        for (const Curve k : Curves)
            if (const std::optional<double> edf = parseUserNumber(boxes.edfText(k)))
                fit.FitEdf[k] = *edf;
        for (const Curve k : Curves)
            if (boxes.fixedEnabled(k))
                if (const std::optional<double> fixed = parseUserNumber(boxes.fixedText(k)))
                    fit.FitFixed[k] = *fixed;
    }
    // Runs even when no recheck was asked for, because the number of ages can change while the
    // edfs stay. An edf equal to the count is accepted.
    for (const Curve k : Curves) {
        if (fit.FitEdf[k] > workAgeCount) {
            messages.show(OutOfRangeText, ProgramTitle);
            cancel = 1;
            return;
        }
    }
}

// Alpha is first freed of the old edf by multiplying with its fifth power, then divided by that of
// the new one: alpha 1 going from edf 2 to 4 becomes 32 / 1024 = 0.03125. Below edf 2 alpha stays
// in the freed form, 32 here, until the curve is a spline again. With toSpline false FitEdf is not
// changed, so the caller must store the new edf, or the next call multiplies a second time. When
// FitRestart is 1, alpha is left alone.
void RescaleAlpha(FitState& fit, Curve k, double newEdf, bool toSpline)
{
    const double old = fit.FitEdf[k];
    const bool rescale = fit.FitRestart != 1;
    if (rescale && old >= 2.0)
        fit.FitAlpha[k] = fit.FitAlpha[k] * checkedPower(old, AlphaEdfPower);
    if (!toSpline)
        return;
    fit.FitEdf[k] = newEdf;
    if (!rescale)
        return;
    fit.FitAlpha[k] = checkedDivide(fit.FitAlpha[k], checkedPower(newEdf, AlphaEdfPower));
}

void updateAlpha(FitState& fit, const std::array<std::int16_t, 4>& loopEdf)
{
    for (const Curve k : Curves) {
        const double next = loopEdf[k];
        RescaleAlpha(fit, k, next, next >= 2.0);
        // RescaleAlpha stores no edf below 2, so it is done here; otherwise the next loop step
        // would still see the old spline edf.
        if (next >= 1.0 && next < 2.0)
            fit.FitEdf[k] = 1.0;
        if (next >= 0.0 && next < 1.0)
            fit.FitEdf[k] = 0.0;
    }
}

// Rounds the edf up to a whole number: 4.3 gives 5, while 4 stays 4. Unreadable or huge text gives
// 0.
std::int32_t LoopLimitMinimum(const QString& edfText)
{
    const std::optional<double> value = EdfOf(edfText);
    if (!value)
        return 0;
    const double e = NormalisedEdf(*value);
    const double whole = std::floor(e);
    if (std::fabs(whole) > 1.0e9)
        return 0;
    return static_cast<std::int32_t>(whole) + (e != whole ? 1 : 0);
}

std::optional<std::int32_t> LoopLimitOf(const QString& text)
{
    const std::optional<double> value = parseUserNumber(text);
    // Text such as 3.5 is refused rather than rounded, and the bound of 1e9 keeps the cast within
    // 32 bits.
    if (!value || *value != std::floor(*value) || std::fabs(*value) > 1.0e9)
        return std::nullopt;
    return static_cast<std::int32_t>(*value);
}

void CheckLOOPedf(const std::array<QString, 4>& limitTexts, FitState& fit,
                  std::int32_t workAgeCount, Messages& messages, std::int16_t& cancel)
{
    if (fit.FitLoopMode != 1)
        return;
    const auto refuse = [&](const QString& text) {
        messages.show(text, ProgramTitle);
        cancel = 1;
    };
    // All three limits are read before any is compared with the distinct ages, and a
    // limit above them is refused before a limit below its curve's first edf.
    std::array<std::int32_t, 4> from{}, to{};
    for (const Curve k : Curves) {
        const std::optional<std::int32_t> limit = LoopLimitOf(limitTexts[k]);
        if (!limit) {
            refuse(QStringLiteral("The last edf of ") + CurveLetter(k)
                   + QStringLiteral(" in the loop must be a whole number."));
            return;
        }
        to[k] = *limit;
    }
    for (const Curve k : Curves) {
        if (to[k] > workAgeCount) {
            refuse(OutOfRangeText);
            return;
        }
    }
    for (const Curve k : Curves) {
        // A fractional first edf is rounded down, so 4.3 starts the loop at 4.
        from[k] = static_cast<std::int32_t>(std::floor(fit.FitEdf[k]));
        if (to[k] < from[k]) {
            refuse(QStringLiteral("The last edf of ") + CurveLetter(k)
                   + QStringLiteral(" in the loop must not be below its first edf, ")
                   + QString::number(from[k]) + u'.');
            return;
        }
    }
    // Both ends count, so L 3 to 5, M 1 to 2 and S 1 to 1 make 3 * 2 * 1 = 6 fits. The product is
    // formed in double because three large ranges could overflow an integer.
    const double runs = static_cast<double>(to[L] - from[L] + 1) * (to[M] - from[M] + 1)
                        * (to[S] - from[S] + 1);
    if (runs > MaxLoopRuns) {
        refuse(QStringLiteral("The edf loop can fit at most %1 models.").arg(MaxLoopRuns));
        return;
    }
    // Written only after every check has passed, so a refused loop keeps its earlier limits.
    for (const Curve k : Curves) {
        loopFrom(fit, k) = static_cast<std::int16_t>(from[k]);
        loopTo(fit, k) = static_cast<std::int16_t>(to[k]);
    }
}

// Column 1 receives the chosen criterion, while columns 2 and 3 are only read, so the criterion
// can be switched repeatedly without refitting. With edfs 4, 3 and 1, df is 8: criterion 3 adds 16
// to column 3, criterion 2 adds 24, and criterion 1 with n = 100 adds about 36.8. Criterion 1
// needs a positive n for its logarithm. A criterion outside 0 to 4 changes nothing.
void UpdateLoopDev(FitState& fit, std::int16_t criterion, std::int32_t n)
{
    if (criterion < 0 || criterion > 4)
        return;
    Array2D<double>& crit = fit.FitLoopCrit;
    for (std::int32_t r = 1; r <= crit.last1(); ++r) {
        const double df = static_cast<double>(fit.FitLoopEdf(r, 1)) + fit.FitLoopEdf(r, 2)
                          + fit.FitLoopEdf(r, 3);
        switch (criterion) {
        case 0: crit(r, 1) = crit(r, 2); break;
        case 1: crit(r, 1) = crit(r, 3) + df * std::log(static_cast<double>(n)); break;
        case 2: crit(r, 1) = crit(r, 3) + 3.0 * df; break;
        case 3: crit(r, 1) = crit(r, 3) + 2.0 * df; break;
        default: crit(r, 1) = crit(r, 3); break;
        }
    }
}
