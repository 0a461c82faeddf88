#pragma once
// Message boxes: a text, a title, an icon and a set of buttons, shown modal through
// showModal. The windows wrap this in the program's message interface.

#include <QString>

class QWidget;

namespace platform {

enum class MsgIcon { None, Exclamation };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

// Shows the box and returns the button pressed; a box closed by its title bar or
// Esc answers Cancel, or No where it has no Cancel. An empty title shows the
// application's display name.
MsgAnswer MsgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                 QWidget* parent = nullptr);

}  // namespace platform
