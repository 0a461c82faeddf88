#include "windows/window_layout.h"

#include "platform/twips.h"

#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <array>

namespace {

// Every chart window is this wide and high, in twips.
constexpr double ChartSize = 4000.0;

// Places by WinCode (left, top); the data window and the model dialog carry their
// own sizes. The monitor has no place of its own in these two modes.
struct Place { double left, top, width, height; };

constexpr Place DataWindowPlace{0, 0, 4800, 7320};
constexpr Place ModelDialogPlace{0, 300, 6000, 4200};

// Charts by kind 1..10. The stacked cascade steps 420 right and 330 down from the
// Data Plot; the built-in places keep the single-precision values they were laid
// out with (4879.2, 984.75, 5220.744).
constexpr std::array<Place, GraphKindCount + 1> StackedCharts{{
    {0, 0, 0, 0},
    {6120, 1100, ChartSize, ChartSize}, {6540, 1430, ChartSize, ChartSize},
    {6960, 1760, ChartSize, ChartSize}, {7380, 2090, ChartSize, ChartSize},
    {7800, 2420, ChartSize, ChartSize}, {8220, 2750, ChartSize, ChartSize},
    {8640, 3080, ChartSize, ChartSize}, {9060, 3410, ChartSize, ChartSize},
    {1980, 4890, ChartSize, ChartSize}, {1200, 4560, ChartSize, ChartSize},
}};
const std::array<Place, GraphKindCount + 1> BuiltInCharts{{
    {0, 0, 0, 0},
    {10605, static_cast<double>(4879.2f), ChartSize, ChartSize},
    {static_cast<double>(984.75f), static_cast<double>(5220.744f), ChartSize, ChartSize},
    {1515, static_cast<double>(4879.2f), ChartSize, ChartSize},
    {2020, 4560, ChartSize, ChartSize}, {6060, 480, ChartSize, ChartSize},
    {10100, 480, ChartSize, ChartSize}, {6060, 4560, ChartSize, ChartSize},
    {10100, 4560, ChartSize, ChartSize}, {1980, 4890, ChartSize, ChartSize},
    {1200, 4560, ChartSize, ChartSize},
}};

QRectF rectOf(const Place& p) { return {p.left, p.top, p.width, p.height}; }

bool isChart(int code) { return code >= KindDataPlot && code <= KindMAcceleration; }

int slotOf(int code)
{
    switch (code) {
    case CodeDataWindow: return SlotDataWindow;
    case CodeMonitor: return SlotMonitor;
    case CodeModelDialog: return SlotModelDialog;
    default: return code + 2;
    }
}

// The order in which the layout commands go through the chart windows: the two
// derivative charts first, then the cascade, so that Centiles ends on top.
constexpr std::array<int, GraphKindCount> ChartOrder{
    KindMAcceleration, KindMVelocity, KindDataPlot, KindZScores, KindDetrendedQQ,
    KindQTests, KindLCurve, KindMCurve, KindSCurve, KindCentiles};

// Places the data window and the model dialog at their fixed places and closes the
// monitor, as the stacked and the built-in layouts both begin.
void placeFixedWindows(LayoutHost& host)
{
    if (host.isOpen(CodeDataWindow))
        host.place(CodeDataWindow, rectOf(DataWindowPlace));
    if (host.isOpen(CodeModelDialog))
        host.place(CodeModelDialog, rectOf(ModelDialogPlace));
    if (host.isOpen(CodeMonitor))
        host.closeWindow(CodeMonitor);
}

QRectF savedRect(const WinState& win, int code)
{
    const int slot = slotOf(code);
    return {win.WinLeft[slot], win.WinTop[slot], win.WinWidth[slot], win.WinHeight[slot]};
}

}  // namespace

QRectF stackedRect(int code)
{
    if (isChart(code))
        return rectOf(StackedCharts[code]);
    return code == CodeModelDialog ? rectOf(ModelDialogPlace) : rectOf(DataWindowPlace);
}

