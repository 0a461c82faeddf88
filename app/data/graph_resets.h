#pragma once
// The resets of the chart settings that a new data set makes (File > New, a text data
// file or a System File read, also from the recent-file list): every chart back to its
// default titles, with the left title running up, and to automatic scaling. The stored
// title texts, ranges and interval counts stay; the next title load overwrites them.

#include "data/app_state.h"

void ResetGraphTitleFlags(AppState& app);
void ResetGraphScaleFlags(AppState& app);
