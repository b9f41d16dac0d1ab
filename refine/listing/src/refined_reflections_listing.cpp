// The special-reflection section of the per-cycle profile listing: the five corrections of each
// reflection, numbered after the further parameters and the special reflections of earlier phases.
#include <algorithm>

#include "math/checked.hpp"
#include "math/units.hpp"
#include "refine/listing/listing_lines.hpp"
#include "refine/listing/orientation_results.hpp"
#include "refine/host/run_files.hpp"

namespace refine {

// Prints each special reflection of phase ph in pattern n as four integers followed by five value
// and sigma pairs, on the listing unit only. Values come from Prof_Par and sigmas from the move
// table m, both under one slot number p. That number depends on how many special reflections the
// earlier phases of the same pattern have.
void Write_Special_Reflection_Results(const Engine_State& st, const Cycle_Listing& L, int n, int ph,
                                      const Slot_Moves& m) {
    const int N = st.PP.Nsp_Ref(ph, n);
    const auto& t = st.Rec.SPREF_HKL;
    if (N <= 0 || !L.Out_Listing || !t.allocated() || ph > t.extent(3) || n > t.extent(4)) return;
    Put_Lines(Run_Unit::Listing, "(/,/,a,/,a,a)",
              {" => Parameters of special reflections selected by the user:",
               "   h   k   l  nvk      D-HG^2      Sigma       D-HL       Sigma       Shift       Sigma",
               "     Del_U/sig1    Sigma     Del_Y/gam2    Sigma"});
    const char* row = st.Pat.Uni(n) == 1 ? "(3i4,i5,2f12.3,8f12.5)" : "(3i4,i5,10f12.5)";
    int before = 0;
    // A negative count adds nothing, so it cannot pull the slot numbers of later phases back.
    for (int q = 1; q < ph; ++q) before += std::max(0, st.PP.Nsp_Ref(q, n));
    const int F = st.Ph.FURTH_LAST(ph);
    const auto& pp = st.PP.Prof_Par;
    for (int j = 1; j <= std::min(N, t.extent(2)); ++j) {
        std::vector<Tessera::Format_Value> v = {Tessera::nint32(t(1, j, ph, n)), Tessera::nint32(t(2, j, ph, n)),
                                                Tessera::nint32(t(3, j, ph, n)), Tessera::nint32(t(4, j, ph, n))};
        for (int i = 1; i <= 5; ++i) {
            // Each reflection owns five consecutive slots after F. With F = 40, before = 2 and j =
            // 1, i runs over slots 51 to 55.
            const int p = F + 5 * (before + j - 1) + i;
            v.emplace_back(p <= pp.extent(2) ? pp(ph, p, n) : 0.0f);
            // m is indexed by slot number from 1, so its last slot is size - 1. A slot beyond
            // either table prints 0.
            v.emplace_back(p < int(m.size()) ? m[std::size_t(p)].sigma : 0.0f);
        }
        Put_Lines(Run_Unit::Listing, row, std::span<const Tessera::Format_Value>(v.data(), v.size()));
    }
}

} // namespace refine
