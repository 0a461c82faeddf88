/*
 * Checks and stores the choices of the preference dialogs: the fit's cycle limits and tolerances,
 * its link flags and the band factor of the curve windows. Texts from the limit boxes are parsed,
 * tested against their range and only then written to the fit state, which Form_Load turns back
 * into texts. The link functions translate between flags and yes or no choices. SeBandOK stores a
 * factor in the graph state and refreshes the open curve windows when something changed.
 */
#include "model/preference_settings.h"

#include "data/app_state.h"
#include "data/locale_numbers.h"
#include "data/number_format.h"
#include "data/settings_files.h"
#include "data/start_defaults.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>

namespace {

const std::array<QString, LimitBoxCount> LimitMessages = {
    QStringLiteral("Invalid number for inner cycles."),
    // The blank before the full stop is the program's own wording.
    QStringLiteral("Invalid number for outer cycles ."),
    QStringLiteral("Invalid number for inner tolerance."),
    QStringLiteral("Invalid number for outer tolerance."),
    QStringLiteral("Invalid number for edf tolerance."),
};

bool isCycleBox(int box) { return box == InnerCycles || box == OuterCycles; }

// The value a box is checked by: a cycle count as the whole number it is taken as
// (parseUserWhole: 2.5 is 2, 2.6 is 3, 0.4 is 0 and fails), a tolerance as typed.
std::optional<double> boxValue(int box, const QString& text)
{
    return isCycleBox(box) ? parseUserWhole(text) : parseUserNumber(text);
}

// A cycle count, already whole: from 1 to the most cycles "limits" keeps, so that a
// System File saved with them opens again.
std::optional<std::int32_t> cyclesOf(double whole)
{
    // The range test must come before the cast, since converting a double that does not fit the
    // integer type is undefined. Being negated, it also refuses a not-a-number.
    if (!(whole >= MinStoredFitCycles && whole <= MaxFitCycles))
        return std::nullopt;
    return static_cast<std::int32_t>(whole);
}

// A tolerance: above 0 as a single-precision value, and within that precision.
bool toleranceValid(double value) { return FitToleranceStorable(value); }

bool inRange(int box, double value)
{
    return isCycleBox(box) ? cyclesOf(value).has_value() : toleranceValid(value);
}

}  // namespace

LimitTexts LimitsDialog::Form_Load() const
{
    const FitState& fit = m_state.Fit;
    const QChar point = LocaleDecimalPoint();
    // The texts stand in LimitBox order, by which cmdOK_Click reads them. The state's own indexes
    // differ: cycles start at 1, tolerances at 2.
    return {QString::number(fit.FitLimits[1]), QString::number(fit.FitLimits[2]),
            FormatTolerance(fit.FitTolerances[2], point), FormatTolerance(fit.FitTolerances[3], point),
            FormatTolerance(fit.FitTolerances[4], point)};
}

void LimitsDialog::LostFocus(LimitBox box, const QString& text)
{
    // This only warns. Nothing is stored, and cmdOK_Click checks every box again.
    const std::optional<double> value = boxValue(box, text);
    if (!value || !inRange(box, *value))
        m_messages.show(LimitMessages[box], ProgramTitle);
}

bool LimitsDialog::cmdOK_Click(const LimitTexts& texts)
{
    // All texts are read before any range is tested, and both passes end before the first write,
    // so a refusal leaves the fit state as it was. With 0 inner cycles and an unreadable edf
    // tolerance, only the edf message appears.
    std::array<double, LimitBoxCount> values{};
    for (int box = 0; box < LimitBoxCount; ++box) {
        const std::optional<double> value = boxValue(box, texts[box]);
        if (!value) {
            m_messages.show(LimitMessages[box], ProgramTitle);
            return false;
        }
        values[box] = *value;
    }
    for (int box = 0; box < LimitBoxCount; ++box) {
        if (!inRange(box, values[box])) {
            m_messages.show(LimitMessages[box], ProgramTitle);
            return false;
        }
    }
    FitState& fit = m_state.Fit;
    // cyclesOf cannot be empty here, because inRange has accepted both counts through it.
    fit.FitLimits[1] = *cyclesOf(values[InnerCycles]);
    fit.FitLimits[2] = *cyclesOf(values[OuterCycles]);
    fit.FitTolerances[2] = values[InnerTolerance];
    fit.FitTolerances[3] = values[OuterTolerance];
    fit.FitTolerances[4] = values[EdfTolerance];
    return true;
}

LimitTexts LimitsDialog::ShownOnApply(const LimitTexts& typed)
{
    // Only the cycle boxes are rewritten; tolerances stay as typed, and the fit state is not
    // touched.
    LimitTexts shown = typed;
    for (const LimitBox box : {InnerCycles, OuterCycles})
        shown[box] = WholeNumberShown(typed[box]);
    return shown;
}

LimitTexts LimitsDialog::cmdReset_Click()
{
    // The defaults enter the state at once, without waiting for cmdOK_Click, and Form_Load must
    // come after to show them.
    SetDefaultLimits(m_state.Fit, m_state.Exp);
    return Form_Load();
}

LinkChoice LinkForm_Load(const FitState& fit)
{
    // Only a flag of exactly 1 reads as log.
    return {fit.FitLink[M] == 1, fit.FitLink[S] == 1};
}

void LinkApply(FitState& fit, const LinkChoice& choice)
{
    fit.FitLink[M] = choice.mLog ? 1 : 0;
    fit.FitLink[S] = choice.sLog ? 1 : 0;
}

void LinkReset(FitState& fit) { SetDefaultLinks(fit); }

QString SeOptionCaption(int option)
{
    // option must be a valid index into SeBandFactors, so the -1 that SeOptionOf returns for an
    // unlisted factor must not be passed in.
    const float factor = SeBandFactors[static_cast<std::size_t>(option)];
    if (factor == 0.0f)
        return QStringLiteral("None");
    // Single precision, as the multiplier is held: 1.96f prints as 1.96.
    return ShownGeneral(factor, 7);
}

int SeOptionOf(float factor)
{
    // The comparison is exact: a factor is found only when it is the same float as a table entry.
    for (int i = 0; i < static_cast<int>(SeBandFactors.size()); ++i)
        if (factor == SeBandFactors[static_cast<std::size_t>(i)])
            return i;
    return -1;
}

bool SeBandOK(GraphState& graph, float choice, ResultWindowAccess& windows)
{
    const std::int16_t band = choice > 0.0f ? 1 : 0;
    const std::int16_t oldBand = graph.GraphSeBand;
    graph.GraphSeBand = band;
    // The factor is compared too, since going from one positive factor to another leaves the band
    // flag at 1. False tells the caller that nothing was refreshed.
    if (band == oldBand && graph.GraphSeFactor == choice)
        return false;
    graph.GraphSeFactor = choice;
    for (const GraphKind kind : {KindLCurve, KindMCurve, KindSCurve})
        if (windows.isOpen(kind))
            windows.refresh(kind);
    return true;
}
