// Small array operations used throughout the library: folding into the cell, bracketing in a
// table, a safe Euclidean norm, extreme indices, limits, triangles, traces, median.
// Indices handed back are 1-based; counts are limited to the arrays' extents.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <cmath>
#include <complex>
#include <span>
#include <vector>

#include "math/matrix_view.hpp"

namespace TSML_Maths {

// Smallest positive normal float: the shape-mismatch signal of the metric operations.
inline constexpr float TINY = 1.17549435E-38f;

std::vector<float> Fold_To_Cell(std::span<const float> v);
// One component the same way, for callers that fold in a loop: no array is made.
float Fold_To_Cell(float v);

int Bracket_Index(std::span<const float> a, int n, float x);
int Bracket_Index(std::span<const int> a, int n, int x);
int Bracket_Index(std::span<const float> a, float x);
int Bracket_Index(std::span<const int> a, int x);

// MINPACK's enorm: the sum of squares split into small, intermediate and large components so that
// neither overflows nor underflows, accumulated in the type of the values (float stays float).
template <class Real> Real Euclidean_Norm(int n, std::span<const Real> x) {
    if (n > int(x.size())) n = int(x.size());
    if (n < 1) return Real(0);
    const Real rdwarf = Real(3.834E-20f), rgiant = Real(1.304E19f);
    const Real agiant = rgiant / Real(n);
    Real s1 = 0, s2 = 0, s3 = 0, x1max = 0, x3max = 0;
    for (int i = 0; i < n; ++i) {
        const Real xabs = std::fabs(x[i]);
        if (xabs > rdwarf && xabs < agiant) {
            s2 += xabs * xabs;
        } else if (xabs > rdwarf) {
            if (xabs > x1max) {
                const Real r = x1max / xabs;
                s1 = Real(1) + s1 * (r * r);
                x1max = xabs;
            } else {
                const Real r = xabs / x1max;
                s1 += r * r;
            }
        } else if (xabs > x3max) {
            const Real r = x3max / xabs;
            s3 = Real(1) + s3 * (r * r);
            x3max = xabs;
        } else if (xabs != Real(0)) {
            const Real r = xabs / x3max;
            s3 += r * r;
        }
    }
    if (s1 != Real(0)) return x1max * std::sqrt(s1 + (s2 / x1max) / x1max);
    if (s2 != Real(0)) {
        if (s2 >= x3max) return std::sqrt(s2 * (Real(1) + (x3max / s2) * (x3max * s3)));
        return std::sqrt(x3max * ((s2 / x3max) + (x3max * s3)));
    }
    return x3max * std::sqrt(s3);
}
float Euclidean_Norm(int n, std::span<const float> x);
double Euclidean_Norm(int n, std::span<const double> x);

int Index_Of_Max(std::span<const int> a);
int Index_Of_Max(std::span<const float> a);
int Index_Of_Min(std::span<const int> a);
int Index_Of_Min(std::span<const float> a);

// L is 2 x n: row 1 the lower limits, row 2 the upper ones, both inclusive.
bool In_Limits(int n, Tessera::MatrixView<const int> l, std::span<const int> v);
bool In_Limits(int n, Tessera::MatrixView<const float> l, std::span<const float> v);
bool In_Limits(int n, Tessera::MatrixView<const double> l, std::span<const double> v);

Tessera::Matrix<int> Lower_Triangle(Tessera::MatrixView<const int> a, int n);
Tessera::Matrix<float> Lower_Triangle(Tessera::MatrixView<const float> a, int n);
Tessera::Matrix<int> Upper_Triangle(Tessera::MatrixView<const int> a, int n);
Tessera::Matrix<float> Upper_Triangle(Tessera::MatrixView<const float> a, int n);

int Matrix_Trace(Tessera::MatrixView<const int> a);
float Matrix_Trace(Tessera::MatrixView<const float> a);
std::complex<float> Matrix_Trace(Tessera::MatrixView<const std::complex<float>> a);

// Median of x(1..n) by partial quicksort partitioning; x is left partly reordered.
void Median_In_Place(std::span<float> x, int n, float& med);

} // namespace TSML_Maths
