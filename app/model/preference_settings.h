#pragma once
// The logic of three small dialogs of Edit > Preferences, without their windows: the
// fitting limits (frmLimits), the links of M and S (frmLink) and the standard-error
// band of the L, M and S charts (frmSE). Each takes the settings, checks what the
// controls hold and stores it; the s.e. band also redraws the open curve charts.

#include "data/messages.h"
#include "model/result_window_access.h"

#include <QString>

#include <array>
#include <cstdint>

struct AppState;
struct FitState;
struct GraphState;

// ---- Fitting limits ----------------------------------------------------------------

// The five boxes of the limits dialog, in the order the checks visit them.
enum LimitBox : int { InnerCycles, OuterCycles, InnerTolerance, OuterTolerance, EdfTolerance };
inline constexpr int LimitBoxCount = 5;
using LimitTexts = std::array<QString, LimitBoxCount>;

class LimitsDialog {
public:
    LimitsDialog(AppState& state, Messages& messages) : m_state(state), m_messages(messages) {}

    // The boxes from FitLimits(1..2) (plain whole numbers) and FitTolerances(2..4)
    // (FormatTolerance: every digit, so that Apply takes back what the box shows; a
    // four-decimal mask showed a tolerance below 0.00005 as 0, which Apply refused).
    LimitTexts Form_Load() const;

    // Leaving a box: an invalid one shows its message; nothing is stored.
    void LostFocus(LimitBox box, const QString& text);

    // Apply: the first box that holds no number, else the first that fails its range,
    // shows its message and false is returned with nothing stored. Otherwise all five
    // are stored. Cycles are rounded halves to even and must be 1 or more (and fit a
    // 32-bit count); a tolerance must be above 0 in single precision (and within it).
    bool cmdOK_Click(const LimitTexts& texts);

    // What the boxes show once Apply is pressed, before its checks: each cycle count that
    // holds a number as the whole number Apply takes it as (WholeNumberShown: 12.5 shows
    // 12), so that the count stored is the count shown; the rest as typed.
    static LimitTexts ShownOnApply(const LimitTexts& typed);

    // The default limits (and export options) stored at once; the boxes refilled.
    LimitTexts cmdReset_Click();

private:
    AppState& m_state;
    Messages& m_messages;
};

// ---- Links -------------------------------------------------------------------------

// The link of M and of S as the dialog's options show it: true = log link.
struct LinkChoice {
    bool mLog = false;
    bool sLog = false;
};
LinkChoice LinkForm_Load(const FitState& fit);
// FitLink(2) and FitLink(3) from the options; FitLink(1) untouched.
void LinkApply(FitState& fit, const LinkChoice& choice);
// Identity links for all three curves at once; the options keep what they show.
void LinkReset(FitState& fit);

// ---- Standard-error band -------------------------------------------------------------

// The multipliers of the four options "None", "1", "1.96" and "2".
inline constexpr std::array<float, 4> SeBandFactors = {0.0f, 1.0f, 1.96f, 2.0f};
// The caption of option i: "None", then the multiplier in the user's locale ("1,96"
// where the comma is the decimal separator).
QString SeOptionCaption(int option);
// The option that shows GraphSeFactor; -1 for a value none of them holds.
int SeOptionOf(float factor);
// OK: the band on for a multiplier above 0; when the band or the multiplier changed,
// the open L, M and S charts are redrawn in that order. True when they were.
bool SeBandOK(GraphState& graph, float choice, ResultWindowAccess& windows);
