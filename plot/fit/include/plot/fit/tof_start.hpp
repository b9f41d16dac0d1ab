// The time-of-flight fit's start dialog (178) without its window: opening (with the Sig-1 start value of
// fresh peaks), bulk buttons, .irf take-over and OK from grid values to the set-up and the vector.
#pragma once

#include "plot/fit/cw_start.hpp"

namespace quintaro::fit {

struct TOF_Start_Grids {
    int ncyc = 30;      // 1051
    Cell d2tof;         // 1631
    bool plot_peaks = false;
    struct Bkg_Row { Cell pos, val; bool flag = true; };
    std::vector<Bkg_Row> background; // 1052
    std::array<Cell, 6> global{};    // 1053: alpha, beta, Sig-2, Sig-1, Sig-0, eta
    std::array<bool, 6> global_flag{};
    struct Peak_Row { bool use = true; std::array<Cell, 6> v{}; std::array<bool, 6> flags{}; bool locked = false; };
    std::vector<Peak_Row> peaks;     // 1630
};

// With Peaks_New the Sig-1 start value comes from the markers' widths (and Peaks_New is cleared).
bool TOF_Start_Open(Peak_Fit_Session& se, Quintaro_State& st, TOF_Start_Grids& g, std::string& message);
void TOF_Start_Button(TOF_Start_Grids& g, int id, int nbac, int npeak);
void TOF_Start_Import_Irf(TOF_Start_Grids& g, const Irf_Fit_Data& d);
// OK: 0 the fit starts, 1 the dialog stays open (unreadable global value); messages in order.
int TOF_Start_OK(Peak_Fit_Session& se, const TOF_Start_Grids& g, std::vector<std::string>& messages);

} // namespace quintaro::fit
