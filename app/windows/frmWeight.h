#pragma once
// The weighting dialog "Weighting": how the sample weights enter the fit. Shown modal
// by Edit > Preferences > Weighting; its logic is model/data_weighting.h. Closing it
// by its title bar changes nothing.

#include "data/app_state.h"
#include "model/data_edit.h"

#include <QDialog>

#include <cstdint>

class QPushButton;
class QRadioButton;

class frmWeight : public QDialog {
    Q_OBJECT
public:
    frmWeight(AppState& app, DataChangeHost& host, QWidget* parent = nullptr);

    void cmdOK_Click();

    QRadioButton* optNo;
    QRadioButton* optUnscale;
    QRadioButton* optSum;
    QPushButton* cmdOK;

private:
    AppState& m_app;
    DataChangeHost& m_host;
    std::int16_t m_mode = 0;
};
