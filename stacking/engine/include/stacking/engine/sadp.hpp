// The selected-area diffraction pattern: one reciprocal plane containing c*, integrated in small cells
// along l on each row, scaled to 16-bit pixels and written as a raw big-endian image (".sadp").
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "stacking/engine/engine_state.hpp"
#include "stacking/engine/l_integration.hpp"

namespace stacking {

// base (name up to its last ".") + ext; without replace the first free numbered name base1ext ..
// base999ext. ok false, with a message, when all 999 are taken.
void Unique_Output_Name(Engine_State& s, std::string_view name, std::string& out, std::string_view ext, bool& ok,
                        std::optional<bool> replace = std::nullopt);
// The pattern into raw_spectrum; sad_scale, sad_size, hk_lim and the reduced l_upper set.
void GETSAD(Engine_State& s, Quadrature FN, bool& ok, std::string_view infile = {});
// The image lines of the pattern onto out (binary).
void WRTSAD(Engine_State& s, std::ostream& out, std::string_view outname, bool& ok);
// Names the file, computes and writes it beside the name under a temporary name, renamed on success:
// a failure leaves no file.
void Make_SADP_File(Engine_State& s, std::string_view infile, std::string& outname, bool& ok);

} // namespace stacking
