// The crystal-cell record that every part of the system passes around: cell parameters with their
// deviations, reciprocal cell, metric tensors, orthogonalisation and Busing-Levy matrices, volume.
// Set_Cell builds it from six parameters; the cell module's error state reports bad parameters.
// Error state: Set_Cell and Reset_Cell_Error reset Err_Cell; the other functions here leave it alone.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "cell/vector3.hpp"
#include "math/error_state.hpp"

namespace TSML_Crystal_Metrics {

using TSML_Math3D::Mat3;
using TSML_Math3D::Vec3;

// Shared by all operations of the cell module; Set_Cell resets it at entry.
inline thread_local Tessera::Error_State Err_Cell;
inline void Reset_Cell_Error() { Err_Cell.reset(); }

// Lengths in angstrom, angles in degrees; matrices [row][column].
struct Cell_Type {
    Vec3 Lengths{};
    Vec3 Angles{};
    std::array<int, 3> Lengths_Aux{};
    std::array<int, 3> Angles_Aux{};
    Vec3 Lengths_Sigma{};
    Vec3 Angles_Sigma{};
    Vec3 Rec_Lengths{};
    Vec3 Rec_Angles{};
    Mat3 GD{};          // direct metric tensor
    Mat3 GR{};          // reciprocal metric tensor
    Mat3 Cr_Orth_cel{}; // columns: Cartesian components of a, b, c
    Mat3 Orth_Cr_cel{}; // its inverse
    Mat3 BL_M{};        // Busing-Levy B: x along a*, y in the a*b* plane, z along c
    Mat3 BL_Minv{};
    float Volume = 0.0f;
    float Rec_Volume = 0.0f;
    char Frame = ' '; // "A"/"a": frame A (x along a); anything else frame C (z along c)
    friend bool operator==(const Cell_Type&, const Cell_Type&) = default;
};

// Fills every field. Angles below 1.0E-5 become 90. Only the first character of frame is used; an
// absent or empty frame is "C". Deviations are taken only when both triples are given; otherwise
// they and the Aux fields are cleared. Bad parameters (a singular matrix, or angles that cannot
// close a cell) set " Bad cell parameters " and leave GD, GR, BL_M and BL_Minv as they were.
void Set_Cell(const Vec3& cellv, const Vec3& angl, Cell_Type& cell, std::string_view frame = {},
              std::optional<Vec3> lsig = std::nullopt, std::optional<Vec3> asig = std::nullopt);

// Crystal-to-Cartesian matrix in frame A when frame starts with "A" or "a", otherwise frame C.
void Set_Orth_Matrix(const Vec3& cellv, const Vec3& angl, Mat3& cr_orth, std::string_view frame = {});

// Reciprocal lengths and angles, volume and reciprocal volume (angles used as given).
void Reciprocal_Cell(const Vec3& cellv, const Vec3& angl, Vec3& rcell, Vec3& rang, float& volume, float& rec_volume);

// Direct metric tensor GD of six cell parameters.
Mat3 Metric_From_Parameters(const Vec3& cellv, const Vec3& angl);
// The inverse of that metric, built and inverted in double for callers that keep the cell in double:
// 1/d^2 of hkl is its quadratic form. A zero matrix when the metric is singular.
TSML_Math3D::Mat3d Reciprocal_Metric(const TSML_Math3D::Vec3d& cellv, const TSML_Math3D::Vec3d& angl);

// u^T g v summed in double, g a metric of the record (GD: products of direct vectors in angstrom^2; GR:
// of reciprocal vectors, 1/d^2 when u = v = hkl).
double Metric_Product(const Vec3& u, const Vec3& v, const Mat3& g);

// Volume and its standard deviation, the six deviations taken as independent (a refined cell has its
// covariance propagated by its caller instead); sigma 0 when every deviation is zero.
void Volume_With_Sigma(const Vec3& cellv, const Vec3& angl, const Vec3& lsig, const Vec3& asig, float& volume,
                       float& sigma);

// Standard deviation of cell.Volume from the record's own deviations, taken as independent.
float Cell_Volume_Sigma(const Cell_Type& cell);

} // namespace TSML_Crystal_Metrics
