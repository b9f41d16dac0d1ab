// The blocks of the control file, each read and written by its own pair of routines, called by the
// reading driver and the block sequence in the file's order, and by the writer in the same order.
// Readers return false after a failure left in FindFMT_Status; writers append to the writer's text.
#pragma once

#include "refine/controlfile/pcr_io.hpp"

namespace refine {

// Job header lines, NPATT and W_PAT lines, weighting-scheme lines.
bool Read_Job_Header(Pcr_Reader& r);
void Write_Job_Header(Pcr_Writer& w);

// Data-file names (multi-pattern form), resolution-file names, output flags, .spr names.
bool Read_File_Names(Pcr_Reader& r);
bool Read_Output_Flags(Pcr_Reader& r);
void Write_File_Names_And_Flags(Pcr_Writer& w);

// Wavelength or time-of-flight line of pattern n; cycle, range, background-point, excluded-region
// and scattering-factor lines; the number of refined parameters; the plot range.
bool Read_Pattern_Conditions(Pcr_Reader& r, int n);
void Write_Pattern_Conditions(Pcr_Writer& w, int n);
bool Read_Cycle_And_Ranges(Pcr_Reader& r);
void Write_Cycle_And_Ranges(Pcr_Writer& w);
bool Read_Refined_Count(Pcr_Reader& r);
void Write_Refined_Count(Pcr_Writer& w);
bool Read_Plot_Range(Pcr_Reader& r);
void Write_Plot_Range(Pcr_Writer& w);

// Global parameters, microabsorption and background of pattern n.
bool Read_Global_Parameters(Pcr_Reader& r, int n);
void Write_Global_Parameters(Pcr_Writer& w, int n);

// Second half of the file: the global-parameter blocks and every phase block in order.
bool Read_Pattern_Phase_Blocks(Pcr_Reader& r);

// Phase name, commands, header lines, contributions, distance lines; then the symmetry lines.
bool Read_Phase_Header(Pcr_Reader& r, int p, int& nat);
void Write_Phase_Header(Pcr_Writer& w, int p);
bool Read_Phase_Symmetry(Pcr_Reader& r, int p);
void Write_Phase_Symmetry(Pcr_Writer& w, int p);

// The atoms of phase p (all families dispatched by Jbt).
bool Read_Atoms_Block(Pcr_Reader& r, int p, int nat);
void Write_Atoms_Block(Pcr_Writer& w, int p);

// The profile block of phase p in every pattern it contributes to; Write_Profile_Block writes the
// block of phase p in pattern n.
bool Read_Profile_Block(Pcr_Reader& r, int p);
void Write_Profile_Block(Pcr_Writer& w, int p, int n);

} // namespace refine
