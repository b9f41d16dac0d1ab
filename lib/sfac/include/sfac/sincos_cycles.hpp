// sin and cos of 2 pi t for an argument t in cycles, in single precision and branch-free, so that the
// kernels' loops over atoms vectorise. The turn is taken off first (t - nearest quarter turn), which
// keeps the polynomials on [-pi/4, pi/4] and is more exact than reducing 2 pi t in radians.
// Valid for |t| < 2^20 cycles, far beyond any h.x of a reflection list.
#pragma once

#include <bit>
#include <cstdint>

namespace TSML_SFac_Tables {

inline void Sincos_Cycles(float t, float& s, float& c) {
    // Round 4t to the nearest integer with the 1.5 * 2^23 trick (no library call, no branch).
    const float q = (4.0f * t + 12582912.0f) - 12582912.0f;
    const int n = static_cast<int>(q);
    const float x = (t - 0.25f * q) * 6.28318530717958647692f;
    const float z = x * x;
    // Minimax polynomials of sin and cos on [-pi/4, pi/4] (Cephes' single-precision coefficients).
    const float sp = ((-1.9515295891e-4f * z + 8.3321608736e-3f) * z - 1.6666654611e-1f) * z * x + x;
    const float cp = ((2.443315711809948e-5f * z - 1.388731625493765e-3f) * z + 4.166664568298827e-2f) * z * z -
                     0.5f * z + 1.0f;
    // Quarter turn n: odd n swaps sine and cosine; bit 1 of n (of n + 1) is the sign of the sine
    // (cosine). Done on the bits, without branches.
    const std::uint32_t swap = 0u - static_cast<std::uint32_t>(n & 1);
    const std::uint32_t sb = std::bit_cast<std::uint32_t>(sp), cb = std::bit_cast<std::uint32_t>(cp);
    const std::uint32_t ss = (sb & ~swap) | (cb & swap);
    const std::uint32_t cc = (cb & ~swap) | (sb & swap);
    s = std::bit_cast<float>(ss ^ (static_cast<std::uint32_t>(n & 2) << 30));
    c = std::bit_cast<float>(cc ^ (static_cast<std::uint32_t>((n + 1) & 2) << 30));
}

} // namespace TSML_SFac_Tables
