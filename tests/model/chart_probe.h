#pragma once
// Reading a chart model back in the tests of the chart builders: the points of a set as
// (x, y) pairs, gaps as NaN, and grids with known values to fill charts from.

#include "platform/chart_model.h"

#include <cmath>
#include <ostream>
#include <utility>
#include <vector>

struct ChartPoint {
    double x;
    double y;
    bool gap() const { return std::isnan(x) || std::isnan(y); }
    friend bool operator==(const ChartPoint& a, const ChartPoint& b) { return a.x == b.x && a.y == b.y; }
    friend void PrintTo(const ChartPoint& p, std::ostream* os) { *os << '(' << p.x << ", " << p.y << ')'; }
};

// Points 1..pointCount of a set.
inline std::vector<ChartPoint> PointsOf(const chart::ChartModel& chart, int set)
{
    std::vector<ChartPoint> points;
    const chart::ChartSet& s = chart.set(set);
    for (int i = 1; i <= chart.pointCount(); ++i)
        points.push_back({s.x[static_cast<std::size_t>(i)], s.y[static_cast<std::size_t>(i)]});
    return points;
}

// A 1-based single-precision grid, element 0 unused: first, first + step, ...
inline std::vector<float> Grid(float first, float step, int points = 101)
{
    std::vector<float> a(static_cast<std::size_t>(points) + 1, 0.0f);
    for (int i = 1; i <= points; ++i)
        a[static_cast<std::size_t>(i)] = first + step * static_cast<float>(i - 1);
    return a;
}
