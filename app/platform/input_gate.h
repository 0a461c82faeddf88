#pragma once
// While a long task yields to the message loop, only one control may take the user's
// input: every mouse press, key, wheel turn, shortcut and window closing aimed anywhere
// else is dropped, while painting, timers and posted work go on. One gate per task.

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace platform {

class InputGate : public QObject {
public:
    explicit InputGate(QWidget* live) : m_live(live) { qApp->installEventFilter(this); }
    ~InputGate() override { qApp->removeEventFilter(this); }
    InputGate(const InputGate&) = delete;
    InputGate& operator=(const InputGate&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Input reaches a widget through its top-level window, which passes it on;
        // the widget is where it is stopped.
        if (!watched->isWidgetType())
            return false;
        switch (event->type()) {
        case QEvent::Close:
            // No window closes under the task, by the user or by code: a close event
            // counts as refused only when it is ignored, not merely filtered out.
            event->ignore();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
        case QEvent::Drop:
            return !isLive(watched);
        default:
            return false;
        }
    }

private:
    bool isLive(QObject* watched) const
    {
        const auto* const widget = qobject_cast<const QWidget*>(watched);
        return widget != nullptr && m_live != nullptr && m_live->isEnabled()
               && (widget == m_live || m_live->isAncestorOf(widget));
    }

    QPointer<QWidget> m_live;
};

}  // namespace platform
