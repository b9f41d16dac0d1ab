// The electron-diffraction planes file: four options and one block of at most 40 reciprocal nets, each
// given by its two lengths and their angle (or a centred net by its half-edges), a reference angle, a
// type letter and a label. Every read starts from the load values and no planes.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "orbika/records.hpp"

namespace Orbika {

// Reads the lines of file_name into a fresh set (the option error lines go to out). Fails, naming the file
// and the line, on a 41st plane, an unknown type letter, non-positive lengths, a net angle outside
// 0-180 degrees or a camera constant that is not positive. On success the planes are scaled by the camera
// constant, sorted (by u1_mod, then the leading run of equal u1_mod by u2_mod, both stable) and active.
Orbika_Status Read_Input_ED(std::span<const std::string> lines, std::string_view file_name, ED_Plane_Set& set,
                            std::ostream& out);

// The console listing of the planes after a successful read (header and one line per plane).
void Write_ED_Listing(const ED_Plane_Set& set, std::ostream& out);

} // namespace Orbika
