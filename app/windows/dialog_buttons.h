#pragma once
// The OK and Cancel buttons at the foot of a dialog, at its right. The dialogs that use
// it connect the buttons themselves.

#include <QHBoxLayout>
#include <QPushButton>
#include <QString>
#include <QWidget>

// Creates the two buttons as children of the dialog and returns the row that holds them.
inline QHBoxLayout* MakeOkCancelRow(QWidget* dialog, QPushButton*& ok, QPushButton*& cancel)
{
    ok = new QPushButton(QStringLiteral("OK"), dialog);
    cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    auto* const row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}
