#pragma once
// The program's messages and questions as message boxes of the platform.

#include "data/messages.h"

class QWidget;

class MessageBoxes : public Messages {
public:
    explicit MessageBoxes(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

    void show(const QString& text, const QString& title, Icon icon) override;
    Answer ask(const QString& text, Buttons buttons, const QString& title) override;

private:
    QWidget* m_parent;
};
