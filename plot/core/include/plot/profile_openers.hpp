// Opening files into the store: pattern files through the pattern library's readers (one format for the
// whole selection), and a refinement profile (or any form the profile reader knows), which replaces the
// loaded one when the user agrees.
#pragma once

#include <string>
#include <string_view>

#include "plot/quintaro_state.hpp"

namespace quintaro {

// The format names of dialog 104, code 1..14.
std::string_view Data_Format_Name(int code);
// The format a file extension fixes (upper-cased, without the point): 12, 9, 8, 1, or 0 (ask).
int Format_From_Extension(std::string_view extension);

// A blank name asks the file dialog. A name may be a path, or a directory followed by names each after a
// NUL. Every file of the selection is read with one format, from the last name to the first.
void Open_Data_Files(Quintaro_State& s, std::string_view name);
// The scattering variable left-adjusted: the column-file reader keeps the blank after "Scattering
// variable:", which the load check would refuse as an unknown variable.
void Left_Adjust_Variable(Diffraction_Pattern& p);
// One multi-bank file (format 14): every bank a profile. False when the store is full.
bool Open_Bank_File(Quintaro_State& s, const std::string& dir, const std::string& name);
// A refinement profile into the store; a second one asks whether it replaces the first.
void Open_Prf_File(Quintaro_State& s, std::string_view name);

} // namespace quintaro
