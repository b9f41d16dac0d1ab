// Measures of points: distances through a cell or between Cartesian and spherical points, vector and
// torsion angles, folding of angles and coordinates, and distances and angles with standard
// uncertainties propagated from the coordinate and cell deviations.
// Error state: Angle_Sigma resets Err_Geometry at entry; the other functions here leave it alone.
#pragma once

#include <array>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "atoms/geometry_state.hpp"
#include "cell/crystal_cell.hpp"
#include "cell/orth_derivatives.hpp"
#include "symmetry/sym_oper.hpp"

namespace TSML_Geometry {

using Vec3 = std::array<float, 3>;
using Vec3d = std::array<double, 3>;
using Mat3 = std::array<std::array<float, 3>, 3>;
using TSML_Crystal_Metrics::Cell_Type;
using TSML_Crystal_Metrics::Deriv_Orth_Type;

// Torsion of four Cartesian points in degrees. The sign is opposite to the triple product
// b1 . (b2 x b3) (a planar trans chain gives -180); collinear points give 0.
float Torsion_Angle(const Vec3& p1, const Vec3& p2, const Vec3& p3, const Vec3& p4);
float Torsion_Angle_Vectors(const Vec3& b1, const Vec3& b2, const Vec3& b3);

// Angle (radians) into (-pi, pi] for x >= -6 pi.
float Angle_Mod(float x);
std::vector<float> Angle_Mod(std::span<const float> x);

// Angle in degrees between u and v, through the n x n metric g (row-major) when given; a vector of
// length below 1.0E-5 gives 0.
float Vector_Angle(std::span<const float> u, std::span<const float> v, std::span<const float> g = {});
float Vector_Angle(std::span<const int> u, std::span<const int> v, std::span<const float> g = {});
float Vector_Angle(const Vec3& u, const Vec3& v, const Mat3& g);

// (x + 10) minus its truncation: [0, 1) for x >= -10.
float Fold_Coordinate(float x);
std::vector<float> Fold_Coordinate(std::span<const float> x);

// |Cr_Orth_cel (x1 - x0)|; the double variant works in double from the single-precision matrix.
float Cell_Distance(const Vec3& x0, const Vec3& x1, const Cell_Type& cell);
double Cell_Distance(const Vec3d& x0, const Vec3d& x1, const Cell_Type& cell);

// Code absent or "C"/"c": Cartesian points; "S"/"s": (r, theta, phi) in degrees; any other code 0.
float Points_Distance(const Vec3& p1, const Vec3& p2, std::string_view code = {});


// A distance or an angle with its first derivatives by the fractional coordinates of each point and
// by the six cell parameters (per angstrom, per degree); an angle and its derivatives in degrees.
struct Geometry_Gradient {
    double value = 0.0;
    std::array<Vec3d, 3> point{};
    std::array<double, 6> cell{};
};
// |Cr_Orth_cel (x1 - x0)|: point[0] by x0, point[1] by x1; coincident points give all zeros.
Geometry_Gradient Distance_Gradient(const Cell_Type& cell, const Deriv_Orth_Type& deriv, const Vec3& x0, const Vec3& x1);
// The angle at xo between xa and xb: point[0] by xa, point[1] by xo, point[2] by xb; a straight
// angle keeps its value and zero derivatives, where the first order gives no uncertainty.
Geometry_Gradient Angle_Gradient(const Cell_Type& cell, const Deriv_Orth_Type& deriv, const Vec3& xa, const Vec3& xo,
                                 const Vec3& xb);

// An end of a distance or an angle: the image R x + t of an atom the caller numbers (R the identity
// when rotation is null). Ends that are images of one atom move together.
struct Geometry_End {
    int atom = 0;
    const TSML_Symmetry::Rot3* rotation = nullptr;
};
// A gradient with the parts of the ends that are images of one atom taken back through their rotations
// and summed, by atom (at most three atoms), and its cell part.
struct Gathered_Gradient {
    std::array<int, 3> atom{};
    std::array<Vec3d, 3> gx{};
    int n = 0;
    std::array<double, 6> cell{};
};
Gathered_Gradient Gather_Gradient(const Geometry_Gradient& g, std::span<const Geometry_End> ends);
// The first-order covariance of two gathered gradients with the covariance of the atoms' coordinates,
// coordinate_covariance(atom, i, atom', j), and of the cell; size gets the sum of the terms' magnitudes.
double Geometry_Covariance(const Gathered_Gradient& p, const Gathered_Gradient& q,
                           const std::function<double(int, int, int, int)>& coordinate_covariance,
                           const std::array<std::array<double, 6>, 6>& cell_covariance, double& size);
// The first-order uncertainty of a distance or an angle from its gradient (point[k] by end k): the
// gradients of the ends that are images of one atom are taken back through their rotations and summed,
// then propagated with the covariance of the atoms' coordinates, coordinate_covariance(atom, i, atom', j),
// and of the cell (lengths in angstrom, angles in degrees). A value the symmetry fixes, whose terms
// cancel to their rounding, has uncertainty 0.
float Geometry_Sigma(const Geometry_Gradient& g, std::span<const Geometry_End> ends,
                     const std::function<double(int, int, int, int)>& coordinate_covariance,
                     const std::array<std::array<double, 6>, 6>& cell_covariance);

// Distance of fractional points and its standard uncertainty (Geometry_Sigma) from the coordinate
// deviations s0, s1 of the ends and the cell deviations. ends tells which atom each point is an image
// of; without it the two are different atoms. An end's deviations are those of its atom (the first end
// of an atom gives them). deriv must be built for cell.Frame (Orth_Matrix_Derivatives with the cell's
// frame letter). Coincident points give distance 0 and uncertainty 0.
void Distance_Sigma(const Cell_Type& cell, const Deriv_Orth_Type& deriv, const Vec3& x0, const Vec3& x1,
                    const Vec3& s0, const Vec3& s1, float& dis, float& s, std::span<const Geometry_End> ends = {});

// Angle at xo (degrees) between xa and xb and its uncertainty, as Distance_Sigma: ends in the order
// xa, xo, xb, three different atoms when not given. Resets Err_Geometry;
// a distance at most 1.0E-4 sets "Some of the distances between atoms are zero! " and gives 0, 0.
void Angle_Sigma(const Cell_Type& cell, const Deriv_Orth_Type& deriv, const Vec3& xa, const Vec3& xo,
                 const Vec3& xb, const Vec3& sa, const Vec3& so, const Vec3& sb, float& ang, float& s,
                 std::span<const Geometry_End> ends = {});

} // namespace TSML_Geometry
