// Stand-in for the cycle's background accessor until it lands (a stored background: BK itself).
#include "refine/output/prf_file.hpp"

namespace refine {

float Background_Point(const Engine_State& st, int i, int n) { return st.Dyn.BK(i, n); }

} // namespace refine
