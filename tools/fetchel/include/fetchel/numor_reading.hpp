// Reading the numors of a run from the local data tree: a compressed numor (".Z") is unpacked into a
// scratch directory by the numor module's unpacker, read there and that copy alone removed; the
// information file lists the headers instead of building patterns.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "fetchel/retrieval_settings.hpp"
#include "numors/numor_records.hpp"

namespace Fetchel {

// The unpack command of the program: "7z e -y -so" (the unpacked numor on standard output) unless given.
void Set_Unpack_Command(const std::string& command = {});
const std::string& Unpack_Command();

// The heading lines of the information file; the column heading goes to the screen as well.
void Write_Information_Heading(const Retrieval_Settings& s, int lo, int hi, std::ostream& info,
                               std::ostream& screen);

// One information line of a powder numor (the short form when the read failed).
std::string Powder_Information_Line(const TSML_Numors::Numor_Powder_Type& n, bool read_failed);

// One information line of a single-crystal numor: the scan's h, k, l limits, temperatures, wavelength.
std::string SXTAL_Information_Line(const TSML_Numors::Numor_SXTAL_Type& n);

struct Run_Numors {
    std::vector<TSML_Numors::Numor_Powder_Type> powder;   // the numors read, ascending
    std::vector<TSML_Numors::Numor_SXTAL_Type> sxtal;     // the same for the single-crystal instruments
    std::vector<bool> unpacked;                           // per numor read
    int missing = 0;                                      // candidates without a file
    int unreadable = 0;                                   // candidates the numor module refused
};

// Reads the selected numors of s (powder or single-crystal records by the instrument). Messages of missing or unreadable numors go to
// screen; with info the information lines go to it and to screen, and only headers are read.
// scratch is where compressed numors are unpacked (created when needed).
Run_Numors Read_Run_Numors(const Retrieval_Settings& s, std::ostream& screen, std::ostream* info,
                           const std::string& scratch);

// The sample temperatures of the numors read, for the grouping.
std::vector<float> Sample_Temperatures(const Run_Numors& r);
std::vector<int> Numor_Numbers(const Run_Numors& r);

} // namespace Fetchel
