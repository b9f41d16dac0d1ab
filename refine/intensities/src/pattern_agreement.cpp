/*
 * Gives three agreement routines empty bodies, so calling them changes no state.
 */
#include "refine/intensities/pattern_agreement.hpp"

namespace refine {

void Calc_Scor(Engine_State&, int, int, int) {}
void Durbin_Watson_Stats(Engine_State&, int) {}
void Rietveld_R_Factors(Engine_State&, int, bool, bool, int, const std::string&) {}

} // namespace refine
