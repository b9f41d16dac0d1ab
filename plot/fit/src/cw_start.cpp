/*
 * Carries a constant-wavelength fit's set-up into editable grid values and back, without a window.
 * Opening fills the grids from the session; the bulk buttons and a resolution file then change
 * only the grids, so edits reach the set-up at OK. OK copies them back group by group and, if each
 * group outside the background and peak tables is readable, builds the parameter vector from the
 * set-up. Background and peak rows follow the order of the set-up's arrays, with spare rows after
 * them.
 */
#include "plot/fit/cw_start.hpp"

#include <algorithm>
#include <cmath>

#include "math/fortran_format.hpp"
#include "plot/fit/start_dialog_controls.hpp"
#include "start_common.hpp"

namespace quintaro::fit {

// When the opening checks refuse, this returns false before touching the grids. Otherwise the
// background line is put in order first, because the rows below are sized and filled from Nbac.
bool CW_Start_Open(Peak_Fit_Session& se, Quintaro_State& st, CW_Start_Grids& g, std::string& message) {
    auto& s = se.setup;
    if (!start_detail::Open_Checks(s, st, message)) return false;
    g.ncyc = s.Ncyc > 0 ? s.Ncyc : 30;
    g.irf_radio = 1;
    s.Write_Irf = false;
    start_detail::Background_Line(s, st);
    s.Bac_Flag.resize(s.Nbac, 1);
    // At least two background rows are made, so rows past Nbac stay as default-constructed spares.
    g.background.assign(std::max(s.Nbac, 2), {});
    for (int i = 0; i < s.Nbac; ++i) g.background[i] = {s.Bac_Pos[i], s.Bac_Val[i], s.Bac_Flag[i] != 0};
    g.wave = {s.Lambda1, s.Lambda2, s.Ratio};
    g.ratio_flag = s.Ratio_Flag != 0;
    for (int j = 0; j < 6; ++j) g.profile[j] = s.Glb[j], g.profile_flag[j] = s.Glb_Flag[j] != 0;
    g.asym = {s.S_L, s.D_L};
    g.asym_flag = {s.Asym_Flag[0] != 0, s.Asym_Flag[1] != 0};
    g.peaks.assign(std::max(s.Npeak, 5), {});
    for (int j = 0; j < s.Npeak; ++j) {
        const Peak_Rec& p = s.Peak[j];
        // For a loaded set-up or a finished fit the stored intensity is shown as it is. Otherwise
        // it is scaled by the width: Intens 100 with Width 0.1 shows about 16.06.
        float shown = (se.Pik_Loaded || se.Fit_Done) ? p.Intens : p.Intens * 1.6064467f * p.Width;
        g.peaks[j] = {p.Use != 0, p.Pos, shown, p.Width, p.Shift_Eta,
                      {p.Flags[0] != 0, p.Flags[1] != 0, p.Flags[2] != 0, p.Flags[3] != 0}, false};
    }
    // Rows past Npeak are padding up to five and get locked; with three peaks, rows 4 and 5 are
    // locked.
    for (std::size_t j = s.Npeak; j < g.peaks.size(); ++j) g.peaks[j].locked = true;
    return true;
}

// Both counts are cut to the grid sizes, so a count larger than the grid cannot index past its
// end, and spare rows are left alone. Nullifying changes values and keeps the flags; the other
// buttons change flags and keep the values.
void CW_Start_Button(CW_Start_Grids& g, int id, int nbac, int npeak) {
    nbac = std::min<int>(nbac, g.background.size());
    npeak = std::min<int>(npeak, g.peaks.size());
    for (int i = 0; i < nbac; ++i) {
        if (id == Button_Vary_Background) g.background[i].flag = true;
        if (id == Button_Fix_Background) g.background[i].flag = false;
    }
    for (int j = 0; j < npeak; ++j) {
        auto& r = g.peaks[j];
        switch (id) {
        case Button_Nullify_Shifts:
            r.width = 0.0f, r.shift_eta = 0.0f;
            break;
        case Button_Vary_Positions:
            r.flags[0] = true;
            break;
        case Button_Fix_Positions:
            r.flags[0] = false;
            break;
        case Button_Vary_Shift_Fwhm:
            r.flags[2] = true;
            break;
        case Button_Fix_Shift_Fwhm:
            r.flags[2] = false;
            break;
        case Button_Vary_Shift_Eta:
            r.flags[3] = true;
            break;
        case Button_Fix_Shift_Eta:
            r.flags[3] = false;
            break;
        case Button_CW_Fix_Shifts:
            r.flags[2] = r.flags[3] = false;
            break;
        default: break;
        }
    }
}

// Items the file did not give keep their grid values, and the refinement flags stay as they were.
void CW_Start_Import_Irf(CW_Start_Grids& g, const Irf_Fit_Data& d) {
    if (d.wave_given) g.wave = {d.wave[0], d.wave[1], d.wave[2]};
    if (d.asym_given) g.asym = {d.asym[0], d.asym[1]};
    if (d.table6_given && !d.table6.empty()) {
        const auto& r = d.table6[0];
        // U, V, W, X, Eta0, Z in the file; the grid holds U, V, W, Z, Eta0, X.
        g.profile = {r[0], r[1], r[2], r[5], r[4], r[3]};
    }
}

// True means the dialog stays open, the opposite sense to CW_Start_Open. Groups are stored in
// turn, so an unreadable wavelength leaves the cycles and background already written but the
// profile, peaks and vector unchanged.
bool CW_Start_OK(Peak_Fit_Session& se, const CW_Start_Grids& g, std::vector<std::string>& messages) {
    auto& s = se.setup;
    s.Ncyc = g.ncyc;
    s.Write_Irf = g.irf_radio == 2;
    s.Plot_Peaks = g.plot_peaks; // an unticked box clears it
    start_detail::Read_Background(s, g.background, messages);
    if (!g.wave[0] || !g.wave[1] || !g.wave[2]) {
        messages.push_back(" Error in the wavelength fields!");
        return true;
    }
    s.Lambda1 = *g.wave[0], s.Lambda2 = *g.wave[1], s.Ratio = *g.wave[2];
    s.Ratio_Flag = g.ratio_flag ? 1 : 0;
    // Jobt becomes 1 when the wavelengths differ by at least 1.0e-6: 1.540599 and 1.54439 give 1,
    // equal values give 0.
    s.Jobt = std::fabs(s.Lambda1 - s.Lambda2) >= 1.0e-6f ? 1 : 0;
    for (const auto& c : g.profile)
        if (!c) {
            messages.push_back(" Errors in the Profiles parameters!");
            return true;
        }
    for (int j = 0; j < 6; ++j) s.Glb[j] = *g.profile[j], s.Glb_Flag[j] = g.profile_flag[j] ? 1 : 0;
    if (!g.asym[0] || !g.asym[1]) {
        messages.push_back(" Errors in the Asymmetry parameters!");
        return true;
    }
    s.S_L = *g.asym[0], s.D_L = *g.asym[1];
    s.Asym_Flag = {g.asym_flag[0] ? 1 : 0, g.asym_flag[1] ? 1 : 0};
    for (int j = 0; j < s.Npeak && j < static_cast<int>(g.peaks.size()); ++j) {
        const auto& r = g.peaks[j];
        Peak_Rec& p = s.Peak[j];
        if (r.pos) p.Pos = *r.pos;
        if (r.intens) p.Intens = *r.intens;
        if (r.width) p.Width = *r.width;
        if (r.shift_eta) p.Shift_Eta = *r.shift_eta;
        // An unreadable cell does not stop the fit. The readable cells of that line are kept, but
        // the peak is taken out of use and its flags are cleared.
        if (!r.pos || !r.intens || !r.width || !r.shift_eta) {
            messages.push_back(" Error in the Peak parameters on line: " + start_detail::Line_No(j + 1) + "!");
            p.Use = 0;
            p.Flags = {0, 0, 0, 0, 0, 0};
            continue;
        }
        p.Use = r.use ? 1 : 0;
        for (int q = 0; q < 4; ++q) p.Flags[q] = r.flags[q] ? 1 : 0;
    }
    se.conditions.max_evaluations = s.Ncyc;
    Build_CW_Parameters(s, se.vector);
    // Clears names past the new parameter count, which a longer earlier vector could have left
    // behind.
    for (int i = se.vector.param_count; i < TSML_Optimization_LSQ::Max_Fit_Parameters; ++i) se.vector.names[i] = "";
    return false;
}

} // namespace quintaro::fit
