// One-dimensional split-radix FFT for power-of-two lengths, and the numerical convolution of two
// profile functions built on it (a sampled profile of unit area).
// Error state: sets Err_Fft on failure and never resets it (reset it before the call to test it after).
#pragma once

#include <complex>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "reflections/fft_error.hpp"

namespace TSML_Fft {

// A profile function: value at abscissa x for the parameter list p.
using Profile_Function = std::function<float(float x, std::span<const float> p)>;

struct Sample_Interval {
    int Np = 0;      // number of grid points (a power of two from 2 to 2^20)
    float Low = 0;   // abscissa of the first point
    float High = 0;  // abscissa of the last point
};

// In place; option "INV" (trailing blanks ignored, case-sensitive) selects the inverse, which is
// scaled by 1/n. Returns 0, or 1 for a length that is not 2..2^20 a power of two: the array is
// then left untouched and Err_Fft is set.
int Fft_Pow2(std::span<std::complex<float>> array, std::string_view option = {});

// The transform of array as a new array; a bad length returns the values unchanged (Err_Fft set).
std::vector<std::complex<float>> Fft_Pow2_Copy(std::span<const std::complex<float>> array,
                                               std::string_view option = {});

// Convolution of f and g sampled on interval, normalised to unit area (h * sum = 1); when the
// area is zero or not finite the result is returned unnormalised. A bad Np gives max(Np, 0)
// zeros and sets Err_Fft.
std::vector<float> Convolve_Profiles(const Profile_Function& f, std::span<const float> pf,
                                     const Profile_Function& g, std::span<const float> pg,
                                     const Sample_Interval& interval);

// Convolution on +-pf[0]*width_factor, computed on the power of two e >= npoints (2..2^20)
// and resampled linearly onto npoints points. npoints < 2 or an empty pf sets Err_Fft and
// returns max(npoints, 0) zeros.
std::vector<float> Convolve_Peaks(const Profile_Function& f, std::span<const float> pf,
                                  const Profile_Function& g, std::span<const float> pg,
                                  float width_factor, int npoints);

} // namespace TSML_Fft
