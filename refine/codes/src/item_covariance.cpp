// Refined items as terms of the one propagation.
#include "refine/codes/item_covariance.hpp"

#include <algorithm>
#include <cmath>

#include "cell/displacement_parameters.hpp"
#include "refine/codes/param_codes.hpp"
#include "refine/rigid/rigid_groups.hpp"
#include "refine/rigid/rigid_internal.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

// The guard comes first because parameter numbers start at 1. The matrix is used only when both
// parameters have a positive variance in it. Otherwise the diagonal falls back to the squared su
// and a mixed pair gives 0, so a solved parameter is never correlated with an unsolved one.
double Parameter_Covariance(const Engine_State& st, int k, int l) {
    if (k <= 0 || l <= 0) return 0.0;
    const auto& V = st.Dyn.RJAC;
    const int lim = V.allocated() ? std::min(V.extent(1), V.extent(2)) : 0;
    if (k <= lim && l <= lim && V(k, k) > 0.0f && V(l, l) > 0.0f) {
        // The solved matrix holds its upper triangle.
        const double v = V(std::min(k, l), std::max(k, l));
        return std::isfinite(v) ? v : 0.0;
    }
    // Without a variance (a run that inverted no matrix: annealing) a parameter has its own su alone.
    const auto& S = st.Dyn.SVALX;
    if (k != l || !S.allocated() || k >= S.extent(1) || (k <= lim && V(k, k) > 0.0f)) return 0.0;
    const double s = S(k);
    return std::isfinite(s) ? s * s : 0.0;
}

// The returned function holds a reference to st and reads the matrix at each call, so it must not
// outlive the state.
std::function<double(int, int)> Parameter_Covariances(const Engine_State& st) {
    return [&st](int k, int l) { return Parameter_Covariance(st, k, l); };
}

// An item without a parameter number gives empty terms, which callers test to skip it. Codes_Split
// tells whether mult is a bare multiplier or a whole codeword: with code 2, an unsplit -20.5 gives
// -0.5.
Tessera::Linear_Terms Item_Terms(const Engine_State& st, Coded_Item c) {
    Tessera::Linear_Terms t;
    if (c.code > 0) t.add(c.code, Item_Multiplier(c.mult, c.code, st.Ctl.Codes_Split));
    return t;
}

Tessera::Linear_Terms Atom_Item_Terms(const Engine_State& st, int u, int c) {
    return Item_Terms(st, {st.At.Atom_Code(u, c), st.At.Atom_Mult(u, c)});
}

// An atom of a rigid group moves with the group's parameters, so its own codeword counts only when
// it has no group or no Jacobian. i runs from 0 to 2.
Tessera::Linear_Terms Coordinate_Terms(const Engine_State& st, int u, int i) {
    const Rigid_Group_State* rs = st.Rigid.get();
    const std::size_t uu = std::size_t(u);
    if (!rs || uu >= rs->Atom_Group_Flag.size() || uu >= rs->Atom_Jacobian.size() || rs->Atom_Group_Flag[uu] == 0 ||
        rs->Atom_Jacobian[uu].empty())
        return Atom_Item_Terms(st, u, Atom::X + i);
    // The atom's phase gives the Cartesian to fractional matrix.
    int ph = 0;
    // Atoms are numbered through the phases in order, and first must grow by Nat(p) before p moves
    // on. With 3 and 5 atoms, u = 5 fails 0 < u <= 3 and passes 3 < u <= 8, giving phase 2.
    for (int p = 1, first = 0; p <= st.Ctl.NPHASE; first += st.Ph.Nat(p), ++p)
        if (u > first && u <= first + st.Ph.Nat(p)) ph = p;
    if (ph == 0) return Atom_Item_Terms(st, u, Atom::X + i);
    const Mat3r F = rigid_detail::phase_matrix(st, ph, false);
    Tessera::Linear_Terms t;
    for (const Rigid_Jacobian_Entry& e : rs->Atom_Jacobian[uu]) {
        // Chain rule: row i of F turns the Cartesian shift per unit of the group parameter into a
        // fractional one.
        const double d = F[std::size_t(i)][0] * e.dpos[0] + F[std::size_t(i)][1] * e.dpos[1] + F[std::size_t(i)][2] * e.dpos[2];
        t.add(Atom_Item_Terms(st, e.par_atom, e.col), d);
    }
    return t;
}

