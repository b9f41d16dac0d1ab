// The initial magnetic form factor of every atom of a phase whose form factor comes from a model:
// 100 values from sin(theta)/lambda = 0.01 to 1.00, along the local z axis of the atom's frame.
#include "refine/setup/setup_stages.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "phase_report_lines.hpp"
#include "refine/formfactors/orbital_selectors.hpp"

namespace refine {

void Report_Orbital_Form_Factors(Engine_State& st, int p, int k) {
    const int a0 = phase_report::atom_offset(st, p);
    for (int i = 1; i <= st.Ph.Nat(p); ++i) {
        const int a = a0 + i;
        const auto typ = st.At.Atom_Typ(a).view();
        const bool model = Orbital_Model_Of(typ) != Orbital_Code::None;
        const int sp = std::abs(st.PP.Atom_Scat(a, 2, k));
        if (!model && !(typ == "MPOL" && sp >= 1)) continue;
        std::vector<Tessera::Format_Value> v;
        for (int n = 1; n <= 100; ++n) {
            const float s2 = (0.01f * float(n)) * (0.01f * float(n));
            float re = 0.0f, im = 0.0f;
            if (model)
                Orbital_Form_Factor_Deriv(st, k, a, s2, {0.0f, 0.0f, 1.0f}, re, im, nullptr, nullptr);
            else
                Jn_Magnetic_Form_Factor(st, k, sp, a, s2, re, im, nullptr, nullptr);
            v.emplace_back(re);
        }
        phase_report::out7(" => Initial magnetic form-factor for atom: " + st.At.Atom_Label(a).text + " " +
                           std::string(typ));
        phase_report::out7("    100 values starting at sinTheta/Lambda=0.01 and ending at sinTheta/Lambda=1.00 (step=0.01): ");
        for (const auto& r : Tessera::write_format("(10F8.4)", v).records) phase_report::out7(r);
    }
}

} // namespace refine
