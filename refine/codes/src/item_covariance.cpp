// Refined items as terms of the one propagation.
#include "refine/codes/item_covariance.hpp"

#include <algorithm>
#include <cmath>

#include "refine/codes/param_codes.hpp"

namespace refine {

double Parameter_Covariance(const Engine_State& st, int k, int l) {
    const auto& V = st.Dyn.RJAC;
    if (!V.allocated()) return 0.0;
    const int lim = std::min(V.extent(1), V.extent(2));
    if (k <= 0 || l <= 0 || k > lim || l > lim) return 0.0;
    if (!(V(k, k) > 0.0f) || !(V(l, l) > 0.0f)) return 0.0;
    // The solved matrix holds its upper triangle.
    const double v = V(std::min(k, l), std::max(k, l));
    return std::isfinite(v) ? v : 0.0;
}

std::function<double(int, int)> Parameter_Covariances(const Engine_State& st) {
    return [&st](int k, int l) { return Parameter_Covariance(st, k, l); };
}

Tessera::Linear_Terms Item_Terms(const Engine_State& st, Coded_Item c) {
    Tessera::Linear_Terms t;
    if (c.code > 0) t.add(c.code, Item_Multiplier(c.mult, c.code, st.Ctl.Codes_Split));
    return t;
}

Tessera::Linear_Terms Atom_Item_Terms(const Engine_State& st, int u, int c) {
    return Item_Terms(st, {st.At.Atom_Code(u, c), st.At.Atom_Mult(u, c)});
}

} // namespace refine
