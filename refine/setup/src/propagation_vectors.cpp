// The propagation vectors of a phase in the set-up: which are equivalent to their opposite (the
// magnetic structure factors and the control-file writer read the flags), and their listing, where
// an appended -k that only repeats its k is marked as not used.
#include <algorithm>
#include <string>
#include <vector>

#include "refine/controlfile/phase_lattice.hpp"
#include "reflections/kvector_group.hpp"
#include "refine/setup/setup_stages.hpp"
#include "report_lines.hpp"

namespace refine {

void Report_Propagation_Vectors(Engine_State& st, Setup_Context&, int p) {
    auto& ph = st.Ph;
    const int nvk = std::min(ph.Nvk(p), std::min(ph.Prop_Vec.extent(2), ph.K_Equiv.upper(2)));
    if (nvk <= 0) return;
    const std::string letter = Phase_Lattice_Letter(ph, p);
    std::vector<bool> used(std::size_t(nvk) + 1, true);
    for (int i = 1; i <= nvk; ++i) {
        const TSML_Symmetry::Vec3f k{ph.Prop_Vec(p, i, 1), ph.Prop_Vec(p, i, 2), ph.Prop_Vec(p, i, 3)};
        ph.K_Equiv(p, i) = TSML_Kvectors::K_Equiv_Minus_K(k, letter) ? 1 : 0;
    }
    const std::string flag(ph.Nvk_Minus(p).view().substr(0, 1));
    if (flag == "Y")
        for (int i = nvk / 2 + 1; i <= nvk; ++i)
            if (ph.K_Equiv(p, i) == 1) used[std::size_t(i)] = false;

    using report::listing;
    using report::listing_f;
    if (flag != "N") {
        listing("");
        listing(" => The list of [K] vectors has been augmented with [-K]");
        listing("");
        listing_f("(A,I3,A)", {" => Number of propagation vectors [K]+[-K] = ", nvk,
                               " -> The effective number may be lower if some Ks are equivalent to -K"});
    } else {
        listing("");
        listing_f("(A,I3)", {" => Number of propagation vectors [K] = ", nvk});
    }
    for (int i = 1; i <= nvk; ++i) {
        const Tessera::Format_Value note = used[std::size_t(i)] ? std::string() : std::string(" -> Not used (eq. to a previous k-vector)");
        listing_f("(A,I3,3F8.4,A)", {" => Vector [K]: ", i, ph.Prop_Vec(p, i, 1), ph.Prop_Vec(p, i, 2),
                                     ph.Prop_Vec(p, i, 3), note});
        listing_f("(A,I3,3F8.2)", {"          Code: ", i, ph.Prop_Vec_Mult(p, i, 1), ph.Prop_Vec_Mult(p, i, 2),
                                   ph.Prop_Vec_Mult(p, i, 3)});
    }
}

} // namespace refine
