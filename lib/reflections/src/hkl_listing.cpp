// Reflection and structure-factor listing: rows of 3I4, I5, 5F12.5 and the index ranges over the
// whole reflection array (elements beyond Count included).
#include "reflections/hkl_listing.hpp"

#include <algorithm>
#include <climits>
#include <iostream>
#include <string>

#include "math/fortran_format.hpp"

namespace TSML_Hkl_Tools {

// Prints a heading picked by radiation, one row per reflection with the difference F_Obs - F_Calc,
// then the count and the index extremes. Output goes to unit, or to standard output when unit is
// null. Text starting with NUC or nuc selects the neutron heading; anything else, mixed case
// included, gets the X-ray one.
void Write_Refl_Sf_List(const Hkl_Sf_List_Type& list, std::ostream* unit, std::optional<std::string_view> radiation) {
    using Tessera::fmt_F;
    using Tessera::fmt_I;
    std::ostream& out = unit ? *unit : std::cout;
    if (radiation && (radiation->substr(0, 3) == "NUC" || radiation->substr(0, 3) == "nuc")) {
        out << "\n\n    LIST OF REFLECTIONS AND STRUCTURE FACTORS(NEUTRONS)\n";
        out << "    ===================================================\n";
    } else {
        if (radiation) out << "\n\n";
        out << "    LIST OF REFLECTIONS AND STRUCTURE FACTORS(X-RAYS)\n";
        out << "    =================================================\n";
    }
    // Inverted seeds let the first reflection replace both bounds; with no reflections the summary
    // prints these seeds themselves.
    Hkl3 hi{INT_MIN, INT_MIN, INT_MIN}, lo{INT_MAX, INT_MAX, INT_MAX};
    for (const Hkl_Sf_Type& r : list.Reflections)
        for (int i = 0; i < 3; ++i) {
            hi[i] = std::max(hi[i], r.Hkl[i]);
            lo[i] = std::min(lo[i], r.Hkl[i]);
        }
    out << "\n   H   K   L   Mult  SinTh/Lda    |Fobs|      SFobs        |Fc|       Delta\n\n";
    // Rows stop at the shorter of Count and the array, so Count 10 with 8 stored prints 8 rows,
    // and a negative Count prints none.
    const int n = std::min(list.Count, static_cast<int>(list.Reflections.size()));
    for (int i = 0; i < n; ++i) {
        const Hkl_Sf_Type& r = list.Reflections[static_cast<std::size_t>(i)];
        const float delta = r.F_Obs - r.F_Calc;
        out << fmt_I(r.Hkl[0], 4) << fmt_I(r.Hkl[1], 4) << fmt_I(r.Hkl[2], 4) << fmt_I(r.Mult, 5) << fmt_F(r.S, 12, 5)
            << fmt_F(r.F_Obs, 12, 5) << fmt_F(r.Sigma_F_Obs, 12, 5) << fmt_F(r.F_Calc, 12, 5) << fmt_F(delta, 12, 5)
            << '\n';
    }
    out << " \n \n";
    // Count is printed as stored, not as the number of rows written.
    out << " => Number of Reflections: " << fmt_I(list.Count, 6) << '\n';
    out << " => H_max: " << fmt_I(hi[0], 4) << "   " << " K_max: " << fmt_I(hi[1], 4) << "   " << " L_max: "
        << fmt_I(hi[2], 4) << '\n';
    out << " => H_min: " << fmt_I(lo[0], 4) << "   " << " K_min: " << fmt_I(lo[1], 4) << "   " << " L_min: "
        << fmt_I(lo[2], 4) << '\n';
    out << " \n";
}

} // namespace TSML_Hkl_Tools
