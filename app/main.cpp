// LMStavoli: age-related reference centiles by the LMS method. The program takes no
// arguments; it starts with the splash window, which shows the main window.

#include "data/app_state.h"
#include "platform/file_dialog.h"
#include "platform/library_loader.h"
#include "windows/frmMain.h"
#include "windows/frmstarty.h"
#include "windows/message_boxes.h"

#include <QApplication>
#include <QString>

#include <memory>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("LMStavoli"));
    QApplication::setApplicationDisplayName(QStringLiteral("LMStavoli"));
    // The program ends through File > Exit or its main window's closing, not when
    // the splash window, the last window shown so far, goes.
    QApplication::setQuitOnLastWindowClosed(false);

    // The module data are large (every record column is allocated in full once).
    const auto app = std::make_unique<AppState>();
    MessageBoxes messages;
    platform::DesktopFileDialogs fileDialogs;
    Desktop desktop{*app, messages, fileDialogs,
                    QString::fromStdString(platform::programFolder().string()),
                    [] { QCoreApplication::exit(0); }};

    frmMain main(desktop);
    messages.setParent(&main);
    fileDialogs.setParent(&main);
    auto* const splash = new frmstarty(main);
    splash->Form_Load();
    return QApplication::exec();
}
