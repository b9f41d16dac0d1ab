// The constant-wavelength fit's start dialog (170) without its window: what opening puts into the grids,
// the bulk buttons, the .irf import and the OK step from grid values to the set-up and the parameter
// vector. A cell that cannot be read as a number is an empty optional.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "plot/fit/peak_fit_setup.hpp"
#include "plot/fit/resolution_file.hpp"

namespace quintaro::fit {

using Cell = std::optional<float>;

struct CW_Start_Grids {
    int ncyc = 30;          // 1612
    int irf_radio = 1;      // 1621..1623: 1 None, 2 .IRF, 3 .IPC (shown disabled: no fit step uses it)
    bool plot_peaks = false; // 1738
    struct Bkg_Row { Cell pos, val; bool flag = false; };
    std::vector<Bkg_Row> background; // 1624
    std::array<Cell, 3> wave{};      // 1614: Lambda1, Lambda2, ratio
    bool ratio_flag = false;
    std::array<Cell, 6> profile{};   // 1615: U, V, W, Z, Eta0, X
    std::array<bool, 6> profile_flag{};
    std::array<Cell, 2> asym{};      // 1619
    std::array<bool, 2> asym_flag{};
    struct Peak_Row { bool use = true; Cell pos, intens, width, shift_eta; std::array<bool, 4> flags{}; bool locked = false; };
    std::vector<Peak_Row> peaks;     // 1625: at least 5 rows, those beyond Npeak locked
};

// Opening: the preconditions, the background line (rebuilt from odd markers below three points) and the
// grids. False with message when the dialog is not to be shown.
bool CW_Start_Open(Peak_Fit_Session& se, Quintaro_State& st, CW_Start_Grids& g, std::string& message);

// The bulk buttons 1718, 1719, 1726..1733 on the grids.
void CW_Start_Button(CW_Start_Grids& g, int id, int nbac, int npeak);

// Takes over WAVE, ASYM and the first six-number line of an .irf into the grids.
void CW_Start_Import_Irf(CW_Start_Grids& g, const Irf_Fit_Data& d);

// OK: returns the cancel flag; every message shown goes to messages in order.
bool CW_Start_OK(Peak_Fit_Session& se, const CW_Start_Grids& g, std::vector<std::string>& messages);

} // namespace quintaro::fit
