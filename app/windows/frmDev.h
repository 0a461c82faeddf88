#pragma once
// The deviance-by-edf window: for one model of the last edf loop, picked by its L, M and
// S edf, the deviance criterion against the edf of each curve with the other two held.
// Opened by the monitor's Plot button; redrawn by its boxes and by the model dialog when
// the criterion changes; closed by the model dialog before every fit.

#include "data/app_state.h"

#include <QWidget>

#include <array>

class QComboBox;
class QLabel;
class QPushButton;
namespace chart {
class ChartView;
}

class frmDev : public QWidget {
    Q_OBJECT
public:
    explicit frmDev(AppState& app);

    void Form_Load();
    // Fills a box with one item per whole edf from first to last, " 3" for 3.
    static void GetItemEdf(QComboBox& box, int first, int last);
    void InitCob();
    void PlotDev();
    void cobL_Click();
    void cobM_Click();
    void cobS_Click();
    void cmdClose_Click();

    QLabel* lblTitle;
    QLabel* lblL;
    QLabel* lblM;
    QLabel* lblS;
    QComboBox* cobL;
    QComboBox* cobM;
    QComboBox* cobS;
    chart::ChartView* dvGraph;
    QLabel* lblWarning;
    QPushButton* cmdClose;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void chosen(QComboBox* box, std::int16_t& fix);

    AppState& m_app;
    bool m_loading = false;
    std::array<int, 4> m_position{};  // [L], [M], [S]
};
