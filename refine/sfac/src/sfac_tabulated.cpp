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
    // Four atoms side by side, one in each lane: their phases by every operator, the cosines and sines
    // and the sums over the operators are formed four at a time, each lane adding its terms in the
    // operators' order as a loop over one atom would. Nothing is allocated per call.
    float S1 = 0.0f, S2 = 0.0f, S3 = 0.0f, S4 = 0.0f;
    int i = 1;
    while (i <= nat) {
        int who[Width];
        int used = 0;
        Lanes X{}, Y{}, Z{};
        bool aniso[Width] = {};
        bool any_aniso = false;
        float bij[Width][6] = {};
        for (; i <= nat && used < Width; ++i) {
            const int ia = offset + i;
            if (A.Atom_Par(ia, 5) == 0.0f) continue;
            X[used] = A.Atom_Par(ia, 1), Y[used] = A.Atom_Par(ia, 2), Z[used] = A.Atom_Par(ia, 3);
            for (int c = 0; c < 6; ++c) bij[used][c] = A.Atom_Par(ia, 13 + c);
            for (int c = 0; c < 6; ++c) aniso[used] = aniso[used] || bij[used][c] != 0.0f;
            any_aniso = any_aniso || aniso[used];
            who[used++] = i;
        }
        if (used == 0) break;
        Lanes Ai{}, Bi{};
        for (int j = 0; j < nops; ++j) {
            const auto& h = hr[std::size_t(j)];
            const Lanes u = h[0] * X + h[1] * Y + h[2] * Z + ht[std::size_t(j)];
            Lanes c, sn;
            cos_sin_turns(u, c, sn);
            if (any_aniso) {
                Lanes T = {1.0f, 1.0f, 1.0f, 1.0f};
                for (int e = 0; e < used; ++e) {
                    if (!aniso[e]) continue;
                    const float* b = bij[e];
                    T[e] = std::exp(-(b[0] * h[0] * h[0] + b[1] * h[1] * h[1] + b[2] * h[2] * h[2] +
                                      2.0f * b[3] * h[0] * h[1] + 2.0f * b[4] * h[0] * h[2] + 2.0f * b[5] * h[1] * h[2]));
                }
                c = T * c;
                sn = T * sn;
            }
            Ai += c;
            Bi += sn;
        }
        for (int e = 0; e < used; ++e) {
            const int ia = offset + who[e];
            const float B = A.Atom_Par(ia, 4), occ = A.Atom_Par(ia, 5);
            const float tiso = std::exp(-B * s2);
            const float f = D.VAR((last - r) * nat + who[e], 1);
            const int species = std::abs(st.PP.Atom_Scat(ia, 1, n));
            const float fpp = species >= 1 && species <= species_count ? st.Pat.Scat_Val2(species, n) : 0.0f;
            const float w1 = f * occ * tiso, w2 = fpp * occ * tiso;
            S1 += w1 * Ai[e];
            S2 += w2 * Ai[e];
            if (cen == 1) {
                S3 += w1 * Bi[e];
                S4 += w2 * Bi[e];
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
