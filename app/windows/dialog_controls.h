#pragma once
// Small behaviours the dialogs share: a text box that selects its whole text when it
// gets the focus, a box for a number that shows the start of a text it is filled with,
// an option group that can show no option selected, and the placing of a dialog at a
// point given in twips.

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QLineEdit>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include "platform/twips.h"

// Selects the box's whole text each time it gets the focus.
class SelectAllOnFocus : public QObject {
public:
    explicit SelectAllOnFocus(QLineEdit* box) : QObject(box) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            if (auto* const box = qobject_cast<QLineEdit*>(watched))
                QTimer::singleShot(0, box, &QLineEdit::selectAll);
        return QObject::eventFilter(watched, event);
    }
};

inline void selectAllOnFocus(QLineEdit* box) { new SelectAllOnFocus(box); }

// A dialog's box for a number. A text the program writes into it shows from its start:
// a number wider than the box (an outer tolerance of 1E-45 written out, a spacing of
// 2.6666666, an edf with all its digits) shows its first digits, not its last ones as a
// plain box leaves it. What the user types or pastes stays where the user's cursor is.
class NumberBox : public QLineEdit {
public:
    explicit NumberBox(QWidget* parent = nullptr) : QLineEdit(parent)
    {
        // The toolkit tells an edit of the user's (textEdited) before the change itself
        // (textChanged); a change without it was made by the program.
        connect(this, &QLineEdit::textEdited, this, [this] { m_userEdit = true; });
        connect(this, &QLineEdit::textChanged, this, [this] {
            if (!m_userEdit)
                setCursorPosition(0);
            m_userEdit = false;
        });
    }

private:
    bool m_userEdit = false;
};

// Checks the option of that id, or none for an id the group does not hold.
inline void checkOption(QButtonGroup* group, int id)
{
    if (QAbstractButton* const button = group->button(id)) {
        button->setChecked(true);
        return;
    }
    group->setExclusive(false);
    for (QAbstractButton* const button : group->buttons())
        button->setChecked(false);
    group->setExclusive(true);
}

// The dialog's top-left corner at a point of the screen given in twips.
inline void placeAtTwips(QWidget& window, double left, double top)
{
    window.move(platform::twipsToPixelsX(left), platform::twipsToPixelsY(top));
}
