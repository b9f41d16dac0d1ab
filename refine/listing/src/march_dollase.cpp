// The multi-axial March-Dollase section of the per-cycle profile listing.
#include <algorithm>

#include "math/units.hpp"
#include "refine/listing/listing_lines.hpp"
#include "refine/listing/orientation_results.hpp"
#include "refine/host/run_files.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

std::vector<Multiaxial_Direction> Multiaxial_Listing_Values(const Engine_State& st, int n, int ph, const Slot_Moves& m) {
    std::vector<Multiaxial_Direction> v;
    const int nor = st.Pat.Nor(n);
    if (nor != 2 && nor != 3) return v;
    const int W = std::min(st.PP.naxes(ph, n), 5);
    auto sigma = [&](int p) { return p < int(m.size()) ? m[std::size_t(p)].sigma : 0.0f; };
    float others = 0.0f;
    for (int x = 1; x <= W; ++x) {
        v.push_back({st.PP.Prof_Par(ph, 2 * x + Prof::MD_Base, n), sigma(2 * x + Prof::MD_Base),
                     st.PP.Prof_Par(ph, 2 * x + Prof::MD_Base + 1, n), sigma(2 * x + Prof::MD_Base + 1)});
        if (x < W) others += v.back().w;
    }
    if (W >= 1) v.back().w = 1.0f - others;
    return v;
}

void Write_March_Dollase_Results(const Engine_State& st, const Cycle_Listing& L, int n, int ph,
                                 const std::vector<Multiaxial_Direction>& directions) {
    const int nor = st.Pat.Nor(n);
    if (nor != 2 && nor != 3) return;
    const int W = std::max(st.PP.naxes(ph, n), 0);
    auto section = [&](int unit) {
        Put_Lines(unit, "(/,/,a)", {" =>  March-Dollase multi-axial model for preferred orientation "});
        Put_Lines(unit, "(a,i5)", {"     Number of Preferred Orientation Directions: ", W});
        if (nor == 3)
            Put_Lines(unit, "(a,i5)",
                      {"     Number of Steps for Integration of cones around (hkl): ", st.PP.N_Int_steps(ph, n)});
        Put_Line(unit, "     Pref-hkl         March-Dollase(r)          Fraction  ");
        const auto& d = st.PP.Pref_Dir;
        for (int x = 1; x <= std::min<int>(W, int(directions.size())); ++x) {
            const auto& c = directions[std::size_t(x - 1)];
            Put_Lines(unit, "(3f6.2,2(f12.4,f9.4))",
                      {d(ph, 1, x, n), d(ph, 2, x, n), d(ph, 3, x, n), c.r, c.r_sigma, c.w, c.w_sigma});
        }
    };
    if (L.Out_Listing) section(Run_Unit::Listing);
    if (L.Full_Listing) section(Run_Unit::Summary);
}

} // namespace refine
