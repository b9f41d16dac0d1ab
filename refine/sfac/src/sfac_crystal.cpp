// The crystal structure-factor kernel: per atom the scattering factor once, per operator the rotated
// indices, the phase and the anisotropic factor; the derivative sums only when derivatives are wanted.
#include "refine/sfac/sfac_crystal.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "refine/sfac/form_factor.hpp"
#include "refine/sfac/object_form_factor.hpp"
#include "refine/sfac/sincos_turns.hpp"
#include "refine/state/phase_angle.hpp"
#include "refine/state/slot_names.hpp"
#include "symmetry/reference_tables.hpp"

namespace refine {

namespace {

// Scratch of the kernel (per-operator indices, per-atom sums), reused from call to call so that the
// reflection loop allocates nothing; it carries no value between calls.
struct Crystal_Scratch {
    std::vector<double> ops;
    std::vector<float> atoms;
    std::vector<float> species;   // scattering factor per species at the reflection's s2
    std::vector<float> objects;   // derivative sums of the object parameters, by object atom
    std::vector<int> object_slot; // object number of each atom of the phase, -1 for plain atoms
};

constexpr float Two_Pi = 6.2831855f;
constexpr double Two_Pi_D = 6.283185307179586;

// Per-atom slots of the scratch.
enum Atom_Slot : int {
    EF0,  // f x Tiso (without occupancy)
    FPP0, // f'' x Tiso
    OCC,
    RC,   // sum T o_re C
    RS,   // sum T o_re S (acentric)
    IC,   // sum T o_im C (objects)
    IS,   // sum T o_im S (objects, acentric)
    GP,   // 4 x 3: sums for the coordinate derivatives of RC, RS, IC, IS (without 2 pi)
    GB = GP + 12, // 4 x 6: the derivatives of RC, RS, IC, IS by the betas
    Atom_Stride = GB + 24
};
// Object parameters 19..64: four sums each (RC, RS, IC, IS), for object atoms only.
constexpr int Obj_First = 19, Obj_Count = 46, Obj_Stride = 4 * Obj_Count;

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
    R = TSML_Symmetry::Reference_Rotation(st.Ph.Op_Rot(ph, k));
    for (int a = 0; a < 3; ++a) t[static_cast<std::size_t>(a)] = st.Ph.Op_Trans(ph, k, a + 1);
}

void Sfac_Crystal_Core(Engine_State& st, int n, int ir, int ph, int nsym, int nat, int offset, int cen,
                       const std::array<float, 3>& hkl, float s2, float& result, float* deriv,
                       const Crystal_Core_Options& opt) {
    auto& ph_ = st.Ph;
    auto& at = st.At;
    const bool want = derivatives_wanted(st, ph, deriv);
    const bool acentric = cen == 1;
    const int jtyp = st.PP.Jtyp(ph, n);

    // This thread's scratch: reflections may be computed on several threads at once.
    thread_local Crystal_Scratch scratch;
    auto& ops = scratch.ops;
    const int nops = prepare_operators(st, ph, nsym, hkl, ops);
    // Atoms beyond the store (a bad count or offset) are not read.
    const int natoms = offset < 0 ? 0 : std::clamp(nat, 0, std::max(0, at.Atom_Par.extent(1) - offset));
    auto& w = scratch.atoms;
    if (want) w.assign(static_cast<std::size_t>(std::max(natoms, 0)) * Atom_Stride, 0.0f);
    auto& wo = scratch.objects;
    auto& obj_slot = scratch.object_slot;
    obj_slot.assign(static_cast<std::size_t>(std::max(natoms, 0)), -1);
    int n_objects = 0;
    for (int j = 1; j <= natoms; ++j)
        if (st.PP.Atom_Scat(offset + j, 1, n) < 0) obj_slot[static_cast<std::size_t>(j - 1)] = n_objects++;
    if (want && n_objects > 0) wo.assign(static_cast<std::size_t>(n_objects) * Obj_Stride, 0.0f);
    Object_Derivs Dre{}, Dim{};

    // The scattering factor of each species once per reflection (re, im, 1 when computed).
    auto& sp = scratch.species;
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

    // The eight phase sums: a1 = sum ef RC, a2 = sum ef IS, a3 = sum fpp RS, a4 = sum fpp IC,
    // b1 = sum fpp RC, b2 = sum fpp IS, b3 = sum ef RS, b4 = sum ef IC.
    double a1 = 0.0, a2 = 0.0, a3 = 0.0, a4 = 0.0, b1 = 0.0, b2 = 0.0, b3 = 0.0, b4 = 0.0;
    for (int j = 1; j <= natoms; ++j) {
        const int i = offset + j;
        const float B = at.Atom_Par(i, Atom::Biso);
        const float occ = at.Atom_Par(i, Atom::Occ);
        const double tiso = std::exp(-static_cast<double>(B) * s2);
        const int species = st.PP.Atom_Scat(i, 1, n);
        const bool object = species < 0;
        // An object scatters through its own factor: f = 1 here (its species enters the factor).
        const Scattering_Factor f = object ? Scattering_Factor{} : species_factor(species);
        const double b11 = at.Atom_Par(i, Atom::B11), b22 = at.Atom_Par(i, Atom::B22),
                     b33 = at.Atom_Par(i, Atom::B33);
        const double b12 = at.Atom_Par(i, Atom::B12), b13 = at.Atom_Par(i, Atom::B13),
                     b23 = at.Atom_Par(i, Atom::B23);
        const bool aniso = b11 != 0.0f || b22 != 0.0f || b33 != 0.0f || b12 != 0.0f || b13 != 0.0f || b23 != 0.0f;
        double x = at.Atom_Par(i, Atom::X), y = at.Atom_Par(i, Atom::Y), z = at.Atom_Par(i, Atom::Z);
        if (opt.positions && static_cast<std::size_t>(j) <= opt.positions->size()) {
            const auto& q = (*opt.positions)[static_cast<std::size_t>(j - 1)];
            x = q[0], y = q[1], z = q[2];
        }

        int k1 = at.In_Fin(i, 1), k2 = at.In_Fin(i, 2);
        if (k1 == 0 || k2 == 0) k1 = 1, k2 = nops;
        k1 = std::max(k1, 1);
        k2 = std::min(k2, nops);

        float* g = want ? &w[static_cast<std::size_t>(j - 1) * Atom_Stride] : nullptr;
        float* go = want && object ? &wo[static_cast<std::size_t>(obj_slot[static_cast<std::size_t>(j - 1)]) * Obj_Stride]
                                   : nullptr;
        const bool beta_sums = want && at.N_t(i) > 1;
        // A factor that depends on s2 alone is taken once for every operator.
        const bool oriented = object && Object_Factor_Oriented(st, i);
        const int obj_terms = object ? std::min(Obj_Count, Object_Last_Parameter(st, i) - Obj_First + 1) : 0;
        float ore = 1.0f, oim = 0.0f;
        if (object && !oriented)
            Atom_Object_Factor(st, n, ph, species, i, s2, hkl, ore, oim, want ? &Dre : nullptr, want ? &Dim : nullptr);
        double rc = 0.0, rs = 0.0, ic = 0.0, is = 0.0;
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
            if (oriented) {
                const std::array<float, 3> hr{static_cast<float>(h1), static_cast<float>(h2), static_cast<float>(h3)};
                Atom_Object_Factor(st, n, ph, species, i, s2, hr, ore, oim, want ? &Dre : nullptr,
                                   want ? &Dim : nullptr);
            }
            const double TC = T * C, TS = T * S;
            rc += TC * ore;
            if (acentric) rs += TS * ore;
            if (object) {
                ic += TC * oim;
                if (acentric) is += TS * oim;
            }
            if (!want) continue;
            // The four sums of every column: RC, RS, IC, IS (those of the imaginary parts for objects).
            const float terms[4] = {static_cast<float>(TC * ore), acentric ? static_cast<float>(TS * ore) : 0.0f,
                                    static_cast<float>(TC * oim), acentric ? static_cast<float>(TS * oim) : 0.0f};
            // d/dx of T o cos(2 pi t) is -2 pi T o sin h', of T o sin is 2 pi T o cos h': by the opposite term.
            const float dpos[4] = {-static_cast<float>(TS * ore),
                                   acentric ? static_cast<float>(TC * ore) : 0.0f, -static_cast<float>(TS * oim),
                                   acentric ? static_cast<float>(TC * oim) : 0.0f};
            const int nsum = object ? 4 : 2;
            const float hh[3] = {static_cast<float>(h1), static_cast<float>(h2), static_cast<float>(h3)};
            for (int m = 0; m < nsum; ++m)
                for (int c = 0; c < 3; ++c) g[GP + 3 * m + c] += dpos[m] * hh[c];
            if (beta_sums) {
                const float q[6] = {hh[0] * hh[0], hh[1] * hh[1], hh[2] * hh[2],
                                    hh[0] * hh[1], hh[0] * hh[2], hh[1] * hh[2]};
                for (int m = 0; m < nsum; ++m)
                    for (int c = 0; c < 6; ++c) g[GB + 6 * m + c] -= terms[m] * q[c];
            }
            if (go && at.N_t(i) > 1) {
                const auto fTC = static_cast<float>(TC), fTS = acentric ? static_cast<float>(TS) : 0.0f;
                for (int c = 0; c < obj_terms; ++c) {
                    const float dr = Dre[static_cast<std::size_t>(Obj_First - 1 + c)];
                    const float di = Dim[static_cast<std::size_t>(Obj_First - 1 + c)];
                    if (dr == 0.0f && di == 0.0f) continue;
                    float* e = go + 4 * c;
                    e[0] += fTC * dr;
                    e[1] += fTS * dr;
                    e[2] += fTC * di;
                    e[3] += fTS * di;
                }
            }
        }
        const double ef0 = f.re * tiso, fpp0 = f.im * tiso;
        const double ef = ef0 * occ, fpp = fpp0 * occ;
        a1 += ef * rc;
        a2 += ef * is;
        a3 += fpp * rs;
        a4 += fpp * ic;
        b1 += fpp * rc;
        b2 += fpp * is;
        b3 += ef * rs;
        b4 += ef * ic;
        if (want) {
            g[EF0] = static_cast<float>(ef0);
            g[FPP0] = static_cast<float>(fpp0);
            g[OCC] = occ;
            g[RC] = static_cast<float>(rc);
            g[RS] = static_cast<float>(rs);
            g[IC] = static_cast<float>(ic);
            g[IS] = static_cast<float>(is);
        }
    }

