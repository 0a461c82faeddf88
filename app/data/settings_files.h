#pragma once
// The settings files "limits" (fitting limits and export options), "prefsds" (the
// centile set) and "winuse" (the window layout) in the program's folder. Read at
// start-up after the defaults are set, written at File > Exit. They never show a
// message: a file that is missing or cannot be read or written leaves the settings
// (or the file) as they were, as far as the rules of each reader say.

#include "data/number_format.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <limits>

struct AppState;

// Fitting limits the limits dialog stores, and so "limits" and a System File may hold:
// from one cycle to the most a System File can keep, and a tolerance above 0 in single
// precision. A file the program wrote must read back the same, so both readers take
// exactly these; a zero tolerance, which would never converge, stays refused.
inline constexpr std::int32_t MinStoredFitCycles = 1;
inline constexpr std::int32_t MaxFitCycles = 9999;
constexpr bool FitCyclesStorable(std::int32_t cycles)
{
    return cycles >= MinStoredFitCycles && cycles <= MaxFitCycles;
}
inline bool FitToleranceStorable(double tolerance)
{
    if (!std::isfinite(tolerance) || std::fabs(tolerance) > std::numeric_limits<float>::max())
        return false;
    return static_cast<float>(tolerance) > 0.0f;
}

// A tolerance as the limits dialog shows it and "limits" and a System File write it:
// every digit it needs to read back as the same double, in plain decimals (never an
// exponent, which earlier readers do not take) and with at least two decimals, so that
// 0.001, 0.01 and 0.05 are written as they always were. So every tolerance the dialog
// takes (FitToleranceStorable) shows in the dialog, is written and reads back as itself,
// and a System File the program wrote opens again whatever tolerance it holds.
inline QString FormatTolerance(double tolerance, QChar point)
{
    constexpr int ToleranceMinDecimals = 2;  // "0.00" of the files' first layout
    return FormatExact(tolerance, ToleranceMinDecimals, point);
}

// Names of the files in the program's folder.
inline const QString LimitsFileName = QStringLiteral("limits");
inline const QString PrefsdsFileName = QStringLiteral("prefsds");
inline const QString WinuseFileName = QStringLiteral("winuse");

// What each reader takes is what the dialog that sets it can store; a value outside
// that keeps the setting it would replace (the start-up default).
//
// Inner and outer cycles and the three tolerances as the limits dialog stores them
// and, when its line 6 (0 or 1) says so, the export table kind (1..4) and header option
// (0 or 1). A line that is not a number or out of range is passed over. A comma in
// line 3 marks the file's numbers, and DataDecimalComma, as using a decimal comma.
void ReadLimitsFile(const QString& folder, AppState& state);
bool WriteLimitsFile(const QString& folder, const AppState& state);

// The centile set, all or nothing: a list of 1 to 30 centiles in percent (0 to 100)
// with their SD scores, or 1 to 30 centiles equally spaced by a positive step in SD, as
// the centile dialog takes them (EqualCentilesDrawable). A list is taken only as the dialog stores one: each SD
// score that of its centile by the dialog's rule (to the 7 digits the file keeps), or
// the start-up list; its SD scores come into use in ascending order. The last complete
// record of the file is applied only when every line of the file was valid and ended.
// The step is written with every digit it has; the list's values with the 7 significant
// digits the list keeps, so that a hand-edited value of more digits reads as itself once
// and as its 7-digit form after the next write. Every file the program wrote reads back
// the same.
void ReadPrefsdsFile(const QString& folder, AppState& state);
bool WritePrefsdsFile(const QString& folder, const AppState& state);

// Whether the saved window places are in use (0 or 1), and per window its shown flag
// (0 or 1) and saved rectangle (WindowEdgeAccepted, WindowSizeAccepted), as Customise
// stores them; a value outside them keeps its default. A window without a line has no
// saved place (0, 0, 0, 0), and a line of such a place reads as one, so that a file the
// program wrote after reading one of only its first line reads back the same.
void ReadWinuseFile(const QString& folder, AppState& state);
bool WriteWinuseFile(const QString& folder, const AppState& state);

// What a way out of the program writes: File > Exit "limits", "winuse", "prefsds" and
// "filelist" in this order, the close box "filelist" only. The settings files stay
// quiet about a failure, except for a file behind a chain of links that the system does
// not follow (too long or a loop), which is never written until the user mends it: the
// result is then the one message to show, with LinkChainMessage for each such file;
// empty otherwise.
enum class ProgramEnd { Exit, CloseBox };
QString WriteSettingsAtEnd(const QString& folder, AppState& state, ProgramEnd end);
