#include "platform/modal.h"

#include <QDialog>

#include <utility>

namespace platform {

namespace {
ModalHandler& installedHandler()
{
    static ModalHandler handler;
    return handler;
}
}  // namespace

ModalHandler setModalHandler(ModalHandler handler)
{
    return std::exchange(installedHandler(), std::move(handler));
}

namespace {

// Runs the dialog to its end: its own modal loop, or the handler installed.
int runDialog(QDialog& dialog)
{
    // Copied, so that a handler that installs another one for a nested dialog does
    // not destroy itself while it runs.
    const ModalHandler handler = installedHandler();
    if (!handler)
        return dialog.exec();
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    handler(dialog);
    if (dialog.isVisible())
        dialog.reject();
    return dialog.result();
}

}  // namespace

int showModal(QDialog& dialog)
{
    const int result = runDialog(dialog);
    // The window the dialog came from takes the activation back at once: a desktop
    // that hands it back late (or, without a window manager, never) would leave the
    // keys typed meanwhile without their shortcuts and menus. A window not shown (a
    // dialog's owner that has closed meanwhile) is left alone.
    if (QWidget* const parent = dialog.parentWidget(); parent != nullptr && parent->window()->isVisible())
        parent->window()->activateWindow();
    return result;
}

}  // namespace platform