    const float amp = opt.scaled ? ph_.Sym_Mult(ph) : 1.0f;
    const auto K = opt.scaled ? static_cast<double>(ph_.Sym_Mult_Sq(ph)) : 1.0;
    const int irf = st.PP.Irf(ph, n);
    auto& dy = st.Dyn;
    const bool stored = ir >= 1 && ir <= dy.ASFA.extent(1) && n >= 1 && n <= dy.ASFA.extent(2);
    const bool fixed_part = opt.scaled ? (irf == 3 || irf == -4) : irf == 3;
    // The f'' terms of A + iB, before a fixed part joins b1: what the Friedel mean leaves out.
    const double gA = -a3 - a4, gB = b1 - b2;
    if (fixed_part && stored && amp != 0.0f) {
        a1 += dy.ASFA(ir, n) / amp;
        b1 += dy.BSFA(ir, n) / amp;
    }
    const double A = a1 - a2 - a3 - a4, Bv = b1 - b2 + b3 + b4;
    if (stored && !fixed_part) {
        dy.ASFA(ir, n) = static_cast<float>(amp * A);
        dy.BSFA(ir, n) = static_cast<float>(amp * Bv);
    }
    const int jcil = st.Ctl.JCIL;
    if (stored && (st.Pat.Fou(n) != 0 || jcil == -1 || jcil == -4 || jcil == -5)) {
        dy.PHASEN(ir, n) = Phase_Angle(A, Bv);
        if (dy.Fpp_Part.allocated() && ir <= dy.Fpp_Part.extent(1) && n <= dy.Fpp_Part.extent(2))
            dy.Fpp_Part(ir, n) = {static_cast<float>(amp * gA), static_cast<float>(amp * gB)};
    }

