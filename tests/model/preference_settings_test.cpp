/*
 * Drives the preference dialogs' logic without real windows: texts or choices go in, and the
 * checks read the settings that were stored, the messages recorded and the windows asked to
 * redraw. The cycle and tolerance tests share a fixture whose state starts from the startup
 * defaults, and the dialog writes straight into that state. Links and the band factor need no such
 * fixture, as their functions take the fit or graph state as an argument. Within a test the steps
 * often build on each other, so a value stored by one call is the starting point of the next.
 */
#include "model/preference_settings.h"

#include "data/app_state.h"
#include "data/start_defaults.h"
#include "support/recording_messages.h"
#include "support/recording_windows.h"
#include "support/scoped_locale.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class Limits : public testing::Test {
protected:
    // The defaults set here are what the tests below compare with: 10 inner and 20 outer cycles,
    // tolerances 0.001, 0.01 and 0.05.
    Limits() : state(std::make_unique<AppState>()) { SetStartupDefaults(*state); }

    // The argument order is the order of the boxes, which the dialog also indexes by name
    // (InnerCycles, InnerTolerance and so on); swapping two would put a text in the wrong box.
    LimitTexts texts(const char* inner, const char* outer, const char* tolIn, const char* tolOut,
                     const char* tolEdf)
    {
        return {QString::fromLatin1(inner), QString::fromLatin1(outer), QString::fromLatin1(tolIn),
                QString::fromLatin1(tolOut), QString::fromLatin1(tolEdf)};
    }

    // Declared first, so it is in force before the state is built and filled; the tests' texts
    // with a decimal point depend on it.
    ScopedDefaultLocale locale{QStringLiteral("C")};
    std::unique_ptr<AppState> state;
    RecordingMessages messages;
};

TEST_F(Limits, ApplyChecksNumbersFirstThenRangesAndStoresAllOrNothing)
{
    const struct {
        // 1e-50 and 1e40 are ordinary doubles but lie outside Single's range (about 1.4e-45 to
        // 3.4e38), and both are refused. 9999.4 passes because it rounds to 9999, the highest
        // count accepted.
        LimitTexts in;
        const char* message;  // nullptr: stored
        // Read only for rows that are stored; the zeros in refused rows are placeholders.
        std::int32_t inner, outer;
    } cases[] = {
        {texts("2.5", "20", "0.001", "0.01", "0.05"), nullptr, 2, 20},   // half to even
        {texts("2.6", "3.5", "0.001", "0.01", "0.05"), nullptr, 3, 4},
        {texts("1", "1", "0.0001", "0.0001", "0.0001"), nullptr, 1, 1},
        {texts("0.4", "20", "0.001", "0.01", "0.05"), "Invalid number for inner cycles.", 0, 0},
        {texts("10", "0", "0.001", "0.01", "0.05"), "Invalid number for outer cycles .", 0, 0},
        {texts("10", "-5", "0.001", "0.01", "0.05"), "Invalid number for outer cycles .", 0, 0},
        {texts("10", "20", "0", "0.01", "0.05"), "Invalid number for inner tolerance.", 0, 0},
        {texts("10", "20", "0.001", "-0.01", "0.05"), "Invalid number for outer tolerance.", 0, 0},
        {texts("10", "20", "0.001", "0.01", "1e-50"), "Invalid number for edf tolerance.", 0, 0},
        {texts("10", "20", "0.001", "0.01", "1e40"), "Invalid number for edf tolerance.", 0, 0},
        {texts("1e10", "20", "0.001", "0.01", "0.05"), "Invalid number for inner cycles.", 0, 0},
        // More cycles than "limits" keeps would make a System File that does not open.
        {texts("9999", "9999.4", "0.001", "0.01", "0.05"), nullptr, 9999, 9999},
        {texts("10", "10000", "0.001", "0.01", "0.05"), "Invalid number for outer cycles .", 0, 0},
        // A range fault of an earlier box loses to a later box that is no number.
        {texts("0", "20", "0.001", "", "0.05"), "Invalid number for outer tolerance.", 0, 0},
        {texts("", "x", "0.001", "0.01", "0.05"), "Invalid number for inner cycles.", 0, 0},
        {texts("10", "20", "inf", "0.01", "0.05"), "Invalid number for inner tolerance.", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in[0].toStdString() + " " + c.in[1].toStdString());
        // An accepted row leaves its own numbers in the state, so the defaults go back before each
        // case; the refusal branch compares with them.
        SetDefaultLimits(state->Fit, state->Exp);
        messages = RecordingMessages();
        LimitsDialog dialog(*state, messages);
        const bool stored = dialog.cmdOK_Click(c.in);
        if (c.message == nullptr) {
            EXPECT_TRUE(stored);
            EXPECT_THAT(messages.texts(), IsEmpty());
            EXPECT_EQ(state->Fit.FitLimits[1], c.inner);
            EXPECT_EQ(state->Fit.FitLimits[2], c.outer);
        } else {
            EXPECT_FALSE(stored);
            EXPECT_THAT(messages.texts(), ElementsAre(QString::fromLatin1(c.message)));
            // Cycles sit at indices 1 and 2 of FitLimits, the inner, outer and edf tolerances at
            // 2, 3 and 4 of FitTolerances.
            EXPECT_EQ(state->Fit.FitLimits[1], 10);
            EXPECT_EQ(state->Fit.FitLimits[2], 20);
            EXPECT_EQ(state->Fit.FitTolerances[2], 0.001);
            EXPECT_EQ(state->Fit.FitTolerances[4], 0.05);
        }
    }
}

