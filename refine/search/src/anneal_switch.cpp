// Switch moves of the annealing: the real or imaginary choice of a basis-function coefficient is
// drawn again and kept or taken back by the Metropolis test, as a parameter move is.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "cost_kernels.hpp"
#include "math/random_source.hpp"
#include "refine/sfac/param_places.hpp"

namespace refine {

// Only a phase with Isy equal to -2 gives a list, in stored order with repeats kept. The count is
// capped by the size of REIM_SWITCH, so a larger N_REIM_SWITCH reads nothing past the end, and a
// zero or negative one gives an empty list.
std::vector<int> Annealing_Switch_Coefficients(const Engine_State& st, int ph) {
    std::vector<int> list;
    if (st.Ph.Isy(ph) != -2) return list;
    const int m = std::min<int>(st.Rec.N_REIM_SWITCH, int(st.Rec.REIM_SWITCH.size()));
    for (int j = 0; j < m; ++j) list.push_back(st.Rec.REIM_SWITCH[std::size_t(j)]);
    return list;
}

// The limit is the smaller of the phase's basis-function count and the first extent of Ci_Imag,
// because Annealing_Switch_Move uses the coefficient directly as that index. The first bad
// coefficient ends the check; an empty list passes.
std::string Annealing_Switch_Refusal(const Engine_State& st, int ph) {
    const int nb = std::min(st.Ph.N_Bas(ph), st.Ph.Ci_Imag.extent(1));
    for (int c : Annealing_Switch_Coefficients(st, ph))
        if (c < 1 || c > nb)
            return " => Phase " + std::to_string(ph) + ": the real/imaginary switch names the coefficient " +
                   std::to_string(c) + " (the phase has " + std::to_string(std::max(nb, 0)) + ")";
    return {};
}

// E is not updated here: the caller gets the new cost in the result. The coefficient c must be one
// that Annealing_Switch_Refusal lets through.
Switch_Move Annealing_Switch_Move(Engine_State& st, int n, int ph, const Anneal_Range& g, int c, float E, float T) {
    auto& choice = st.Ph.Ci_Imag(c, ph);
    const std::int32_t old = choice;
    // This is a fresh draw, not a flip, so the old choice can come up again.
    choice = TSML_Random::U() < 0.5f ? 0 : 1;
    ++st.Ctl.Cycle_Now;
    Switch_Move m;
    Annealing_Cost(st, n, ph, g.d, g.last, g.first, g.sum, m.cost);
    m.dE = m.cost - E;
    m.accepted = true;
    if (m.dE > 0.0f) {
        // A second number is drawn only when the cost rises. With E = 10, a new cost of 12 and T =
        // 2, the ratio is 1 and p is about 0.37; past 88.7228 the exponential is not evaluated and
        // p is 0.
        const float p = m.dE / T > 88.7228f ? 0.0f : std::exp(-m.dE / T);
        m.accepted = TSML_Random::U() < p;
    }
    if (!m.accepted) choice = old;
    return m;
}

} // namespace refine

namespace refine {

std::string Search_Parameter_Refusal(Engine_State& st, int n, int nre) {
    // One slot more than there are parameters, so a code indexes its own slot and slot 0 stays
    // unused.
    std::vector<char> carried(std::size_t(std::max(st.Dyn.NUMPAR.extent(1), 0)) + 1, 0);
    int d = 0;
    bool searched = false;
    for (int ph = 1; ph <= st.Ctl.NPHASE; ++ph) {
        const int nat = st.Ph.Nat(ph);
        if (std::abs(st.PP.Irf(ph, n)) == 4) {
            searched = true;
            Visit_Param_Places(st, n, ph, d, nat, true, [&](int q, float&, float, Place_Family, int) {
                if (q >= 1 && q < int(carried.size())) carried[std::size_t(q)] = 1;
            });
        }
        // The atom offset grows for unsearched phases too, since the next phase's atoms follow
        // those of every phase before it.
        d += nat;
    }
    if (!searched) return {}; // nothing is searched: the run only writes its files
    for (int k = 1; k <= nre; ++k) {
        const int q = st.Dyn.ILI(k);
        if (q >= 1 && q < int(carried.size()) && carried[std::size_t(q)]) continue;
        std::string name = st.Dyn.NAMPAR(q >= 1 && q < int(carried.size()) ? q : 1).str();
        // For an all-blank name the search gives npos, and npos + 1 wraps to 0, so the name
        // becomes empty and the brackets are left out.
        name = name.substr(0, name.find_last_not_of(' ') + 1);
        return " => The search parameter " + std::to_string(q) + (name.empty() ? "" : " (" + name + ")") +
               " is the refinement code of no value of the searched phases";
    }
    return {};
}

} // namespace refine
