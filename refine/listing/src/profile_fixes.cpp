// The repair of the multi-axial March-Dollase directions after the shifts of a cycle. Every repair
// halves the multiplier of the slot's code for the rest of the run.
#include "refine/listing/profile_fixes.hpp"

#include <cstdlib>
#include <string>

#include "refine/listing/listing_lines.hpp"
#include "refine/host/run_files.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

void say(Engine_State& st, const std::string& screen, const std::string& out) {
    Write_Message_Line(st.Msg, screen);
    Put_Line(Run_Unit::Listing, out);
}
void say(Engine_State& st, const std::string& text) { say(st, text, text); }

// The repaired value is what the final output keeps for the parameter.
void record(Engine_State& st, int n, int ph, int m, const float* sigma) {
    const int k = st.PP.Prof_Code(ph, m, n);
    auto& D = st.Dyn;
    // Codes count from 1, and 0 means the parameter has no entry to update. The last element of
    // VALX is left out of the range as well.
    if (k < 1 || k > D.VALX.extent(1) - 1) return;
    D.VALX(k) = st.PP.Prof_Par(ph, m, n);
    // Without a sigma the stored SVALX entry stays as it was.
    if (sigma != nullptr) D.SVALX(k) = *sigma;
}

// The parameter must be stored before record runs, because record copies it from Prof_Par.
// Repeated repairs add up: a multiplier of 1 becomes 0.5, then 0.25.
void set_halved(Engine_State& st, int n, int ph, int m, float value) {
    st.PP.Prof_Par(ph, m, n) = value;
    st.PP.Prof_Mult(ph, m, n) *= 0.5f;
    record(st, n, ph, m, nullptr);
}

} // namespace

// Returns the directions as they stand after the repairs, with the sigmas of this cycle, or an
// empty vector if Nor is neither 2 nor 3 or there are no axes.
std::vector<Multiaxial_Direction> Fix_Multiaxial_Fractions(Engine_State& st, int n, int ph, const Slot_Moves& moves) {
    std::vector<Multiaxial_Direction> copy;
    const int nor = st.Pat.Nor(n);
    if (nor != 2 && nor != 3) return copy;
    auto& pp = st.PP;
    // The directions' slots end below the further parameters (slot 98 on).
    const int naxes = std::min(pp.naxes(ph, n), (97 - 84) / 2);
    // The cap works out at 6 directions in integer division. Leaving here on zero also protects
    // copy.back() below, which needs at least one element.
    if (naxes <= 0) return copy;
    auto moved = [&](int m) { return static_cast<std::size_t>(m) < moves.size() ? moves[static_cast<std::size_t>(m)] : Item_Shift{}; };
    for (int i = 1; i <= naxes; ++i)
        copy.push_back({pp.Prof_Par(ph, 2 * i + Prof::MD_Base, n), moved(2 * i + Prof::MD_Base).sigma,
                        pp.Prof_Par(ph, 2 * i + Prof::MD_Base + 1, n),
                        moved(2 * i + Prof::MD_Base + 1).sigma});
    float others = 0.0f;
    for (int i = 1; i < naxes; ++i) others += copy[static_cast<std::size_t>(i - 1)].w;
    for (int i = 1; i <= naxes; ++i) {
        const int rs = 2 * i + Prof::MD_Base, ws = rs + 1;
        auto& c = copy[static_cast<std::size_t>(i - 1)];
        // The previous value is the present one less this cycle's shift: 3.2 after a shift of 0.5
        // goes back to 2.7. A slot without a recorded move has shift 0 and keeps its value.
        if (c.r < 0.0f || c.r > 3.0f) {
            c.r = pp.Prof_Par(ph, rs, n) - moved(rs).shift;
            set_halved(st, n, ph, rs, c.r);
            say(st, " WARNING, March-Dollase parameter diverging, fixed to previous value: Multiplier divided by 2");
        }
        if (c.w < 0.0f || c.w > 1.0f) {
            c.w = pp.Prof_Par(ph, ws, n) - moved(ws).shift;
            set_halved(st, n, ph, ws, c.w);
            say(st, " WARNING, Multi-axial MD fraction parameter diverging, fixed to previous value: Multiplier divided by 2");
        }
    }
    // The last fraction is not free.
    const float last = 1.0f - others;
    copy.back().w = last;
    // The remainder goes to both the copy and the state, so the two agree. With a single axis
    // others is 0 and the fraction is 1.
    pp.Prof_Par(ph, 2 * naxes + Prof::MD_Base + 1, n) = last;
    // A negative remainder means the other fractions add up to more than 1, as 0.7 and 0.6 do with
    // three axes. Equal shares, here 1/3 each, bring the sum back to 1.
    if (last < 0.0f) {
        for (int i = 1; i <= naxes; ++i) {
            copy[static_cast<std::size_t>(i - 1)].w = 1.0f / static_cast<float>(naxes);
            pp.Prof_Par(ph, 2 * i + Prof::MD_Base + 1, n) = 1.0f / static_cast<float>(naxes);
        }
        say(st, " WARNING, Inconsistent Multi-axial MD fraction parameters, fixing all to 1.0/naxes");
    }
    return copy;
}

} // namespace refine
