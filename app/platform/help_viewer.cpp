/*
 * Checks the help file, then finds or builds a non-modal window and loads the file into its text
 * browser. The window is looked up by object name among the owner's children, so no pointer to it
 * is kept here. With no owner there is nothing to search, and each call builds a new window.
 */
#include "platform/help_viewer.h"

#include "platform/msg_box.h"

#include <QDialog>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace platform {

namespace {
constexpr auto ViewerName = "helpViewer";
// Wide enough for the help's widest picture, shown at its own size, with the page's
// margins and the vertical scroll bar: no sideways scrolling.
constexpr int ViewerWidth = 780;
constexpr int ViewerHeight = 560;
}  // namespace

bool showHelp(const QString& path, QWidget* parent)
{
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable()) {
        MsgBox(QStringLiteral("The help file ") + path + QStringLiteral(" cannot be opened."),
               MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("Help"), parent);
        return false;
    }
    auto* viewer = parent != nullptr ? parent->findChild<QDialog*>(ViewerName) : nullptr;
    QTextBrowser* browser = nullptr;
    if (viewer == nullptr) {
        viewer = new QDialog(parent, Qt::Window);
        viewer->setObjectName(ViewerName);
        // Closing deletes the dialog together with its browser and layout, so a later call no
        // longer finds it and builds a fresh one.
        viewer->setAttribute(Qt::WA_DeleteOnClose);
        viewer->resize(ViewerWidth, ViewerHeight);
        browser = new QTextBrowser(viewer);
        browser->setOpenExternalLinks(false);
        auto* const layout = new QVBoxLayout(viewer);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(browser);
        // Links followed inside the help change the topic without passing through showHelp; this
        // keeps the title in step.
        QObject::connect(browser, &QTextBrowser::sourceChanged, viewer,
                         [viewer, browser] { viewer->setWindowTitle(browser->documentTitle()); });
    } else {
        browser = viewer->findChild<QTextBrowser*>();
    }
    browser->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
    viewer->setWindowTitle(browser->documentTitle());
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return true;
}

}  // namespace platform
