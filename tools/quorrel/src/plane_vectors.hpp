// Lattice vectors of a plane spanned by two lattice vectors: their list with Cartesian coordinates in a
// frame of the plane, the matrix of that frame, and the angle between two of them.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "cell/crystal_cell.hpp"

namespace Quorrel {

struct Plane_Vector_List {
    int Nvec = 0;
    std::vector<float> Vlen;
    std::vector<std::array<int, 3>> Vidx;
    std::vector<std::array<float, 3>> Vcart;
};

// Angle in degrees (0..180) between u and v of lengths lu and lv (taken from the components in double).
float Vector_Angle(const std::array<float, 3>& u, float lu, const std::array<float, 3>& v, float lv);
// The angle in double whose cosine is dot / (|u| |v|); dot defaults to u.v.
double Angle_Degrees(const std::array<float, 3>& u, const std::array<float, 3>& v,
                     std::optional<double> dot = std::nullopt);

// Crystal components of a vector of the plane (u, v) to its coordinates in the plane frame (x along u,
// v in the xy half-plane of positive y). direct: u, v are direct vectors (GD), else reciprocal (GR).
TSML_Crystal_Metrics::Mat3 Plane_Frame_Matrix(const std::array<float, 3>& u, const std::array<float, 3>& v,
                                              const TSML_Crystal_Metrics::Cell_Type& cell, bool direct);

// The primitive lattice vectors i u + j v not longer than the limit (direct), or of d-spacing not below
// it (reciprocal).
void Plane_Lattice_Vectors(const std::array<int, 3>& u, const std::array<int, 3>& v, float limit,
                           const TSML_Crystal_Metrics::Cell_Type& cell, Plane_Vector_List& list, bool direct);

} // namespace Quorrel
