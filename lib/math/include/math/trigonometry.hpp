// Trigonometry with angles in degrees, in double and single precision, and the guarded polar
// angle Atan2_Safe. Single-precision forward functions are evaluated in double and rounded once.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <cmath>

namespace TSML_Maths {

inline constexpr double Deg_To_Rad = 0.017453292519943295;
inline constexpr double Rad_To_Deg = 57.29577951308232;

inline double Cos_Deg(double a) { return std::cos(a * Deg_To_Rad); }
inline double Sin_Deg(double a) { return std::sin(a * Deg_To_Rad); }
inline double Tan_Deg(double a) { return std::tan(a * Deg_To_Rad); }
inline float Cos_Deg(float a) { return float(std::cos(double(a) * Deg_To_Rad)); }
inline float Sin_Deg(float a) { return float(std::sin(double(a) * Deg_To_Rad)); }
inline float Tan_Deg(float a) { return float(std::tan(double(a) * Deg_To_Rad)); }

double Acos_Deg(double x);
double Asin_Deg(double x);
double Atan_Deg(double x);
double Atan2_Deg(double y, double x);
float Acos_Deg(float x);
float Asin_Deg(float x);
float Atan_Deg(float x);
float Atan2_Deg(float y, float x);

// Polar angle of (x, y) in radians, or in degrees when degrees is true; 0 near the origin.
void Atan2_Safe(double y, double x, double& angle, bool degrees = false);
void Atan2_Safe(float y, float x, float& angle, bool degrees = false);

} // namespace TSML_Maths
