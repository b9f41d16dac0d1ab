// New lattice descriptions from a cell: the cell in a new setting, the primitive cell of a centred
// one, a search for an integer transformation to target parameters, and the two shortest lattice
// vectors perpendicular to a direction or plane normal.
// Error state: every function here but Zone_Plane_Vectors resets Err_Cell at entry.
#pragma once

#include <array>
#include <string_view>

#include "cell/crystal_cell.hpp"

namespace TSML_Crystal_Metrics {

using TSML_Math3D::Vec3i;

struct Zone_Plane_Type {
    int Spare = 0;
    Vec3i Axis{};
    Vec3i Vec1{}; // the shortest vector found
    Vec3i Vec2{}; // the second, not collinear with Vec1
};

// Rows of m give the new axes on the old (GD' = M GD M^T), or, when convention starts with "it" or
// "IT", its columns do ((a', b', c') = (a, b, c) M, GD' = M^T GD M). The new cell is in frame C.
void Cell_Setting_Change(const Cell_Type& cell, const Mat3& m, Cell_Type& new_cell, std::string_view convention = {});

// Lattice letter A, B, C, I, R or F (first non-blank character, either case): the primitive cell
// and the matrix whose rows are its axes on the centred ones. Any other letter: a copy and the identity.
void Get_Primitive_Cell(std::string_view lattice, const Cell_Type& centred, Cell_Type& primitive, Mat3& transf);

// The first matrix with entries -2..2 and determinant +1 (fixed enumeration order) whose cell is
// within tol of the target (a, b, c, alpha, beta, gamma; angstrom and degrees summed). Not found:
// found false and transf holds the last determinant-1 candidate.
void Find_Cell_Transformation(const Cell_Type& cell, const std::array<float, 6>& target, Mat3& transf, bool& found,
                              float tol = 0.3f);

// Without reciprocal_vector: [uvw] is a zone axis and the results are the shortest reciprocal
// vectors (hkl) of the zone with d-spacing above limit. With it: (hkl) is a plane normal and the
// results are the shortest direct vectors in the plane not longer than limit angstrom. A limit or
// cell length that is not positive finds nothing (the starting vectors are returned).
void Zone_Plane_Vectors(float limit, const Vec3i& vector, const Cell_Type& cell, Zone_Plane_Type& zone, bool& found,
                        bool reciprocal_vector = false);

} // namespace TSML_Crystal_Metrics
