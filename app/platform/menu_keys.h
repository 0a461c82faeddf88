#pragma once
// Which key presses belong to the menus, which type text and which edit the text being
// typed, by one rule for the grid, the data window's boxes and the main window; and
// whether an action's shortcut acts where a key was typed. Read by the grid, the data
// window and the main window.

class QAction;
class QKeyEvent;
class QWidget;

namespace platform {

// A character key (a letter, a digit, a sign, of any alphabet) with Ctrl or with Alt:
// the menus' (Alt with a menu's letter opens that menu, Ctrl with an item's letter runs
// the item), also when no shortcut took it because the window system had not yet given
// the main window its activation back. Decided by the key and the modifiers, never by
// the text: X sends Ctrl with a letter as a control character (Ctrl+C as U+0003), other
// systems as the letter. Ctrl and Alt together are no menu key: they type the characters
// of AltGr on the systems that report AltGr so.
bool isMenuKey(const QKeyEvent& event);

// Whether a key press types its text: a printable character that is not a menu key.
bool typesText(const QKeyEvent& event);

// Ctrl with A, C, X or V (select all, copy, cut, paste) or with Z (undo; with Shift,
// redo): in a box where a value is being typed these act on its text, as in the input
// line of every spreadsheet, and not on what the menus' items would act on.
bool isTextEditKey(const QKeyEvent& event);

// Whether the action's shortcut acts for a key typed in target, as the shortcuts
// themselves decide it by the action's shortcut context: anywhere in the program; in the
// window of a widget the action stands in (a child window of the frame, such as the data
// window, being a window of its own: its own Close acts in it and in no other); in that
// widget and its children; in that widget alone. An action of a menu stands where the
// menu is opened from (its menu bar, or the menu it opens out of).
bool shortcutReaches(const QAction& action, const QWidget& target);

}  // namespace platform
