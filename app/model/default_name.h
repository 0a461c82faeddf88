#pragma once
// The file name the save dialogs offer: the data path without its extension, the
// measurement's name and the chosen groups when they say something, the three edfs and
// the age scale's letter. Called by File > Save, Save As and Export.

#include "data/app_state.h"

#include <QString>

// From "C:\growth\boys.txt" with the measurement "Height", groups A and B of three,
// edfs 3.02, 4.98, 2.97 on the rescaled age: "C:\growth\boys_Height_AB_030503r".
QString DefName(const AppState& state);
