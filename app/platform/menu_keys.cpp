#include "platform/menu_keys.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

namespace platform {

namespace {

// Keys below Qt's first special key (Escape) are characters, named by their code point.
bool characterKey(int key) { return key >= Qt::Key_Space && key < Qt::Key_Escape; }

// Menus nest only as deep as the menu bar's submenus; the bound stops a menu that opens
// out of itself.
constexpr int MostMenuDepth = 8;

// The child window of the frame (a window inside the frame's window) that holds the
// widget, the widget itself included; none for a widget of the frame around them.
const QWidget* childWindowOf(const QWidget& widget)
{
    for (const QWidget* w = &widget; w != nullptr && !w->isWindow(); w = w->parentWidget())
        if (w->windowType() == Qt::SubWindow)
            return w;
    return nullptr;
}

bool reaches(const QWidget& holder, Qt::ShortcutContext context, const QWidget& target, int depth)
{
    if (const auto* const menu = qobject_cast<const QMenu*>(&holder)) {
        if (depth >= MostMenuDepth)
            return false;
        const QObjectList openedFrom = menu->menuAction()->associatedObjects();
        for (const QObject* const from : openedFrom) {
            const auto* const widget = qobject_cast<const QWidget*>(from);
            if (widget != nullptr && widget != menu && reaches(*widget, context, target, depth + 1))
                return true;
        }
        return false;
    }
    const auto within = [&target](const QWidget& widget) { return &widget == &target || widget.isAncestorOf(&target); };
    switch (context) {
    case Qt::WidgetShortcut: return &holder == &target;
    case Qt::WidgetWithChildrenShortcut: return within(holder);
    case Qt::WindowShortcut: {
        if (holder.window() != target.window())
            return false;
        // A child window of the frame keeps its window shortcuts to itself (its own
        // Close among them).
        const QWidget* const child = childWindowOf(holder);
        return child == nullptr || within(*child);
    }
    case Qt::ApplicationShortcut: return true;
    }
    return false;
}

}  // namespace

bool isMenuKey(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers held = event.modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    return (held == Qt::ControlModifier || held == Qt::AltModifier) && characterKey(event.key());
}

bool typesText(const QKeyEvent& event)
{
    return !event.text().isEmpty() && event.text()[0].isPrint() && !isMenuKey(event);
}

bool isTextEditKey(const QKeyEvent& event)
{
    // Decided by the key, never by the text: X sends Ctrl+A as U+0001.
    const Qt::KeyboardModifiers held =
        event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier);
    switch (event.key()) {
    case Qt::Key_A:
    case Qt::Key_C:
    case Qt::Key_X:
    case Qt::Key_V: return held == Qt::ControlModifier;
    case Qt::Key_Z: return held == Qt::ControlModifier || held == (Qt::ControlModifier | Qt::ShiftModifier);
    default: return false;
    }
}

bool shortcutReaches(const QAction& action, const QWidget& target)
{
    if (action.shortcutContext() == Qt::ApplicationShortcut)
        return true;
    const QObjectList holders = action.associatedObjects();
    for (const QObject* const holder : holders) {
        const auto* const widget = qobject_cast<const QWidget*>(holder);
        if (widget != nullptr && reaches(*widget, action.shortcutContext(), target, 0))
            return true;
    }
    return false;
}

}  // namespace platform
