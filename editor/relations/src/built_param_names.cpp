// Parameter names built for a page, the limit lines' own names kept.
#include "orvex/built_param_names.hpp"

#include <algorithm>

#include "refine/controlfile/param_names.hpp"

namespace orvex {

Built_Param_Names::Built_Param_Names(refine::Engine_State& st, int n) : st_(st) {
    auto& D = st.Dyn;
    if (!D.NAMPAR.allocated()) return;
    const int rows = std::clamp(st.Ctl.NRELL, 0, D.ILI.allocated() ? D.ILI.extent(1) : 0);
    for (int r = 1; r <= rows; ++r) {
        const int k = D.ILI(r);
        if (k < 1 || k > D.NAMPAR.upper(1)) continue;
        kept_.emplace_back(k, D.NAMPAR(k).str());
        n = std::max(n, k); // codes need not run from 1 without gaps
    }
    if (n >= 1) refine::Build_Param_Names(st, n);
}

Built_Param_Names::~Built_Param_Names() {
    for (const auto& [k, name] : kept_) st_.Dyn.NAMPAR(k) = name;
}

} // namespace orvex
