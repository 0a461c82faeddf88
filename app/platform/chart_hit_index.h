#pragma once
// Where the symbols of a scatter land in a layout, and the grid index that turns a click
// into the symbol under it. Built once per scatter and size by ChartView; plain data, so
// that the hit test is measured and tested without a window.

#include "platform/chart_geometry.h"

#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <span>
#include <vector>

namespace chart {

struct ChartScatter;

// Device position of every symbol of the scatter (0-based, in scatter order).
std::vector<QPointF> symbolPositions(const ChartLayout& layout, const ChartScatter& scatter);

// The symbol radius the view draws (and hits) in nominal pixels, by symbol code.
inline constexpr int SymbolSelected = 2;
inline constexpr double SymbolRadius = 3.0;
inline constexpr double SelectedSymbolRadius = 4.5;
// How far beyond a symbol's outline a click still hits it, in nominal pixels.
inline constexpr double HitSlack = 2.0;

class SymbolIndex {
public:
    // Indexes the positions that lie inside `bounds` (the plot area: a symbol clipped away
    // cannot be hit) in square cells of `cellSize`.
    void build(std::span<const QPointF> positions, const QRectF& bounds, double cellSize);
    // The 0-based number of the symbol nearest to `point` within `radius`, -1 when none;
    // of two at the same distance the later one, which is drawn on top.
    int nearest(QPointF point, double radius) const;
    std::size_t size() const { return m_items.size(); }

private:
    int cellColumn(double x) const;
    int cellRow(double y) const;

    QRectF m_bounds;
    double m_cell = 1.0;
    int m_columns = 0;
    int m_rows = 0;
    std::vector<std::int32_t> m_cellStart;  // columns * rows + 1 offsets into m_items
    std::vector<std::int32_t> m_items;      // symbol numbers, cell by cell
    std::vector<QPointF> m_positions;       // by symbol number
};

}  // namespace chart
