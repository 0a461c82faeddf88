#pragma once
// The small dialogs of Edit > Preferences: the fitting limits (frmLimits), the links of
// M and S (frmLink) and the standard-error band of the L, M and S charts (frmSE). Each
// holds only its controls; LimitsDialog, the link functions and SeBandOK decide.

#include "model/preference_settings.h"
#include "windows/dialog_controls.h"

#include <QDialog>

#include <array>

struct AppState;
struct FitState;
struct GraphState;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class frmLimits : public QDialog {
    Q_OBJECT
public:
    frmLimits(AppState& state, Messages& messages, QWidget* parent = nullptr);

    void cmdOK_Click();
    void cmdReset_Click();

    // txtItinx, txtItoutx, txtTolin, txtTolout, txtToledf with their labels.
    std::array<QLabel*, LimitBoxCount> lblLimit{};
    std::array<NumberBox*, LimitBoxCount> txtLimit{};
    QPushButton* cmdOK;  // "Apply"
    QPushButton* cmdCancel;
    QPushButton* cmdReset;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTexts(const LimitTexts& texts);
    LimitsDialog m_logic;
};

class frmLink : public QDialog {
    Q_OBJECT
public:
    frmLink(FitState& fit, QWidget* parent = nullptr);

    void cmdApply_Click();
    void cmdReset_Click();

    QGroupBox* fraM;
    QRadioButton* optMden;
    QRadioButton* optMlog;
    QGroupBox* fraS;
    QRadioButton* optSden;
    QRadioButton* optSlog;
    QLabel* lblIdentity;
    QLabel* lblLog;
    QPushButton* cmdApply;
    QPushButton* cmdCancel;
    QPushButton* cmdReset;

private:
    FitState& m_fit;
};

class frmSE : public QDialog {
    Q_OBJECT
public:
    frmSE(GraphState& graph, ResultWindowAccess& windows, QWidget* parent = nullptr);

    void cmdOK_Click();

    // opt0 "None", opt1 "1", opt196 "1.96", opt2 "2", by their index in SeBandFactors;
    // the numbers in the user's locale.
    std::array<QRadioButton*, 4> opt{};
    QPushButton* cmdOK;

private:
    GraphState& m_graph;
    ResultWindowAccess& m_windows;
    float m_choice = 0.0f;  // SeChoice: the multiplier of the option last clicked
};
