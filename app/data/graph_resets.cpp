/*
 * Changes only the stored per-kind rows; the working settings follow when LoadTitles and LoadAxis
 * next run for a kind.
 */
#include "data/graph_resets.h"

void ResetGraphTitleFlags(AppState& app)
{
    for (int kind = KindDataPlot; kind <= GraphKindCount; ++kind) {
        app.Graph.GraphTitlesSet[kind] = 0;
        app.Graph.GraphYTitleStyle[kind] = 1;
    }
}

void ResetGraphScaleFlags(AppState& app)
{
    for (int kind = KindDataPlot; kind <= GraphKindCount; ++kind) {
        // At 0, LoadAxis ignores the kind's stored range and interval count.
        app.Graph.GraphXManual[kind] = 0;
        app.Graph.GraphYManual[kind] = 0;
    }
}
