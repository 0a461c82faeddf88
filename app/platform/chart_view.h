#pragma once
// The chart control: a widget that paints its ChartModel (axes, titles, the sets as lines,
// point labels and the scatter of symbols) with QPainter, renders the same picture into
// any painter for printing and copying, and turns mouse gestures into its notifications.
// Owned by a result window, which hands model() to the chart builders and the overlay.
//
// Gestures: a press of any mouse button raises FocusWindow; a click (press and release
// without moving) on a symbol raises PointHit while identifyPoints() is on; a double-click
// and the context-menu item "Redraw" raise Redraw; the context-menu item "Copy" copies the
// picture to the clipboard.

#include "platform/chart_hit_index.h"
#include "platform/chart_model.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <cstdint>

class QMenu;
class QPainter;

namespace chart {

// Palette colours of the symbols: an open circle for any record, a filled square for the
// selected one.
inline constexpr int OtherSymbolColour = Blue;
inline constexpr int SelectedSymbolColour = Red;

// The scatter's symbols as last stamped, kept by a view so that a repaint of an unchanged
// scatter (an expose, a window moved over it) only draws one image.
struct ScatterLayerCache {
    QImage layer;
    std::uint64_t revision = 0;
    QRectF plot;
    std::array<double, 6> key{};
};

// Paints the model into `target` of the painter: the whole picture of the chart, as the
// control shows it at that size. A suspended chart paints only its white background.
void paintChart(QPainter& painter, const QRectF& target, const ChartModel& model, const QFont& font,
                ScatterLayerCache* cache = nullptr);
// The text sizes a painter with this font lays a chart out by.
ChartTextMetrics textMetricsOf(const QFont& font, const QPaintDevice* device = nullptr);

class ChartView : public QWidget {
    Q_OBJECT
public:
    explicit ChartView(QWidget* parent = nullptr);
    ~ChartView() override;

    ChartModel& model() { return m_model; }
    const ChartModel& model() const { return m_model; }

    // The put of ChartRenderAction through the view; the same as putting it on model().
    void setRenderAction(RenderAction action);

    // The picture of the chart into any painter and rectangle (printing, copying).
    void renderChart(QPainter& painter, const QRectF& target) const;
    // The chart exactly as the control shows it (laid out at the control's size with the
    // screen's text sizes), scaled into `target`: on a printer its lines and text are
    // drawn at the printer's resolution.
    void renderAsShown(QPainter& painter, const QRectF& target) const;
    // The picture at the control's size (or the given one) as an image.
    QImage picture() const;
    QImage picture(const QSize& size) const;
    // Puts picture() on the clipboard (ChartRenderAction 4).
    void copyToClipboard() const;

    // The 1-based position in the last scatter of the symbol at `pos` (widget pixels),
    // 0 when no symbol is there. Answers whatever the identify flag.
    int hitTest(QPointF pos) const;

    // The context menu, reachable for tests; shown by a right click.
    QMenu* contextMenu() const { return m_menu; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void PointHit(int set, int point);
    void FocusWindow();
    void Redraw();
    // The control's size changed and model() lays itself out for the new size: the time
    // for a window to draw its point overlay again and move its label.
    void Resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void takeRenderAction(RenderAction action);
    void updateModelGeometry();

    ChartModel m_model;
    ScatterLayerCache m_layerCache;
    QMenu* m_menu = nullptr;
    QPointF m_pressPos;
    bool m_pressed = false;

    // The hit index of the last scatter at the last layout, rebuilt when either changes.
    mutable SymbolIndex m_index;
    mutable std::uint64_t m_indexRevision = ~std::uint64_t{0};
    mutable QRectF m_indexPlot;
    mutable double m_indexAxes[4] = {};
};

}  // namespace chart
