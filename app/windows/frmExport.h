#pragma once
// The export dialog of File > Export: the table to write, the header option, the units
// of the data ages and of the exported ages, and the age step. ExportDialog decides and
// stores; the dialog holds only its controls. Closing it without OK restores the
// settings it found.

#include "data/export_file.h"

#include <QDialog>

struct AppState;
class Messages;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmExport : public QDialog {
    Q_OBJECT
public:
    frmExport(AppState& state, Messages& messages, ExportModel& model, QWidget* parent = nullptr);

    void cboData_Click(int index);
    void cboExport_Click(int index);
    void cmdOK_Click();

    QGroupBox* fraOptions;  // "Export Options"
    QRadioButton* optLMS;
    QRadioButton* optC;
    QRadioButton* optLMSC;
    QRadioButton* optSE;
    QCheckBox* chkHead;
    QCheckBox* chkSetExpc;
    QGroupBox* fraUnits;  // "Age Units"
    QLabel* lblData;
    QComboBox* cboData;
    QLabel* lblExport;
    QComboBox* cboExport;
    QLabel* lblFor;
    QLineEdit* txtFor;
    QLabel* lblFor2;
    QLabel* lblTo;
    QLineEdit* txtTo;
    QLabel* lblTo2;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    void done(int result) override;

private:
    void showView(const ExportDialog::View& view);

    ExportDialog m_logic;
    ExportModel& m_model;
    bool m_unloaded = false;
};
