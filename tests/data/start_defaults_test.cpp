// The settings a first run starts with, before any settings file is read.

#include "data/start_defaults.h"

#include "data/app_state.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

using testing::ElementsAre;

// Runs the start-up defaults on a fresh AppState and compares the resulting fit, centile, export
// and window settings with literal values. Each test takes its own state from startedState, which
// fills the object through SetStartupDefaults and passes ownership to the test, so a change in one
// test can't reach another. The last test alters settings after that start and runs two single
// procedures again, to see what they restore and what they leave.
std::unique_ptr<AppState> startedState()
{
    auto state = std::make_unique<AppState>();
    SetStartupDefaults(*state);
    return state;
}

TEST(StartupDefaults, FitSettings)
{
    const auto state = startedState();
    const FitState& f = state->Fit;
    // ElementsAre compares the whole array, element 0 included, so the settings proper sit at
    // indexes 1 to 3, here 10, 20 and 99.
    EXPECT_THAT(f.FitLimits, ElementsAre(0, 10, 20, 99));
    EXPECT_EQ(f.FitTolerances[1], 5.0);
    // The doubles nearest to the decimal fractions, as a division gives them.
    EXPECT_EQ(f.FitTolerances[2], 0.001);
    EXPECT_EQ(f.FitTolerances[3], 0.01);
    EXPECT_EQ(f.FitTolerances[4], 0.05);
    EXPECT_EQ(f.FitSpareSetting, 25);
    EXPECT_THAT(f.FitEdf, ElementsAre(0, 3, 5, 3));
    EXPECT_EQ(f.FitAgeScale, 0.0);  // "Original Age"
    EXPECT_EQ(f.FitAgeScaleLast, 0.0);
    EXPECT_EQ(f.FitAgePower, 0.0);
    EXPECT_THAT(f.FitFixed, ElementsAre(0, 1, 0, 0));
    EXPECT_THAT(f.FitLink, ElementsAre(0, 0, 0, 0));
}

TEST(StartupDefaults, SevenCentilesTwoThirdsOfAnSdApart)
{
    const auto state = startedState();
    const CentState& c = state->Cent;
    EXPECT_EQ(c.CentSelectMode, 1);
    EXPECT_EQ(c.CentCount, 7);
    EXPECT_EQ(c.CentEqualCount, 7);
    EXPECT_EQ(c.CentEqualStep, 0.6667);
    // ASSERT ends the test here on a wrong size, because the loop below would otherwise index past
    // the end. Seven centiles need eight elements, since element 0 is not used.
    ASSERT_EQ(c.CentZ.size(), 8u);
    // The z-values are symmetric about i = 4: i = 1 gives -3 * 0.6667 = -2.0001 and i = 7 gives
    // 2.0001. EXPECT_FLOAT_EQ allows a few units in the last place.
    for (int i = 1; i <= 7; ++i)
        EXPECT_FLOAT_EQ(c.CentZ[i], static_cast<float>((i - 4) * 0.6667)) << i;
    EXPECT_EQ(c.CentZ[4], 0.0f);  // -3 step + 3 step cancels exactly
    EXPECT_EQ(c.CentUsedCount, 7);
    EXPECT_THAT(c.CentUsedPct, ElementsAre(0, 3, 10, 25, 50, 75, 90, 97));
    EXPECT_THAT(c.CentUsedZ,
                ElementsAre(0, -1.881f, -1.2816f, -0.6745f, 0, 0.6745f, 1.2816f, 1.881f));
    // The list form starts empty although the centiles in use are 3 to 97.
    for (int row = 1; row <= CentListRows; ++row) {
        EXPECT_EQ(c.CentListPct[row], -99.0f);
        EXPECT_EQ(c.CentListZ[row], -99.0f);
    }
    EXPECT_EQ(c.CentListColumn, 1);
}

