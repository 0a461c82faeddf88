/*
 * Translates the program's own message and question types to the platform's message box and its
 * answer back, with m_parent as the parent of each box.
 */
#include "windows/message_boxes.h"

#include "platform/msg_box.h"

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;

void MessageBoxes::show(const QString& text, const QString& title, Icon icon)
{
    platform::MsgBox(text, MsgButtons::Ok,
                     icon == Icon::Exclamation ? MsgIcon::Exclamation : MsgIcon::None, title,
                     m_parent);
}

Messages::Answer MessageBoxes::ask(const QString& text, Buttons buttons, const QString& title)
{
    // OK and Cancel remain the choice for any button set other than the two tested below.
    MsgButtons shown = MsgButtons::OkCancel;
    if (buttons == Buttons::YesNo)
        shown = MsgButtons::YesNo;
    else if (buttons == Buttons::YesNoCancel)
        shown = MsgButtons::YesNoCancel;
    switch (platform::MsgBox(text, shown, MsgIcon::None, title, m_parent)) {
    case MsgAnswer::Ok: return Answer::Ok;
    case MsgAnswer::Yes: return Answer::Yes;
    case MsgAnswer::No: return Answer::No;
    case MsgAnswer::Cancel: break;
    }
    // Cancel leaves the switch and ends here, as would any answer not listed.
    return Answer::Cancel;
}
