// The library-wide absolute tolerance and the tests that use it: negligible, integral, equal,
// collinear. Coordinates and operator elements are single precision, so these questions are
// always asked within Global_Tolerance.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <complex>
#include <span>

#include "math/matrix_view.hpp"

namespace TSML_Maths {

// One per thread, 1.0E-5 in every new thread; only Set_Tolerance and Set_Default_Tolerance write
// it, for the calling thread. The forms taking a tolerance never read it.
inline thread_local float Global_Tolerance = 1.0E-5f;

void Set_Tolerance(float value);
void Set_Default_Tolerance();

bool Is_Negligible(float x);
bool Is_Negligible(std::complex<float> x);

bool Is_Integral(float x);
bool Is_Integral(std::span<const float> x);
bool Is_Integral(Tessera::MatrixView<const float> x);

// n is limited to the extents of both arrays (nothing is read beyond them).
bool Equal_Vector(std::span<const int> a, std::span<const int> b, int n);
bool Equal_Vector(std::span<const float> a, std::span<const float> b, int n);
bool Equal_Matrix(Tessera::MatrixView<const int> a, Tessera::MatrixView<const int> b, int n);
bool Equal_Matrix(Tessera::MatrixView<const float> a, Tessera::MatrixView<const float> b, int n);

// n < 1 is false; so is a real or complex vector without a significant component.
bool Is_Collinear(std::span<const int> a, std::span<const int> b, int n);
bool Is_Collinear(std::span<const float> a, std::span<const float> b, int n);
bool Is_Collinear(std::span<const std::complex<float>> a, std::span<const std::complex<float>> b, int n);

// The same tests within the tolerance given.
bool Is_Negligible(float x, float tolerance);
bool Is_Negligible(std::complex<float> x, float tolerance);
bool Is_Integral(float x, float tolerance);
bool Is_Integral(std::span<const float> x, float tolerance);
bool Is_Integral(Tessera::MatrixView<const float> x, float tolerance);
bool Equal_Vector(std::span<const float> a, std::span<const float> b, int n, float tolerance);
bool Equal_Matrix(Tessera::MatrixView<const float> a, Tessera::MatrixView<const float> b, int n, float tolerance);
bool Is_Collinear(std::span<const int> a, std::span<const int> b, int n, float tolerance);
bool Is_Collinear(std::span<const float> a, std::span<const float> b, int n, float tolerance);
bool Is_Collinear(std::span<const std::complex<float>> a, std::span<const std::complex<float>> b, int n,
                  float tolerance);

} // namespace TSML_Maths
