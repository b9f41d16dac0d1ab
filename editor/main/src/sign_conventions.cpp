// Nba and Nvk between the editor's form and the engine's.
#include "orvex/sign_conventions.hpp"

#include <cstdlib>

namespace orvex {

// Taking abs first makes a repeated call harmless: with sign -1, both 8 and -8 give -8.
void Nba_To_Editor_Form(refine::Engine_State& st) {
    for (int n = 1; n <= st.Ctl.Num_Patterns; ++n)
        if (st.Pat.Nba_Sign(n) == -1) st.Pat.Nba(n) = -std::abs(st.Pat.Nba(n));
}

void Nba_To_Engine_Form(refine::Engine_State& st) {
    for (int n = 1; n <= st.Ctl.Num_Patterns; ++n)
        if (st.Pat.Nba_Sign(n) == -1) st.Pat.Nba(n) = std::abs(st.Pat.Nba(n));
}

// Unlike the Nba conversions this one does not settle: a second call halves again, so -2 becomes
// -1 once only.
void Halve_Minus_K_Vectors(refine::Engine_State& st) {
    for (int p = 1; p <= st.Ctl.NPHASE; ++p)
        if (st.Ph.Nvk_Minus(p).view().substr(0, 1) == "Y") st.Ph.Nvk(p) = st.Ph.Nvk(p) / 2;
}

} // namespace orvex
