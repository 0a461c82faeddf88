#pragma once
// Stand-ins for procedures that are being built on their own branches: the title and
// scale flags of the charts reset at every new data set, and the settings files
// "limits", "winuse" and "prefsds". Each keeps the name and the effect the main window
// relies on, in the least form the program needs to run; this file goes when they land.
// Called by the main window's start-up, File roads and exit.

#include "data/app_state.h"

#include <QString>

// Titles and scales of the charts back to their defaults at every new data set.
void ResetGraphTitleFlags(AppState& app);
void ResetGraphScaleFlags(AppState& app);

// Settings files in the program folder; until their readers and writers are here the
// defaults stand at every start.
void ReadLimitsFile(const QString& folder, AppState& state);
bool WriteLimitsFile(const QString& folder, const AppState& state);
void ReadPrefsdsFile(const QString& folder, AppState& state);
bool WritePrefsdsFile(const QString& folder, const AppState& state);
void ReadWinuseFile(const QString& folder, AppState& state);
bool WriteWinuseFile(const QString& folder, const AppState& state);