float Coordinate_Sigma(const Engine_State& st, int u, int i) {
    return float(Tessera::First_Order_Sigma(Coordinate_Terms(st, u, i), Parameter_Covariances(st)));
}

// Returns the terms of the refined amplitudes, while value, which may be null, receives the
// position displaced by all amplitudes, fixed ones included.
Tessera::Linear_Terms Mode_Coordinate_Terms(const Engine_State& st, int ph, int u, int i, double* value) {
    // The reference position is fixed: only the amplitudes move the atom.
    Tessera::Linear_Terms t;
    double x = st.At.Atom_Par(u, Atom::X + i);
    if (ph >= 1 && std::size_t(ph) <= st.Rec.Vector_Modes.size())
        for (const auto& v : st.Rec.Vector_Modes[std::size_t(ph - 1)]) {
            const int slot = Prof::Further_Base + v.Nm;
            // Modes find their atom by label, and a mode number outside the profile table is
            // passed over before its slot is read.
            if (!(v.Atm == st.At.Atom_Label(u)) || v.Nm < 1 || slot > st.PP.Prof_Par.upper(2)) continue;
            const double d = double(v.V[std::size_t(i)]) * v.Coeff;
            x += st.PP.Prof_Par(ph, slot, 1) * d;
            t.add(Item_Terms(st, Prof_Item(st, ph, slot, 1)), d);
        }
    if (value) *value = x;
    return t;
}

// On false r is left as it was, since it is cleared only once the group's betas are known.
bool TLS_Atom_U(const Engine_State& st, int ph, int u, Tls_Atom_U& r) {
    std::array<double, 6> beta{};
    std::array<std::array<double, 6>, 21> dbeta{};
    int slot = 0;
    if (!TLS_Atom_Beta(st, ph, u, beta, dbeta, slot)) return false;
    const auto& cell = st.Ph.Phase_Metrics(ph);
    // Serves both betas and their derivatives, as the conversion is linear without a constant
    // part.
    const auto u_of = [&](const std::array<double, 6>& b) {
        TSML_Crystal_Metrics::Tensor6 t{};
        for (int k = 0; k < 6; ++k) t[std::size_t(k)] = float(b[std::size_t(k)]);
        return TSML_Crystal_Metrics::Beta_to_Uij(t, cell);
    };
    // The atom's own B multiplies its structure factor beside its group's TLS, so it is part of the
    // atom's displacement: beta_ij = B G*_ij / 4 on top.
    const auto& G = cell.GR;
    // Same order as the betas: 11, 22, 33, 12, 13, 23.
    const std::array<double, 6> per_b{G[0][0] / 4.0, G[1][1] / 4.0, G[2][2] / 4.0,
                                      G[0][1] / 4.0, G[0][2] / 4.0, G[1][2] / 4.0};
    const double b = st.At.Atom_Par(u, Atom::Biso);
    for (int k = 0; k < 6; ++k) beta[std::size_t(k)] += b * per_b[std::size_t(k)];
    r = {};
    r.U = u_of(beta);
    r.Ueq = TSML_Crystal_Metrics::U_Equivalent(cell, r.U);
    // U and U_eq are linear in the 21 values.
    for (int t = 0; t < 21; ++t) {
        const Tessera::Linear_Terms item = Item_Terms(st, Prof_Item(st, ph, slot + t, 1));
        // A fixed TLS value still counts in U but adds nothing to its su.
        if (item.empty()) continue;
        const auto dU = u_of(dbeta[std::size_t(t)]);
        for (int k = 0; k < 6; ++k) r.terms[std::size_t(k)].add(item, dU[std::size_t(k)]);
        r.ueq_terms.add(item, TSML_Crystal_Metrics::U_Equivalent(cell, dU));
    }
    // B enters the same sums as the TLS values, so their covariances reach the su of U and Ueq.
    if (const Tessera::Linear_Terms item = Atom_Item_Terms(st, u, Atom::Biso); !item.empty()) {
        const auto dU = u_of(per_b);
        for (int k = 0; k < 6; ++k) r.terms[std::size_t(k)].add(item, dU[std::size_t(k)]);
        r.ueq_terms.add(item, TSML_Crystal_Metrics::U_Equivalent(cell, dU));
    }
    return true;
}

} // namespace refine
