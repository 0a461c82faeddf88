#pragma once
// The program's settings as they stand before any settings file is read, and again
// after a Reset in the limits or link dialog. The main window runs the seven in the
// order of SetStartupDefaults; a value a settings file supplies then replaces its default.

#include <array>

struct AppState;
struct CentState;
struct ExpState;
struct FitState;
struct WinState;

// Fit iteration limits and tolerances, and the export table options kept beside them.
void SetDefaultLimits(FitState& fit, ExpState& exp);
// Built-in window places (twips, by WinSlot) and the windows of the saved layout.
void SetDefaultLayout(WinState& win);
// Seven centiles 0.6667 SD apart; the centile list empty.
void SetDefaultCentiles(CentState& cent);
// Age unit words and the export age step; ages in data units.
void SetDefaultUnits(ExpState& exp);
// Edf 3, 5, 3 on the original age scale.
void SetDefaultModel(FitState& fit);
// The values at which L, M and S are held when their edf is 0, by Curve; [0] unused.
inline constexpr std::array<double, 4> DefaultFixedValues = {0.0, 1.0, 0.0, 0.0};

// FitFixed := DefaultFixedValues: L held at 1, M and S at 0.
void SetDefaultFixedValues(FitState& fit);
// Identity links for L, M and S.
void SetDefaultLinks(FitState& fit);

// All seven, in the order the main window runs them at start-up.
void SetStartupDefaults(AppState& state);
