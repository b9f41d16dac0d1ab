// The crystal structure-factor kernel: per atom the scattering factor once, per operator the rotated
// indices, the phase and the anisotropic factor; the derivative sums only when derivatives are wanted.
#include "refine/sfac/sfac_crystal.hpp"

#include <algorithm>
#include <cmath>

#include "refine/sfac/form_factor.hpp"
#include "refine/sfac/sincos_turns.hpp"
#include "symmetry/reference_tables.hpp"

namespace refine {

namespace {

constexpr float Two_Pi = 6.2831855f;
constexpr double Two_Pi_D = 6.283185307179586;
constexpr float Pi = 3.1415927f;

// Per-atom slots of the scratch.
enum Atom_Slot : int {
    EF0,  // f x Tiso (without occupancy)
    FPP0, // f'' x Tiso
    OCC,
    RC,
    RS,
    G1P,  // 3: sum T S h'_c
    G2P = G1P + 3, // 3: sum T C h'_c (acentric)
    G1B = G2P + 3, // 6: sum T C q_m
    G2B = G1B + 6, // 6: sum T S q_m (acentric)
    Atom_Stride = G2B + 6
};

// Per-operator slots: h'_1..3 and h.t.
constexpr int Op_Stride = 4;

bool derivatives_wanted(const Engine_State& st, int ph, const float* deriv) {
    return deriv != nullptr && st.Ctl.MAXS != 0 && std::abs(st.Ctl.ICRYG) < 2 && st.Ph.Fixed_Phase(ph) == 0;
}

// The rotated indices and the translation term of operators 1..nsym. Returns how many operators were
// available.
int prepare_operators(const Engine_State& st, int ph, int nsym, const std::array<float, 3>& h, std::vector<double>& ops) {
    const int m = std::clamp(nsym, 0, Sfac_Operator_Count(st, ph));
    ops.resize(static_cast<std::size_t>(m) * Op_Stride);
    for (int k = 1; k <= m; ++k) {
        TSML_Symmetry::Rot3 R{};
        std::array<float, 3> t{};
        Sfac_Operator(st, ph, k, R, t);
        double* o = &ops[static_cast<std::size_t>(k - 1) * Op_Stride];
        for (int c = 0; c < 3; ++c)
            o[c] = static_cast<double>(h[0]) * R[0][static_cast<std::size_t>(c)] +
                   static_cast<double>(h[1]) * R[1][static_cast<std::size_t>(c)] +
                   static_cast<double>(h[2]) * R[2][static_cast<std::size_t>(c)];
        o[3] = static_cast<double>(h[0]) * t[0] + static_cast<double>(h[1]) * t[1] + static_cast<double>(h[2]) * t[2];
    }
    return m;
}

// Phase angle of A + iB in 0..2 pi; a vanishing amplitude gets 0, or pi when A is negative.
float phase_angle(double A, double B) {
    const double Q = A * A + B * B;
    float u = std::abs(Q) >= 1.0e-5 ? static_cast<float>(B / std::sqrt(Q)) : 0.0f;
    u = std::clamp(u, -1.0f, 1.0f);
    float a = std::abs(Q) >= 1.0e-6 ? std::asin(u) : 0.0f;
    if (A < 0.0) a = Pi - a;
    if (a < 0.0f) a += 2.0f * Pi;
    return a;
}

} // namespace

int Sfac_Operator_Count(const Engine_State& st, int ph) {
    const auto& g = st.Ph.Phase_SpaceGroup(ph);
    return st.Ph.Isy(ph) == 0 && !g.Ops.empty() ? static_cast<int>(g.Ops.size()) : st.Ph.Op_Rot.extent(2);
}

void Sfac_Operator(const Engine_State& st, int ph, int k, TSML_Symmetry::Rot3& R, std::array<float, 3>& t) {
    const auto& g = st.Ph.Phase_SpaceGroup(ph);
    R = {};
    t = {};
    if (st.Ph.Isy(ph) == 0 && !g.Ops.empty()) {
        if (k < 1 || k > static_cast<int>(g.Ops.size())) return;
        R = g.Ops[static_cast<std::size_t>(k - 1)].Rotation;
        t = g.Ops[static_cast<std::size_t>(k - 1)].Translation;
        return;
    }
    if (k < 1 || k > st.Ph.Op_Rot.extent(2)) return;
    const int r = st.Ph.Op_Rot(ph, k);
    const int j = std::abs(r);
    if (j >= 1 && j <= static_cast<int>(TSML_Symmetry::Reference_Rotations.size())) {
        R = TSML_Symmetry::Reference_Rotations[static_cast<std::size_t>(j - 1)];
        if (r < 0)
            for (auto& row : R)
                for (int& e : row) e = -e;
    }
    for (int a = 0; a < 3; ++a) t[static_cast<std::size_t>(a)] = st.Ph.Op_Trans(ph, k, a + 1);
}

void Sfac_Crystal(Engine_State& st, int n, int ir, int ph, int nsym, int nat, int offset, int cen,
                  const std::array<float, 3>& hkl, float s2, float& result, float* deriv) {
    auto& ph_ = st.Ph;
    auto& at = st.At;
    const bool want = derivatives_wanted(st, ph, deriv);
    const bool acentric = cen == 1;
    const int jtyp = st.PP.Jtyp(ph, n);

    auto& ops = st.Sfac_Scratch.ops;
    const int nops = prepare_operators(st, ph, nsym, hkl, ops);
    // Atoms beyond the store (a bad count or offset) are not read.
    const int natoms = offset < 0 ? 0 : std::clamp(nat, 0, std::max(0, at.Atom_Par.extent(1) - offset));
    auto& w = st.Sfac_Scratch.atoms;
    if (want) w.assign(static_cast<std::size_t>(std::max(natoms, 0)) * Atom_Stride, 0.0f);

    // The scattering factor of each species once per reflection (re, im, 1 when computed).
    auto& sp = st.Sfac_Scratch.species;
    sp.assign(static_cast<std::size_t>(st.Pat.Scat_Val1.extent(1) + 1) * 3, 0.0f);
    const auto species_factor = [&](int s) {
        if (s < 1 || s >= static_cast<int>(sp.size() / 3)) return Scattering_Factor{}; // no species: f = 1
        float* e = &sp[static_cast<std::size_t>(s) * 3];
        if (e[2] == 0.0f) {
            const Scattering_Factor f = Species_Form_Factor(st.Pat, n, s, jtyp, s2);
            e[0] = f.re;
            e[1] = f.im;
            e[2] = 1.0f;
        }
        return Scattering_Factor{e[0], e[1]};
    };

    // a1 = sum ef RC, a3 = sum fpp RS, b1 = sum fpp RC, b3 = sum ef RS (no object, so the sums over
    // imaginary object parts vanish).
    double a1 = 0.0, a3 = 0.0, b1 = 0.0, b3 = 0.0;
    for (int j = 1; j <= natoms; ++j) {
        const int i = offset + j;
        const float B = at.Atom_Par(i, 4);
        const float occ = at.Atom_Par(i, 5);
        const double tiso = std::exp(-static_cast<double>(B) * s2);
        const int species = st.PP.Atom_Scat(i, 1, n);
        if (species < 0)
            Stop_Warning_Message(st.Msg,
                                 " Object_Form_Factor: form factors of user objects are not built in this program", 1);
        const Scattering_Factor f = species_factor(species);
        const double b11 = at.Atom_Par(i, 13), b22 = at.Atom_Par(i, 14), b33 = at.Atom_Par(i, 15);
        const double b12 = at.Atom_Par(i, 16), b13 = at.Atom_Par(i, 17), b23 = at.Atom_Par(i, 18);
        const bool aniso = b11 != 0.0f || b22 != 0.0f || b33 != 0.0f || b12 != 0.0f || b13 != 0.0f || b23 != 0.0f;
        const double x = at.Atom_Par(i, 1), y = at.Atom_Par(i, 2), z = at.Atom_Par(i, 3);

        int k1 = at.In_Fin(i, 1), k2 = at.In_Fin(i, 2);
        if (k1 == 0 || k2 == 0) k1 = 1, k2 = nops;
        k1 = std::max(k1, 1);
        k2 = std::min(k2, nops);

        float* g = want ? &w[static_cast<std::size_t>(j - 1) * Atom_Stride] : nullptr;
        const bool beta_sums = want && at.N_t(i) > 1;
        double rc = 0.0, rs = 0.0;
        for (int k = k1; k <= k2; ++k) {
            const double* o = &ops[static_cast<std::size_t>(k - 1) * Op_Stride];
            const double h1 = o[0], h2 = o[1], h3 = o[2];
            const double t = h1 * x + h2 * y + h3 * z + o[3];
            double T = 1.0;
            if (aniso)
                T = std::exp(-(b11 * h1 * h1 + b22 * h2 * h2 + b33 * h3 * h3 +
                               2.0 * (b12 * h1 * h2 + b13 * h1 * h3 + b23 * h2 * h3)));
            double S = 0.0, C = 0.0;
            Sincos_Turns(t, S, C);
            const double TC = T * C, TS = T * S;
            rc += TC;
            if (acentric) rs += TS;
            if (!want) continue;
            const auto fTC = static_cast<float>(TC), fTS = static_cast<float>(TS);
            const auto f1 = static_cast<float>(h1), f2 = static_cast<float>(h2), f3 = static_cast<float>(h3);
            g[G1P] += fTS * f1;
            g[G1P + 1] += fTS * f2;
            g[G1P + 2] += fTS * f3;
            if (acentric) {
                g[G2P] += fTC * f1;
                g[G2P + 1] += fTC * f2;
                g[G2P + 2] += fTC * f3;
            }
            if (beta_sums) {
                const float q[6] = {f1 * f1, f2 * f2, f3 * f3, f1 * f2, f1 * f3, f2 * f3};
                for (int m = 0; m < 6; ++m) g[G1B + m] += fTC * q[m];
                if (acentric)
                    for (int m = 0; m < 6; ++m) g[G2B + m] += fTS * q[m];
            }
        }
        const double ef0 = f.re * tiso, fpp0 = f.im * tiso;
        const double ef = ef0 * occ, fpp = fpp0 * occ;
        a1 += ef * rc;
        a3 += fpp * rs;
        b1 += fpp * rc;
        b3 += ef * rs;
        if (want) {
            g[EF0] = static_cast<float>(ef0);
            g[FPP0] = static_cast<float>(fpp0);
            g[OCC] = occ;
            g[RC] = static_cast<float>(rc);
            g[RS] = static_cast<float>(rs);
        }
    }

    const float amp = ph_.Sym_Mult(ph);
    const auto K = static_cast<double>(ph_.Sym_Mult_Sq(ph));
    const int irf = st.PP.Irf(ph, n);
    auto& dy = st.Dyn;
    const bool stored = ir >= 1 && ir <= dy.ASFA.extent(1) && n >= 1 && n <= dy.ASFA.extent(2);
    if ((irf == 3 || irf == -4) && stored && amp != 0.0f) {
        a1 += dy.ASFA(ir, n) / amp;
        b1 += dy.BSFA(ir, n) / amp;
    }
    const double A = a1 - a3, Bv = b1 + b3;
    if (stored && irf != 3 && irf != -4) {
        dy.ASFA(ir, n) = static_cast<float>(amp * A);
        dy.BSFA(ir, n) = static_cast<float>(amp * Bv);
    }
    const int jcil = st.Ctl.JCIL;
    if (stored && (st.Pat.Fou(n) != 0 || jcil == -1 || jcil == -4 || jcil == -5)) dy.PHASEN(ir, n) = phase_angle(A, Bv);

    // Without Friedel averaging (integrated data that asks for it) the value is |F|^2; otherwise the
    // mean over h and -h. Its derivative: 2K (w1 da1 + w3 da3 + v1 db1 + v3 db3).
    const bool plain = std::abs(irf) == 4 && std::abs(st.PP.iPow(ph, n)) < 2;
    result = static_cast<float>(K * (plain ? A * A + Bv * Bv : a1 * a1 + a3 * a3 + b1 * b1 + b3 * b3));
    if (!want) return;
    const double w1 = plain ? A : a1, w3 = plain ? -A : a3, v1 = plain ? Bv : b1, v3 = plain ? Bv : b3;
    const double twoK = 2.0 * K;

    for (int j = 1; j <= natoms; ++j) {
        const int i = offset + j;
        const float* g = &w[static_cast<std::size_t>(j - 1) * Atom_Stride];
        auto add = [&](int c, double d) {
            const int p = at.Atom_Code(i, c);
            if (p == 0) return;
            deriv[p] += static_cast<float>(at.Atom_Mult(i, c) < 0.0f ? -d : d);
        };
        const double ef = static_cast<double>(g[EF0]) * g[OCC], fpp = static_cast<double>(g[FPP0]) * g[OCC];
        // Positions: d(RC)/dx_c = -2 pi G1, d(RS)/dx_c = 2 pi G2.
        for (int c = 0; c < 3; ++c) {
            const double G1 = g[G1P + c], G2 = g[G2P + c];
            const double da1 = -ef * G1, da3 = fpp * G2, db1 = -fpp * G1, db3 = ef * G2;
            add(c + 1, twoK * static_cast<double>(Two_Pi) * (w1 * da1 + w3 * da3 + v1 * db1 + v3 * db3));
        }
        // The atom's own terms, for B (times -s2) and the occupancy (without its factor).
        const double ef0 = g[EF0], fpp0 = g[FPP0];
        const double own = w1 * ef0 * g[RC] + w3 * fpp0 * g[RS] + v1 * fpp0 * g[RC] + v3 * ef0 * g[RS];
        add(4, -twoK * static_cast<double>(s2) * own * g[OCC]);
        add(5, twoK * own);
        if (at.N_t(i) > 1) {
            for (int m = 0; m < 6; ++m) {
                const double G1 = g[G1B + m], G2 = g[G2B + m];
                const double d = -twoK * (w1 * ef * G1 + w3 * fpp * G2 + v1 * fpp * G1 + v3 * ef * G2);
                add(13 + m, m >= 3 ? 2.0 * d : d);
            }
        }
    }
}

void Clear_Sfac_Cycle_Flags(Engine_State& st) {
    for (int p = 1; p <= st.Ph.Sfac_Ready.extent(1); ++p) {
        st.Ph.Sfac_Ready(p, 1) = 0;
        st.Ph.Sfac_Ready(p, 2) = 0;
    }
}

} // namespace refine