TEST(StartupDefaults, ExportUnitsAndOptions)
{
    const auto state = startedState();
    const ExpState& e = state->Exp;
    EXPECT_THAT(e.ExpDataUnitNames, ElementsAre("year(s)", "month(s)", "week(s)", "day(s)", "unit(s)"));
    EXPECT_THAT(e.ExpUnitNames, ElementsAre("year(s)", "month(s)", "week(s)", "day(s)", "data unit(s)"));
    // Both name lists hold five entries, so 4 is the last index into either of them.
    EXPECT_EQ(e.ExpDataUnit, 4);
    EXPECT_EQ(e.ExpUnit, 4);
    EXPECT_EQ(e.ExpEvery, 1);
    EXPECT_EQ(e.ExpRecords, 1);
    EXPECT_EQ(e.ExpKind, 1);
    EXPECT_EQ(e.ExpHeader, 0);
    EXPECT_EQ(e.ExpSetDefault, 0);
}

TEST(StartupDefaults, WindowPlacesAndShownWindows)
{
    const auto state = startedState();
    const WinState& w = state->Win;
    const struct { int slot; float left, top, width, height; } places[] = {
        {SlotDataWindow, 0, 0, 4800, 7320},
        {SlotModelDialog, 0, 300, 6000, 4200},
        {SlotMonitor, 6000, 420, 7500, 6600},
        {winSlotOf(KindMVelocity), 1980, 4890, 4000, 4000},
        {winSlotOf(KindMAcceleration), 1200, 4560, 4000, 4000},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.slot);
        EXPECT_EQ(w.WinLeft[p.slot], p.left);
        EXPECT_EQ(w.WinTop[p.slot], p.top);
        EXPECT_EQ(w.WinWidth[p.slot], p.width);
        EXPECT_EQ(w.WinHeight[p.slot], p.height);
    }
    // The charts of kinds 1 to 8 cascade from (6120, 1100) by (420, 330).
    for (int kind = KindDataPlot; kind <= KindCentiles; ++kind) {
        const int slot = winSlotOf(static_cast<GraphKind>(kind));
        // Kind 8, for example, lands at 6120 + 420 * 7 = 9060 and 1100 + 330 * 7 = 3410.
        EXPECT_EQ(w.WinLeft[slot], 6120 + 420 * (kind - 1)) << kind;
        EXPECT_EQ(w.WinTop[slot], 1100 + 330 * (kind - 1)) << kind;
        EXPECT_EQ(w.WinWidth[slot], 4000);
        EXPECT_EQ(w.WinHeight[slot], 4000);
    }
    EXPECT_THAT(w.WinUseShown, ElementsAre(1, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 1));
    EXPECT_EQ(w.WinUseSaved, 0);
}

// The Reset buttons run single procedures again: only their own settings change.
TEST(StartupDefaults, ResetsRestoreTheirOwnSettingsOnly)
{
    const auto state = startedState();
    state->Fit.FitLimits[2] = 500;
    state->Fit.FitTolerances[4] = 0.09;
    state->Exp.ExpKind = 3;
    state->Exp.ExpSetDefault = 1;
    // ExpUnit lies in the record that SetDefaultLimits is given but is not one of its settings, so
    // it must still be 0 afterwards and not the starting 4.
    state->Exp.ExpUnit = 0;
    state->Fit.FitLink = {0, 1, 1, 1};
    // The edf belongs to neither procedure called below, so the 7 has to survive both.
    state->Fit.FitEdf[M] = 7;
    SetDefaultLimits(state->Fit, state->Exp);
    SetDefaultLinks(state->Fit);
    EXPECT_EQ(state->Fit.FitLimits[2], 20);
    EXPECT_EQ(state->Fit.FitTolerances[4], 0.05);
    EXPECT_EQ(state->Exp.ExpKind, 1);
    EXPECT_EQ(state->Exp.ExpSetDefault, 0);
    EXPECT_EQ(state->Exp.ExpUnit, 0);
    EXPECT_THAT(state->Fit.FitLink, ElementsAre(0, 0, 0, 0));
    EXPECT_EQ(state->Fit.FitEdf[M], 7);
}

}  // namespace
