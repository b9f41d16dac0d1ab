/*
 * Carries the start values of a time-of-flight peak fit from the session's set-up into editable
 * grids and back. Opening completes the set-up first and then copies it, so the grids show the
 * defaults it filled in. The bulk buttons and the .irf take-over change the grids alone; nothing
 * reaches the set-up until OK, which also rebuilds the parameter vector. Grids may hold more rows
 * than there are points or peaks, so loops over them are bounded by the real counts.
 */
#include "plot/fit/tof_start.hpp"

#include <algorithm>

#include "plot/fit/start_dialog_controls.hpp"
#include "start_common.hpp"

namespace quintaro::fit {

bool TOF_Start_Open(Peak_Fit_Session& se, Quintaro_State& st, TOF_Start_Grids& g, std::string& message) {
    bool& peaks_new = se.Peaks_New;
    auto& s = se.setup;
    if (!start_detail::Open_Checks(s, st, message)) return false;
    g.ncyc = s.Ncyc > 0 ? s.Ncyc : 30;
    if (peaks_new) s.d2tof = 5000.0f; // new peaks show 5000 in the coefficient field
    g.d2tof = s.d2tof;
    // This can rebuild the background points, so Nbac is used for sizing only after it.
    start_detail::Background_Line(s, st);
    s.Bac_Flag.assign(s.Nbac, 1); // every background box opens ticked
    if (peaks_new) {
        // Sig-1 from the markers' widths; a range of no width gives no derivation.
        if (s.Ang_fin > s.Ang_init) {
            // With a range of 10000 and a mean marker width of 100, f is 0.42466 and Glb[3]
            // becomes about 18.03.
            double f = 10000.0 / (s.Ang_fin - s.Ang_init) / 2.35482;
            double sum = 0;
            for (int j = 0; j < s.Npeak; ++j) sum += s.Peak[j].Width;
            s.Glb[3] = static_cast<float>(f * f * sum / s.Npeak);
            s.Glb_Flag[3] = 1;
        }
        // From here Width holds a shift, starting at zero, so the markers' widths must be summed
        // before this. Clearing Peaks_New keeps a later opening from wiping shifts already
        // refined.
        for (auto& p : s.Peak) p.Width = 0, p.Flags[2] = 0;
        peaks_new = false;
    }
    if (s.Glb[0] < 0.0001f) s.Glb[0] = 0.7f;
    if (s.Glb[1] < 0.0001f) s.Glb[1] = 0.3f;
    g.background.assign(std::max(s.Nbac, 2), {});
    for (int i = 0; i < s.Nbac; ++i) g.background[i] = {s.Bac_Pos[i], s.Bac_Val[i], true};
    for (int j = 0; j < 6; ++j) g.global[j] = s.Glb[j], g.global_flag[j] = s.Glb_Flag[j] != 0;
    g.peaks.assign(std::max(s.Npeak, 5), {});
    for (int j = 0; j < s.Npeak; ++j) {
        const Peak_Rec& p = s.Peak[j];
        auto& r = g.peaks[j];
        r.use = p.Use != 0;
        // The same order as dst in TOF_Start_OK and as the six flags; all three must change
        // together.
        r.v = {p.Pos, p.Intens, p.Width, p.Shift_Alpha, p.Shift_Beta, p.Shift_Eta};
        for (int q = 0; q < 6; ++q) r.flags[q] = p.Flags[q] != 0;
    }
    // Padding rows, present when there are fewer than five peaks, stay locked.
    for (std::size_t j = s.Npeak; j < g.peaks.size(); ++j) g.peaks[j].locked = true;
    return true;
}

void TOF_Start_Button(TOF_Start_Grids& g, int id, int nbac, int npeak) {
    nbac = std::min<int>(nbac, g.background.size());
    npeak = std::min<int>(npeak, g.peaks.size());
    for (int i = 0; i < nbac; ++i) {
        if (id == Button_Vary_Background) g.background[i].flag = true;
        if (id == Button_Fix_Background || id == Button_Fix_All) g.background[i].flag = false;
    }
    for (int j = 0; j < npeak; ++j) {
        auto& f = g.peaks[j].flags;
        switch (id) {
        case Button_Vary_Shift_Sigma:
            f[2] = true;
            break;
        case Button_Fix_Shift_Sigma:
            f[2] = false;
            break;
        case Button_TOF_Fix_Shifts:
            f[2] = f[3] = f[4] = f[5] = false;
            break;
        case Button_Vary_Tof_Positions:
            f[0] = true;
            break;
        case Button_Fix_Tof_Positions:
            f[0] = false;
            break;
        case Button_Fix_All:
            f = {};
            break;
        // Only the values go to zero; position, intensity and the flags stay.
        case Button_Nullify_Shifts:
            for (int q = 2; q < 6; ++q) g.peaks[j].v[q] = 0.0f;
            break;
        default: break;
        }
    }
}

void TOF_Start_Import_Irf(TOF_Start_Grids& g, const Irf_Fit_Data& d) {
    if (d.d2tof_given) g.d2tof = d.d2tof[0];
    if (d.sigma_given) g.global[2] = d.sigma[0], g.global[3] = d.sigma[1], g.global[4] = d.sigma[2];
    // Indices cross over: element 2 goes to global[0], element 1 to global[1]. If both kinds are
    // given, alfbt overwrites alfbe.
    if (d.alfbe_given) g.global[0] = d.alfbe[2], g.global[1] = d.alfbe[1];
    if (d.alfbt_given) g.global[0] = d.alfbt[2], g.global[1] = d.alfbt[1];
}

// Returns 1 at the first empty global cell, with the earlier fields already stored but the vector
// not rebuilt. A bad peak row only adds a message and still returns 0.
int TOF_Start_OK(Peak_Fit_Session& se, const TOF_Start_Grids& g, std::vector<std::string>& messages) {
    auto& s = se.setup;
    s.Ncyc = g.ncyc;
    float d = g.d2tof.value_or(0.0f);
    s.d2tof = d < 10.0f ? 6000.0f : d;
    s.Plot_Peaks = g.plot_peaks;
    start_detail::Read_Background(s, g.background, messages);
    for (int j = 0; j < 6; ++j) {
        if (!g.global[j]) {
            messages.push_back("Profiles values were undefined! Please check it!");
            return 1;
        }
        s.Glb[j] = *g.global[j];
        s.Glb_Flag[j] = g.global_flag[j] ? 1 : 0;
    }
    for (int j = 0; j < s.Npeak && j < static_cast<int>(g.peaks.size()); ++j) {
        const auto& r = g.peaks[j];
        Peak_Rec& p = s.Peak[j];
        float* dst[6] = {&p.Pos, &p.Intens, &p.Width, &p.Shift_Alpha, &p.Shift_Beta, &p.Shift_Eta};
        bool bad = false;
        for (int q = 0; q < 6; ++q) {
            if (r.v[q]) *dst[q] = *r.v[q];
            else bad = true;
        }
        // The row's readable cells have been stored by now; the peak is merely switched off.
        if (bad) {
            messages.push_back(" Error in the Peak parameters on line: " + start_detail::Line_No(j + 1) + "!");
            p.Use = 0;
            p.Flags = {};
            continue;
        }
        p.Use = r.use ? 1 : 0;
        for (int q = 0; q < 6; ++q) p.Flags[q] = r.flags[q] ? 1 : 0;
    }
    se.conditions.max_evaluations = s.Ncyc;
    Build_TOF_Parameters(s, se.vector);
    // Clears names that a longer earlier vector would leave behind.
    for (int i = se.vector.param_count; i < TSML_Optimization_LSQ::Max_Fit_Parameters; ++i) se.vector.names[i] = "";
    return 0;
}

} // namespace quintaro::fit
