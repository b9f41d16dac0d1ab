// Record writer and pair lines common to the bond-valence listing and the two map files.
#include "bv_listing.hpp"

#include <algorithm>
#include <string>

#include "bondvalence/bv_tables.hpp"

namespace TSML_Bond_Valence::Bv_Detail {

void Emit(std::ostream& out, std::string_view fmt, std::initializer_list<Tessera::Format_Value> values) {
    const Tessera::Format_Result r = Tessera::write_format(fmt, values);
    for (const std::string& rec : r.records) out << rec << '\n';
}

void Emit_Pair_Lines(std::ostream& out, const Bv_Conf_Type& a) {
    const auto& st = Bv_State;
    const int ns = std::min(a.N_Species, static_cast<int>(std::min(a.Species.size(), a.Radius.size())));
    const int nc = std::min(a.N_Cations, ns);
    for (int i = 0; i < nc; ++i) {
        for (int l = nc; l < std::min(a.N_Cations + a.N_Anions, ns); ++l) {
            const float d0 = st.Pair_D0.value_or_zero(i, l);
            const float b0 = st.Pair_B0.value_or_zero(i, l);
            const int ref = st.Pair_Ref.value_or_zero(i, l);
            Emit(out, "(2(A,I3,A,A4),2(A,F6.3),A)",
                 {"   Type", i + 1, ": ", a.Species[i], " with type", l + 1, ": ", a.Species[l], " d0=", d0, "    B0=", b0,
                  "   => Reference: " + std::string(TSML_Bv_Tables::Bv_Reference(ref))});
            Emit(out, "(2(A,A,A,F6.3,A),/)",
                 {"   Cation (Eff. radius): ", a.Species[i], "(", a.Radius[i], ")   ", "   Anion  (Eff. radius): ",
                  a.Species[l], "(", a.Radius[l], ")"});
        }
    }
}

} // namespace TSML_Bond_Valence::Bv_Detail
