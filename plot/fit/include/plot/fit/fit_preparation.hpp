// The detection commands of Quintaro's main window and the preparation of a peak fit: the settings dialogs
// (through the given functions), the radiation the fitters start from, the copy of the points found into
// the main window's lists, and the fitters' peak records with their widths. All work on profile 1 of the
// store over the plot view's x range.
#pragma once

#include <functional>
#include <string>

#include "plot/fit/peak_fit_setup.hpp"

namespace quintaro::fit {

struct Detection_Dialogs {
    std::function<bool(Detection_Settings&)> peaks;      // dialog 148: false = cancelled
    std::function<bool(Detection_Settings&)> background; // dialog 149: false = cancelled
    std::function<void(std::string_view)> information;   // "Information Message" box
    std::function<void(std::string_view)> error_message; // "Error Message" box
};

// The radiation of the peak type into the set-up's Lambda1, Lambda2 and Ratio (lambda of profile 1 for
// single peaks).
void Set_Fit_Radiation(Peak_Fit_Session& se, float profile_lambda);

// status 0 success, -1 failure (message "Cancelled" or the error text).
void Auto_Detect_Peaks(Quintaro_State& st, Peak_Fit_Session& se, float view_xmin, float view_xmax,
                       const Detection_Dialogs& dlg, int& status, std::string& message);
void Auto_Detect_Satellites(Quintaro_State& st, Peak_Fit_Session& se, float view_xmin, float view_xmax,
                            const Detection_Dialogs& dlg, int& status, std::string& message);
void Auto_Detect_Background(Quintaro_State& st, Peak_Fit_Session& se, float view_xmin, float view_xmax,
                            const Detection_Dialogs& dlg, int& status, std::string& message);

// Background end points and peak records for the fitters; shows its own messages. True when the peak
// records were made.
bool Prepare_Profile_Fitting(Quintaro_State& st, Peak_Fit_Session& se, float view_xmin, float view_xmax,
                             const Detection_Dialogs& dlg);

} // namespace quintaro::fit
