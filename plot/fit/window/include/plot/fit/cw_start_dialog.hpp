// The constant-wavelength fit's start dialog 170 on the GUI layer: its resource tables (the dialog and the
// row templates of its five grids) and Dialog_CWL_Fit_Start, which runs the dialog's loop over the steps
// of plot/fit/cw_start.hpp.
#pragma once

#include <vector>

#include "gk/resources.hpp"
#include "plot/fit/cw_start.hpp"

namespace quintaro::fit {

// Dialog 170 and its grid row templates 9101..9105.
std::vector<gk::Dialog_Resource> CW_Start_Dialog_Resources();

// Returns the cancel flag: false when the set-up and the vector are ready for Dravel_Main.
bool Dialog_CWL_Fit_Start(Peak_Fit_Session& se, Quintaro_State& st);

} // namespace quintaro::fit
