#include "windows/frmOption.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The answers as WinOptionChoice keeps them.
constexpr std::int16_t RevertToDefault = 0;
constexpr std::int16_t LeaveAsItIs = 1;
constexpr std::int16_t SaveCurrent = 2;
}  // namespace

frmOption::frmOption(WinState& win, QWidget* parent) : QDialog(parent), m_win(win)
{
    setObjectName(QStringLiteral("frmOption"));
    setWindowTitle(QStringLiteral("Set Option"));
    lblText = new QLabel(QStringLiteral("Customise window positions ?"), this);
    cmdOK = new QPushButton(QStringLiteral("Save Current"), this);
    cmdDefault = new QPushButton(QStringLiteral("Revert to Default"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* const buttons = new QHBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdDefault);
    buttons->addWidget(cmdCancel);
    auto* const layout = new QVBoxLayout(this);
    layout->addWidget(lblText);
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, [this] { answer(SaveCurrent); });
    connect(cmdDefault, &QPushButton::clicked, this, [this] { answer(RevertToDefault); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { answer(LeaveAsItIs); });
}

void frmOption::answer(std::int16_t choice)
{
    m_win.WinOptionChoice = choice;
    accept();
}

// The close box and Esc leave everything as it is, as Cancel does: an answer kept from
// an earlier Customise (0 at the start, "Revert to Default") would throw away the places.
void frmOption::reject()
{
    m_win.WinOptionChoice = LeaveAsItIs;
    QDialog::reject();
}
