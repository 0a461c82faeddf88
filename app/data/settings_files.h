#pragma once
// The settings files "limits" (fitting limits and export options), "prefsds" (the
// centile set) and "winuse" (the window layout) in the program's folder. Read at
// start-up after the defaults are set, written at File > Exit. They never show a
// message: a file that is missing or cannot be read or written leaves the settings
// (or the file) as they were, as far as the rules of each reader say.

#include <QString>

#include <cmath>
#include <cstdint>
#include <limits>

struct AppState;

// Fitting limits that "limits" accepts (and a System File must keep to): whole
// numbers of inner and outer cycles, and tolerances strictly between the two bounds.
inline constexpr std::int32_t MinFitCycles = 2;
inline constexpr std::int32_t MaxFitCycles = 9999;
inline constexpr double FitToleranceAbove = 0.0001;
inline constexpr double FitToleranceBelow = 0.1;

constexpr bool FitCyclesAccepted(std::int32_t cycles)
{
    return cycles >= MinFitCycles && cycles <= MaxFitCycles;
}
constexpr bool FitToleranceAccepted(double tolerance)
{
    return tolerance > FitToleranceAbove && tolerance < FitToleranceBelow;
}

// Fitting limits the limits dialog stores, and so a System File may hold: at least one
// cycle and at most the cycles "limits" takes, and a tolerance above 0 in single
// precision. A file the program wrote must open again, so the System File reader takes
// exactly these; a zero tolerance, which would never converge, stays refused.
inline constexpr std::int32_t MinStoredFitCycles = 1;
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

// Names of the files in the program's folder.
inline const QString LimitsFileName = QStringLiteral("limits");
inline const QString PrefsdsFileName = QStringLiteral("prefsds");
inline const QString WinuseFileName = QStringLiteral("winuse");

// Inner and outer cycles (whole numbers 2..9999), the three tolerances (strictly
// between 0.0001 and 0.1) and, when its line 6 (0 or 1) says so, the export table kind
// (1..4) and header option (0 or 1). A line that is not a number or out of range is
// passed over. A comma
// in line 3 marks the file's numbers, and DataDecimalComma, as using a decimal comma.
void ReadLimitsFile(const QString& folder, AppState& state);
bool WriteLimitsFile(const QString& folder, const AppState& state);

// The centile set, all or nothing: a list of centiles in percent with their SD
// scores, or a number of centiles equally spaced in SD. The last complete record of
// the file is applied only when every line of the file was valid.
void ReadPrefsdsFile(const QString& folder, AppState& state);
bool WritePrefsdsFile(const QString& folder, const AppState& state);

// Whether the saved window places are in use, and per window its shown flag and saved
// rectangle.
void ReadWinuseFile(const QString& folder, AppState& state);
bool WriteWinuseFile(const QString& folder, const AppState& state);
