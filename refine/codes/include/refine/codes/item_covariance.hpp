// Refined items as terms of the one first-order propagation (math/first_order.hpp): an item is its
// multiplier times its parameter, and the parameters' covariance is the one the su are listed with.
#pragma once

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

} // namespace refine
