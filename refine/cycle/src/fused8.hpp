// Multiply-adds in one rounding (FMA) for the small dense products of the cycle, with the plain build's
// separate product and sum beside them: a kernel written once as a template on Fused is built twice,
// the fused build in a function with the avx2,fma target. The kernels are plain inline functions that
// their two builds flatten (an always_inline chain could not take the fused operations' target).
#pragma once

#include <immintrin.h>

#include <cstddef>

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

// The 6 x 16 register tile of the normal matrix's update and of a part's point rows: over the steps
// b < n, a[r][h] += s_b[r] v_b[8h .. 8h + 8) with the six scalars s_b = scalars(b) and the sixteen floats
// v_b = vec + b stride. Twelve sums in registers, in one order of products whoever calls it.
template <bool Fused, class Scalars>
inline void tile_6x16(Scalars scalars, const float* __restrict vec, std::size_t stride, int n, v8f (&a)[6][2]) {
    // Twelve named sums: written as a loop over an array, g++ keeps them in memory (+46 % instructions).
    v8f a00{}, a01{}, a10{}, a11{}, a20{}, a21{}, a30{}, a31{}, a40{}, a41{}, a50{}, a51{};
    const float* v = vec;
    for (int b = 0; b < n; ++b, v += stride) {
        const float* s = scalars(b);
        const v8f v0 = load8(v), v1 = load8(v + 8);
        v8f x = splat<Fused>(s);
        a00 = madd<Fused>(x, v0, a00);
        a01 = madd<Fused>(x, v1, a01);
        x = splat<Fused>(s + 1);
        a10 = madd<Fused>(x, v0, a10);
        a11 = madd<Fused>(x, v1, a11);
        x = splat<Fused>(s + 2);
        a20 = madd<Fused>(x, v0, a20);
        a21 = madd<Fused>(x, v1, a21);
        x = splat<Fused>(s + 3);
        a30 = madd<Fused>(x, v0, a30);
        a31 = madd<Fused>(x, v1, a31);
        x = splat<Fused>(s + 4);
        a40 = madd<Fused>(x, v0, a40);
        a41 = madd<Fused>(x, v1, a41);
        x = splat<Fused>(s + 5);
        a50 = madd<Fused>(x, v0, a50);
        a51 = madd<Fused>(x, v1, a51);
    }
    a[0][0] = a00, a[0][1] = a01, a[1][0] = a10, a[1][1] = a11, a[2][0] = a20, a[2][1] = a21;
    a[3][0] = a30, a[3][1] = a31, a[4][0] = a40, a[4][1] = a41, a[5][0] = a50, a[5][1] = a51;
}

// Whether the fused builds may run here.
inline const bool Use_Fused = Tessera::Fused_Kernels();

} // namespace refine
