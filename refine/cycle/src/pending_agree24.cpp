// Until the cycle driver lands: the background of a point as the background array holds it.
#include "refine/state/engine_state.hpp"

namespace refine {

float Background_Point(const Engine_State& st, int i, int n) { return st.Dyn.BK(i, n); }

} // namespace refine
