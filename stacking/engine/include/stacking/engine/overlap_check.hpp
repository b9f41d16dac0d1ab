// Warnings about atoms that sit on one another inside a layer (with the images of a centre of
// symmetry) and about layers whose atoms reach into the layer below when stacked. Reads fractional
// positions and the extents layer_top and layer_bottom; changes nothing.
#pragma once

#include "stacking/engine/engine_state.hpp"

namespace stacking {

void Check_Atom_Overlaps(Engine_State& s);

} // namespace stacking
