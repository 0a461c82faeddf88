#pragma once
// The data summary dialog "Summary": the records as read ("Original Data") and the
// working set that a fit uses ("LMS Data"). Shown modal by the data window's Summary
// button; what it shows comes from model/data_summary.h.

#include "data/app_state.h"
#include "model/data_edit.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;

class frmSummary : public QDialog {
    Q_OBJECT
public:
    frmSummary(AppState& app, DataChangeHost& host, QWidget* parent = nullptr);

    QTabWidget* SSTab1;
    QLabel *lblFile1, *lblFile2;
    QLabel *lblStart, *lblEnd, *lblScale;
    QLabel *lblAge1, *lblAge2, *lblAge3, *lblAge4;
    QLabel *lblMeasure1, *lblMeasure2, *lblMeasure3, *lblMeasure4;
    QLabel *lblWeight1, *lblWeight2, *lblWeight3, *lblWeight4;
    QLabel *lblSelect1, *lblSelect2, *lblSelect3, *lblSelect4;
    QLabel *lblRecord1, *lblRecord2;
    QLabel *lblMs1, *lblMs2;
    QLabel *lblGroup1, *lblGroup2;
    QLabel* lblCode;
    QListWidget* lstCode;
    QLabel *lbln1, *lbln2;
    QLabel *lblnc1, *lblnc2;
    QLabel *lblRangT1, *lblRangT2;
    QLabel *lblRangY1, *lblRangY2;
    QLabel *lblGroupSe1, *lblGroupSe2;
    QLabel* lblSeCode;
    QListWidget* lstSeCode;
    QPushButton* cmdOK;
};
