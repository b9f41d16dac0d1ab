// The sequential summary (.seq): one block per run of a series, read back word by word by the plotting
// program (blocks at "NEW_REFINEMENT", the chi-square at the fifth line after it, four words on every
// phase and parameter line), so every line here keeps that shape whatever the values and names.
#pragma once

#include <string>
#include <vector>

#include "refine/host/run_streams.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// Weight fraction (percent) and its sigma of each phase, element 0 for phase 1; phases beyond the
// vectors get 0. The final output holds them after its last pattern.
struct Seq_Weight_Fractions {
    std::vector<float> value, sigma;
};

// The lines of the run's block (no line ends): the data file of pattern 1, the counts, the PARVAL record
// (series counter, then temperature and numor of every pattern, all on one record), the global
// chi-square, three lines per phase and one per refined parameter. A parameter name is one word: blanks
// inside it become "_", and a blank name is "Par_" and the number.
std::vector<std::string> Seq_Summary_Lines(const Engine_State& st, const Seq_Weight_Fractions& wf);

// The block written on the open stream.
void Write_Seq_Summary_Block(const Engine_State& st, const Run_Stream& seq, const Seq_Weight_Fractions& wf);

// The whole file step for a run whose Rpa (JCIL) is -2 or below: <job code>.seq on the seq stream, a
// new file for Rpa -3 and -5 (Rpa then becomes -2), otherwise extended; the block; the stream closed.
// False, with nothing written, when the file cannot be opened or Rpa is above -2.
bool Append_Seq_Summary(Engine_State& st, const Seq_Weight_Fractions& wf);

// Lines added at the end of an existing <job code>.seq, after its last block's parameters, where the
// plotting program, which reads a block's values by their place from its NEW_REFINEMENT line, reads
// none. False when there is no such file or it cannot be extended.
bool Append_Seq_Lines(const std::string& job_code, const std::vector<std::string>& lines);

} // namespace refine
