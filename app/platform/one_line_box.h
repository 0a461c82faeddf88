#pragma once
// A one-line text box takes one line: a paste of a block of lines (records copied from
// the grid or a spreadsheet) gives the block's first line. Used by the data window's
// value box and cell editor.

#include <QString>

class QLineEdit;

namespace platform {

// The paste key (Ctrl+V, Shift+Insert) inserts the clipboard's first line, as one step
// of the box's undo; a block that comes by another road (the box's context menu, the
// middle button, a drop) is refused as a whole, so no line end ever enters the box.
void KeepOneLine(QLineEdit& box);

}  // namespace platform
