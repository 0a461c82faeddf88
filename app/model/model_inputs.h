#pragma once
// The model dialog's inputs as the fit sees them: the curve class of an edf, the checks
// that normalise the typed edfs and fixed values and carry them into FitEdf and
// FitFixed, the rescaling of the smoothing parameters when an edf changes, the loop
// limits and the loop's criterion column. The model dialog calls these with itself as
// the boxes; the edf loop and the power search use them between their fits.

#include "data/fit_state.h"
#include "data/messages.h"
#include "data/shared_types.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// What the checks read and write of the dialog, one row per curve. A write into an edf
// box raises the box's own change handling, without relabelling the row.
class ModelInputBoxes {
public:
    virtual ~ModelInputBoxes() = default;
    virtual QString edfText(Curve k) const = 0;
    virtual void rewriteEdf(Curve k, const QString& text) = 0;
    virtual QString fixedText(Curve k) const = 0;
    virtual void setFixedText(Curve k, const QString& text) = 0;
    // The fixed-value box is shown and usable only while its curve is held fixed.
    virtual bool fixedEnabled(Curve k) const = 0;
    virtual void setFixedEnabled(Curve k, bool enabled) = 0;
    virtual void setCaption(Curve k, const QString& caption) = 0;
    virtual void setValueShown(bool shown) = 0;  // the "Value" heading
    virtual void focusFixed(Curve k) = 0;
};

// The curve's letter, as the messages name it.
QChar CurveLetter(Curve k);

// A stored number as a box of the dialog shows it: the general number form, 15 digits,
// the locale's own decimal separator.
QString generalNumber(double value);

// The edf a spin bar writes into its box (single precision), and a loop limit as its
// box shows it: numbers the boxes read back in every locale.
QString EdfBarText(float edf);
QString LoopLimitText(std::int32_t limit);

// A stored edf, age power or offset as its box shows it when the dialog opens or the
// monitor refits a listed model: every digit it needs to read back as the same number,
// so that the next Fit aims at the model stored (an edf of 2.04 stays a spline and does
// not come back as the straight line 2, a power of 0.333 does not come back as 0.33).
QString StoredNumberText(double value);

// The refusal of an edf box that holds no number ("L must be numeric."); none for a
// number or an empty box (edf 0). A spin bar does not step from a refused box.
std::optional<QString> UnreadEdfMessage(Curve k, const QString& text);

// The curve's "typed since its last check" and "carry into FitEdf/FitFixed" flags.
std::int16_t& editedFlag(FitState& fit, Curve k);
std::int16_t& recheckFlag(FitState& fit, Curve k);

// An edf box's number in the user's locale, in double precision as the fit takes it:
// the captions and the checks before a fit read a box alike. None for a text that is
// not a number, or lies beyond single precision.
std::optional<double> EdfOf(const QString& text);

// The same number in single precision, as the dialog keeps a fixed value and the spin
// bar's edf.
std::optional<float> SingleOf(const QString& text);

// Caption of an edf: "Fixed at" below 1, "Constant" below 2, "Linear" at 2, "Spline"
// above (EdfClass); empty for a negative edf (no class).
QString CurveClassCaption(double edf);

// Relabels a row from its edf box; a box that holds no number has no caption. Typed: a
// row that becomes "Fixed at" with an unusable fixed box gets "1" (L) or shows "M must
// be positive." / "S must be positive." and takes the focus to the box. AtLoad: the box
// shows the stored fixed value, no message.
enum class LabelMode { Typed, AtLoad };
void LabelCurve(ModelInputBoxes& boxes, Curve k, LabelMode mode, const FitState& fit,
                Messages& messages);

// Before a fit: every curve typed since its last check is normalised (NormalisedEdf: an
// edf strictly between 1 and 2 becomes "1", strictly between 0 and 1 "0") and its fixed value
// checked; clears the edit flag of each curve that passes. Stops at the first refusal.
void CheckLMStxt(ModelInputBoxes& boxes, FitState& fit, Messages& messages, std::int16_t& cancel);

// Carries the three rows into FitEdf and FitFixed when any recheck flag is set, rescaling
// FitAlpha from the old edfs to the new; then refuses an edf above the number of
// distinct ages ("edf is out of range. Try small edf.").
void CheckLMSedf(ModelInputBoxes& boxes, FitState& fit, std::int32_t workAgeCount,
                 Messages& messages, std::int16_t& cancel);

// The smoothing parameter of curve k when its edf moves from FitEdf(k) to newEdf:
// it follows alpha (old / new)^5, onto and off the straight line too (the fitting
// library fits the line whatever its parameter, so the parameter only carries the
// scale through it). FitEdf(k) takes newEdf when toSpline (a new edf of 2 or more);
// below that the parameter keeps its scaled-out form. With FitRestart 1 no parameter
// changes.
void RescaleAlpha(FitState& fit, Curve k, double newEdf, bool toSpline);

// The edf loop's next triple: each curve takes its whole-number edf (0 below 1, 1 below
// 2) and its smoothing parameter is carried over from the edf the previous run achieved.
void updateAlpha(FitState& fit, const std::array<std::int16_t, 4>& loopEdf);

// Smallest loop limit an edf box allows: the edf rounded up to a whole number, except
// the fractions that the checks round down (0 < e < 1 gives 0, 1 < e < 2 gives 1); 0 for
// a box that holds no number.
std::int32_t LoopLimitMinimum(const QString& edfText);

// A loop limit box's whole number; none for a text that is not one.
std::optional<std::int32_t> LoopLimitOf(const QString& text);

// Before a loop: each limit a whole number, not below the loop's first edf of its curve
// (the whole part of FitEdf) and not above the number of distinct ages, and a grid of at
// most MaxLoopRuns models. Stores the ranges in FitLoop?From and FitLoop?To.
inline constexpr std::int32_t MaxLoopRuns = 32767;
void CheckLOOPedf(const std::array<QString, 4>& limitTexts, FitState& fit,
                  std::int32_t workAgeCount, Messages& messages, std::int16_t& cancel);

// The loop's criterion column for a newly chosen criterion, over n records.
void UpdateLoopDev(FitState& fit, std::int16_t criterion, std::int32_t n);
