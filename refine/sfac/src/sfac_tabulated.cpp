#include "refine/sfac/sfac_tabulated.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "refine/sfac/sfac_crystal.hpp"

namespace refine {

namespace {

// Four lanes of GCC's vector extension: plain IEEE single operations lane by lane, so every value is the
// one the scalar expression gives, without depending on the optimiser's vectorising.
typedef float Lanes __attribute__((vector_size(16)));
typedef int Lane_Ints __attribute__((vector_size(16)));
constexpr int Width = 4;

// cos and sin of 2 pi u for four u: u reduced to a quarter turn, then the Taylor series (errors below
// 1e-7), far cheaper than the library's pair in the annealing's inner loop. The quadrant picks and
// signs the two series by masks: the quadrants of successive terms follow no pattern a branch could learn.
inline void cos_sin_turns(Lanes u, Lanes& c, Lanes& s) {
    const Lanes v = 4.0f * u;
    const Lanes half = v >= 0.0f ? Lanes{0.5f, 0.5f, 0.5f, 0.5f} : Lanes{-0.5f, -0.5f, -0.5f, -0.5f};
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

} // namespace

void Sfac_Atoms_Tabulated(Engine_State& st, int n, int last, int r, int ph, int nsym, int nat, int offset, int cen,
                          const std::array<float, 3>& hkl, float s2, float& intensity) {
    const auto& A = st.At;
    auto& D = st.Dyn;
    // The operators' indices and phase shifts depend on the reflection only: formed once, not per atom.
    constexpr int Max_Ops = 192;
    const int nops = std::min({nsym, Sfac_Operator_Count(st, ph), Max_Ops});
    std::array<std::array<float, 3>, Max_Ops> hr;
    std::array<float, Max_Ops> ht;
    for (int j = 1; j <= nops; ++j) {
        TSML_Symmetry::Rot3 R;
        std::array<float, 3> t;
        Sfac_Operator(st, ph, j, R, t);
        auto& h = hr[std::size_t(j - 1)];
        for (int c = 0; c < 3; ++c)
            h[std::size_t(c)] = hkl[0] * float(R[0][std::size_t(c)]) + hkl[1] * float(R[1][std::size_t(c)]) +
                                hkl[2] * float(R[2][std::size_t(c)]);
        ht[std::size_t(j - 1)] = hkl[0] * t[0] + hkl[1] * t[1] + hkl[2] * t[2];
    }
    const int species_count = st.Pat.Scat_Val2.extent(1);
    // The phases of a block of atoms by all operators, then their cosines and sines four at a time:
    // the buffers live on the stack, nothing is allocated per call.
    constexpr int Buffer = 768;
    const int per_block = std::max(1, Buffer / std::max(1, nops));
    alignas(16) float arg[Buffer + Max_Ops + Width], cs[Buffer + Max_Ops + Width], sn[Buffer + Max_Ops + Width];
    std::array<int, Buffer> who;
    float S1 = 0.0f, S2 = 0.0f, S3 = 0.0f, S4 = 0.0f;
    for (int i0 = 1; i0 <= nat; i0 += per_block) {
        const int i1 = std::min(nat, i0 + per_block - 1);
        int m = 0, used = 0;
        for (int i = i0; i <= i1; ++i) {
            const int ia = offset + i;
            if (A.Atom_Par(ia, 5) == 0.0f) continue;
            const float x = A.Atom_Par(ia, 1), y = A.Atom_Par(ia, 2), z = A.Atom_Par(ia, 3);
            for (int j = 0; j < nops; ++j) {
                const auto& h = hr[std::size_t(j)];
                arg[m + j] = h[0] * x + h[1] * y + h[2] * z + ht[std::size_t(j)];
            }
            m += nops;
            who[std::size_t(used++)] = i;
        }
        for (int k = m; k % Width != 0; ++k) arg[k] = 0.0f;
        for (int k = 0; k < m; k += Width) {
            Lanes u, c, s;
            __builtin_memcpy(&u, arg + k, sizeof u);
            cos_sin_turns(u, c, s);
            __builtin_memcpy(cs + k, &c, sizeof c);
            __builtin_memcpy(sn + k, &s, sizeof s);
        }
        for (int e = 0; e < used; ++e) {
            const int i = who[std::size_t(e)], ia = offset + i;
            const float* ce = cs + e * nops;
            const float* se = sn + e * nops;
            const float B = A.Atom_Par(ia, 4), occ = A.Atom_Par(ia, 5);
            const float b11 = A.Atom_Par(ia, 13), b22 = A.Atom_Par(ia, 14), b33 = A.Atom_Par(ia, 15);
            const float b12 = A.Atom_Par(ia, 16), b13 = A.Atom_Par(ia, 17), b23 = A.Atom_Par(ia, 18);
            const bool aniso = b11 != 0.0f || b22 != 0.0f || b33 != 0.0f || b12 != 0.0f || b13 != 0.0f || b23 != 0.0f;
            const float tiso = std::exp(-B * s2);
            const float f = D.VAR((last - r) * nat + i, 1);
            float Ai = 0.0f, Bi = 0.0f;
            if (!aniso) {
                for (int j = 0; j < nops; ++j) Ai += ce[j];
                if (cen == 1)
                    for (int j = 0; j < nops; ++j) Bi += se[j];
            } else {
                for (int j = 0; j < nops; ++j) {
                    const auto& h = hr[std::size_t(j)];
                    const float T = std::exp(-(b11 * h[0] * h[0] + b22 * h[1] * h[1] + b33 * h[2] * h[2] +
                                               2.0f * b12 * h[0] * h[1] + 2.0f * b13 * h[0] * h[2] +
                                               2.0f * b23 * h[1] * h[2]));
                    Ai += T * ce[j];
                    if (cen == 1) Bi += T * se[j];
                }
            }
            const int species = std::abs(st.PP.Atom_Scat(ia, 1, n));
            const float fpp = species >= 1 && species <= species_count ? st.Pat.Scat_Val2(species, n) : 0.0f;
            const float w1 = f * occ * tiso, w2 = fpp * occ * tiso;
            S1 += w1 * Ai;
            S2 += w2 * Ai;
            if (cen == 1) {
                S3 += w1 * Bi;
                S4 += w2 * Bi;
            }
        }
    }
    const int irf = st.PP.Irf(ph, n);
    if (irf == 3 || irf == -4) {
        S1 += D.ASFA(r, n);
        S3 += D.BSFA(r, n);
    } else {
        D.ASFA(r, n) = S1 - S4;
        D.BSFA(r, n) = S3 + S2;
    }
    float I = S1 * S1 + S2 * S2 + S3 * S3 + S4 * S4;
    if (std::abs(irf) == 4 && std::abs(st.PP.iPow(ph, n)) < 2) I += 2.0f * (S2 * S3 - S1 * S4);
    intensity = float(st.Ph.Sym_Mult_Sq(ph)) * I;
}

} // namespace refine
