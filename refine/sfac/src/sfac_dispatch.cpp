// Kernel choice by phase kind for integrated-intensity and Laue data.
#include "refine/sfac/sfac_dispatch.hpp"

#include "refine/sfac/sfac_crystal.hpp"

namespace refine {

const Sfac_Kernels& Engine_Sfac_Kernels() {
    static const Sfac_Kernels k = [] {
        Sfac_Kernels s;
        s.Crystal = [](Engine_State& st, const Sfac_Call& c, float& r) {
            Sfac_Crystal(st, c.n, c.ir, c.ph, c.nsym, c.nat, c.offset, c.cen, c.H, c.s2, r, c.deriv);
        };
        return s;
    }();
    return k;
}

void Sfac_Dispatch_Intensity(Engine_State& st, const Sfac_Call& c, float& result, float* mag_store,
                             const Sfac_Dispatch_Items& items, const Sfac_Kernels& kernels) {
    (void)items, (void)mag_store;
    if (st.Ph.Jbt(c.ph) == 0 && kernels.Crystal) kernels.Crystal(st, c, result);
}

void Sfac_Dispatch_Laue(Engine_State& st, const Sfac_Call& c, int vector_index, float& result, float* mag_store,
                        const Sfac_Dispatch_Items& items, const Sfac_Kernels& kernels) {
    (void)vector_index;
    Sfac_Dispatch_Intensity(st, c, result, mag_store, items, kernels);
}

} // namespace refine
