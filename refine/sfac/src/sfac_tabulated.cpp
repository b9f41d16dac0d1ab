#include "refine/sfac/sfac_tabulated.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "math/vector_kernels.hpp"
#include "refine/sfac/form_factor.hpp"
#include "refine/sfac/sfac_crystal.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

// Lanes of GCC's vector extension: plain IEEE single operations lane by lane, so every value is the one
// the scalar expression gives, without depending on the optimiser's vectorising. Four lanes on any
// machine; eight where the processor has AVX2 (without fused multiply-add, which would round otherwise).
typedef float Lanes4 __attribute__((vector_size(16)));
typedef int Lane_Ints4 __attribute__((vector_size(16)));
typedef float Lanes8 __attribute__((vector_size(32)));
typedef int Lane_Ints8 __attribute__((vector_size(32)));

// cos and sin of 2 pi u lane by lane: u reduced to a quarter turn, then the Taylor series (errors below
// 1e-7), far cheaper than the library's pair in the annealing's inner loop. The quadrant picks and
// signs the two series by masks: the quadrants of successive terms follow no pattern a branch could learn.
template <class Lanes, class Lane_Ints>
__attribute__((always_inline)) inline void cos_sin_turns(Lanes u, Lanes& c, Lanes& s) {
    const Lanes v = 4.0f * u;
    const Lanes half = v >= 0.0f ? Lanes{} + 0.5f : Lanes{} - 0.5f;
    const Lane_Ints qi = __builtin_convertvector(v + half, Lane_Ints); // |4u| stays far below 2^31
    const Lanes q = __builtin_convertvector(qi, Lanes);
    const Lanes a = 6.2831855f * (u - 0.25f * q); // |a| <= pi / 4
    const Lanes a2 = a * a;
    const Lanes sa = a * (1.0f + a2 * (-1.0f / 6 + a2 * (1.0f / 120 + a2 * (-1.0f / 5040 + a2 * (1.0f / 362880)))));
    const Lanes ca = 1.0f + a2 * (-0.5f + a2 * (1.0f / 24 + a2 * (-1.0f / 720 + a2 * (1.0f / 40320))));
    // Quadrant 0: (ca, sa); 1: (-sa, ca); 2: (-ca, -sa); 3: (sa, -ca).
    const Lane_Ints swap = (qi & 1) != 0;
    const Lane_Ints sign = Lane_Ints{} + int(0x80000000u);
    const Lane_Ints ci = (swap & Lane_Ints(sa)) | (~swap & Lane_Ints(ca));
    const Lane_Ints si = (swap & Lane_Ints(ca)) | (~swap & Lane_Ints(sa));
    c = Lanes(ci ^ ((((qi + 1) & 2) != 0) & sign));
    s = Lanes(si ^ (((qi & 2) != 0) & sign));
}

constexpr int Max_Ops = 192;

struct Reflection_Terms {
    std::array<std::array<float, 3>, Max_Ops> hr;
    std::array<float, Max_Ops> ht;
    int nops = 0;
};

struct Atom_Sums {
    float S1 = 0.0f, S2 = 0.0f, S3 = 0.0f, S4 = 0.0f;
};

