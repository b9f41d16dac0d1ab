// Writing the current instrument back: the update of an instrument file with a new wavelength and UB
// (written beside the file and renamed over it, with a byte copy ".bak"), and the keyword and report forms.
// The keyword form reads back through Read_Current_Instrm into the same instrument and orientation.
// Error state: Update_Current_Instrm sets Err_Numors on failure and never clears it; the writers report
// nothing.
#pragma once

#include <iostream>
#include <string>

#include "cell/vector3.hpp"

namespace TSML_Numors {

// Replaces the value of the first WAVE line and the three rows after the first UBMAT line; every other line
// stays byte for byte. A file without a WAVE line or without three rows after UBMAT is refused before
// anything is written. The orientation becomes wave and Setting x ub (a singular product leaves its message
// and the old orientation, and the file is still updated).
void Update_Current_Instrm(const std::string& file_name, const TSML_Math3D::Mat3& ub, float wave);

// The current instrument and orientation in keyword form (keyword_form true) or as a report.
void Write_Current_Instrm(std::ostream& out = std::cout, bool keyword_form = false);
void Write_Current_Instrm(int unit, bool keyword_form = false);

} // namespace TSML_Numors
