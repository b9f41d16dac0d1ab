// The summary of the data the engine is about to work with, written to the run's listing: title, cell
// and widths, radiation, symmetry, broadening, layer types and definitions with their atoms and
// scattering data, the average composition, the stacking, the transitions and an echo of the
// CALCULATION and EXPERIMENTAL settings. The engine's working copies are read where both hold a value.
#pragma once

#include <ostream>
#include <string_view>

#include "stacking/engine/engine_state.hpp"
#include "stacking/program/stacking_model.hpp"

namespace lamellor {

void DUMP(const Program_State& st, const stacking::Engine_State& e, std::string_view input_file, std::ostream& listing,
          std::ostream& screen);

} // namespace lamellor
