// Strided views of matrices, so that the linear-algebra routines work in place on a block of a
// larger array (any storage order, any leading dimension) without copying; and a small owning matrix.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

namespace Tessera {

// Element (i, j), 0-based, is data[i * row_stride + j * col_stride].
template <class T> struct MatrixView {
    T* data = nullptr;
    int rows = 0;
    int cols = 0;
    std::ptrdiff_t row_stride = 0; // step from (i, j) to (i + 1, j)
    std::ptrdiff_t col_stride = 1; // step from (i, j) to (i, j + 1)

    T& operator()(int i, int j) const { return data[i * row_stride + j * col_stride]; }
    bool empty() const { return rows <= 0 || cols <= 0; }
    // The block of nr x nc elements starting at (r0, c0); the caller keeps it inside the view.
    MatrixView block(int r0, int c0, int nr, int nc) const {
        return {data + r0 * row_stride + c0 * col_stride, nr, nc, row_stride, col_stride};
    }
    MatrixView transposed() const { return {data, cols, rows, col_stride, row_stride}; }
    operator MatrixView<const T>() const
        requires(!std::is_const_v<T>)
    {
        return {data, rows, cols, row_stride, col_stride};
    }
};

// Row-major storage (C arrays), leading dimension ld >= cols (0: ld = cols).
template <class T> MatrixView<T> row_major(T* p, int rows, int cols, std::ptrdiff_t ld = 0) {
    return {p, rows, cols, ld > 0 ? ld : cols, 1};
}
// Column-major storage (Fortran arrays), leading dimension ld >= rows (0: ld = rows).
template <class T> MatrixView<T> col_major(T* p, int rows, int cols, std::ptrdiff_t ld = 0) {
    return {p, rows, cols, 1, ld > 0 ? ld : rows};
}

// An owning row-major matrix, zero-filled.
template <class T> struct Matrix {
    int rows = 0;
    int cols = 0;
    std::vector<T> data;

    Matrix() = default;
    Matrix(int r, int c) : rows(r > 0 ? r : 0), cols(c > 0 ? c : 0), data(std::size_t(rows) * std::size_t(cols), T{}) {}
    T& operator()(int i, int j) { return data[std::size_t(i) * cols + j]; }
    const T& operator()(int i, int j) const { return data[std::size_t(i) * cols + j]; }
    MatrixView<T> view() { return {data.data(), rows, cols, cols, 1}; }
    MatrixView<const T> view() const { return {data.data(), rows, cols, cols, 1}; }
    operator MatrixView<T>() { return view(); }
    operator MatrixView<const T>() const { return view(); }
    void release() {
        rows = cols = 0;
        data.clear();
        data.shrink_to_fit();
    }
};

} // namespace Tessera
