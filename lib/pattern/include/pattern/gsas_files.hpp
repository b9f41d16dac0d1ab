// Reader of one bank of a GSAS powder data file: the title line, the BANK line describing the bank and
// its fixed-column records of the STD, ESD or ALT data types (CONST or, for ALT, RALF binning). The one
// reader of the format: crvk copies its record into the engine's arrays, lamellor and quintaro use it as
// it stands.
#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "pattern/pattern_record.hpp"

namespace TSML_Diffraction_Patterns {

// What a caller may ask and learn beyond the record.
struct Gsas_Reading {
    bool first_bank = false; // the first BANK line met, whatever its number (else the bank of tof_bank)
    bool bank_first = false; // the stream starts at the BANK line (the next bank of a file read bank by bank)
    std::vector<std::string> heading; // the lines read up to the BANK line, the BANK line included
    bool bank_read = false;           // the BANK line's fields read (those below)
    int items = 0, ibank = 0, nchan = 0, nrec = 0;
    std::string bintyp, dattyp; // "CONS" stands as "CONST"
    float coefficients[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    bool bank_fault = false;   // the refusal is of the BANK line (or of its absence), not of the records
    std::vector<int> counters; // STD at constant wavelength: each point's counter count, a 0 read as 1
};

// tof_bank empty: constant-wavelength data (abscissae in hundredths of a degree), bank 1. Otherwise the
// time-of-flight selector: "TOF" and a bank digit or a blank (bank 1).
// The rules: the BANK line holds the bank number, NCHAN, NREC, the binning and its four coefficients;
// NCHAN below 2 is refused. The records hold exactly NCHAN items; refused, naming the line
// (Err_Pattern_Place.line): the end of the file or another BANK line before the last item, a blank line
// among them, a blank field where an item is due, a field that does not read, a value that is not a
// finite number, a negative sigma, a non-blank record after the last item, and (RALF) a time of flight
// that does not increase. The points of the records read whole before a refusal are kept.
void Read_Pattern_Gsas(std::istream& unit, Diffraction_Pattern& pattern, std::string_view tof_bank = {},
                       Gsas_Reading* reading = nullptr);

} // namespace TSML_Diffraction_Patterns
