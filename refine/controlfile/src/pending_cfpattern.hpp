// Declarations of the instruction-line and single-crystal-set routines until their header lands.
#pragma once

#if __has_include("refine/state/forward_calls.hpp")
#include "refine/state/forward_calls.hpp"
#else
#include "refine/controlfile/pcr_io.hpp"
namespace refine {
bool Read_Vary_Lines(Pcr_Reader& r, int n);
void Write_Vary_Lines(Pcr_Writer& w, int n);
bool Read_Laue_Sets(Pcr_Reader& r, int n);
void Write_Laue_Sets(Pcr_Writer& w, int n);
} // namespace refine
#endif
