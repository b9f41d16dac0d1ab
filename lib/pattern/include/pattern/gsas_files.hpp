// Reader of one bank of a GSAS powder data file: the title line, the BANK line describing the bank and
// its fixed-column records of the STD, ESD or ALT data types (CONST or, for ALT, RALF binning).
#pragma once

#include <istream>
#include <string_view>

#include "pattern/pattern_record.hpp"

namespace TSML_Diffraction_Patterns {

// tof_bank empty: constant-wavelength data (abscissae in hundredths of a degree), bank 1. Otherwise the
// time-of-flight selector: "TOF" and a bank digit or a blank (bank 1).
void Read_Pattern_Gsas(std::istream& unit, Diffraction_Pattern& pattern, std::string_view tof_bank = {});

} // namespace TSML_Diffraction_Patterns
