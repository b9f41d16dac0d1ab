// The packed code by which IREFS names a reflection entry: indices h, k, l (offset 128, one byte each),
// the wavelength number and the phase (phases 9 to 16 as negative codes), and its unpacking.
#pragma once

#include <cstdint>

namespace refine {

struct Reflection_Code_Fields {
    int h = 0, k = 0, l = 0;
    int w = 1;
    int phase = 1;
};

// Indices must lie in -128 .. 127, w in 1 .. 7 and phase in 1 .. 16 (the callers drop other entries).
inline std::int32_t Reflection_Code(int h, int k, int l, int w, int phase) {
    const int q = phase > 8 ? phase - 8 : phase;
    const std::int32_t code = (128 + l) + 256 * (128 + k) + 65536 * (128 + h) + (std::int32_t(w) << 24) +
                              (std::int32_t(q) << 27);
    return phase > 8 ? -code : code;
}

inline Reflection_Code_Fields Unpack_Reflection_Code(std::int32_t code) {
    const std::int32_t a = code < 0 ? -code : code;
    Reflection_Code_Fields f;
    f.h = ((a >> 16) & 255) - 128;
    f.k = ((a >> 8) & 255) - 128;
    f.l = (a & 255) - 128;
    f.w = (a >> 24) & 7;
    const int q = code / (1 << 27);
    f.phase = q < 0 ? 8 - q : q;
    return f;
}

} // namespace refine
