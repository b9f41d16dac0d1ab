// Halvex: one control file from a CIF file or from a buffer list of structure files, through the
// engine's control-file model in the editor's build (7 patterns, 16 phases, 830 atom slots) and the
// engine's writer. Every step takes its streams, so that nothing needs a process.
#pragma once

#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "refine/state/engine_state.hpp"

namespace Halvex {

inline constexpr int Max_Phases = 16;
inline constexpr int Max_Name_Length = 256;
// Coordinates, occupancies and displacement parameters from this size on belong to no site (and would
// overflow their fields of the control file).
inline constexpr float Max_Coordinate = 1000.0f;

// The records of a buffer file: each one, whole (a blank one included), is one phase file. listed
// counts every record of the stream, so that a list longer than the limit can be reported.
struct Phase_List {
    std::vector<std::string> entries;
    int listed = 0;
};
Phase_List Read_Phase_List(std::istream& in, int max_entries = Max_Phases);

// The state Halvex writes: the engine's state in the editor's build, arrays allocated and reset.
std::unique_ptr<refine::Engine_State> Make_Halvex_State();

// The message interface of the engine code Halvex carries: lines dropped, blank answers.
refine::Message_Interface Halvex_Messages();

// Title, job code, control-file name and data-file extension (after the reset).
void Set_File_Names(refine::Engine_State& st, const std::string& input_name, const std::string& job_code,
                    const std::string& resolution_file);

// The fixed header, output, pattern and phase values of a single-pattern constant-wavelength job.
void Set_Fixed_Values(refine::Engine_State& st, int nph, int irf);

// Reads one structure file into phase k; its atoms take the slots after next_slot (advanced). On
// failure the phase keeps its reset values, " => ERROR: " + message goes to errors (out when none) and
// false returns.
bool Fill_Phase_From_File(refine::Engine_State& st, int k, const std::string& file, int& next_slot,
                          std::ostream& out, std::ostream* errors = nullptr);

// The outcome of a run: the exit status, and whether the program ends through the final prompt.
struct Run_Outcome {
    int status = 0;
    bool prompt = false;
};

// The whole program on its arguments (program name left out), messages on out, errors on errors (the
// program: standard error; without it, on out).
Run_Outcome Run_Halvex(const std::vector<std::string>& args, std::ostream& out, std::ostream& errors);
Run_Outcome Run_Halvex(const std::vector<std::string>& args, std::ostream& out);

} // namespace Halvex