    // Without Friedel averaging (integrated data that asks for it) the value is |F|^2; otherwise the
    // mean over h and -h, P = (a1 - a4)^2 + (a2 + a3)^2 + (b1 + b4)^2 + (b2 - b3)^2.
    const bool plain = std::abs(irf) == 4 && std::abs(st.PP.iPow(ph, n)) < 2;
    const double u1 = a1 - a4, u2 = a2 + a3, u3 = b1 + b4, u4 = b2 - b3;
    result = static_cast<float>(K * (plain ? A * A + Bv * Bv : u1 * u1 + u2 * u2 + u3 * u3 + u4 * u4));
    if (!want) return;
    const double twoK = 2.0 * K;

    for (int j = 1; j <= natoms; ++j) {
        const int i = offset + j;
        const float* g = &w[static_cast<std::size_t>(j - 1) * Atom_Stride];
        auto add = [&](int c, double d) {
            const int p = at.Atom_Code(i, c);
            if (p == 0) return;
            deriv[p] += static_cast<float>(at.Atom_Mult(i, c) * d);
        };
        // The value's derivative by the atom's four sums, with ef and fpp given: k . (dRC, dRS, dIC, dIS).
        const auto coefficients = [&](double ef, double fpp, double k[4]) {
            if (plain) {
                k[0] = A * ef + Bv * fpp;
                k[1] = Bv * ef - A * fpp;
                k[2] = Bv * ef - A * fpp;
                k[3] = -A * ef - Bv * fpp;
            } else {
                k[0] = u1 * ef + u3 * fpp;
                k[1] = u2 * fpp - u4 * ef;
                k[2] = u3 * ef - u1 * fpp;
                k[3] = u2 * ef + u4 * fpp;
            }
        };
        double k[4], k0[4];
        coefficients(static_cast<double>(g[EF0]) * g[OCC], static_cast<double>(g[FPP0]) * g[OCC], k);
        coefficients(g[EF0], g[FPP0], k0);
        const int nsum = obj_slot[static_cast<std::size_t>(j - 1)] >= 0 ? 4 : 2;
        for (int c = 0; c < 3; ++c) {
            double d = 0.0;
            for (int m = 0; m < nsum; ++m) d += k[m] * g[GP + 3 * m + c];
            d *= twoK * static_cast<double>(Two_Pi);
            if (at.Atom_Code(i, Atom::X + c) != 0 || !opt.modes) {
                add(Atom::X + c, d);
                continue;
            }
            // A coordinate moved by symmetry modes: through its refined amplitudes.
            const auto& mp = *opt.modes;
            const std::size_t na = mp.amps.size();
            for (std::size_t a = 0; a < na; ++a) {
                const float e = mp.dpos[(static_cast<std::size_t>(j - 1) * na + a) * 3 + static_cast<std::size_t>(c)];
                if (e == 0.0f) continue;
                const int slot = Prof::Further_Base + mp.amps[a];
                const int pn = st.PP.Prof_Code(ph, slot, 1);
                if (pn <= 0) continue;
                deriv[pn] += static_cast<float>(st.PP.Prof_Mult(ph, slot, 1) * d * e);
            }
        }
        // The atom's own terms, for B (times -s2) and the occupancy (without its factor).
        const double own = k0[0] * g[RC] + k0[1] * g[RS] + k0[2] * g[IC] + k0[3] * g[IS];
        add(Atom::Biso, -twoK * static_cast<double>(s2) * own * g[OCC]);
        add(Atom::Occ, twoK * own);
        if (at.N_t(i) > 1) {
            for (int m6 = 0; m6 < 6; ++m6) {
                double d = 0.0;
                for (int m = 0; m < nsum; ++m) d += k[m] * g[GB + 6 * m + m6];
                add(Atom::Beta_First + m6, m6 >= 3 ? 2.0 * twoK * d : twoK * d);
            }
            const int os = obj_slot[static_cast<std::size_t>(j - 1)];
            if (os >= 0) {
                const float* go = &wo[static_cast<std::size_t>(os) * Obj_Stride];
                for (int c = 0; c < Obj_Count; ++c) {
                    if (at.Atom_Code(i, Obj_First + c) == 0) continue;
                    const float* e = go + 4 * c;
                    add(Obj_First + c, twoK * (k[0] * e[0] + k[1] * e[1] + k[2] * e[2] + k[3] * e[3]));
                }
            }
        }
    }
}

void Sfac_Crystal(Engine_State& st, int n, int ir, int ph, int nsym, int nat, int offset, int cen,
                  const std::array<float, 3>& hkl, float s2, float& result, float* deriv) {
    Sfac_Crystal_Core(st, n, ir, ph, nsym, nat, offset, cen, hkl, s2, result, deriv, {});
}

void Sfac_Crystal_Objects(Engine_State& st, int n, int ir, int ph, int nsym, int nat, int offset, int cen,
                          const std::array<float, 3>& hkl, float s2, float& result, float* deriv) {
    Crystal_Core_Options o;
    o.scaled = false;
    Sfac_Crystal_Core(st, n, ir, ph, nsym, nat, offset, cen, hkl, s2, result, deriv, o);
}

void Clear_Sfac_Cycle_Flags(Engine_State& st) {
    for (int p = 1; p <= st.Ph.Sfac_Ready.extent(1); ++p) {
        st.Ph.Sfac_Ready(p, 1) = 0;
        st.Ph.Sfac_Ready(p, 2) = 0;
    }
}

} // namespace refine
