// The time-of-flight fit's start dialog 178 on the GUI layer: its resource tables (the dialog and the row
// templates of its three grids) and Dialog_TOF_Fit_Start over the steps of plot/fit/tof_start.hpp.
#pragma once

#include <vector>

#include "gk/resources.hpp"
#include "plot/fit/tof_start.hpp"

namespace quintaro::fit {

// Dialog 178 and its grid row templates 9111..9113.
std::vector<gk::Dialog_Resource> TOF_Start_Dialog_Resources();

// Returns the cancel flag: false when the set-up and the vector are ready for Sunmarl_Main.
bool Dialog_TOF_Fit_Start(Peak_Fit_Session& se, Quintaro_State& st);

} // namespace quintaro::fit
