#include "data/start_defaults.h"

#include "data/app_state.h"

#include <array>

namespace {

// Built-in place of each window (twips), by WinSlot.
struct WindowPlace {
    float left, top, width, height;
};
constexpr std::array<WindowPlace, WinCount> DefaultPlaces = {{
    {0, 0, 4800, 7320},        // data window
    {0, 300, 6000, 4200},      // model dialog
    {6000, 420, 7500, 6600},   // monitor
    // The charts of kinds 1..8 cascade, each 420 right of and 330 below the one before.
    {6120, 1100, 4000, 4000},  // Data Plot
    {6540, 1430, 4000, 4000},  // Z Scores
    {6960, 1760, 4000, 4000},  // Detrended Q-Q Plot
    {7380, 2090, 4000, 4000},  // Q Tests for Fit
    {7800, 2420, 4000, 4000},  // L Curve
    {8220, 2750, 4000, 4000},  // M Curve
    {8640, 3080, 4000, 4000},  // S Curve
    {9060, 3410, 4000, 4000},  // Centiles
    {1980, 4890, 4000, 4000},  // M Curve Velocity
    {1200, 4560, 4000, 4000},  // M Curve Acceleration
}};

// Windows of the saved layout by default, by WinCode.
constexpr std::array<int, 7> DefaultShownCodes = {
    CodeDataWindow, KindQTests, KindLCurve, KindMCurve, KindSCurve, KindCentiles, CodeModelDialog,
};

constexpr std::int32_t DefaultCentileCount = 7;
constexpr double DefaultCentileStep = 0.6667;  // SD units between neighbouring centiles
// The 3rd to 97th centiles and their SD scores, rounded as the centile dialog shows them.
constexpr std::array<float, DefaultCentileCount> DefaultCentilePct = {3, 10, 25, 50, 75, 90, 97};
constexpr std::array<float, DefaultCentileCount> DefaultCentileZ = {
    -1.881f, -1.2816f, -0.6745f, 0.0f, 0.6745f, 1.2816f, 1.881f,
};

}  // namespace

void SetDefaultLimits(FitState& fit, ExpState& exp)
{
    fit.FitLimits[1] = 10;  // inner (backfitting) cycles
    fit.FitLimits[2] = 20;  // outer cycles
    fit.FitLimits[3] = 99;  // status handed to the fit
    fit.FitTolerances[1] = 5.0;
    fit.FitTolerances[2] = 1.0 / 1000.0;  // inner
    fit.FitTolerances[3] = 1.0 / 100.0;   // outer
    fit.FitTolerances[4] = 5.0 / 100.0;   // edf
    fit.FitSpareSetting = 25;
    exp.ExpKind = 1;
    exp.ExpHeader = 0;
    exp.ExpSetDefault = 0;
}

void SetDefaultLayout(WinState& win)
{
    for (int slot = 0; slot < WinCount; ++slot) {
        win.WinLeft[slot] = DefaultPlaces[slot].left;
        win.WinTop[slot] = DefaultPlaces[slot].top;
        win.WinWidth[slot] = DefaultPlaces[slot].width;
        win.WinHeight[slot] = DefaultPlaces[slot].height;
    }
    for (const int code : DefaultShownCodes)
        win.WinUseShown[code] = 1;
}

void SetDefaultCentiles(CentState& cent)
{
    cent.CentSelectMode = 1;
    cent.CentEqualCount = DefaultCentileCount;
    cent.CentCount = DefaultCentileCount;
    cent.CentEqualStep = DefaultCentileStep;
    cent.CentZ.assign(DefaultCentileCount + 1, 0.0f);
    for (std::int32_t i = 1; i <= DefaultCentileCount; ++i)
        cent.CentZ[i] = static_cast<float>(-cent.CentEqualStep * 3 + (i - 1) * cent.CentEqualStep);

    cent.CentUsedCount = DefaultCentileCount;
    cent.CentUsedPct.assign(DefaultCentileCount + 1, 0.0f);
    cent.CentUsedZ.assign(DefaultCentileCount + 1, 0.0f);
    for (std::int32_t i = 1; i <= DefaultCentileCount; ++i) {
        cent.CentUsedPct[i] = DefaultCentilePct[i - 1];
        cent.CentUsedZ[i] = DefaultCentileZ[i - 1];
    }
    for (std::int32_t row = 1; row <= CentListRows; ++row) {
        cent.CentListPct[row] = EmptyCentileSlot;
        cent.CentListZ[row] = EmptyCentileSlot;
    }
    cent.CentListColumn = 1;
}

void SetDefaultUnits(ExpState& exp)
{
    exp.ExpDataUnitNames = {QStringLiteral("year(s)"), QStringLiteral("month(s)"),
                            QStringLiteral("week(s)"), QStringLiteral("day(s)"),
                            QStringLiteral("unit(s)")};
    exp.ExpUnitNames = {QStringLiteral("year(s)"), QStringLiteral("month(s)"),
                        QStringLiteral("week(s)"), QStringLiteral("day(s)"),
                        QStringLiteral("data unit(s)")};
    exp.ExpDataUnit = 4;
    exp.ExpUnit = 4;
    exp.ExpEvery = 1;
    exp.ExpRecords = 1;
}

void SetDefaultModel(FitState& fit)
{
    fit.FitEdf[L] = 3;
    fit.FitEdf[M] = 5;
    fit.FitEdf[S] = 3;
    fit.FitAgeScale = 0;  // "Original Age"
    fit.FitAgeScaleLast = 0;
    fit.FitAgePower = 0;
}

void SetDefaultFixedValues(FitState& fit)
{
    fit.FitFixed = DefaultFixedValues;
}

void SetDefaultLinks(FitState& fit)
{
    fit.FitLink[L] = 0;
    fit.FitLink[M] = 0;
    fit.FitLink[S] = 0;
}

void SetStartupDefaults(AppState& state)
{
    SetDefaultLimits(state.Fit, state.Exp);
    SetDefaultLayout(state.Win);
    SetDefaultCentiles(state.Cent);
    SetDefaultUnits(state.Exp);
    SetDefaultModel(state.Fit);
    SetDefaultFixedValues(state.Fit);
    SetDefaultLinks(state.Fit);
}
