#pragma once
// What every window of the program is built with: the module data, the message boxes,
// the file dialogs, the program's folder and the way the program ends. main() builds
// one; a test builds its own with recorders and a temporary folder.

#include "data/app_state.h"
#include "data/messages.h"
#include "platform/file_dialog.h"

#include <QString>

#include <functional>

struct Desktop {
    AppState& app;
    Messages& messages;
    platform::FileDialogs& fileDialogs;
    // Folder of the executable: settings files, help, and the current folder of the run.
    QString programFolder;
    // Ends the program at once; no window receives a further event.
    std::function<void()> endProgram;
};
