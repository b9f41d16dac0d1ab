// Random scattering-factor files against a model of up to 21 atom types: the reader reports or reads,
// and never reads past a line.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "stacking/engine/scattering_factors.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    static const char* names[21] = {"H", "C", "O", "Fe3+", "N", "Si", "Al", "Mg", "Ca", "Na", "K",
                                    "Cl", "S", "P", "F", "Li", "Be", "B", "Ne", "Ar", "Ti"};
    auto state = stacking::make_engine_state();
    std::ostringstream out;
    state->out = &out;
    state->radiation = data[0] % 3;
    const int n_types = 1 + data[1] % 21;
    state->n_layers = state->n_layer_defs = 1;
    state->layer_def(1) = 1;
    for (int t = 0; t < n_types; ++t) state->def(1).atoms.push_back(stacking::Layer_Atom{names[t], {0, 0, 0}, 0, 1});
    std::istringstream in(std::string(reinterpret_cast<const char*>(data + 2), size - 2));
    stacking::Read_Scatt_Factor_File(*state, in);
    return 0;
}
