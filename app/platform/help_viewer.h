#pragma once
// The help viewer: shows the program's HTML help at its first page in a window of
// its own. A help file that is missing or unreadable is reported by the viewer in a
// message box; the program goes on.

#include <QString>

class QWidget;

namespace platform {

// Opens the file at its default topic, owned by parent; a viewer already open for the
// same owner is brought forward and shows the first page again. Returns false (after
// its message) when the file cannot be read.
bool showHelp(const QString& path, QWidget* parent);

}  // namespace platform
