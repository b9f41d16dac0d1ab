// Conventions of the single-crystal diffractometer geometry: the laboratory, omega-axis and phi-axis
// frames, the rotation matrices of the circles and their order (lab = Omega.Chi.Phi.z), and the bisecting
// four-circle angles. Single precision, angles in degrees. No error state: integer statuses, 0 success.
// Angles_From_Hkl reads the current orientation and instrument of the numor module when its inputs are
// not all given.
#pragma once

#include <optional>

#include "cell/vector3.hpp"

namespace TSML_Diffractometer {

using TSML_Math3D::Mat3;
using TSML_Math3D::Vec3;

Mat3 Phi_Matrix(float a); // (cos, sin, 0), (-sin, cos, 0), (0, 0, 1); also the omega circle
Mat3 Chi_Matrix(float a); // (cos, 0, sin), (0, 1, 0), (-sin, 0, cos)
Mat3 Psi_Matrix(float a); // (1, 0, 0), (0, cos, -sin), (0, sin, cos)

Mat3 Mat_Mul(const Mat3& a, const Mat3& b);
Mat3 Transpose(const Mat3& a);
Vec3 Mat_Vec(const Mat3& a, const Vec3& v);
float Norm(const Vec3& v);

void Phi_To_Omega_Frame(const Vec3& v, float chi, float phi, Vec3& out);      // Chi.Phi.v
void Rotate_By_Chi_Phi(const Vec3& v, float chi, float phi, Vec3& out);       // Phi^T.Chi^T.v
void Omega_To_Lab_Frame(const Vec3& v, float omega, Vec3& out);               // Omega.v
void Lab_To_Omega_Frame(const Vec3& v, float omega, Vec3& out);               // Omega^T.v
void Phi_Frame_To_Lab(const Vec3& v, float omega, float chi, float phi, Vec3& out);
void Lab_To_Phi_Frame(const Vec3& v, float omega, float chi, float phi, Vec3& out);

// a brought into -180..180 by whole turns; +-180 stay.
float Angle_In_Range(float a);
// The half-turn reduction: results in -180..180, exactly 180 becomes -180 and -180 becomes 180.
float Half_Turn(float v);

// v/|v| and status 0; |v|^2 <= 0 leaves v and gives -1.
void Normalise_Vector(Vec3& v, int& status);
// Right-handed orthonormal frame (columns a, b, a x b) with a first and b in the plane of a and b; a and b
// are replaced by the first two axes. Status -1 (m unchanged) for a zero a or parallel a and b.
void Orthonormal_Triple(Vec3& a, Vec3& b, Mat3& m, int& status);

void Zvec_From_Angles(float wave, float two_theta, float omega, float chi, float phi, Vec3& z);
// Status 1 for |z| <= 0.0001 (d, theta 0), 2 when lambda |z| / 2 exceeds 1 (theta 0).
void Dspacing_From_Zvec(float wave, const Vec3& z, float& d, float& theta, int& status);
void Chi_Phi_From_Zvec(const Vec3& z, float& chi, float& phi);
// Status 1 (|z| <= 0.0001) or 2 (beyond the sphere), all angles 0 then.
void Bisecting_Angles(float wave, const Vec3& z, float& two_theta, float& omega, float& chi, float& phi, int& status);

// Four-circle angles of indices h. With wave, ub and mode all given: those, 2theta limits 0..180 and an
// upper chi limit of 200 (mode 2) or 170. Otherwise Current_Wave, Current_UB, the mode given or Geom_Code,
// and the limits of Current_Instrm (2theta: motor 1, upper chi: motor 3). Status 1 beyond the sphere
// (nothing written) or outside the 2theta limits (2theta and omega written); modes 1-4 (mode 2 the other
// branch of 1, 3 and 4 with chi at -90 and +90) put h in diffraction position; another mode writes only
// 2theta and omega.
void Angles_From_Hkl(const Vec3& h, float& two_theta, float& omega, float& chi, float& phi, int& status,
                     std::optional<float> wave = std::nullopt, const Mat3* ub = nullptr,
                     std::optional<int> mode = std::nullopt);

} // namespace TSML_Diffractometer
