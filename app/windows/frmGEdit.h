#pragma once
// The graph-edit dialog: titles, scales and the On/Off option of the active chart's
// kind, shown modal by Edit > Graph. Its logic, what OK stores and redraws, is
// GraphEdit; the dialog holds only the controls.

#include "model/graph_edit.h"

#include <QDialog>

#include <array>

struct AppState;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class frmGEdit : public QDialog {
    Q_OBJECT
public:
    // Edits the kind in GraphEditKind; filled at once.
    frmGEdit(AppState& state, ResultWindowAccess& windows, Messages& messages,
             QWidget* parent = nullptr);

    void cmdOK_Click();
    void optASX_Click(int index);
    void optASY_Click(int index);

    QTabWidget* SSTabG;
    // Tab 0 "Title".
    QLabel* lblTG;
    QLineEdit* txtTG;
    QGroupBox* fraTL;
    QLabel* lblTL;
    QLineEdit* txtTL;
    std::array<QRadioButton*, 3> optTL{};  // Horizontal, Up, Down
    QButtonGroup* grpTL;
    QGroupBox* fraTB;
    QLabel* lblTB;
    QLineEdit* txtTB;
    // Tab 1 "Scale".
    QGroupBox* fraASX;
    std::array<QRadioButton*, 2> optASX{};  // Autoscale, User Defined
    QGroupBox* fraARX;
    std::array<QLabel*, 3> lblARX{};
    std::array<QLineEdit*, 3> txtARX{};     // Minimum, Maximum, Intervals
    QGroupBox* fraASY;
    std::array<QRadioButton*, 2> optASY{};
    QGroupBox* fraARY;
    std::array<QLabel*, 3> lblARY{};
    std::array<QLineEdit*, 3> txtARY{};
    QGroupBox* fraAllX;
    QCheckBox* chkAllX;
    QGroupBox* fraAllY;
    QCheckBox* chkAllY;
    // Tab 2 "Identify".
    QGroupBox* fraIO;
    QRadioButton* optIOnn;
    QRadioButton* optIOff;
    QButtonGroup* grpIO;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

private:
    void InitSSTab();
    void showAxis(const AxisEdit& axis, std::array<QRadioButton*, 2>& options, QGroupBox* range,
                  std::array<QLabel*, 3>& labels, std::array<QLineEdit*, 3>& boxes);
    AxisEdit axisInput(const std::array<QRadioButton*, 2>& options,
                       const std::array<QLineEdit*, 3>& boxes) const;

    GraphEdit m_logic;
};
