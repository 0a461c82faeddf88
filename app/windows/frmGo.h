#pragma once
// The go-to-record dialog of the data window: a record number, and the data window
// shows that record's page with the record selected.

#include "data/data_store.h"
#include "data/messages.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class frmData;

class frmGo : public QDialog {
    Q_OBJECT
public:
    frmGo(frmData& data, DataStore& store, Messages& messages);

    void cmdOK_Click();

    QLabel* lblGo;
    QLineEdit* txtGo;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    frmData& m_data;
    DataStore& m_store;
    Messages& m_messages;
};
