// Set-up routines of a run: the banner, the scattering-factor file data.sfc (reading it, listing its
// types and writing it from the library's tables), the reciprocal-metric constants and the phase form
// of the atom positions.
#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "stacking/engine/engine_state.hpp"

namespace stacking {

void Write_Lamellor_Banner(std::ostream& out);

// Reads the data of every atom type of the layers from in (the file named by s.sfc_path, which the
// messages show up to its first blank and the legal-type listing reopens). True when every type was found.
bool Read_Scatt_Factor_File(Engine_State& s, std::istream& in);
// Opens s.sfc_path itself; a file that cannot be opened gives " => Scattering factor file not found: <path>".
bool Read_Scatt_Factor_File(Engine_State& s);

// The file's data lines from the library's four-Gaussian X-ray table, neutron lengths and atomic numbers:
// comment lines first, then the first data line "H   ".
void Write_Data_Sfc(std::ostream& out);

// One fixed-column number of data.sfc: read as written with a point, six implied decimals without one,
// blanks ignored (an all-blank field is 0). False on anything else.
bool Read_Sfc_Field(std::string_view field, double& value);

// The first of $CORVALIN/data.sfc (when CORVALIN is set and not blank), $HOME/.zevra/data.sfc and
// ./data.sfc that exists; the last candidate when none does (the reader then reports it not found).
std::string Locate_Scatt_Factor_File();

void Set_Recip_Constants(Engine_State& s);
// Refreshes the phase positions (2 pi x fraction) from the fractional ones, which stay as they are.
void Coords_To_Phase(Engine_State& s);

// The text up to its first blank (all of it when it has none), trailing blanks removed.
std::string Name_Length_Text(std::string_view text);

} // namespace stacking
