#include "data/interim_store.h"

void ResetGraphTitleFlags(AppState& app)
{
    app.Graph.GraphTitlesSet.fill(0);
    app.Graph.GraphYTitleStyle.fill(1);
}

void ResetGraphScaleFlags(AppState& app)
{
    app.Graph.GraphXManual.fill(0);
    app.Graph.GraphYManual.fill(0);
}

void ReadLimitsFile(const QString&, AppState&) {}
bool WriteLimitsFile(const QString&, const AppState&) { return true; }
void ReadPrefsdsFile(const QString&, AppState&) {}
bool WritePrefsdsFile(const QString&, const AppState&) { return true; }
void ReadWinuseFile(const QString&, AppState&) {}
bool WriteWinuseFile(const QString&, const AppState&) { return true; }
