// Niggli reduction of a cell (Krivy-Gruber with a tolerance scaled to the cell), its Niggli point and
// the integer matrix from the input axes to the reduced ones. One core works on the Niggli matrix; the
// entry points take the cell as parameters, scalars, a cell record or three Cartesian vectors.
// Error state: every function here resets Err_Cell at entry.
#pragma once

#include <array>

#include "cell/crystal_cell.hpp"

namespace TSML_Crystal_Metrics {

// [0] = (A, B, C) = (a.a, b.b, c.c); [1] = (b.c, a.c, a.b).
using Niggli_Matrix = std::array<std::array<float, 3>, 2>;
// (A/C, B/C, xi/C, eta/C, zeta/C) of the reduced cell, xi = 2 b.c, eta = 2 a.c, zeta = 2 a.b.
using Niggli_Point = std::array<float, 5>;
// a, b, c (angstrom), alpha, beta, gamma (degrees).
using Cell_Parameters = std::array<float, 6>;

// Reduces the matrix in place. Errors through Err_Cell (reset at entry): more than 100 passes, or a
// non-positive A, B or C. The transformation (rows: reduced axes on the input axes, whole numbers,
// determinant +1) is computed only when cell is also given; it reproduces the reduced metric, and
// when no matrix does (rounding in a very long reduction) the error state says so and trans is not written.
void Niggli_Cell_NiggliMat(Niggli_Matrix& n_mat, Niggli_Point* point = nullptr, Cell_Type* cell = nullptr,
                           Mat3* trans = nullptr);

// The six parameters are replaced by the reduced ones.
void Niggli_From_Parameters(Cell_Parameters& params, Niggli_Point* point = nullptr, Cell_Type* cell = nullptr,
                            Mat3* trans = nullptr);
// The same reduction handing back the reduced Niggli matrix in place of the point (left as it was
// when the reduction fails).
void Niggli_From_Parameters(Cell_Parameters& params, Niggli_Matrix& n_mat, Cell_Type* cell = nullptr,
                            Mat3* trans = nullptr);

// Without a cell argument the six scalars are replaced by the reduced parameters; with one they stay.
void Niggli_From_Scalars(float& a, float& b, float& c, float& alpha, float& beta, float& gamma,
                         Niggli_Point* point = nullptr, Cell_Type* cell = nullptr, Mat3* trans = nullptr);

// The reduced cell goes into cell2 when given, otherwise over cell.
void Niggli_From_Cell(Cell_Type& cell, Niggli_Point* point = nullptr, Cell_Type* cell2 = nullptr,
                      Mat3* trans = nullptr);

// The cell spanned by three Cartesian vectors; coplanar vectors (|a.(b x c)| < 1.0E-4) are refused.
void Niggli_From_Vectors(const Vec3& a, const Vec3& b, const Vec3& c, Niggli_Point* point = nullptr,
                         Cell_Type* cell = nullptr, Mat3* trans = nullptr);

// The cell whose axes are the rows of t applied to the axes of cell: G' = T GD T^t, frame C.
void Transformed_Cell(const Cell_Type& cell, const Mat3& t, Cell_Type& out);

} // namespace TSML_Crystal_Metrics
