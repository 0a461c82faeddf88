// LMStavoli: age-related reference centiles by the LMS method. The program takes no
// arguments; it starts with the splash window, which shows the main window.

#include "data/app_state.h"
#include "platform/end_on_signals.h"
#include "platform/file_dialog.h"
#include "platform/library_loader.h"
#include "platform/run_folder.h"
#include "windows/frmMain.h"
#include "windows/frmstarty.h"
#include "windows/message_boxes.h"

#include <QApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("LMStavoli"));
    QApplication::setApplicationDisplayName(QStringLiteral("LMStavoli"));
    // The program ends through File > Exit or its main window's closing, not when
    // the splash window, the last window shown so far, goes.
    QApplication::setQuitOnLastWindowClosed(false);
    // A logout, a kill or Ctrl+C in the terminal ends the run through main() as well.
    const platform::EndOnSignals endOnSignals;

    // This copy's own folder for the fitting library's files, removed when main() is
    // left by any way but a crash or SIGKILL: the end of the run, the system's request to
    // end, or a start-up that failed, whose exception is caught here so that the folder
    // goes with the rest.
    const platform::RunFolder fitFolder;
    try {
        // The module data are large (every record column is allocated in full once).
        const auto app = std::make_unique<AppState>();
        MessageBoxes messages;
        platform::DesktopFileDialogs fileDialogs;
        Desktop desktop{*app, messages, fileDialogs,
                        QString::fromStdString(platform::programFolder().string()),
                        QString::fromStdString(fitFolder.path().string()),
                        [] { QCoreApplication::exit(0); }};

        frmMain main(desktop);
        messages.setParent(&main);
        fileDialogs.setParent(&main);
        auto* const splash = new frmstarty(main);
        splash->Form_Load();
        return QApplication::exec();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "LMStavoli: %s\n", error.what());
        return EXIT_FAILURE;
    }
}
