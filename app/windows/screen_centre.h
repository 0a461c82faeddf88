#pragma once
// Places a top-level window in the middle of the screen, as the splash window and
// the About box do when they load.

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

inline void centreOnScreen(QWidget& window)
{
    const QScreen* const screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->geometry();
    window.move(area.left() + (area.width() - window.width()) / 2,
                area.top() + (area.height() - window.height()) / 2);
}
