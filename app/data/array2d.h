#pragma once
// Two-dimensional arrays of the module data (run tables, Q-test table, centile tables).
// Written by the procedure that owns the table; read by the windows and the libraries.

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// An array with declared bounds first..last in each dimension, stored column-major in
// one vector: element (i, j) is followed by (i + 1, j), and the first index runs fastest.
// That is the layout a numerical library expects of a two-dimensional argument, so
// values() can be passed to it as it stands (FitQTable to GOFSTAT, from element (1, 1)).
template <class T>
class Array2D {
public:
    Array2D() = default;
    Array2D(std::int32_t first1, std::int32_t last1, std::int32_t first2, std::int32_t last2)
    {
        reset(first1, last1, first2, last2);
    }

    // New bounds; every element is cleared, as the program's resize of a table does.
    // A last bound below its first gives an empty dimension.
    void reset(std::int32_t first1, std::int32_t last1, std::int32_t first2, std::int32_t last2)
    {
        m_first1 = first1;
        m_last1 = last1;
        m_first2 = first2;
        m_last2 = last2;
        m_values.assign(extent(first1, last1) * extent(first2, last2), T{});
    }

    T& operator()(std::int32_t i, std::int32_t j) { return m_values[offset(i, j)]; }
    const T& operator()(std::int32_t i, std::int32_t j) const { return m_values[offset(i, j)]; }

    std::int32_t first1() const { return m_first1; }
    std::int32_t last1() const { return m_last1; }
    std::int32_t first2() const { return m_first2; }
    std::int32_t last2() const { return m_last2; }

    // Every element, column-major, starting at (first1, first2).
    std::span<T> values() { return m_values; }
    std::span<const T> values() const { return m_values; }

private:
    static std::size_t extent(std::int32_t first, std::int32_t last)
    {
        return last < first ? 0 : static_cast<std::size_t>(last - first + 1);
    }

    std::size_t offset(std::int32_t i, std::int32_t j) const
    {
        Q_ASSERT(i >= m_first1 && i <= m_last1 && j >= m_first2 && j <= m_last2);
        return static_cast<std::size_t>(i - m_first1)
               + extent(m_first1, m_last1) * static_cast<std::size_t>(j - m_first2);
    }

    std::int32_t m_first1 = 0;
    std::int32_t m_last1 = -1;
    std::int32_t m_first2 = 0;
    std::int32_t m_last2 = -1;
    std::vector<T> m_values;
};