// The sums S1..S4 of a reflection over the atoms: twice as many atoms as lanes side by side, one in
// each lane of two vectors, their phases by every operator, the cosines and sines and the sums over
// the operators formed lane by lane, each lane adding its terms in the operators' order as a loop
// over one atom would. Nothing is allocated.
template <class Lanes, class Lane_Ints>
__attribute__((always_inline)) inline Atom_Sums atom_sums(const Engine_State& st, int n, int last, int r, int nat,
                                                          int offset, int cen, float s2, const Reflection_Terms& t) {
    constexpr int Width = int(sizeof(Lanes) / sizeof(float));
    const auto& A = st.At;
    const auto& D = st.Dyn;
    const int species_count = st.Pat.Scat_Val2.extent(1);
    constexpr int Group = 2 * Width;
    Atom_Sums out;
    float& S1 = out.S1;
    float& S2 = out.S2;
    float& S3 = out.S3;
    float& S4 = out.S4;
    const auto& hr = t.hr;
    const auto& ht = t.ht;
    const int nops = t.nops;
    int i = 1;
    while (i <= nat) {
        int who[Group];
        int used = 0;
        alignas(sizeof(Lanes)) float xs[Group] = {}, ys[Group] = {}, zs[Group] = {};
        bool aniso[Group] = {};
        bool any_aniso = false;
        float bij[Group][6];
        for (; i <= nat && used < Group; ++i) {
            const int ia = offset + i;
            if (A.Atom_Par(ia, Atom::Occ) == 0.0f) continue;
            xs[used] = A.Atom_Par(ia, Atom::X), ys[used] = A.Atom_Par(ia, Atom::Y),
            zs[used] = A.Atom_Par(ia, Atom::Z);
            // Anisotropic when a coefficient is not zero: tested on the bits, without a branch per
            // coefficient (a -0 coefficient takes the general path, where it gives the same terms).
            unsigned bits = 0;
            for (int c = 0; c < 6; ++c) {
                bij[used][c] = A.Atom_Par(ia, Atom::Beta_First + c);
                unsigned u;
                __builtin_memcpy(&u, &bij[used][c], sizeof u);
                bits |= u;
            }
            const bool an = bits != 0;
            aniso[used] = an;
            any_aniso = any_aniso || an;
            who[used++] = i;
        }
        if (used == 0) break;
        Lanes X[2], Y[2], Z[2];
        for (int g = 0; g < 2; ++g) {
            __builtin_memcpy(&X[g], xs + g * Width, sizeof(Lanes));
            __builtin_memcpy(&Y[g], ys + g * Width, sizeof(Lanes));
            __builtin_memcpy(&Z[g], zs + g * Width, sizeof(Lanes));
        }
        const int groups = used > Width ? 2 : 1;
        Lanes Ai[2] = {}, Bi[2] = {};
        for (int j = 0; j < nops; ++j) {
            const auto& h = hr[std::size_t(j)];
            const float tj = ht[std::size_t(j)];
            Lanes c[2], sn[2];
            cos_sin_turns<Lanes, Lane_Ints>(h[0] * X[0] + h[1] * Y[0] + h[2] * Z[0] + tj, c[0], sn[0]);
            if (groups == 2) cos_sin_turns<Lanes, Lane_Ints>(h[0] * X[1] + h[1] * Y[1] + h[2] * Z[1] + tj, c[1], sn[1]);
            if (any_aniso) {
                alignas(sizeof(Lanes)) float T[Group];
                for (int e = 0; e < Group; ++e) T[e] = 1.0f;
                for (int e = 0; e < used; ++e) {
                    if (!aniso[e]) continue;
                    const float* b = bij[e];
                    T[e] = std::exp(-(b[0] * h[0] * h[0] + b[1] * h[1] * h[1] + b[2] * h[2] * h[2] +
                                      2.0f * b[3] * h[0] * h[1] + 2.0f * b[4] * h[0] * h[2] + 2.0f * b[5] * h[1] * h[2]));
                }
                for (int g = 0; g < groups; ++g) {
                    Lanes t;
                    __builtin_memcpy(&t, T + g * Width, sizeof t);
                    c[g] = t * c[g];
                    sn[g] = t * sn[g];
                }
            }
            Ai[0] += c[0];
            Bi[0] += sn[0];
            if (groups == 2) {
                Ai[1] += c[1];
                Bi[1] += sn[1];
            }
        }
        alignas(sizeof(Lanes)) float as[Group], bs[Group];
        __builtin_memcpy(as, Ai, sizeof Ai);
        __builtin_memcpy(bs, Bi, sizeof Bi);
        for (int e = 0; e < used; ++e) {
            const int ia = offset + who[e];
            const float B = A.Atom_Par(ia, Atom::Biso), occ = A.Atom_Par(ia, Atom::Occ);
            const float tiso = std::exp(-B * s2);
            const float f = D.VAR((last - r) * nat + who[e], 1);
            const int species = std::abs(st.PP.Atom_Scat(ia, 1, n));
            float fp = 0.0f, fpp = 0.0f;
            if (species >= 1 && species <= species_count) Species_Anomalous(st.Pat, n, species, s2, fp, fpp);
            const float w1 = f * occ * tiso, w2 = fpp * occ * tiso;
            S1 += w1 * as[e];
            S2 += w2 * as[e];
            if (cen == 1) {
                S3 += w1 * bs[e];
                S4 += w2 * bs[e];
            }
        }
    }
    return out;
}

