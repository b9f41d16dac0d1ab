// The integrated-intensity and flipping-ratio file (.int, also .hkl): its reader, which stores the
// reflections of one phase from the top of a pattern's arrays downwards with their correction terms,
// counts and sums, and the one writer of the files the program writes for its own reader (merged,
// simulated), whose data lines always follow the format line the file declares.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "math/fortran_format.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// Reads the file of phase p in pattern k (Open_Run_File option 6) and closes it.
void Read_Integrated_Intensities(Engine_State& st, int k, int p);
// The same from the lines of a file already read; name is the file's name for the messages.
void Read_Integrated_Intensities(Engine_State& st, int k, int p, std::span<const std::string> lines,
                                 const std::string& name);

// The correction terms of a monochromatic single-crystal reflection of sin(theta)/lambda s with the
// form ext (1 Gaussian, 2 Lorentzian Becker-Coppens), lambda and the cell volume v: REFS columns 1..3
// of slot j in pattern n.
void Single_Crystal_Terms(Engine_State& st, int n, int j, int ext, float lambda, float s, float v);
// The form of those terms the phase's extinction model asks for: 1 for Ext-Model 2 (Gaussian), 2 for 3
// (Lorentzian), 0 for any other. The model, not a file's header, picks it.
inline int Becker_Coppens_Form(int ext_model) { return ext_model == 2 ? 1 : ext_model == 3 ? 2 : 0; }

// One data line of a file the program writes: the values under the declared format and a text that
// follows the format's columns.
struct Int_File_Row {
    std::vector<Tessera::Format_Value> values;
    std::string trailing;
};

// The lines of an integrated-intensity file: the title, the format line, the header lines and the
// rows through that format. A value that would not fit its field widens that field in the declared
// format (width grows, decimals stay), so that no field is written as asterisks.
std::vector<std::string> Int_File_Lines(const std::string& title, const std::string& format,
                                        const std::vector<std::string>& header, const std::vector<Int_File_Row>& rows);

// Writes lines on a unit opened on path (replacing it); false when it cannot be opened.
bool Write_Text_File(int unit, const std::string& path, const std::vector<std::string>& lines, bool keep_open = false);

} // namespace refine

namespace refine {

// The reflection list of phase p for a simulation of integrated data in pattern k: the unique
// reflections of the shell with their satellites, stored after the ordinary entries of the earlier
// phases, sorted, and copied below the integrated blocks of the earlier phases with default
// observations (sigma 0.1, code 1). ub: the phase's UB matrix by columns, or null.
void Generate_SX_Reflections(Engine_State& st, int k, int max_reflx, int p, const float* ub);
// The same for the first pattern (k 1).
void Generate_SX_Reflections(Engine_State& st, int max_reflx, int p, const float* ub);

} // namespace refine
