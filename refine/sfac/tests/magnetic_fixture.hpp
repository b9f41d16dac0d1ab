// A magnetic phase in a small engine state: the monoclinic cell of the numpy brute force, its
// Cartesian frame (a along x, b in the xy plane), a group from its Hall symbol with one set of
// magnetic matrices (time reversal on the operators whose proper part is not the identity), and the
// <j0> form factor of Fe3 for every atom.
#pragma once

#include <array>
#include <cmath>
#include <memory>

#include "refine/sfac/proper_rotation_table.hpp"
#include "refine/state/array_allocation.hpp"
#include "refine/state/engine_state.hpp"
#include "symmetry/construction.hpp"

namespace mag_test {

using M3d = std::array<std::array<double, 3>, 3>;

inline constexpr double Cell[6] = {5.1, 6.2, 7.3, 90.0, 103.0, 90.0};
inline constexpr float J0_Fe3[7] = {0.3972f, 13.2442f, 0.6295f, 4.9034f, -0.0314f, 0.3496f, 0.0044f};

// Columns a, b, c in Cartesian axes.
inline M3d Direct_Matrix() {
    const double d = 0.017453292519943295;
    const double ca = std::cos(d * Cell[3]), cb = std::cos(d * Cell[4]), cg = std::cos(d * Cell[5]), sg = std::sin(d * Cell[5]);
    const double cx = Cell[2] * cb, cy = Cell[2] * (ca - cb * cg) / sg;
    return {{{Cell[0], Cell[1] * cg, cx}, {0.0, Cell[1] * sg, cy}, {0.0, 0.0, std::sqrt(Cell[2] * Cell[2] - cx * cx - cy * cy)}}};
}

inline M3d Inverse(const M3d& m) {
    M3d r{};
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
            r[std::size_t(i)][std::size_t(j)] = (m[std::size_t(i1)][std::size_t(j1)] * m[std::size_t(i2)][std::size_t(j2)] -
                                                 m[std::size_t(i1)][std::size_t(j2)] * m[std::size_t(i2)][std::size_t(j1)]) / det;
        }
    return r;
}

// (sin theta / lambda)^2 of H in the fixture's cell.
inline double S2_Of(const std::array<double, 3>& H) {
    const M3d B = Inverse(Direct_Matrix()); // rows: reciprocal vectors
    double v[3] = {};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) v[j] += H[std::size_t(i)] * B[std::size_t(i)][std::size_t(j)];
    return (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) / 4.0;
}

inline refine::Refinement_Dims Dims() {
    refine::Refinement_Dims d;
    d.MaxPOINT = 400;
    d.MaxREFLX = 64;
    d.MaxPARAM = 200;
    d.MaxOVERL = 4;
    d.NPATT = 1;
    d.NATS = 16;
    d.MPAR = 120;
    d.NPHT = 2;
    d.NGL = 20;
    d.NCONST = 4;
    return d;
}

// Index in the rotation table of a proper rotation, 0 when none matches.
inline int Table_Index(const TSML_Symmetry::Rot3& R) {
    for (std::size_t k = 0; k < refine::Proper_Rotation_Table.size(); ++k) {
        bool same = true;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) same = same && refine::Proper_Rotation_Table[k][std::size_t(i)][std::size_t(j)] == R[std::size_t(i)][std::size_t(j)];
        if (same) return int(k) + 1;
    }
    return 0;
}

// Phase 1 of pattern 1 with the group of `hall`, all its operators summed (cen 1) and nat magnetic atoms.
inline std::unique_ptr<refine::Engine_State> Magnetic_State(const char* hall, int jbt, int nat, bool time_reversal = true) {
    auto st = refine::Make_Engine_State(Dims());
    st->Ctl.Num_Patterns = 1;
    st->Ctl.NPHASE = 1;
    refine::Allocate_Refinement_Arrays(*st);
    auto& ph = st->Ph;
    auto& g = ph.Phase_SpaceGroup(1);
    TSML_Symmetry::Set_SpaceGroup(hall, g, "HAL");
    ph.Isy(1) = 0;
    ph.Jbt(1) = jbt;
    ph.Cen(1) = 1;
    ph.Nsym(1) = int(g.Ops.size());
    ph.Sym_Mult(1) = 1.0f;
    ph.Sym_Mult_Sq(1) = 1;
    ph.MagMat(1) = 1;
    ph.Nat(1) = nat;
    for (std::size_t s = 0; s < g.Ops.size(); ++s) {
        TSML_Symmetry::Rot3 R = g.Ops[s].Rotation;
        const int det = R[0][0] * (R[1][1] * R[2][2] - R[1][2] * R[2][1]) - R[0][1] * (R[1][0] * R[2][2] - R[1][2] * R[2][0]) +
                        R[0][2] * (R[1][0] * R[2][1] - R[1][1] * R[2][0]);
        for (auto& row : R)
            for (int& e : row) e *= det;
        const int idx = Table_Index(R);
        const bool identity = idx == 1;
        ph.Mag_Rot(1, 1, int(s) + 1) = (time_reversal && !identity) ? -idx : idx;
    }
    for (int i = 0; i < 6; ++i) st->PP.Phase_Cell(1, i + 1, 1) = float(Cell[i]);
    const M3d O = Inverse(Direct_Matrix());
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) ph.Phase_Orth_Cr(1 + r + 3 * c, 1) = float(O[std::size_t(r)][std::size_t(c)]);
    st->Pat.Nsc(1) = 0;
    for (int m = 0; m < 7; ++m) st->Pat.Scat_Coef(m + 1, 1, 1) = J0_Fe3[m];
    for (int i = 1; i <= nat; ++i) {
        st->At.N_t(i) = 1;
        st->At.Mag(i) = 1;
        st->At.Vek(i) = 0;
        st->PP.Atom_Scat(i, 2, 1) = 1;
    }
    return st;
}

} // namespace mag_test
