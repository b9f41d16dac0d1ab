// Eight floats (or 32-bit integers) in one vector register, for the loops of the cycle that take eight
// points or entries at a time; each loop is built once plain and once for AVX2.
#pragma once

#include <cstdint>

namespace refine {

typedef float v8f __attribute__((vector_size(32)));
typedef std::int32_t v8i __attribute__((vector_size(32)));

// The helpers below are always inlined, so the ABI note GCC gives for a 32-byte vector returned from
// the plain (non-AVX) instantiation never applies to a real call.
#pragma GCC diagnostic ignored "-Wpsabi"

// Always inlined: at -O0 a real call would pass the 32-byte vector under the caller's ABI, which
// differs between the AVX2 and the plain instantiation.
[[gnu::always_inline]] inline v8f load8(const float* p) {
    v8f v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}
[[gnu::always_inline]] inline v8i load8(const std::int32_t* p) {
    v8i v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}
[[gnu::always_inline]] inline void store8(float* p, v8f v) { __builtin_memcpy(p, &v, sizeof v); }

} // namespace refine
