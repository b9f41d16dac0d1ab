// The detection settings dialogs of Quintaro on the GUI layer: "Peaks detection condition" (148) and
// "Background detect condition" (149), as resource tables, and the functions the detection commands call.
#pragma once

#include <vector>

#include "gk/resources.hpp"
#include "plot/fit/fit_preparation.hpp"

namespace quintaro::fit {

// The two dialogs' resource tables, for the program's resources.
std::vector<gk::Dialog_Resource> Detection_Dialog_Resources();

// Dialogs 148 and 149 shown modal; OK stores the fields into the settings (true), anything else false.
bool Peaks_Detection_Dialog(Detection_Settings& settings);
bool Background_Detection_Dialog(Detection_Settings& settings);

// The detection commands' dialogs and boxes on the layer.
Detection_Dialogs Window_Detection_Dialogs();

} // namespace quintaro::fit
