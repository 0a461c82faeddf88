#pragma once
// The option dialog of Window > Customise: save the current window places, go back
// to the built-in places, or leave everything as it is.

#include "data/win_state.h"

#include <QDialog>

class QLabel;
class QPushButton;

class frmOption : public QDialog {
    Q_OBJECT
public:
    frmOption(WinState& win, QWidget* parent = nullptr);

    QLabel* lblText;
    QPushButton* cmdOK;       // "Save Current"
    QPushButton* cmdDefault;  // "Revert to Default"
    QPushButton* cmdCancel;

    void reject() override;

private:
    void answer(std::int16_t choice);
    WinState& m_win;
};
