#pragma once
// Modal dialogs and message boxes of the program are all shown through showModal, so
// that a test can answer any of them: with a handler installed, the dialog is shown
// without its own event loop and handed to the handler, which drives it to its end.

#include <functional>

class QDialog;

namespace platform {

// Drives a shown dialog to its end (a button pressed, done() called). A dialog the
// handler leaves open is rejected, as closing it by its title bar would.
using ModalHandler = std::function<void(QDialog&)>;

// Installs a handler for every modal dialog from now on; an empty one restores the
// real modal loop. Returns the handler that was installed before.
ModalHandler setModalHandler(ModalHandler handler);

// Shows the dialog modal and returns its result code (QDialog::Accepted, Rejected or
// the value passed to done()). Then the window it came from is active again, whether
// the dialog ran its own loop or a handler drove it.
int showModal(QDialog& dialog);

}  // namespace platform
