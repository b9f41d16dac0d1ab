// The refinement set-up: the non-atomic parameter list, the refinable vectors, the LSQ_CONDITIONS block
// and the GVARY/VARY lines of the input, the codes and restraints of every block, the fit conditions, and
// the listing of all parameters with their codes and first-holder ("free") flags.
#pragma once

#include <ostream>
#include <span>
#include <string>

#include "pdf/pdf_records.hpp"

namespace pdf {

// refine: an LSQ_CONDITIONS line or a GVARY line was found. listing: the conditions and instruction echo
// (and List_PDF_Parameters, which writes nowhere without it). vary_count and vary_lines, when both given,
// receive the VARY lines (each cut or blank-padded to its element's size, an empty element takes it whole).
// More than 50 GVARY or VARY lines, or an unreadable number in the conditions block, stop the program.
void Setup_PDF_Refinement(PDF_Run& run, bool& refine, std::ostream* listing = nullptr, int* vary_count = nullptr,
                          std::span<std::string> vary_lines = {});

// n entries, the first 3 P + 11 K filled and counted; the cell-angle functions of every phase.
void Build_PDF_Param_List(PDF_Run& run, int n);

// The free-status flags and the parameter listing.
void List_PDF_Parameters(PDF_Run& run, std::ostream* listing);

// "Restr_Dist", "Intra_Dist", "All_Dist", or "Unknown" for any other type.
const char* Sharpening_Type_Name(int type);

} // namespace pdf
