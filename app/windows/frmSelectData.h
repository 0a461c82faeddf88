#pragma once
// The data selection dialog "Select Data ": the age and measurement windows and the
// groups that enter the working set. Shown modal by the data window's Select button;
// its logic is model/data_selection.h.

#include "data/app_state.h"
#include "data/messages.h"
#include "model/data_selection.h"

#include <QDialog>

#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

class frmSelectData : public QDialog {
    Q_OBJECT
public:
    frmSelectData(AppState& app, Messages& messages, DataChangeHost& host, QWidget* parent = nullptr);

    void cmdOK_Click();
    void cmdAll_Click();
    void cmdClear_Click();
    void cmdCancelG_Click();
    void cmdCancelR_Click();
    void cmdDefaultR_Click();

    QTabWidget* SSTabSelect;
    QLabel* lblAge;
    QLabel* lblMeasure;
    QLabel* lblStart;
    QLabel* lblEnd;
    QLineEdit* txtAge1;
    QLineEdit* txtAge2;
    QLineEdit* txtMeas1;
    QLineEdit* txtMeas2;
    QPushButton* cmdCancelR;
    QPushButton* cmdDefaultR;
    QLabel* lblList;
    QListWidget* lstSelect;
    QLabel* lblTotal;
    QLabel* lblT;
    QLabel* lblSelected;
    QLabel* lblS;
    QPushButton* cmdAll;
    QPushButton* cmdClear;
    QPushButton* cmdCancelG;
    QPushButton* cmdOK;
    QPushButton* cmdClose;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fillGroups();
    void lstSelect_Click();
    void setLimits(const SelectionLimits& limits);
    std::vector<bool> marks() const;

    AppState& m_app;
    Messages& m_messages;
    DataChangeHost& m_host;
    bool m_listFilling = false;
};
