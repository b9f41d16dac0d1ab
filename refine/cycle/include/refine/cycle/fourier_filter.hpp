// Low-pass filtering of a real array in Fourier space, with the real-data and complex transforms it
// rests on, and the background that follows the slowly varying part of the residual of a pattern.
#pragma once

#include <span>

#include "refine/state/engine_state.hpp"

namespace refine {

// data[0 .. 2 nn - 1]: nn complex values (real, imaginary); replaced by sum_j z_j exp(sign 2 pi i j k / nn),
// unnormalised. nn a power of two (2 .. 2^20); another length leaves the data as they are.
void Complex_Data_Fft(std::span<float> data, int nn, int sign);

// data[0 .. n - 1], n a power of two: dir 1 the forward transform of real data, C(0) and C(n/2) in the first
// two places and C(k) (real, imaginary) in places 2k, 2k + 1, C(k) = sum_j x_j exp(+2 pi i j k / n); any
// other dir the inverse, which gives n/2 times the data back.
void Real_Data_Fft(std::span<float> data, int n, int dir);

// y[0 .. cap - 1]: the first n values are filtered in place with window w (the first half of the padded
// power of two holds one half of the filtered data). A padded length above cap stops the run
// ("=> Too many points for Fourier filtering!").
void Fourier_Filter_Pattern(Engine_State& st, std::span<float> y, int n, float w, int cap);

// Background mode -2 after a cycle: the low-frequency part of Y - YC - BK (zero inside the excluded
// regions) moves into BK(1..NPTS, p); work_length reals of work space (4 (NPTS + nint(FWINDOW))).
void Fourier_Filtered_Background(Engine_State& st, int p, int work_length);

// After a cycle is listed: the background of every powder pattern of mode -2 that takes part follows
// the residual of the cycle (nothing for single-crystal runs).
void Fourier_Filter_Backgrounds(Engine_State& st);

} // namespace refine
