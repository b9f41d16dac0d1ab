// Complex FFT of any length along chosen dimensions of a column-major array (Singleton's
// mixed-radix algorithm, 1969): the unitary entry points and the one-dimension engine.
// Error state: sets Err_Fft on failure and never resets it (reset it before the call to test it after).
#pragma once

#include <complex>
#include <concepts>
#include <optional>
#include <span>
#include <vector>

#include "reflections/fft_error.hpp"

namespace TSML_Fft {

// Status codes besides 0 (success).
inline constexpr int Fft_Status_No_Memory = 1;  // work storage could not be allocated
inline constexpr int Fft_Status_Bad_Shape = 2;  // sizes, extents or dimension numbers inconsistent

// One dimension in place, unscaled: forward sum x(j) exp(-2 pi i jk/npass), inverse with +.
// ntotal complex values; npass the extent of the dimension; nspan the product of the extents up
// to and including it. A failure sets Err_Fft; after an allocation failure the dimension is
// left partly transformed.
int Fft_Radix(std::span<std::complex<float>> array, int ntotal, int npass, int nspan, bool inv);

// In place on a flat column-major array of extents shape: the listed dimensions (1-based, order
// and repeats kept, only the first shape.size() entries used; absent = all) are transformed
// after scaling by 1/sqrt(P), P the product of the listed extents. Stops at the first failing
// dimension and returns its status.
int Fft_Shaped(std::span<std::complex<float>> array, std::span<const int> shape,
               std::optional<std::span<const int>> dim = std::nullopt, bool inv = false);

// The same on a copy of array (1 to 7 dimensions); array is unchanged. A failure leaves the copy
// as far as it was transformed and is reported only through Err_Fft.
std::vector<std::complex<float>> Fft_Complex(std::span<const std::complex<float>> array,
                                             std::span<const int> shape,
                                             std::optional<std::span<const int>> dim = std::nullopt,
                                             bool inv = false);

// One-dimensional member without a dimension list (inv must be a bool, so that an extents array
// never converts to it).
std::vector<std::complex<float>> Fft_Complex_1D(std::span<const std::complex<float>> array, bool inv);
template <class B = bool>
    requires std::same_as<B, bool>
std::vector<std::complex<float>> Fft_Complex(std::span<const std::complex<float>> array, B inv = false) {
    return Fft_Complex_1D(array, inv);
}

} // namespace TSML_Fft
