// Switch moves of the annealing: the real or imaginary choice of a basis-function coefficient is
// drawn again and kept or taken back by the Metropolis test, as a parameter move is.
#include <cmath>
#include <string>

#include "cost_kernels.hpp"
#include "math/random_source.hpp"

namespace refine {

std::vector<int> Annealing_Switch_Coefficients(const Engine_State& st, int ph) {
    std::vector<int> list;
    if (st.Ph.Isy(ph) != -2) return list;
    const int m = std::min<int>(st.Rec.N_REIM_SWITCH, int(st.Rec.REIM_SWITCH.size()));
    for (int j = 0; j < m; ++j) list.push_back(st.Rec.REIM_SWITCH[std::size_t(j)]);
    return list;
}

std::string Annealing_Switch_Refusal(const Engine_State& st, int ph) {
    const int nb = std::min(st.Ph.N_Bas(ph), st.Ph.Ci_Imag.extent(1));
    for (int c : Annealing_Switch_Coefficients(st, ph))
        if (c < 1 || c > nb)
            return " => Phase " + std::to_string(ph) + ": the real/imaginary switch names the coefficient " +
                   std::to_string(c) + " (the phase has " + std::to_string(std::max(nb, 0)) + ")";
    return {};
}

Switch_Move Annealing_Switch_Move(Engine_State& st, int n, int ph, const Anneal_Range& g, int c, float E, float T) {
    auto& choice = st.Ph.Ci_Imag(c, ph);
    const std::int32_t old = choice;
    choice = TSML_Random::U() < 0.5f ? 0 : 1;
    ++st.Ctl.Cycle_Now;
    Switch_Move m;
    Annealing_Cost(st, n, ph, g.d, g.last, g.first, g.sum, m.cost);
    m.dE = m.cost - E;
    m.accepted = true;
    if (m.dE > 0.0f) {
        const float p = m.dE / T > 88.7228f ? 0.0f : std::exp(-m.dE / T);
        m.accepted = TSML_Random::U() < p;
    }
    if (!m.accepted) choice = old;
    return m;
}

} // namespace refine
