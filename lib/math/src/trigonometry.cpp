// Inverse degree functions and Atan2_Safe. Out-of-domain cosines and sines give the end of the
// range, not NaN; the single-precision forms call the float library and convert in double.
#include "math/trigonometry.hpp"

namespace TSML_Maths {

namespace {
constexpr double Pi = 3.141592653589793;
constexpr double Half_Pi = 1.5707963267948966;
constexpr float Half_Pi_Sp = 1.5707964f;
constexpr float Zero_Sp = 1.0E-5f;

// The product is formed in double and rounded to float once, at the return.
float to_degrees(float radians) { return float(double(radians) * Rad_To_Deg); }
} // namespace

double Acos_Deg(double x) {
    // A NaN fails this comparison and passes through std::acos as NaN; only finite overshoot or
    // infinity is clamped.
    if (std::fabs(x) > 1.0) return x > 0.0 ? 0.0 : 180.0;
    return std::acos(x) * Rad_To_Deg;
}
double Asin_Deg(double x) {
    if (std::fabs(x) > 1.0) return x > 0.0 ? 90.0 : -90.0;
    return std::asin(x) * Rad_To_Deg;
}
double Atan_Deg(double x) { return std::atan(x) * Rad_To_Deg; }
double Atan2_Deg(double y, double x) { return std::atan2(y, x) * Rad_To_Deg; }

float Acos_Deg(float x) {
    if (std::fabs(x) > 1.0f) return x > 0.0f ? 0.0f : 180.0f;
    return to_degrees(std::acos(x));
}
float Asin_Deg(float x) {
    if (std::fabs(x) > 1.0f) return x > 0.0f ? 90.0f : -90.0f;
    return to_degrees(std::asin(x));
}
float Atan_Deg(float x) { return to_degrees(std::atan(x)); }
float Atan2_Deg(float y, float x) { return to_degrees(std::atan2(y, x)); }

void Atan2_Safe(double y, double x, double& angle, bool degrees) {
    const double zero = double(Zero_Sp); // the single threshold widened, as in the float form
    const double ax = std::fabs(x), ay = std::fabs(y);
    // Both components must be under the threshold: y = x = 1.0E-6 gives 0, not 45 degrees.
    if (ax < zero && ay < zero) {
        angle = 0.0;
        return;
    }
    double t;
    // Here ay is at least the threshold, so the direction counts as vertical and the sign of x is
    // ignored.
    if (ax < zero) {
        t = Half_Pi;
    } else if (ax > ay) {
        // Dividing the smaller magnitude by the larger keeps the ratio at most 1 and the divisor
        // nonzero.
        t = std::atan(ay / ax);
        // Mirrors into the left half-plane: y = 1, x = -2 gives 26.57, then 153.43 degrees.
        if (x < 0.0) t = Pi - t;
    } else {
        t = Half_Pi - std::atan(ax / ay);
        if (x < 0.0) t = Pi - t;
    }
    // The steps above use only the magnitude of y. A y of -0.0 is not below zero, so with x = -1
    // the result is +180, where std::atan2 gives -180.
    if (y < 0.0) t = -t;
    angle = degrees ? t * Rad_To_Deg : t;
}

void Atan2_Safe(float y, float x, float& angle, bool degrees) {
    const float ax = std::fabs(x), ay = std::fabs(y);
    if (ax < Zero_Sp && ay < Zero_Sp) {
        angle = 0.0f;
        return;
    }
    float t;
    if (ax < Zero_Sp) {
        t = Half_Pi_Sp;
    } else if (ax > ay) {
        t = std::atan(ay / ax);
        // The subtraction runs in double, so t is rounded to float only once here.
        if (x < 0.0f) t = float(Pi - double(t));
    } else {
        t = float(Half_Pi - double(std::atan(ax / ay)));
        if (x < 0.0f) t = float(Pi - double(t));
    }
    if (y < 0.0f) t = -t;
    angle = degrees ? to_degrees(t) : t;
}

} // namespace TSML_Maths
