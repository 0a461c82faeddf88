#pragma once
// The closing step of a data set: before New, Open, a recent file, File > Close or the
// data window's Close drop the records shown, the question when they were not saved.
// Called by the main window's File roads and by the data window.

#include "data/app_state.h"
#include "data/messages.h"

#include <QString>

inline const QString OverwriteQuestion = QStringLiteral("Overwrite existing data?");

// The data window shows records changed since they were last saved.
bool DataNeedsSaving(const AppState& app);

// Asks OverwriteQuestion (OK, Cancel) when the data need saving; true when the records
// may go (nothing to ask, or OK).
bool ConfirmDataClosing(const AppState& app, Messages& messages);
