// Stand-in bodies until the reports are built.
#include "refine/setup/later_stages.hpp"

#include <cstdlib>

namespace refine {

// The report's lines come later; its effect on the run does not wait: a profile-matching phase of
// constant scale in a powder pattern makes the cycles converge on the chi-square instead of the shifts.
void Report_Phase_Jobs(Engine_State& st, Setup_Context&, int p) {
    if (std::abs(st.Ph.Jbt(p)) != 2) return;
    for (int k = 1; k <= st.Ctl.Num_Patterns; ++k)
        if (st.PP.Contrib(p, k) != 0 && st.Pat.INT_FLAG(k) == 0) st.Ctl.DIV_CHECK = false;
}

void Report_Phase_Atoms(Engine_State&, Setup_Context&, int) {}
void Report_Cell_Content(Engine_State&, Setup_Context&, int) {}
void Report_Phase_Pattern(Engine_State&, Setup_Context&, int, int) {}
void Report_Phase_Metrics(Engine_State&, Setup_Context&, int, int, bool) {}

} // namespace refine
