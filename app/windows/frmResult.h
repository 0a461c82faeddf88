#pragma once
// One result window of any of the ten chart kinds: its chart fills the client area, and
// the three point windows (Data Plot, Z Scores, Detrended Q-Q Plot) carry the record
// label Text1 over it. Made, captioned, drawn and closed by the result-window set; the
// window itself only reports its resizing, closing and the chart's notifications.

#include "data/shared_types.h"

#include <QWidget>

#include <cstdint>

class QLineEdit;
class ResultWindowSet;
namespace chart {
class ChartView;
}

class frmResult : public QWidget {
    Q_OBJECT
public:
    frmResult(GraphKind kind, ResultWindowSet& set);

    GraphKind kind() const { return m_kind; }
    bool isPointWindow() const;

    chart::ChartView* chart = nullptr;
    QLineEdit* Text1 = nullptr;  // the record label; point windows only
    std::int32_t HitRow = 0;     // data-grid row of the point last identified here
    std::int32_t HitIndex = 0;   // its working-record number

    // The label shows `text` at `topLeft` (chart pixels), as wide as `zeros` zeros in
    // the window's font and as high as the text "k".
    void showLabel(const QString& text, int zeros);
    void moveLabel(QPoint topLeft);
    void hideLabel();
    bool labelVisible() const;

    QSize sizeHint() const override;
    // The set is going: nothing the window does from now reaches it.
    void detach() { m_set = nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    GraphKind m_kind;
    ResultWindowSet* m_set;
    bool m_unloaded = false;
};

// The warning window "Message": centiles are not available for the current model.
class frmWarning : public QWidget {
    Q_OBJECT
public:
    explicit frmWarning(ResultWindowSet& set);
    class QLabel* lblWarning = nullptr;
    void detach() { m_set = nullptr; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    ResultWindowSet* m_set;
};
