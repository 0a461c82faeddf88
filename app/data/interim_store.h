#pragma once
// Stand-ins for procedures that are being built on their own branch: the title and
// scale flags of the charts reset at every new data set. Each keeps the name and the
// effect the main window relies on; this file goes when the chart settings land.
// Called by the main window's start-up, File roads and exit.

#include "data/app_state.h"

#include <QString>

// Titles and scales of the charts back to their defaults at every new data set.
void ResetGraphTitleFlags(AppState& app);
void ResetGraphScaleFlags(AppState& app);
