// Multiply-adds in one rounding (FMA) for the small dense products of the cycle, with the plain build's
// separate product and sum beside them: a kernel written once as a template on Fused is built twice,
// the fused build in a function with the avx2,fma target. The kernels are plain inline functions that
// their two builds flatten (an always_inline chain could not take the fused operations' target).
#pragma once

#include <immintrin.h>

#include "vector8.hpp"
#include "math/vector_kernels.hpp"

namespace refine {

#if !defined(__clang__)
[[gnu::target("avx2,fma")]] inline v8f fused_madd(v8f a, v8f b, v8f c) { return __builtin_ia32_vfmaddps256(a, b, c); }
// *p in every lane: with Fused one broadcast from memory (the compiler otherwise gathers neighbouring
// splats into one load and shuffles).
[[gnu::target("avx2,fma")]] inline v8f fused_splat(const float* p) { return _mm256_broadcast_ss(p); }
#endif

// a b + c. clang (the fuzzing build) takes no target function's vectors from a plain one: its fused
// build multiplies and adds apart. Without optimisation nothing is flattened, and a call from this plain
// body into the AVX functions above would hand its vectors over by the other calling convention (they
// arrive as garbage): there each lane takes the portable fused multiply-add, the same bits.
template <bool Fused>
inline v8f madd(v8f a, v8f b, v8f c) {
#if !defined(__clang__) && defined(__OPTIMIZE__)
    if constexpr (Fused) return fused_madd(a, b, c);
#elif !defined(__clang__)
    if constexpr (Fused) {
        v8f r;
        for (int i = 0; i < 8; ++i) r[i] = __builtin_fmaf(a[i], b[i], c[i]);
        return r;
    }
#endif
    return a * b + c;
}
template <bool Fused>
inline v8f splat(const float* p) {
#if !defined(__clang__) && defined(__OPTIMIZE__)
    if constexpr (Fused) return fused_splat(p);
#endif
    return v8f{*p, *p, *p, *p, *p, *p, *p, *p};
}

// Whether the fused builds may run here.
inline const bool Use_Fused = Tessera::Fused_Kernels();

} // namespace refine
