// A phase of one pattern built in a small engine state from a structure of the cctbx reference cases:
// the group from its Hall symbol, one chemical species per atom with the case's record and anomalous
// terms, the counts and factors the phase reader would set.
#pragma once

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "refine/sfac/sfac_crystal.hpp"
#include "refine/state/array_allocation.hpp"
#include "refine/state/engine_state.hpp"
#include "symmetry/construction.hpp"

namespace sfac_test {

struct Sfac_Atom {
    const char* label;
    std::array<double, 3> xyz;
    double B, occ;
    std::array<double, 6> beta;
    std::array<double, 9> rec; // A1 B1 .. A4 B4 C
    double fp, fpp;
};
struct Sfac_Refl {
    std::array<int, 3> h;
    double s2;
    double fre, fim; // whole-cell F(h)
    double mean;     // (|F(h)|^2 + |F(-h)|^2) / 2
};
struct Sfac_Case {
    const char* name;
    const char* hall;
    bool xray;
    double wavelength;
    std::vector<Sfac_Atom> atoms;
    std::vector<Sfac_Refl> refl;
};

inline refine::Refinement_Dims Dims() {
    refine::Refinement_Dims d;
    d.MaxPOINT = 10;
    d.MaxREFLX = 64;
    d.MaxPARAM = 1200;
    d.MaxOVERL = 4;
    d.NPATT = 1;
    d.NATS = 64;
    d.MPAR = 120;
    d.NPHT = 2;
    d.NGL = 20;
    d.NCONST = 4;
    return d;
}

inline std::unique_ptr<refine::Engine_State> New_State() {
    auto st = refine::Make_Engine_State(Dims());
    st->Ctl.Num_Patterns = 1;
    refine::Allocate_Refinement_Arrays(*st);
    return st;
}

// The operators to sum for the code cen: the reduced set (cen 2, centre at the origin), or the reduced
// set with the inverted images (cen 1 for a centric group).
inline int Operator_Count(const TSML_Symmetry::SpaceGroup_Type& g, int cen) {
    return g.Reduced_Op_Count * (cen == 1 && g.Centric_Code != 1 ? 2 : 1);
}

// The case as phase 1 of pattern 1 with code cen; returns false when the group cannot be built.
inline bool Load_Case(refine::Engine_State& st, const Sfac_Case& c, int cen) {
    auto& ph = st.Ph;
    auto& g = ph.Phase_SpaceGroup(1);
    TSML_Symmetry::Set_SpaceGroup(c.hall, g, "HAL");
    if (g.Ops.empty()) return false;
    ph.Isy(1) = 0;
    ph.Jbt(1) = 0;
    ph.Cen(1) = cen;
    ph.Nsym(1) = Operator_Count(g, cen);
    ph.Sym_Mult(1) = float(std::max(g.Lattice_Count, 1) * cen);
    ph.Sym_Mult_Sq(1) = int(std::lround(ph.Sym_Mult(1) * ph.Sym_Mult(1)));
    ph.Nat(1) = int(c.atoms.size());
    st.Pat.Nsc(1) = 0;
    st.PP.Jtyp(1, 1) = c.xray ? 0 : 1;
    st.PP.Irf(1, 1) = 0;
    for (std::size_t k = 0; k < c.atoms.size(); ++k) {
        const auto& a = c.atoms[k];
        const int i = int(k) + 1, j = int(k) + 1;
        for (int m = 1; m <= st.Dims.NAT_P; ++m) {
            st.At.Atom_Par(i, m) = 0.0f;
            st.At.Atom_Code(i, m) = 0;
            st.At.Atom_Mult(i, m) = 0.0f;
        }
        for (int m = 0; m < 3; ++m) st.At.Atom_Par(i, m + 1) = float(a.xyz[std::size_t(m)]);
        st.At.Atom_Par(i, 4) = float(a.B);
        st.At.Atom_Par(i, 5) = float(a.occ);
        bool aniso = false;
        for (int m = 0; m < 6; ++m) {
            st.At.Atom_Par(i, 13 + m) = float(a.beta[std::size_t(m)]);
            aniso = aniso || a.beta[std::size_t(m)] != 0.0;
        }
        st.At.N_t(i) = aniso ? 2 : 0;
        st.At.In_Fin(i, 1) = st.At.In_Fin(i, 2) = 0;
        st.PP.Atom_Scat(i, 1, 1) = j;
        double f0 = 0.0;
        for (int m = 0; m < 9; ++m) {
            st.Pat.Scat_Coef(m + 1, j, 1) = float(a.rec[std::size_t(m)]);
            if (m % 2 == 0) f0 += a.rec[std::size_t(m)];
        }
        st.Pat.Scat_Coef(10, j, 1) = float(f0);
        st.Pat.Scat_Val1(j, 1) = float(a.fp);
        st.Pat.Scat_Val2(j, 1) = float(a.fpp);
    }
    return true;
}

// The kernel on phase 1 of pattern 1 for reflection slot ir.
inline float Value(refine::Engine_State& st, int ir, const std::array<float, 3>& h, float s2, float* deriv = nullptr) {
    float r = 0.0f;
    refine::Sfac_Crystal(st, 1, ir, 1, st.Ph.Nsym(1), st.Ph.Nat(1), 0, st.Ph.Cen(1), h, s2, r, deriv);
    return r;
}

} // namespace sfac_test
