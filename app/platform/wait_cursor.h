#pragma once
// The hourglass pointer for the length of a scope. Guards nest; the pointer goes
// back to what it was when the outermost guard ends, also on an early return.

#include <QApplication>
#include <QCursor>

namespace platform {

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Drops every hourglass still set, as a road does at its end whatever happened.
inline void restoreDefaultCursor()
{
    while (QApplication::overrideCursor() != nullptr)
        QApplication::restoreOverrideCursor();
}

}  // namespace platform
