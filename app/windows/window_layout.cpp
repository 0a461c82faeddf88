#include "windows/window_layout.h"

#include "platform/twips.h"

#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <array>

namespace {

// The layout commands go through the chart windows in the cascade's order, so that
// Centiles ends on top.
constexpr auto ChartOrder = WindowPlaces::CascadeOrder;

// Places the data window and the model dialog at their places in the left column and
// closes the monitor, as the stacked and the built-in layouts both begin.
void placeFixedWindows(LayoutHost& host, std::int16_t mode)
{
    if (host.isOpen(CodeDataWindow))
        host.place(CodeDataWindow, mode);
    if (host.isOpen(CodeModelDialog))
        host.place(CodeModelDialog, mode);
    if (host.isOpen(CodeMonitor))
        host.closeWindow(CodeMonitor);
}

}  // namespace

void ApplyStackedLayout(LayoutHost& host)
{
    placeFixedWindows(host, LayoutStacked);
    // Every open chart, the velocity and acceleration charts too, in cascade order.
    for (const int kind : ChartOrder) {
        if (!host.isOpen(kind))
            continue;
        host.place(kind, LayoutStacked);
        host.bringForward(kind);
    }
}

void ApplyDefaultLayout(LayoutHost& host)
{
    placeFixedWindows(host, LayoutBuiltIn);
    for (const int kind : {KindMAcceleration, KindMVelocity, KindDataPlot, KindZScores, KindDetrendedQQ})
        if (host.isOpen(kind))
            host.closeWindow(kind);
    for (const int kind : {KindQTests, KindLCurve, KindMCurve, KindSCurve, KindCentiles}) {
        if (host.isOpen(kind)) {
            host.place(kind, LayoutBuiltIn);
            host.bringForward(kind);
        } else if (host.graphItemEnabled(kind)) {
            host.openWindow(kind);
        }
    }
}

void ApplySavedLayout(const WinState& win, LayoutHost& host)
{
    // A window flagged in the saved layout that is closed opens by being placed.
    for (const int code : {CodeDataWindow, CodeModelDialog, CodeMonitor}) {
        if (win.WinUseShown[code] != 1)
            continue;
        if (!host.isOpen(code))
            host.openWindow(code);
        if (host.isOpen(code))
            host.place(code, LayoutSaved);
    }
    for (const int kind : ChartOrder) {
        const bool flagged = win.WinUseShown[kind] == 1;
        if (host.isOpen(kind)) {
            if (flagged) {
                host.place(kind, LayoutSaved);
                host.bringForward(kind);
            } else {
                host.closeWindow(kind);
            }
        } else if (flagged && host.graphItemEnabled(kind)) {
            if (kind == KindDetrendedQQ)
                host.prepareDetrendedQQ();
            host.openWindow(kind);
        }
    }
}

void SaveCurrentLayout(WinState& win, const LayoutHost& host)
{
    for (const int code : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, static_cast<int>(CodeDataWindow),
                           static_cast<int>(CodeMonitor), static_cast<int>(CodeModelDialog)}) {
        if (!host.isOpen(code)) {
            win.WinUseShown[code] = 0;
            continue;
        }
        win.WinUseShown[code] = 1;
        const QRectF r = host.currentRect(code);
        const int slot = slotOfWinCode(code);
        win.WinLeft[slot] = static_cast<float>(r.left());
        win.WinTop[slot] = static_cast<float>(r.top());
        win.WinWidth[slot] = static_cast<float>(r.width());
        win.WinHeight[slot] = static_cast<float>(r.height());
    }
}

void ChooseWindowLayout(WinState& win, LayoutHost& host, int index)
{
    switch (index) {
    case 0:
        win.WinLayoutMode = LayoutStacked;
        ApplyStackedLayout(host);
        break;
    case 1:
        if (win.WinUseSaved == 1) {
            win.WinLayoutMode = LayoutSaved;
            ApplySavedLayout(win, host);
        } else {
            win.WinLayoutMode = LayoutBuiltIn;
            ApplyDefaultLayout(host);
        }
        break;
    case 3:
        switch (win.WinOptionChoice) {
        case 0:
            win.WinUseSaved = 0;
            win.WinLayoutMode = LayoutBuiltIn;
            ApplyDefaultLayout(host);
            break;
        case 2:
            win.WinUseSaved = 1;
            win.WinLayoutMode = LayoutSaved;
            SaveCurrentLayout(win, host);
            break;
        default: break;
        }
        break;
    default: break;
    }
}

QRect KeepInArea(const QRect& place, const QSize& area, const QSize& minimum)
{
    if (area.isEmpty())
        return {place.topLeft(), place.size().expandedTo(minimum)};
    return WindowPlaces::keepInside(QRectF(place), QSizeF(minimum), QRectF(QPointF(0, 0), QSizeF(area))).toRect();
}

namespace {

// What the window needs: its own least size, and its form's with the frame's title and
// borders around it (the frame's own hint can fall a few pixels short of its form's).
// The frame is the window's margins: its form has its size only once it is shown.
QSize leastSize(const QMdiSubWindow& window)
{
    const QWidget* const form = window.widget();
    if (form == nullptr)
        return window.minimumSizeHint();
    const QMargins frame = window.contentsMargins();
    const QSize around(frame.left() + frame.right(), frame.top() + frame.bottom());
    return (form->minimumSizeHint() + around).expandedTo(window.minimumSizeHint());
}

QSize clientArea(const QMdiSubWindow& window)
{
    const QMdiArea* const area = window.mdiArea();
    return area != nullptr ? area->viewport()->size() : QSize();
}

}  // namespace

void PlaceSubWindow(QMdiSubWindow& window, const WindowPlaces& places, PlaceRequest request, const WinState& win)
{
    if (QWidget* const form = window.widget(); form != nullptr && form->layout() != nullptr)
        form->layout()->activate();
    request.least = platform::pixelsToTwips(leastSize(window));
    window.setGeometry(platform::twipsToPixels(places.place(request, win)));
}

void GrowToContents(QMdiSubWindow& window)
{
    const QRect kept = KeepInArea(window.geometry(), clientArea(window), leastSize(window));
    if (kept != window.geometry())
        window.setGeometry(kept);
}
