#pragma once
// The rename dialog "Rename ": the four variable names and the project name of the
// data set. Shown modal by the data window's Rename button; its logic is
// model/data_rename.h.

#include "data/app_state.h"
#include "data/messages.h"
#include "model/data_edit.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class frmRename : public QDialog {
    Q_OBJECT
public:
    frmRename(AppState& app, DataChangeHost& host, Messages& messages, QWidget* parent = nullptr);

    void cmdOK_Click();

    QLabel* lblT;
    QLineEdit* txtT;
    QLabel* lblY;
    QLineEdit* txtY;
    QLabel* lblW;
    QLineEdit* txtW;
    QLabel* lblS;
    QLineEdit* txtS;
    QLabel* lblP;
    QLineEdit* txtP;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

private:
    AppState& m_app;
    DataChangeHost& m_host;
    Messages& m_messages;
};
