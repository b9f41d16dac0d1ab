// Stand-ins for the reflection generator and the scattering-factor set-up while they are built
// elsewhere: no reflections, no species.
#include "refine/setup/phase_callees.hpp"

namespace refine {

void Generate_Reflections(Engine_State& st, int k, int, int p) { st.PP.Phase_Nref(p, k) = 0; }

void Set_Scattering_Factors(Engine_State&, int, int, int, int, int, int) {}

} // namespace refine
