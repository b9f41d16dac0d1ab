// The peak fitters' reading of instrumental resolution files (.irf): the library's reader (the refinement
// program's) on the grammar of the title's ireso, its values as the start dialogs take them, each item with
// a flag that it was read.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace quintaro::fit {

struct Irf_Fit_Data {
    int jobt_given = 0, prof_given = 0, geom_given = 0, thrg_given = 0, table6_given = 0, wave_given = 0,
        cthm_given = 0, rkk_given = 0, asym_given = 0, tofrg_given = 0, sigma_given = 0, d2tot_given = 0,
        alfbe_given = 0, alfbt_given = 0, twoth_given = 0, d2tof_given = 0, gamma_given = 0;
    std::string title;
    int ireso = 0;
    int job_type = 0; // 1 XR, 2 XRC, 3 NEUT, 4 NEUC, 5 TOF, 6 TOFC
    int prof_code = 0;
    int geometry = 0; // 1 BRAG, 2 DEBY, 3 SYNC, 4 PSD, 5 TRMB, 6 TRMF
    int npoints = 0;
    int nrows6 = 0;
    float geom_param = 0, cthm = 0, rkk = 0, twoth = 0;
    std::array<float, 2> asym{}, d2tof{};
    std::array<float, 3> prof_params{}, range{}, wave{}, reserved_range{}, sigma{}, gamma{};
    std::array<float, 4> d2tot{}, alfbe{}, alfbt{};
    std::vector<std::array<float, 6>> table6; // grows: only row 1 is used
    std::vector<std::array<float, 3>> table3; // grows
};

// Status 0: read (data holds what the block gave); 1: cannot be opened, empty, a title whose ireso is no
// number, or a line the refinement program refuses (message names the file, the line and the value), data
// reset. A name without an extension of its own gets ".irf" (the library's Irf_File_Name).
int Read_Resolution_File(const std::string& file_name, Irf_Fit_Data& data, std::string& message);

} // namespace quintaro::fit