QRectF builtInRect(int code)
{
    if (isChart(code))
        return rectOf(BuiltInCharts[code]);
    return code == CodeModelDialog ? rectOf(ModelDialogPlace) : rectOf(DataWindowPlace);
}

QRectF layoutRect(const WinState& win, int code)
{
    switch (win.WinLayoutMode) {
    case 1: return builtInRect(code);
    case 2: return savedRect(win, code);
    default: return stackedRect(code);
    }
}

void ApplyStackedLayout(LayoutHost& host)
{
    placeFixedWindows(host);
    for (const int kind : ChartOrder) {
        if (!host.isOpen(kind))
            continue;
        host.place(kind, stackedRect(kind));
        host.bringForward(kind);
    }
}

void ApplyDefaultLayout(LayoutHost& host)
{
    placeFixedWindows(host);
    for (const int kind : {KindMAcceleration, KindMVelocity, KindDataPlot, KindZScores, KindDetrendedQQ})
        if (host.isOpen(kind))
            host.closeWindow(kind);
    for (const int kind : {KindQTests, KindLCurve, KindMCurve, KindSCurve, KindCentiles}) {
        if (host.isOpen(kind)) {
            host.place(kind, builtInRect(kind));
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
            host.place(code, savedRect(win, code));
    }
    for (const int kind : ChartOrder) {
        const bool flagged = win.WinUseShown[kind] == 1;
        if (host.isOpen(kind)) {
            if (flagged) {
                host.place(kind, savedRect(win, kind));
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
        const int slot = slotOf(code);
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
        win.WinLayoutMode = 0;
        ApplyStackedLayout(host);
        break;
    case 1:
        if (win.WinUseSaved == 1) {
            win.WinLayoutMode = 2;
            ApplySavedLayout(win, host);
        } else {
            win.WinLayoutMode = 1;
            ApplyDefaultLayout(host);
        }
        break;
    case 3:
        switch (win.WinOptionChoice) {
        case 0:
            win.WinUseSaved = 0;
            win.WinLayoutMode = 1;
            ApplyDefaultLayout(host);
            break;
        case 2:
            win.WinUseSaved = 1;
            win.WinLayoutMode = 2;
            SaveCurrentLayout(win, host);
            break;
        default: break;
        }
        break;
    default: break;
    }
}

QRect ClampToArea(const QRect& place, const QSize& area, const QSize& minimum)
{
    QRect clamped = place;
    clamped.setWidth(std::max(place.width(), minimum.width()));
    clamped.setHeight(std::max(place.height(), minimum.height()));
    const QRect visible(QPoint(0, 0), area);
    if (area.isEmpty() || visible.intersects(clamped))
        return clamped;
    clamped.moveLeft(std::clamp(clamped.left(), 0, std::max(0, area.width() - clamped.width())));
    clamped.moveTop(std::clamp(clamped.top(), 0, std::max(0, area.height() - clamped.height())));
    return clamped;
}

void PlaceSubWindow(QMdiSubWindow& window, const QRectF& twips)
{
    if (QWidget* const form = window.widget(); form != nullptr && form->layout() != nullptr)
        form->layout()->activate();
    const QMdiArea* const area = window.mdiArea();
    const QSize visible = area != nullptr ? area->viewport()->size() : QSize();
    window.setGeometry(ClampToArea(platform::twipsToPixels(twips), visible, window.minimumSizeHint()));
    GrowToContents(window);
}

void GrowToContents(QMdiSubWindow& window)
{
    // The frame's own hint can fall a few pixels short of its window's: the window's
    // minimum with the frame's title and borders around it decides.
    const QWidget* const form = window.widget();
    if (form == nullptr)
        return;
    const QSize needed = (form->minimumSizeHint() + (window.size() - form->size())).expandedTo(window.minimumSizeHint());
    if (needed.width() > window.width() || needed.height() > window.height())
        window.resize(window.size().expandedTo(needed));
}
