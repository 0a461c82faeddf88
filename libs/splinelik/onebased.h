#pragma once
// 1-based views over spans, used by the kernels of the fitting library so that the
// band algebra reads with the same indices as its derivation: x(i) is the i-th knot,
// wk(i, j) row i of column j of a column-major matrix with NG rows.

#include <cstddef>
#include <span>

namespace splinelik {

template <class T>
class OneBased {
public:
    explicit OneBased(std::span<T> data) : data_(data) {}
    T& operator()(std::size_t i) const { return data_[i - 1]; }

private:
    std::span<T> data_;
};

template <class T>
OneBased(std::span<T>) -> OneBased<T>;

// A column-major matrix of `rows` rows held in one span (a run of WORK blocks).
template <class T>
class ColumnMajor {
public:
    ColumnMajor(std::span<T> data, std::size_t rows) : data_(data), rows_(rows) {}
    T& operator()(std::size_t i, std::size_t j) const { return data_[(i - 1) + (j - 1) * rows_]; }

private:
    std::span<T> data_;
    std::size_t rows_;
};

template <class T>
ColumnMajor(std::span<T>, std::size_t) -> ColumnMajor<T>;

// Column j (1-based) of a column-major matrix with `rows` rows.
template <class T>
std::span<T> column(std::span<T> matrix, std::size_t rows, std::size_t j)
{
    return matrix.subspan((j - 1) * rows, rows);
}

}  // namespace splinelik
