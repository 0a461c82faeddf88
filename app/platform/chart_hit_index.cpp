/*
 * Computes where scatter symbols fall on the device and finds the one nearest a point without
 * scanning the whole scatter. build buckets the positions into a grid of cells over the bounds;
 * nearest then visits just the cells its search square touches and compares squared distances.
 * Both go through cellColumn and cellRow, so a position and a query agree on the cell. A new
 * layout or scatter needs a new build, because the index keeps its own copy of the positions.
 */
#include "platform/chart_hit_index.h"

#include "platform/chart_model.h"

#include <algorithm>
#include <cmath>

namespace chart {

std::vector<QPointF> symbolPositions(const ChartLayout& layout, const ChartScatter& scatter)
{
    // Stops at the shorter coordinate list, so neither is read past its end.
    const std::size_t n = std::min(scatter.x.size(), scatter.y.size());
    std::vector<QPointF> positions(n);
    for (std::size_t i = 0; i < n; ++i)
        positions[i] = layout.device(scatter.dataX(i), scatter.dataY(i));
    return positions;
}

int SymbolIndex::cellColumn(double x) const
{
    // Clamping puts the far edge into the last cell: with a width of 100 and cells of 10, x at the
    // right edge gives 10 and becomes 9. It also pulls a search square that overhangs the bounds
    // back onto the grid.
    return std::clamp(static_cast<int>(std::floor((x - m_bounds.left()) / m_cell)), 0, m_columns - 1);
}

int SymbolIndex::cellRow(double y) const
{
    return std::clamp(static_cast<int>(std::floor((y - m_bounds.top()) / m_cell)), 0, m_rows - 1);
}

void SymbolIndex::build(std::span<const QPointF> positions, const QRectF& bounds, double cellSize)
{
    m_bounds = bounds;
    m_cell = cellSize > 0.0 ? cellSize : 1.0;
    m_columns = std::max(1, static_cast<int>(std::ceil(bounds.width() / m_cell)));
    m_rows = std::max(1, static_cast<int>(std::ceil(bounds.height() / m_cell)));
    m_positions.assign(positions.begin(), positions.end());
    const std::size_t cells = static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows);

    // Counting sort by cell: one pass to count, one to place, symbols kept in order.
    std::vector<std::int32_t> cellOf(positions.size(), -1);
    // The extra entry lets cell c span m_cellStart[c] to m_cellStart[c + 1]. Symbols in cells 1,
    // 0, 1 of two give the counts {0, 1, 2}, the offsets {0, 1, 3} and the items {1, 0, 2}.
    m_cellStart.assign(cells + 1, 0);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const QPointF p = positions[i];
        if (!(p.x() >= bounds.left() && p.x() <= bounds.right() && p.y() >= bounds.top() && p.y() <= bounds.bottom()))
            continue;  // outside the plot or not a number
        cellOf[i] = cellRow(p.y()) * m_columns + cellColumn(p.x());
        ++m_cellStart[static_cast<std::size_t>(cellOf[i]) + 1];
    }
    for (std::size_t c = 0; c < cells; ++c)
        m_cellStart[c + 1] += m_cellStart[c];
    m_items.assign(static_cast<std::size_t>(m_cellStart[cells]), 0);
    // A running copy of the offsets is advanced while placing, which leaves m_cellStart intact for
    // nearest.
    std::vector<std::int32_t> next(m_cellStart.begin(), m_cellStart.end() - 1);
    for (std::size_t i = 0; i < positions.size(); ++i)
        if (cellOf[i] >= 0)
            m_items[static_cast<std::size_t>(next[static_cast<std::size_t>(cellOf[i])]++)] = static_cast<std::int32_t>(i);
}

int SymbolIndex::nearest(QPointF point, double radius) const
{
    if (m_items.empty() || !(radius >= 0.0))
        return -1;
    const QRectF reach(point.x() - radius, point.y() - radius, 2 * radius, 2 * radius);
    // A zero radius makes an empty rectangle, which intersects nothing in Qt, so the point itself
    // is tested as well.
    if (!reach.intersects(m_bounds) && !m_bounds.contains(point))
        return -1;
    const int c0 = cellColumn(reach.left());
    const int c1 = cellColumn(reach.right());
    const int r0 = cellRow(reach.top());
    const int r1 = cellRow(reach.bottom());
    int best = -1;
    // Starting from the squared radius makes the limit inclusive: at exactly that distance the tie
    // rule accepts a symbol, since its number exceeds -1.
    double bestDistance = radius * radius;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            const std::size_t cell = static_cast<std::size_t>(r) * static_cast<std::size_t>(m_columns) + static_cast<std::size_t>(c);
            for (std::int32_t k = m_cellStart[cell]; k < m_cellStart[cell + 1]; ++k) {
                const std::int32_t i = m_items[static_cast<std::size_t>(k)];
                const QPointF d = m_positions[static_cast<std::size_t>(i)] - point;
                const double distance = d.x() * d.x() + d.y() * d.y();
                if (distance < bestDistance || (distance == bestDistance && i > best)) {
                    bestDistance = distance;
                    best = i;
                }
            }
        }
    return best;
}

}  // namespace chart
