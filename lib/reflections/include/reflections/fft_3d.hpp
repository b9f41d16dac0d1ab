// Three-dimensional FFT of a complex grid whose extents are powers of two from 8 to 2^20:
// radix-4 passes with quarter-wave sine tables and one combined bit-reversal pass.
// Used for Fourier syntheses on crystallographic grids.
// Error state: sets Err_Fft on failure and never resets it (reset it before the call to test it after).
#pragma once

#include <complex>
#include <span>

#include "reflections/fft_error.hpp"

namespace TSML_Fft {

// array holds the grid column-major, element (p, q, r) at p + n1*(q + n2*r), at least n1*n2*n3
// values. direction < 0: A(h,k,l) = (1/N) sum g exp(-2 pi i (hp/n1 + kq/n2 + lr/n3));
// direction > 0: the same with +2 pi i, unscaled; 0: validate only. Returns ifail: 1 (grid
// untouched, Err_Fft set) for an extent that is not 2^m with 3 <= m <= 20, N >= 2^30 or an
// array shorter than N; otherwise 0.
int Fft_3D(std::span<std::complex<float>> array, int n1, int n2, int n3, int direction);

} // namespace TSML_Fft
