#pragma once
// The three window layouts of the main window's children: the stacked cascade, the
// built-in places and the places the user saved, and the commands that re-arrange the
// open windows by one of them; and the one move that puts a child window where the
// places say. Positions are twips inside the main window's client area; the stacked and
// built-in ones follow its size (model/window_places.h).
// Run by the Window menu and, after the first fit of a data set, by the fit.

#include "data/app_state.h"
#include "model/window_places.h"

#include <QRect>
#include <QRectF>
#include <QSize>

#include <cstdint>

class QMdiSubWindow;

// What the layout commands need of the main window: which windows are open, and
// placing, raising, opening and closing one, each window named by its WinCode.
class LayoutHost {
public:
    virtual ~LayoutHost() = default;
    virtual bool isOpen(int code) const = 0;
    // At its place in layout mode `mode` (0 stacked, 1 built-in, 2 saved), in one move.
    virtual void place(int code, std::int16_t mode) = 0;
    // Gives the window the focus, which makes it the active child on top of the others.
    virtual void bringForward(int code) = 0;
    // Opens a closed window; it places itself by the current layout mode.
    virtual void openWindow(int code) = 0;
    virtual void closeWindow(int code) = 0;
    // Whether the Graph menu item of a chart kind is enabled.
    virtual bool graphItemEnabled(int kind) const = 0;
    // Expected quantiles and the band of the detrended Q-Q plot, before that window opens.
    virtual void prepareDetrendedQQ() = 0;
    // The window's current rectangle in twips (its last normal one while it is
    // minimised or maximised).
    virtual QRectF currentRect(int code) const = 0;
};

void ApplyStackedLayout(LayoutHost& host);
void ApplyDefaultLayout(LayoutHost& host);
void ApplySavedLayout(const WinState& win, LayoutHost& host);
void SaveCurrentLayout(WinState& win, const LayoutHost& host);

// The Window menu: 0 "&Stacked", 1 "&Customised", 3 "&Customise" with the answer of
// the option dialog in WinOptionChoice (asked by the caller before).
void ChooseWindowLayout(WinState& win, LayoutHost& host, int index);

// A window place made usable in a client area of size `area`: no smaller than `minimum`
// and inside the area, narrower or lower before it is moved (WindowPlaces::keepInside).
// A layout saved on another screen, a hand-edited "winuse", a frame made smaller since
// a window closed, or a window whose controls need more than its place, may need either.
QRect KeepInArea(const QRect& place, const QSize& area, const QSize& minimum);

// Puts a child window of the frame where the places say (WindowPlaces::place), in one
// move: the request's place, never smaller than the window's controls need (its layout
// is brought up to date first), and inside the frame's client area. The windows'
// loading and the layouts use it.
void PlaceSubWindow(QMdiSubWindow& window, const WindowPlaces& places, PlaceRequest request, const WinState& win);
// The window made as large as its controls need, where it stands, and kept inside the
// client area; run again once it is shown, when the style has sized its controls.
void GrowToContents(QMdiSubWindow& window);
