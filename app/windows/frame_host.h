#pragma once
// What a child window or dialog asks of the main window: other windows by their
// WinCode, the menus derived again after a change of state, and the news that the data
// changed, that settings changed, or that a fit finished. The main window implements it;
// the data window, the model dialog, the monitor and the result windows take it in place
// of the main window itself, so that a test can give them a frame of its own.

#include "data/shared_types.h"
#include "model/window_places.h"

#include <QMdiSubWindow>
#include <QWidget>

#include <cstdint>
#include <memory>

struct FitOutcome;
class ResultWindows;

class FrameHost {
public:
    virtual ~FrameHost() = default;

    // The open child window of a code (a chart's code is its GraphKind), or none; a
    // window that is closing counts as none.
    virtual QWidget* window(int code) const = 0;
    // Opens the window of a code, or brings the open one forward; none when it cannot
    // open (a chart kind without a registry).
    virtual QWidget* showWindow(int code) = 0;
    // Closes it as its close box would; the window's unloading runs at once.
    virtual void closeWindow(int code) = 0;

    template <class Window>
    Window* windowAs(int code) const { return qobject_cast<Window*>(window(code)); }
    template <class Window>
    Window* showWindowAs(int code) { return qobject_cast<Window*>(showWindow(code)); }
    // Puts a new child window into the frame under its WinCode; the layouts, the Window
    // menu and window() then know it, until it is destroyed. The window deletes itself
    // when closed.
    virtual QMdiSubWindow* addChild(int code, QWidget* widget) = 0;

    // The state the menus derive from changed: every menu item is derived again.
    virtual void menuStatesChanged() = 0;
    // The records or their weights changed: the result windows are closed below 20
    // records, otherwise marked out of date; the menus follow.
    virtual void dataChanged() = 0;
    // Settings that the result windows draw with changed: the open ones are redrawn.
    virtual void settingsChanged() = 0;
    // A fit of the Fit button is over: the result windows follow its outcome (open by
    // the layout, refresh, or close) and the menus follow.
    virtual void fitFinished(const FitOutcome& outcome) = 0;
    // A chart's point hit: the data window, opened when it is not, shows that record.
    virtual void showDataRow(std::int32_t row) = 0;
    // The parent of modal dialogs.
    virtual QWidget* dialogParent() = 0;
    // The stacked and built-in places of the child windows for the frame's client area
    // as it is now.
    virtual WindowPlaces windowPlaces() = 0;

    // The result windows; a do-nothing set until a registry is plugged in.
    virtual ResultWindows& resultWindows() = 0;
    virtual void setResultWindows(std::unique_ptr<ResultWindows> registry) = 0;
};
