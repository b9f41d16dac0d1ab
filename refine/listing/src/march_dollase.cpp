// The multi-axial March-Dollase section of the per-cycle profile listing.
#include <algorithm>

#include "math/units.hpp"
#include "refine/listing/listing_lines.hpp"
#include "refine/listing/orientation_results.hpp"
#include "refine/host/run_files.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

// Prints the table of preferred-orientation directions of one phase and pattern to the listing,
// the summary, both or neither, as the two flags of L decide. Nothing is written unless Nor is 2
// or 3, and only 3 adds the line of integration steps.
void Write_March_Dollase_Results(const Engine_State& st, const Cycle_Listing& L, int n, int ph,
                                 const std::vector<Multiaxial_Direction>& directions) {
    const int nor = st.Pat.Nor(n);
    if (nor != 2 && nor != 3) return;
    // A negative axis count is taken as zero, so the heading prints with 0 and no rows follow.
    const int W = std::max(st.PP.naxes(ph, n), 0);
    auto section = [&](int unit) {
        Put_Lines(unit, "(/,/,a)", {" =>  March-Dollase multi-axial model for preferred orientation "});
        Put_Lines(unit, "(a,i5)", {"     Number of Preferred Orientation Directions: ", W});
        if (nor == 3)
            Put_Lines(unit, "(a,i5)",
                      {"     Number of Steps for Integration of cones around (hkl): ", st.PP.N_Int_steps(ph, n)});
        Put_Line(unit, "     Pref-hkl         March-Dollase(r)          Fraction  ");
        const auto& d = st.PP.Pref_Dir;
        // Pref_Dir counts directions from 1, the vector from 0. The smaller count bounds the loop,
        // so neither is read past its end.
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
