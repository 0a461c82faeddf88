/*
 * Translates the program's button sets into Qt's, runs the box through showModal and translates
 * the pressed button back. One escape button is chosen per set; it serves both Esc and a box that
 * ends with no button clicked.
 */
#include "platform/msg_box.h"

#include "platform/modal.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {

MsgAnswer MsgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                 QWidget* parent)
{
    QMessageBox::StandardButtons standard = QMessageBox::Ok;
    QMessageBox::StandardButton escape = QMessageBox::Ok;
    switch (buttons) {
    case MsgButtons::Ok: break;
    case MsgButtons::OkCancel:
        standard = QMessageBox::Ok | QMessageBox::Cancel;
        escape = QMessageBox::Cancel;
        break;
    case MsgButtons::YesNo:
        standard = QMessageBox::Yes | QMessageBox::No;
        escape = QMessageBox::No;
        break;
    case MsgButtons::YesNoCancel:
        standard = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        escape = QMessageBox::Cancel;
        break;
    }
    QMessageBox box(icon == MsgIcon::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon,
                    title.isEmpty() ? QApplication::applicationDisplayName() : title, text,
                    standard, parent);
    // Set explicitly because Qt does not pick an escape button for every set: a Yes and No box
    // would otherwise ignore Esc.
    box.setEscapeButton(escape);
    showModal(box);
    // Null when the box was rejected without a click, as showModal does after a handler leaves it
    // open; an Ok box then answers Ok, a YesNo box No.
    QAbstractButton* const clicked = box.clickedButton();
    const QMessageBox::StandardButton pressed =
        clicked != nullptr ? box.standardButton(clicked) : escape;
    switch (pressed) {
    case QMessageBox::Ok: return MsgAnswer::Ok;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    default: return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Cancel;
    }
}

}  // namespace platform