Atom_Sums atom_sums_4(const Engine_State& st, int n, int last, int r, int nat, int offset, int cen, float s2,
                      const Reflection_Terms& t) {
    return atom_sums<Lanes4, Lane_Ints4>(st, n, last, r, nat, offset, cen, s2, t);
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
__attribute__((target("avx2"))) Atom_Sums atom_sums_8(const Engine_State& st, int n, int last, int r, int nat,
                                                      int offset, int cen, float s2, const Reflection_Terms& t) {
    return atom_sums<Lanes8, Lane_Ints8>(st, n, last, r, nat, offset, cen, s2, t);
}
#pragma GCC diagnostic pop
bool has_avx2() { return Tessera::Vector_Kernels(); }
#endif

} // namespace

void Sfac_Atoms_Tabulated(Engine_State& st, int n, int last, int r, int ph, int nsym, int nat, int offset, int cen,
                          const std::array<float, 3>& hkl, float s2, float& intensity) {
    auto& D = st.Dyn;
    // The operators' indices and phase shifts depend on the reflection only: formed once, not per atom.
    Reflection_Terms t;
    const int nops = std::min({nsym, Sfac_Operator_Count(st, ph), Max_Ops});
    t.nops = std::max(0, nops);
    for (int j = 1; j <= nops; ++j) {
        TSML_Symmetry::Rot3 R;
        std::array<float, 3> tr;
        Sfac_Operator(st, ph, j, R, tr);
        auto& h = t.hr[std::size_t(j - 1)];
        for (int c = 0; c < 3; ++c)
            h[std::size_t(c)] = hkl[0] * float(R[0][std::size_t(c)]) + hkl[1] * float(R[1][std::size_t(c)]) +
                                hkl[2] * float(R[2][std::size_t(c)]);
        t.ht[std::size_t(j - 1)] = hkl[0] * tr[0] + hkl[1] * tr[1] + hkl[2] * tr[2];
    }
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
    const Atom_Sums sums = has_avx2() ? atom_sums_8(st, n, last, r, nat, offset, cen, s2, t)
                                    : atom_sums_4(st, n, last, r, nat, offset, cen, s2, t);
#else
    const Atom_Sums sums = atom_sums_4(st, n, last, r, nat, offset, cen, s2, t);
#endif
    float S1 = sums.S1, S2 = sums.S2, S3 = sums.S3, S4 = sums.S4;
    const int irf = st.PP.Irf(ph, n);
    // The sums run over one operator of each centring and inversion set; ASFA and BSFA hold the whole
    // structure factor, as the crystal kernel keeps them: a fixed part is divided by Sym_Mult before
    // it joins the sums, and the stored factor is multiplied by it.
    const float amp = st.Ph.Sym_Mult(ph);
    if (irf == 3 || irf == -4) {
        if (amp != 0.0f) {
            S1 += D.ASFA(r, n) / amp;
            S3 += D.BSFA(r, n) / amp;
        }
    } else {
        D.ASFA(r, n) = amp * (S1 - S4);
        D.BSFA(r, n) = amp * (S3 + S2);
    }
    float I = S1 * S1 + S2 * S2 + S3 * S3 + S4 * S4;
    if (std::abs(irf) == 4 && std::abs(st.PP.iPow(ph, n)) < 2) I += 2.0f * (S2 * S3 - S1 * S4);
    intensity = float(st.Ph.Sym_Mult_Sq(ph)) * I;
}

} // namespace refine