TEST_F(Limits, ToleranceKeptInDoublePrecisionAndShownWithEveryDigit)
{
    // Before, four decimals showed 0.00001 as "0.", which Apply then refused.
    LimitsDialog dialog(*state, messages);
    EXPECT_EQ(dialog.Form_Load(), texts("10", "20", "0.001", "0.01", "0.05"));
    ASSERT_TRUE(dialog.cmdOK_Click(texts("12", "30", "0.00001", "0.02", "0.1")));
    // Exact comparison on purpose: 0.00001 passed through Single would come back as about
    // 0.00000999999975 and fail here.
    EXPECT_EQ(state->Fit.FitTolerances[2], 0.00001);
    // 0.1 returns as 0.10 while 0.00001 keeps all five places, so the shown text may differ from
    // the typed one but not in value.
    EXPECT_EQ(dialog.Form_Load(), texts("12", "30", "0.00001", "0.02", "0.10"));
    // Applying the texts just as shown must be accepted and leave the tolerance unchanged.
    EXPECT_TRUE(dialog.cmdOK_Click(dialog.Form_Load()));
    EXPECT_EQ(state->Fit.FitTolerances[2], 0.00001);
}

TEST_F(Limits, LeavingABoxReportsItsOwnFault)
{
    LimitsDialog dialog(*state, messages);
    // Each call judges one box alone: "abc" is no number, "3" passes silently, and "0" is a number
    // but out of range for a tolerance. Three calls therefore give two messages, in call order.
    dialog.LostFocus(InnerCycles, QStringLiteral("abc"));
    dialog.LostFocus(OuterCycles, QStringLiteral("3"));
    dialog.LostFocus(EdfTolerance, QStringLiteral("0"));
    EXPECT_THAT(messages.texts(), ElementsAre(QStringLiteral("Invalid number for inner cycles."),
                                              QStringLiteral("Invalid number for edf tolerance.")));
    EXPECT_EQ(state->Fit.FitLimits[1], 10);
}

TEST_F(Limits, ResetStoresTheDefaultsAtOnce)
{
    // Moved off the defaults first, so that the checks after Reset can tell a restored value from
    // an untouched one. ExpKind has no box in the dialog, yet Reset restores it too.
    state->Fit.FitLimits[1] = 50;
    state->Fit.FitTolerances[3] = 0.2;
    state->Exp.ExpKind = 3;
    LimitsDialog dialog(*state, messages);
    EXPECT_EQ(dialog.cmdReset_Click(), texts("10", "20", "0.001", "0.01", "0.05"));
    // Cancel follows: nothing more happens, the defaults stay.
    EXPECT_EQ(state->Fit.FitLimits[1], 10);
    EXPECT_EQ(state->Fit.FitTolerances[3], 0.01);
    EXPECT_EQ(state->Exp.ExpKind, 1);
}

