// The detection settings dialogs of Quintaro on the GUI layer: "Peaks detection condition" (148) and
// "Background detect condition" (149), as resource tables, and the functions the detection commands call.
#pragma once

#include <vector>

#include "gk/resources.hpp"
#include "plot/fit/fit_preparation.hpp"

namespace quintaro::fit {

enum Detection_Dialog_Number : int { Dlg_Peaks_Detection = 148, Dlg_Background_Detection = 149 };

enum Detection_Control : int {
    Button_OK = 1,
    Button_Cancel = 2,
    Grp_Peak_Type = 1001,
    Rad_Single_Peaks = 1020, // then the Cu, Mo and Co K-alpha doublets at 1021..1023
    Fld_Peak_Threshold = 1356,
    Fld_Shoulder_Threshold = 1357,
    Fld_Background_Threshold = 1358,
    Spin_Iterations = 1359,
    Lbl_Peak_Threshold = 1360,
    Lbl_Shoulder_Threshold = 1361,
    Lbl_Background_Threshold = 1362,
    Lbl_Iterations = 1363,
};

// The two dialogs' resource tables, for the program's resources.
std::vector<gk::Dialog_Resource> Detection_Dialog_Resources();

// Dialogs 148 and 149 shown modal; OK stores the fields into the settings (true), anything else false.
bool Peaks_Detection_Dialog(Detection_Settings& settings);
bool Background_Detection_Dialog(Detection_Settings& settings);

// The detection commands' dialogs and boxes on the layer.
Detection_Dialogs Window_Detection_Dialogs();

} // namespace quintaro::fit
