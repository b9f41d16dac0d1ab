// Stand-ins for the crystal structure-factor kernel and the cycle's background accessor until their
// own sources are in the tree: no structure factor (the value stays as given, no derivatives) and the
// stored background of the point.
#include <array>

#include "refine/state/engine_state.hpp"

namespace refine {

#if !__has_include("refine/sfac/sfac_crystal.hpp")
void Sfac_Crystal(Engine_State&, int, int, int, int, int, int, int, const std::array<float, 3>&, float, float&,
                  float*) {}
#endif

#if !__has_include("refine/cycle/cycle_background.hpp")
float Background_Point(const Engine_State& st, int i, int n) { return st.Dyn.BK(i, n); }
#endif

} // namespace refine
