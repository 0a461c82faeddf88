#pragma once
// The centile selection dialog of Edit > Preferences > Centiles: a number of centiles
// equally spaced in SD units, or a list of up to 30 typed as centiles or SD scores in a
// grid with an in-place editor. CentileSelection decides; the dialog holds the controls.

#include "model/centile_selection.h"
#include "platform/grid.h"
#include "windows/dialog_controls.h"

#include <QDialog>

#include <cstdint>

struct AppState;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

class frmSelCent : public QDialog {
    Q_OBJECT
public:
    frmSelCent(AppState& state, ResultWindowAccess& windows, Messages& messages,
               QWidget* parent = nullptr);

    void optEqual_Click();
    void optUnequal_Click();
    void txtEqual_Change();
    void VScrollEqual_Change();
    void txtSpace_LostFocus();
    void GrdUequal_MouseDown(bool inHeaderRow, bool inHeaderCol);
    void GrdUequal_Click();
    void GrdUequal_KeyDown(platform::GridKey& key);
    void GrdUequal_KeyPress(QChar character);
    void Text1_LostFocus();
    void cmdOK_Click();

    QRadioButton* optEqual;
    QRadioButton* optUnequal;
    QWidget* picEqual;
    QLabel* lblEqual;
    NumberBox* txtEqual;
    QScrollBar* VScrollEqual;
    QLabel* lblSpace;
    NumberBox* txtSpace;
    platform::Grid* GrdUequal;
    QLineEdit* Text1;  // the in-place editor
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitgrdE();
    void showView(const CentileView& view);
    CentileRows rows() const;

    CentileSelection m_logic;
    // Row and column of the last press or cursor move (0 = header), and of the cell
    // under the editor.
    int m_pressedRow = 0;
    int m_pressedCol = 0;
    std::int16_t m_editRow = 0;
    std::int16_t m_editCol = 0;
};
