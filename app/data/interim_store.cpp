/*
 * Resets the charts' per-kind flags; stored title texts and ranges stay untouched.
 */
#include "data/interim_store.h"

void ResetGraphTitleFlags(AppState& app)
{
    app.Graph.GraphTitlesSet.fill(0);
    // Style 1 (up) is the default, not 0.
    app.Graph.GraphYTitleStyle.fill(1);
}

void ResetGraphScaleFlags(AppState& app)
{
    app.Graph.GraphXManual.fill(0);
    app.Graph.GraphYManual.fill(0);
}
