#include "platform/one_line_box.h"

#include "platform/cell_text.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QValidator>

namespace platform {

namespace {

bool hasLineEnd(const QString& text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

// Refuses a text with a line end; every other text is acceptable as it stands (the
// box's own owner checks what it means).
class OneLineValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override { return hasLineEnd(input) ? Invalid : Acceptable; }
};

class OneLinePaste : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* const box = qobject_cast<QLineEdit*>(watched);
        if (box == nullptr || box->isReadOnly() || !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste))
            return false;
        const QString text = QGuiApplication::clipboard()->text();
        if (!hasLineEnd(text))
            return false;  // the box pastes it itself
        box->insert(FirstLine(text));
        return true;
    }
};

}  // namespace

void KeepOneLine(QLineEdit& box)
{
    box.setValidator(new OneLineValidator(&box));
    box.installEventFilter(new OneLinePaste(&box));
}

}  // namespace platform
