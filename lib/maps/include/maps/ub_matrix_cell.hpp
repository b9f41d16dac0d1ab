// The UB matrix and the cell: both cells of a UB and its report, the Busing-Levy B of a cell, d-spacing and
// Bragg angle from the cell, and UB from two reflections (Busing-Levy construction) in three forms.
// No error state: statuses, or ok with a message.
#pragma once

#include <array>
#include <iostream>
#include <string>

#include "cell/cell_transformations.hpp"
#include "cell/crystal_cell.hpp"
#include "maps/diffractometer_frames.hpp"

namespace TSML_Diffractometer {

using TSML_Crystal_Metrics::Cell_Type;
using TSML_Crystal_Metrics::Zone_Plane_Type;
using Cell_Parameters = std::array<float, 6>; // a, b, c, alpha, beta, gamma

// Direct and reciprocal cell of UB (G* = UB^T UB, G its inverse); with a stream (or a unit) the report is
// written too. A cosine above 1 in the angle table writes the error line and the angle as Acos_Deg gives it.
void Report_UB_Matrix(const Mat3& ub, Cell_Parameters* cell = nullptr, Cell_Parameters* rec_cell = nullptr);
void Report_UB_Matrix(const Mat3& ub, std::ostream& out, Cell_Parameters* cell = nullptr,
                      Cell_Parameters* rec_cell = nullptr);
void Report_UB_Matrix(const Mat3& ub, int unit, Cell_Parameters* cell = nullptr, Cell_Parameters* rec_cell = nullptr);

void Busing_Levy_B(const Cell_Type& cell, Mat3& b);

// Status -1 for a degenerate cell (d, theta 0), 1 for Q <= 0 (d 0, theta 0), 2 beyond the sphere (theta 0);
// on success the status is left as the caller set it.
void Dspacing_From_Cell(float wave, const Vec3& h, const Cell_Type& cell, float& d, float& theta, int& status);

// UB = U.B with U taking B.h1 onto o1 and the plane (B.h1, B.h2) onto (o1, o2); o1, o2 normalised and o2
// made perpendicular in place. Status -1 and UB zero when either pair is degenerate.
void UB_From_Vector_Pairs(const Mat3& b, const Vec3& h1, const Vec3& h2, Vec3& o1, Vec3& o2, Mat3& ub, int& status);

// Both reflections in the horizontal plane at chi = phi = 0, h2 at rotation omega.
void UB_From_Two_Reflections(float wave, const Cell_Type& cell, const Vec3& h1, const Vec3& h2, float omega, Mat3& ub,
                             bool& ok, std::string& message);

// h in the plane perpendicular to the direction zone.Axis (given in), observed at rotation omega.
void Reflection_Plane(float wave, const Cell_Type& cell, Zone_Plane_Type& zone, const Vec3& h, float omega, Mat3& ub,
                      bool& ok, std::string& message);

} // namespace TSML_Diffractometer
