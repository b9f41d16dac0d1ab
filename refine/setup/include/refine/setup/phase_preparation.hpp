// The last phase stage of the set-up, for phase p in every pattern it contributes to: the pattern's
// width parameters, the phase's reflections, the plot range, the scattering factors, the optional
// reflection list, and the Lorentz factors multiplied by the multiplicities.
#pragma once

#include "refine/setup/setup_context.hpp"
#include "refine/sfac/scattering_setup.hpp"

namespace refine {

void Prepare_Phase_Patterns(Engine_State& st, Setup_Context& cx, int p);

// The plot range of pattern k from its data range and its first and last excluded regions.
void Set_Plot_Range(Pattern_Store& P, int k);

// The anode index passed to the scattering factors of phase p in pattern k (1..5, or 0 for neutrons).
int Phase_Anode_Index(const Engine_State& st, int p, int k);
// Where the f' and f'' of phase p in pattern k come from: the column of Phase_Anode_Index when the
// wavelength (the phase's own for integrated intensities) is an anode line of the table or the pattern is
// not one of X-rays; otherwise xraylib at that wavelength, or at each reflection's energy in energy
// dispersion.
Anomalous_Source Phase_Anomalous_Source(const Engine_State& st, int p, int k);

// The reflections of phase p in pattern k on the listing, 60 to a page.
void Write_Reflection_List(const Engine_State& st, int p, int k);

// Reflection numbers first..last of phase p in the list of pattern k (empty when last < first),
// kept inside the reflection arrays.
struct Reflection_Span {
    int first = 1, last = 0;
};
Reflection_Span Phase_Reflections(const Engine_State& st, int p, int k);

} // namespace refine