TEST_F(Limits, DecimalCommaLocale)
{
    // Replaces the fixture's "C" locale before the dialog exists, so both showing and reading the
    // numbers run with the decimal comma.
    const ScopedDefaultLocale german(QStringLiteral("de_DE"));
    LimitsDialog dialog(*state, messages);
    EXPECT_EQ(dialog.Form_Load()[InnerTolerance], QStringLiteral("0,001"));
    ASSERT_TRUE(dialog.cmdOK_Click(texts("10", "20", "0,002", "0,01", "0,05")));
    EXPECT_EQ(state->Fit.FitTolerances[2], 0.002);
}

TEST(Links, ApplyAndResetByCurve)
{
    FitState fit;
    fit.FitLink = {0, 1, 1, 0};
    LinkChoice shown = LinkForm_Load(fit);
    EXPECT_TRUE(shown.mLog);
    EXPECT_FALSE(shown.sLog);

    shown.sLog = true;
    LinkApply(fit, shown);
    EXPECT_EQ(fit.FitLink, (std::array<std::int32_t, 4>{0, 1, 1, 1}));  // L untouched

    // Reset stores identity links at once; Cancel then keeps them.
    LinkReset(fit);
    EXPECT_EQ(fit.FitLink, (std::array<std::int32_t, 4>{0, 0, 0, 0}));
    // Reset, then Apply of the options as still shown.
    LinkApply(fit, shown);
    // LinkReset changed only the fit; the choice in shown still has both log options set, so
    // applying it brings the two log links back.
    EXPECT_EQ(fit.FitLink[M], 1);
    EXPECT_EQ(fit.FitLink[S], 1);
}

TEST(SeBand, OptionsAndRedraws)
{
    EXPECT_EQ(SeOptionOf(0.0f), 0);
    EXPECT_EQ(SeOptionOf(1.96f), 2);
    EXPECT_EQ(SeOptionOf(2.0f), 3);
    // A factor that matches none of the options gives -1 rather than the nearest option.
    EXPECT_EQ(SeOptionOf(1.5f), -1);

    GraphState graph;
    RecordingWindows windows;
    // Opened in another order than the expected redraws, and with a centiles window that must stay
    // out of them.
    windows.open({KindLCurve, KindSCurve, KindMCurve, KindCentiles});

    // The steps run on one graph state, so their order matters: going from 1 to 2 leaves the band
    // flag at 1 but still redraws, as the factor changed, while a second 2 redraws nothing.
    const struct {
        float choice;
        std::int16_t band;
        std::vector<GraphKind> redrawn;
    } steps[] = {
        {0.0f, 0, {}},                                       // unchanged: nothing redrawn
        {1.0f, 1, {KindLCurve, KindMCurve, KindSCurve}},
        {2.0f, 1, {KindLCurve, KindMCurve, KindSCurve}},     // a wider band
        {2.0f, 1, {}},
        {0.0f, 0, {KindLCurve, KindMCurve, KindSCurve}},     // the band goes
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.choice);
        // The recorder adds up refreshes, so without this a step would also see those of the steps
        // before it.
        windows.refreshed.clear();
        SeBandOK(graph, step.choice, windows);
        EXPECT_EQ(graph.GraphSeFactor, step.choice);
        EXPECT_EQ(graph.GraphSeBand, step.band);
        EXPECT_EQ(windows.refreshed, step.redrawn);
    }

    RecordingWindows none;
    EXPECT_TRUE(SeBandOK(graph, 1.96f, none));  // stored with no window to redraw
    EXPECT_EQ(graph.GraphSeFactor, 1.96f);
}

}  // namespace
