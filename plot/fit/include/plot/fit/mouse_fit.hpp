// The fitting range and the fitting peaks chosen by mouse clicks in the calculation view: the lower and
// upper background points, then peaks added or deleted inside the range (a 2theta peak with the width
// that profile 1's pattern gives it).
#pragma once

#include <functional>
#include <string_view>

#include "plot/fit/peak_fit_setup.hpp"

namespace quintaro::fit {

// Which ends of the range the clicks have set so far (the points are the set-up's Ang_init/Bac_init and
// Ang_fin/Bac_fin).
struct Fit_Range_Clicks {
    bool lower_set = false, upper_set = false;
};

struct Fit_Click_Calls {
    std::function<void(std::string_view)> status;        // status pane 1
    std::function<void(std::string_view)> error_message;  // "Error Message" box
    std::function<void(std::string_view)> information;    // "Information Message" box
};

// One click at (x, y) of profile 1's data; skip_width in time of flight. Returns true when a peak was
// added or deleted.
bool Select_Fit_Peak(const Quintaro_State& st, Peak_Fit_Session& se, Fit_Range_Clicks& range, float x, float y,
                     bool skip_width, const Fit_Click_Calls& calls);

} // namespace quintaro::fit
