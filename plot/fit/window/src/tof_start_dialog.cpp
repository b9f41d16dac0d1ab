/*
 * Describes the time-of-flight start dialog as resource tables and carries its values between a
 * TOF_Start_Grids and the controls. Dialog_TOF_Fit_Start opens the grids with TOF_Start_Open,
 * shows them and leaves the event loop to run_start_dialog, which calls read before a step and
 * show after an import or a grid button. Unlike the constant-wavelength dialog, its OK step can
 * refuse the input and keep the dialog open. Templates, show and read share one column numbering
 * and have to be changed together.
 */
#include "plot/fit/tof_start_dialog.hpp"

#include "gk/events.hpp"
#include "start_dialog_common.hpp"

namespace quintaro::fit {

namespace {

using namespace start_dialog;

void show(const TOF_Start_Grids& g) {
    gk::put_integer(Spin_TOF_Cycles, g.ncyc);
    // An empty coefficient leaves the field's text as it stands, whereas put clears a grid cell
    // whose value is empty.
    if (g.d2tof) gk::put_real(Fld_D2tof, *g.d2tof);
    gk::put_check(Chk_Plot_Peaks, g.plot_peaks ? 1 : 0);
    show_background(Grid_TOF_Background, g.background);
    // Global parameter j has its value in column 2j+1 and its box in 2j+2, so Sig_1, j = 3, is in
    // columns 7 and 8.
    for (int j = 0; j < 6; ++j)
        put(Grid_TOF_Global, 2 * j + 1, 1, g.global[j]),
            gk::grid_put_check(Grid_TOF_Global, 2 * j + 2, 1, g.global_flag[j]);
    gk::grid_rows(Grid_TOF_Peaks, static_cast<int>(g.peaks.size()));
    for (std::size_t j = 0; j < g.peaks.size(); ++j) {
        const auto& p = g.peaks[j];
        int r = static_cast<int>(j + 1);
        gk::grid_put_check(Grid_TOF_Peaks, 1, r, p.use ? 1 : 0);
        for (int q = 0; q < 6; ++q) {
            put(Grid_TOF_Peaks, 2 + 2 * q, r, p.v[q]);
            gk::grid_put_check(Grid_TOF_Peaks, 3 + 2 * q, r, p.flags[q] ? 1 : 0);
        }
        // 13 columns are the use box plus six pairs of value and refine box.
        if (p.locked)
            for (int c = 1; c <= 13; ++c) gk::grid_cell_state(Grid_TOF_Peaks, c, r, 2);
    }
}

// Relies on the row counts set by an earlier show, and fills the vectors without resizing them.
void read(TOF_Start_Grids& g) {
    g.ncyc = static_cast<int>(gk::get_integer(Spin_TOF_Cycles));
    // The error flag is cleared first so that a failure left by an earlier call isn't taken for
    // one of this field, and again after the test so that it doesn't reach later reads. An
    // unreadable field gives an empty coefficient, for which TOF_Start_OK puts in 6000.
    gk::dialog_error_clear();
    double d = gk::get_real(Fld_D2tof);
    g.d2tof = gk::dialog_error() ? Cell{} : Cell{static_cast<float>(d)};
    gk::dialog_error_clear();
    g.plot_peaks = gk::get_check(Chk_Plot_Peaks) != 0;
    read_background(Grid_TOF_Background, g.background);
    for (int j = 0; j < 6; ++j)
        g.global[j] = cell(Grid_TOF_Global, 2 * j + 1, 1),
        g.global_flag[j] = gk::grid_get_check(Grid_TOF_Global, 2 * j + 2, 1) != 0;
    for (std::size_t j = 0; j < g.peaks.size(); ++j) {
        auto& p = g.peaks[j];
        int r = static_cast<int>(j + 1);
        p.use = gk::grid_get_check(Grid_TOF_Peaks, 1, r) != 0;
        for (int q = 0; q < 6; ++q) {
            p.v[q] = cell(Grid_TOF_Peaks, 2 + 2 * q, r);
            p.flags[q] = gk::grid_get_check(Grid_TOF_Peaks, 3 + 2 * q, r) != 0;
        }
    }
}

} // namespace

std::vector<gk::Dialog_Resource> TOF_Start_Dialog_Resources() {
    std::vector<gk::Dialog_Resource> out;
    out.push_back(row_template(
        Row_TOF_Background, {real(1, "TOF_Position", "(f16.4)"), real(2, "Intensity", "(f16.4)"), check(3)},
        Max_Fit_Bkg));
    out.push_back(row_template(
        Row_TOF_Global, refined_values({"Alpha", "Beta", "Sig_2", "Sig_1", "Sig_0", "Eta"}, "(f14.5)"), 1));
    {
        // The use box takes column 1 and shifts the pairs to 2 and 3, 4 and 5 and so on, which is
        // why refined_values, whose pairs begin at column 1, isn't used here.
        std::vector<gk::Control> c{check(1)};
        // The names stand in the order of v and flags in a peak row: Shift Sigma is v[2], shown in
        // column 6 with its box in 7.
        const char* names[6] = {"TOF_Position", "Intensity", "Shift Sigma", "Shift Alpha", "Shift Beta", "Shift Eta"};
        for (int q = 0; q < 6; ++q) c.push_back(real(2 + 2 * q, names[q], q == 1 ? "(f16.3)" : "(f14.5)")), c.push_back(check(3 + 2 * q));
        out.push_back(row_template(Row_TOF_Peaks, c, Max_Fit_Peaks));
    }
    gk::Dialog_Resource d;
    d.number = Dlg_TOF_Start;
    d.caption = "Starting parameters for TOF data profile fitting procedure";
    d.controls = {gk::make_control(Lbl_TOF_Cycles, K::Label, "Number of Cycles:"),
                  cycles_spinner(Spin_TOF_Cycles),
                  gk::make_control(Lbl_D2tof, K::Label, "d to TOF Coeff:"),
                  real(Fld_D2tof, "", "(f14.3)"),
                  gk::make_control(Grp_TOF_Irf_File, K::Group_Box, "IRF  File"),
                  gk::make_control(Txt_TOF_Irf_File, K::Read_Only, "", Grp_TOF_Irf_File),
                  gk::make_control(Button_Load_Irf, K::Push_Button, "Load IRF file"),
                  gk::make_control(Grp_TOF_Background, K::Group_Box, "Background Information"),
                  gk::make_control(Grp_TOF_Global, K::Group_Box, "Global Profile Parameters"),
                  gk::make_control(Grp_TOF_Peaks, K::Group_Box, "Peaks Parameters"),
                  grid(Grid_TOF_Background, Row_TOF_Background, 120, Grp_TOF_Background),
                  grid(Grid_TOF_Global, Row_TOF_Global, 1, Grp_TOF_Global),
                  grid(Grid_TOF_Peaks, Row_TOF_Peaks, 300, Grp_TOF_Peaks)};
    add_buttons(d,
                {{Button_Vary_Background, "Vary all backg. points"},
                 {Button_Fix_Background, "Fix all backg. points"},
                 {Button_Vary_Shift_Sigma, "Vary all Shift-Sigma"},
                 {Button_Fix_Shift_Sigma, "Fix all Shift-Sigma"},
                 {Button_TOF_Fix_Shifts, "Fix all Shifts"},
                 {Button_Vary_Tof_Positions, "Vary all TOF_Positions"},
                 {Button_Fix_Tof_Positions, "Fix all TOF_Positions"},
                 {Button_Fix_All, "Fix All Parameters"},
                 {Button_Nullify_Shifts, "Nullify all Shifts"}},
                {gk::make_control(Chk_Plot_Peaks, K::Check_Box, "Plot Individual Peaks"),
                 gk::make_control(Chk_Save_Calculated, K::Check_Box, "Save Calculated Pattern")});
    out.push_back(d);
    return out;
}

// Returns true for no fit: after a failed opening, a failed load, Cancel or the close box.
// TOF_Start_Open has by then already worked on the session, for instance clearing Peaks_New, and
// cancelling doesn't undo that.
bool Dialog_TOF_Fit_Start(Peak_Fit_Session& se, Quintaro_State& st) {
    TOF_Start_Grids g;
    std::string msg;
    if (!TOF_Start_Open(se, st, g, msg)) {
        error_box(msg);
        return true;
    }
    if (!gk::dialog_load(Dlg_TOF_Start)) return true;
    show(g);
    gk::field_state(Chk_Save_Calculated, gk::Disabled); // no fit step saves the calculated pattern
    return run_start_dialog(
        Dlg_TOF_Start, Txt_TOF_Irf_File, g, show, read,
        [&]() -> std::optional<bool> {
            // A new list for each press, so messages from a refused OK aren't shown again at the
            // next one.
            std::vector<std::string> messages;
            const int stay = TOF_Start_OK(se, g, messages);
            for (const auto& t : messages) error_box(t);
            // A nonzero answer, as for an unreadable Sig_0, becomes nullopt, and the loop goes on
            // waiting with the user's entries still in the controls. Zero becomes false, meaning
            // not cancelled, and the dialog closes.
            if (stay) return std::nullopt;
            return false;
        },
        TOF_Start_Import_Irf,
        [&](TOF_Start_Grids& grids, int id) { TOF_Start_Button(grids, id, se.setup.Nbac, se.setup.Npeak); });
}

} // namespace quintaro::fit
