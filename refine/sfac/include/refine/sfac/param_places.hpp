// The places of the refined parameters of one phase in one pattern: atom parameters, the phase's
// parameter block and its magnetic-domain populations, visited in one fixed order, so that a global
// search can read and set a parameter by number at every constrained place.
#pragma once

#include <vector>

#include "refine/state/engine_state.hpp"

namespace refine {

// The three kinds of place, in visiting order.
enum class Place_Family { Atom = 1, Phase = 2, Domain = 3 };

// The domain set of phase k, or nullptr.
Magdom_Set_Type* Phase_Domain_Set(Engine_State& st, int k);

// Visits every place of phase k (atoms d+1..d+nat with their 64 columns, the phase's parameter block of
// pattern n, then the domain populations when domains is true): f(number, value, multiplier, family,
// place code), value by reference. Place codes: 65 a + c for atoms, the slot for the phase block, j or
// m + j for the populations of domain j of m.
template <class F> void Visit_Param_Places(Engine_State& st, int n, int k, int d, int nat, bool domains, F&& f) {
    auto& A = st.At;
    const int ncol = std::min(64, A.Atom_Par.extent(2));
    for (int a = d + 1; a <= d + nat; ++a)
        for (int c = 1; c <= ncol; ++c)
            f(A.Atom_Code(a, c), A.Atom_Par(a, c), A.Atom_Mult(a, c), Place_Family::Atom, 65 * a + c);
    auto& PP = st.PP;
    const int nslot = PP.Prof_Par.extent(2);
    for (int s = 1; s <= nslot; ++s)
        f(PP.Prof_Code(k, s, n), PP.Prof_Par(k, s, n), PP.Prof_Mult(k, s, n), Place_Family::Phase, s);
    if (!domains) return;
    if (auto* set = Phase_Domain_Set(st, k)) {
        const int m = set->N_Dom;
        for (int j = 1; j <= m; ++j)
            for (int v = 0; v < 2; ++v) {
                auto& dom = set->Dom[std::size_t(j - 1)];
                f(int(dom.Dom_Num[std::size_t(v)]), dom.Dom_Pop[std::size_t(v)], dom.Dom_Code[std::size_t(v)],
                  Place_Family::Domain, v == 0 ? j : m + j);
            }
    }
}

// DVX(q) = the value of the first place of every parameter number q of phase k.
void Get_Phase_Param_Values(Engine_State& st, int n, int k, int d, int nat);
// Parameter ip takes value v at its first place; the further places move by their multiplier times the
// shift. DERIV(ip) receives the old value, SHF(ip) the shift.
void Put_Param_Value(Engine_State& st, int n, int k, int d, int nat, int ip, float v);

// The places of each listed parameter: count(i) > 0 atom places, < 0 phase or domain places, 0 none;
// the first place at index i, the further ones from np + 1 on (one running position for the three lists).
struct Param_Places {
    std::vector<int> count, atom, phase, domain; // 1-based (element 0 unused)
};
Param_Places Build_Param_Places(Engine_State& st, int n, int k, int nat, int d, const std::vector<int>& ili);

} // namespace refine
