// The output of a run: one pattern file per group of numors in the chosen format, the ".buf" list of
// their names when a run writes more than five, and the closing lines of the program.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "fetchel/numor_grouping.hpp"
#include "fetchel/numor_reading.hpp"
#include "fetchel/retrieval_settings.hpp"
#include "fetchel/vertical_integration.hpp"

namespace Fetchel {

// The name of group g's file: the label by temperature, the group number under -add, or the numor;
// "_Det_nnn" with a detector; the extension of the format.
std::string Output_File_Name(const Retrieval_Settings& s, int group, int numor, float sample_temperature);

struct Run_Output {
    std::vector<std::string> written;   // names in group order (the buffer file's lines)
    bool buffer_file = false;
    bool not_implemented = false;
    std::vector<std::string> failed;    // files that could not be written (named on the screen)
};

// Builds and writes the pattern of every group (powder instruments RK1, RK2, RK3, RK5, RL3). Screen and log
// get the lines of each file; the buffer file is replaced when the run has more than five files. rk3 keeps
// the RK3 detector's calibration between calls (a fresh one when not given).
Run_Output Write_Run_Outputs(const Retrieval_Settings& s, const Run_Numors& numors, const Numor_Groups& groups,
                             std::ostream& screen, std::ostream& log, RK3_Detector_State* rk3 = nullptr);

} // namespace Fetchel
