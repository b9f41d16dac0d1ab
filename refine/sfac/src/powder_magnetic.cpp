// The magnetic structure factor of a powder reflection: the call of the dispatcher with the phase's
// operator count, atoms and the reflection's integer indices, as the reflection steps need it, and
// the reflection's magnetic part kept for the final listing.
#include "refine/state/reflection_code.hpp"
#include "refine/sfac/sfac_magnetic.hpp"

namespace refine {

float Powder_Magnetic_Structure_Factor(Engine_State& st, int n, int ir, int ph, const std::array<float, 3>& H,
                                       float s2, float* deriv) {
    const Reflection_Code_Fields rc = Unpack_Reflection_Code(st.Dyn.IREFS(ir, n));
    Sfac_Call c = Phase_Sfac_Call(st, n, ir, ph, {rc.h, rc.k, rc.l}, H, s2, deriv);
    c.powder = true;
    float r = 0.0f;
    // The reflection's magnetic part, for the final listing, in the rows of BK above the pattern's
    // points; a pattern whose points reach those rows keeps its background there.
    const int row = st.Dims.MaxPOINT - st.Dims.MaxREFLX + ir;
    float* mag = row > st.Pat.NPTS(n) && row >= 1 && row <= st.Dyn.BK.extent(1) ? &st.Dyn.BK(row, n) : nullptr;
    if (mag) *mag = 0.0f;
    Sfac_Dispatch_Intensity(st, c, r, mag);
    return r;
}

} // namespace refine
