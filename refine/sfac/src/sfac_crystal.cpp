// The crystal structure-factor kernel.
#include "refine/sfac/sfac_crystal.hpp"

namespace refine {

void Sfac_Crystal(Engine_State& st, int n, int ir, int ph, int nsym, int nat, int offset, int cen,
                  const std::array<float, 3>& hkl, float s2, float& result, float* deriv) {
    (void)st, (void)n, (void)ir, (void)ph, (void)nsym, (void)nat, (void)offset, (void)cen, (void)hkl, (void)s2;
    (void)deriv;
    result = 0.0f;
}

void Clear_Sfac_Cycle_Flags(Engine_State& st) {
    for (int p = 1; p <= st.Ph.Sfac_Ready.extent(1); ++p) {
        st.Ph.Sfac_Ready(p, 1) = 0;
        st.Ph.Sfac_Ready(p, 2) = 0;
    }
}

} // namespace refine
