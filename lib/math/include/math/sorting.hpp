// Index sort of integer and real keys (SORT), the in-place text sort, and the exchange family
// Swap_Values. SORT resets the maths error state and reports a stack overflow through it.
// Error state: SORT resets Err_Maths at entry; the other functions here leave it alone.
#pragma once

#include <span>
#include <string>

#include "math/matrix_view.hpp"

namespace TSML_Maths {

// index(1..n) receives the 1-based positions that order keys(1..n) ascending.
void SORT(std::span<const int> keys, int n, std::span<int> index);
void SORT(std::span<const float> keys, int n, std::span<int> index);

void Sort_Strings(std::span<std::string> texts);

// Arrays of different shapes are left unchanged.
void Swap_Values(double& a, double& b);
void Swap_Values(std::span<double> a, std::span<double> b);
void Swap_Values(Tessera::MatrixView<double> a, Tessera::MatrixView<double> b);
void Swap_Values(int& a, int& b);
void Swap_Values(std::span<int> a, std::span<int> b);
void Swap_Values(Tessera::MatrixView<int> a, Tessera::MatrixView<int> b);
void Swap_Values(float& a, float& b);
void Swap_Values(std::span<float> a, std::span<float> b);
void Swap_Values(Tessera::MatrixView<float> a, Tessera::MatrixView<float> b);
// Masked members: exchange only where the mask is true.
void Swap_Values(int& a, int& b, bool mask);
void Swap_Values(float& a, float& b, bool mask);
void Swap_Values(std::span<int> a, std::span<int> b, std::span<const bool> mask);
void Swap_Values(std::span<float> a, std::span<float> b, std::span<const bool> mask);
void Swap_Values(Tessera::MatrixView<int> a, Tessera::MatrixView<int> b, Tessera::MatrixView<const bool> mask);
void Swap_Values(Tessera::MatrixView<float> a, Tessera::MatrixView<float> b, Tessera::MatrixView<const bool> mask);

} // namespace TSML_Maths
