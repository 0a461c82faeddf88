#pragma once
// The model dialog: the edf and fixed value of L, M and S with their spin bars, the edf
// loop and its limits, the age scale with power and offset, the deviance criterion and
// the comparison of the last two fits, and the Fit button that runs one fit or the loop.
// Opened by the Model menu, the System File road and the monitor's refit; closed by its
// user, the data window and the data selection.

#include "model/model_history.h"
#include "model/model_inputs.h"
#include "platform/spin_bar.h"
#include "windows/desktop.h"
#include "windows/frame_host.h"
#include "windows/dialog_controls.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
struct FitOutcome;

class frmModel : public QWidget, private ModelInputBoxes {
    Q_OBJECT
public:
    frmModel(FrameHost& frame, Desktop& desktop);

    // Placing, the boxes filled from the model, the loop controls and the row captions.
    void Form_Load();

    // The Fit button: one fit, or the edf loop in loop mode ("Stop" while it runs).
    // Other windows call this rather than clicking, which does nothing on a disabled button.
    void cmdFit_Click();
    void cmdReset_Click();
    void cmdMoni_Click();
    void lblDev_Click();

    // Edf rows; k is the curve.
    void txtEdf_Change(Curve k);
    void VScrollEdf_Change(Curve k);
    // An arrow or page step of an edf bar, before the bar takes it.
    void VScrollEdf_Action(Curve k);
    void txtFixed_Change(Curve k);
    void VScrollLoop_Change(Curve k);
    void optOriginal_Click();
    void optRescale_Click();
    void optPower_Click();
    void chkDefault_Click();
    void chkLoop_Click();

    // Selects an age option as a click on it would, running its handler.
    void selectAgeOption(QRadioButton* option);
    // A model of the history into the boxes and options (the loop option off), each
    // box's change handling run as for a typed value; the monitor's refit then fits it.
    void loadListedModel(const ListedModel& listed);

    bool isRunning() const { return m_running; }

    QGroupBox* fraFreedom;
    QLabel* lbledf;
    QLabel* lblValue;
    std::array<QLabel*, 4> lblCurve{};       // "L", "M", "S"
    std::array<NumberBox*, 4> txtEdf{};      // txtL, txtM, txtS
    std::array<SpinBar*, 4> VScrollEdf{};    // VScrollL, VScrollM, VScrollS
    std::array<QLabel*, 4> lblClass{};       // lblLL, lblMM, lblSS
    std::array<NumberBox*, 4> txtFixed{};    // txtLL, txtMM, txtSS
    QCheckBox* chkLoop;
    std::array<QLineEdit*, 4> txtLoop{};     // txtL2, txtM2, txtS2
    std::array<QScrollBar*, 4> VScrollLoop{};// VScrollL2, VScrollM2, VScrollS2
    QGroupBox* fraAge;
    QRadioButton* optOriginal;
    QRadioButton* optRescale;
    QRadioButton* optPower;
    NumberBox* txtPower;
    NumberBox* txtOffset;
    QCheckBox* chkDefault;
    QPushButton* cmdFit;
    QPushButton* cmdReset;
    QPushButton* cmdMoni;
    QLabel* lblDev;
    QLabel* lblLH;
    QLabel* lblWarning;

    // Members shared by the handlers.
    bool ControlsUpdating = false;
    bool EdfTextChanging = false;
    bool LabelUpdateSuspended = false;
    std::array<float, 4> EdfFraction{};
    std::int32_t FitStatus = 0;
    bool LoopRunning = false;
    std::array<std::int16_t, 4> LoopRunEdf{};

signals:
    // A line was added to the model history by a fit of this dialog.
    void historyLineAdded();
    // The deviance criterion changed: the history is shown by the new one.
    void criterionChanged();
    // Whether the deviance-by-edf chart of the last edf loop can be drawn.
    void devianceChartAvailable(bool available);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The controls in the toolkit's layouts; the dialog is never smaller than they need.
    void layOut(const QFont& fixedFont);
    void Form_Unload();
    void InitModel();
    void InitLoop();
    // The original or rescaled age: the power boxes go.
    void setAgeScale(double scale);
    void UpdateLoopLimit(Curve k);  // UpdateVSL2 and twins
    void CheckData(std::int16_t& cancel);
    void DoDefault(std::int16_t& cancel);
    // The power search of the "Default" box and of the Fit button, with its message.
    bool runPowerSearch();
    // The files message of a power search whose probe failed for want of its files.
    QString m_powerFilesMessage;
    void Doloop();
    void singleFit();
    // After each fit: the criterion label, the status label and the comparison table.
    void showHistoryLine(const FitOutcome& outcome);
    void setCriterionCaption();
    QString folder() const;

    // A step refused over a box that holds no number waits here for the arrow's release,
    // so that no message opens while the arrow repeats and one press gives one message.
    void showSpinRefusal();
    bool m_spinHeld = false;
    std::optional<QString> m_spinRefusal;

    // ModelInputBoxes
    QString edfText(Curve k) const override;
    void rewriteEdf(Curve k, const QString& text) override;
    QString fixedText(Curve k) const override;
    void setFixedText(Curve k, const QString& text) override;
    bool fixedEnabled(Curve k) const override;
    void setFixedEnabled(Curve k, bool enabled) override;
    void setCaption(Curve k, const QString& caption) override;
    void setValueShown(bool shown) override;
    void focusFixed(Curve k) override;

    FrameHost& m_frame;
    Desktop& m_desktop;
    AppState& m_app;
    bool m_running = false;   // a fit or the loop is under way
    bool m_unloaded = false;
};
