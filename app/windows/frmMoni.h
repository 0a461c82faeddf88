#pragma once
// The monitor window: the model history one line per fit with the chosen deviance
// criterion, sorted by it or in fit order, cleared, copied, printed, and the refit of a
// listed model through the model dialog. Opened by the model dialog's Monitor button,
// the edf loop and the layouts; closed with the model dialog.

#include "windows/desktop.h"
#include "windows/frame_host.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QRadioButton;
class frmModel;
namespace platform { class Grid; }

class frmMoni : public QWidget {
    Q_OBJECT
public:
    // Grid rows: the title, the criterion header and room for every history line.
    static constexpr int GridRows = 2 + 1000;

    frmMoni(FrameHost& frame, Desktop& desktop);

    void Form_Load();
    void InitGrd();
    // The grid from the history, for the current criterion and sort option.
    void refill();
    // Follows the model dialog: a new history line or criterion refills the grid, and
    // the edf loop switches the Plot button. The frame connects the two when both are open.
    void follow(frmModel& model);

    void cmdClear_Click();
    void cmdClose_Click();
    void cmdPlot_Click();
    void cmdPrint_Click();
    void cmdRefit_Click();
    void optYes_Click();
    void optNo_Click();
    // Edit > Copy and Select All while the monitor is the active window.
    void EditCopyMonitor();
    void selectAllRows();

    // Prints pages of text lines and answers whether they were printed; replaceable so
    // that no test reaches a printer. A failure shows "Printing failed.".
    std::function<bool(const std::vector<QStringList>&)> printPages;

    platform::Grid* GrdMoni;
    QWidget* PicButton;
    QPushButton* cmdPlot;
    QPushButton* cmdRefit;
    QLabel* lblSort;
    QRadioButton* optYes;
    QRadioButton* optNo;
    QPushButton* cmdPrint;
    QPushButton* cmdClose;
    QPushButton* cmdClear;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Form_Unload();
    void setSorted(std::int16_t sorted);

    FrameHost& m_frame;
    Desktop& m_desktop;
    AppState& m_app;
    int m_stripHeight = 0;
    bool m_unloaded = false;
};
