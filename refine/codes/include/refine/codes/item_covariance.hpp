// Refined items as terms of the one first-order propagation (math/first_order.hpp): an item is its
// multiplier times its parameter, and the parameters' covariance is the one the su are listed with.
#pragma once

#include <array>
#include <functional>

#include "math/first_order.hpp"
#include "refine/state/coded_item.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// The covariance of refined parameters k and l as listed (the solved matrix scaled as the su are),
// 0 for a number outside the matrix or a parameter without a variance.
double Parameter_Covariance(const Engine_State& st, int k, int l);
// Parameter_Covariance of the run, for First_Order_Sigma.
std::function<double(int, int)> Parameter_Covariances(const Engine_State& st);

// An item coded with parameter c.code (none when fixed), its multiplier read from its mult field in
// whichever form the codes stand (split or joined).
Tessera::Linear_Terms Item_Terms(const Engine_State& st, Coded_Item c);
// Value c of atom u.
Tessera::Linear_Terms Atom_Item_Terms(const Engine_State& st, int u, int c);
// Fractional coordinate i (0, 1, 2) of atom u: its own item, or, for an atom a rigid group places, the
// group's parameters through the group's derivatives of the atom's position (origin, angles, internal
// coordinates), so the atoms of a refined group have the su their group gives them.
Tessera::Linear_Terms Coordinate_Terms(const Engine_State& st, int u, int i);
// The su of coordinate i of atom u from Coordinate_Terms.
float Coordinate_Sigma(const Engine_State& st, int u, int i);

// Coordinate i of atom u of a symmetry-mode phase ph, x0 + sum_m A_m d_m: the terms of the amplitudes
// that move it (x0, the reference position, is fixed); value, when given, gets the coordinate.
Tessera::Linear_Terms Mode_Coordinate_Terms(const Engine_State& st, int ph, int u, int i, double* value = nullptr);

// The U_ij (11 22 33 12 13 23, the CIF's) and U_eq of an atom of a TLS group: what its group's TLS gives
// it at its place and its own B, with their terms (the group's T, L, S items and the atom's B); false for
// any other atom.
struct Tls_Atom_U {
    std::array<float, 6> U{};
    std::array<Tessera::Linear_Terms, 6> terms;
    float Ueq = 0.0f;
    Tessera::Linear_Terms ueq_terms;
};
bool TLS_Atom_U(const Engine_State& st, int ph, int u, Tls_Atom_U& r);

} // namespace refine
