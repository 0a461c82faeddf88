#pragma once
// Small behaviours the preference dialogs share: a text box that selects its whole
// text when it gets the focus, an option group that can show no option selected, and
// the placing of a dialog at a point given in twips.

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
