#pragma once
// What every window of the program is built with: the module data, the message boxes,
// the file dialogs, the program's folder, the folder its fits write in and the way the
// program ends. main() builds one; a test builds its own with recorders and temporary
// folders.

#include "data/app_state.h"
#include "data/messages.h"
#include "platform/file_dialog.h"

#include <QString>

#include <functional>

struct Desktop {
    AppState& app;
    Messages& messages;
    platform::FileDialogs& fileDialogs;
    // Folder of the executable: settings files, help and the example; never written
    // but for the settings files.
    QString programFolder;
    // This running copy's own folder (platform::RunFolder), where the fitting library
    // writes its files: the current folder of the run, set again after every file
    // dialog. Empty when none could be made; every fit then fails and says so.
    QString fitFolder;
    // Ends the program at once; no window receives a further event.
    std::function<void()> endProgram;
};
