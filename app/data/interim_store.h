#pragma once
// Stand-ins for data-store, model and settings procedures that are being built on
// their own branches. Each keeps the name and the effect the program relies on, in the
// least form the desktop program needs to run; this file goes when they land.
// Called by the main window's start-up, File roads and exit.

#include "data/app_state.h"

#include <QString>

#include <cstdint>

// Record store.
void ClearData(AppState& app);
void ResetDataLayout(AppState& app);
void SetDefaultColumnNames(AppState& app);
// Rebuild of the working data set after a read or an edit; here only the state flag.
void PrepareFitData(AppState& app, std::int16_t rebuildGroups);

// Flags of the model and of the charts reset at every new data set.
void ResetModelInputFlags(AppState& app);
void ResetGraphTitleFlags(AppState& app);
void ResetGraphScaleFlags(AppState& app);

// Start-up defaults.
void SetDefaultLimits(AppState& app);
void SetDefaultLayout(AppState& app);
void SetDefaultCentiles(AppState& app);
void SetDefaultUnits(AppState& app);
void SetDefaultModel(AppState& app);
void SetDefaultFixedValues(AppState& app);
void SetDefaultLinks(AppState& app);

// Settings files in the program folder.
void ReadLimitsFile(AppState& app, const QString& folder);
void WriteLimitsFile(const AppState& app, const QString& folder);
void ReadWinuseFile(AppState& app, const QString& folder);
void WriteWinuseFile(const AppState& app, const QString& folder);
void ReadPrefsdsFile(AppState& app, const QString& folder);
void WritePrefsdsFile(const AppState& app, const QString& folder);

// Recent-file list: SetRecentPaths 1..SetRecentCount, newest first, and "filelist".
void ReadFileList(AppState& app, const QString& folder);
void WriteFileList(AppState& app, const QString& folder);
void AddRecentFile(AppState& app);
