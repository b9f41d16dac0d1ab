/*
 * Describes the constant-wavelength start dialog as resource tables and carries its values between
 * a CW_Start_Grids and the controls. Dialog_CWL_Fit_Start lets CW_Start_Open fill the grids, loads
 * the dialog, shows them and hands show, read and the step functions to run_start_dialog. For a
 * button other than Cancel the loop calls read first, so the steps work on what the user has
 * typed, and show puts their result back. The row templates, show and read must agree on column
 * numbers, because a cell is addressed by number alone.
 */
#include "plot/fit/cw_start_dialog.hpp"

#include "gk/events.hpp"
#include "start_dialog_common.hpp"

namespace quintaro::fit {

namespace {

using namespace start_dialog;

// Needs the dialog loaded and current. It also sets the row counts of the background and peak
// grids, so it has to run once before read, which walks the same number of rows.
void show(const CW_Start_Grids& g) {
    gk::put_integer(Spin_CW_Cycles, g.ncyc);
    // irf_radio counts from 1: 1 selects Rad_Irf_None itself and 2 the button numbered one higher.
    // The three radio numbers must therefore stay consecutive.
    gk::put_radio(Rad_Irf_None - 1 + g.irf_radio);
    gk::put_check(Chk_Plot_Peaks, g.plot_peaks ? 1 : 0);
    show_background(Grid_CW_Background, g.background);
    for (int c = 0; c < 3; ++c) put(Grid_CW_Wavelength, c + 1, 1, g.wave[c]);
    gk::grid_put_check(Grid_CW_Wavelength, 4, 1, g.ratio_flag ? 1 : 0);
    // Value and refine box alternate, so parameter j takes columns 2j+1 and 2j+2; Eta, j = 4, has
    // its value in column 9 and its box in column 10.
    for (int j = 0; j < 6; ++j)
        put(Grid_CW_Profile, 2 * j + 1, 1, g.profile[j]),
            gk::grid_put_check(Grid_CW_Profile, 2 * j + 2, 1, g.profile_flag[j]);
    for (int j = 0; j < 2; ++j)
        put(Grid_CW_Asymmetry, 2 * j + 1, 1, g.asym[j]),
            gk::grid_put_check(Grid_CW_Asymmetry, 2 * j + 2, 1, g.asym_flag[j]);
    gk::grid_rows(Grid_CW_Peaks, static_cast<int>(g.peaks.size()));
    for (std::size_t j = 0; j < g.peaks.size(); ++j) {
        const auto& p = g.peaks[j];
        int r = static_cast<int>(j + 1);
        gk::grid_put_check(Grid_CW_Peaks, 1, r, p.use ? 1 : 0);
        // This order of fields fixes the columns: after the use box in column 1, field q sits in
        // column 2+2q and its box in 3+2q, so width (q = 2) is in 6 and 7. The array in read must
        // list the fields in the same order.
        const Cell* v[4] = {&p.pos, &p.intens, &p.width, &p.shift_eta};
        for (int q = 0; q < 4; ++q) {
            put(Grid_CW_Peaks, 2 + 2 * q, r, *v[q]);
            gk::grid_put_check(Grid_CW_Peaks, 3 + 2 * q, r, p.flags[q] ? 1 : 0);
        }
        // Covers all nine columns of the row, the use box included. The state is set again on
        // every show.
        if (p.locked)
            for (int c = 1; c <= 9; ++c) gk::grid_cell_state(Grid_CW_Peaks, c, r, 2);
    }
}

// The inverse of show, cell for cell. It overwrites the elements of the existing vectors and never
// resizes them, and a cell that can't be read becomes an empty Cell, which the step functions then
// have to deal with.
void read(CW_Start_Grids& g) {
    g.ncyc = static_cast<int>(gk::get_integer(Spin_CW_Cycles));
    // Keeps the choice at 1 or more, since a 0 would make show address the number just below
    // Rad_Irf_None.
    g.irf_radio = std::max(1, gk::get_radio(Rad_Irf_None));
    g.plot_peaks = gk::get_check(Chk_Plot_Peaks) != 0;
    read_background(Grid_CW_Background, g.background);
    for (int c = 0; c < 3; ++c) g.wave[c] = cell(Grid_CW_Wavelength, c + 1, 1);
    g.ratio_flag = gk::grid_get_check(Grid_CW_Wavelength, 4, 1) != 0;
    for (int j = 0; j < 6; ++j)
        g.profile[j] = cell(Grid_CW_Profile, 2 * j + 1, 1),
        g.profile_flag[j] = gk::grid_get_check(Grid_CW_Profile, 2 * j + 2, 1) != 0;
    for (int j = 0; j < 2; ++j)
        g.asym[j] = cell(Grid_CW_Asymmetry, 2 * j + 1, 1),
        g.asym_flag[j] = gk::grid_get_check(Grid_CW_Asymmetry, 2 * j + 2, 1) != 0;
    for (std::size_t j = 0; j < g.peaks.size(); ++j) {
        auto& p = g.peaks[j];
        int r = static_cast<int>(j + 1);
        p.use = gk::grid_get_check(Grid_CW_Peaks, 1, r) != 0;
        Cell* v[4] = {&p.pos, &p.intens, &p.width, &p.shift_eta};
        for (int q = 0; q < 4; ++q) {
            *v[q] = cell(Grid_CW_Peaks, 2 + 2 * q, r);
            p.flags[q] = gk::grid_get_check(Grid_CW_Peaks, 3 + 2 * q, r) != 0;
        }
    }
}

} // namespace

// Gives the five row templates followed by the dialog. A grid control names its template by
// number, and the control numbers inside a template are the column numbers used by show and read.
std::vector<gk::Dialog_Resource> CW_Start_Dialog_Resources() {
    std::vector<gk::Dialog_Resource> out;
    out.push_back(row_template(Row_CW_Background,
                               {real(1, "Position", "(f14.5)"), real(2, "Intensity", "(f14.2)"), check(3)},
                               Max_Fit_Bkg));
    out.push_back(row_template(Row_CW_Wavelength,
                               {real(1, "Lambda1", "(f14.6)"), real(2, "Lambda2", "(f14.6)"),
                                real(3, "I (Ka2/Ka1)", "(f14.6)"), check(4)},
                               1));
    out.push_back(
        row_template(Row_CW_Profile, refined_values({"U", "V", "W", "Z", "Eta", "X"}, "(f14.5)"), 1));
    out.push_back(row_template(
        Row_CW_Asymmetry, {real(1, "S_L", "(f14.5)"), check(2), real(3, "D_L", "(f14.5)"), check(4)}, 1));
    // Nine columns: the use box, then four pairs of value and refine box. A column added here also
    // needs the loops over q and the locked-row loop in show extended.
    out.push_back(row_template(Row_CW_Peaks,
                               {check(1), real(2, "2Theta-Position", "(f14.4)"), check(3),
                                real(4, "Intensity", "(f14.3)"), check(5), real(6, "Shift FWHM", "(f14.5)"),
                                check(7), real(8, "Shift ETA", "(f14.5)"), check(9)},
                               Max_Fit_Peaks));
    gk::Dialog_Resource d;
    d.number = Dlg_CW_Start;
    d.caption = "Starting parameters for CWL data profile fitting procedure";
    d.controls = {gk::make_control(Lbl_CW_Cycles, K::Label, "Number of Cycles:"),
                  cycles_spinner(Spin_CW_Cycles),
                  gk::make_control(Grp_Irf_Output, K::Group_Box, "IRF / IPC File")};
    const char* radios[3] = {"None", "Create .IRF File", "Create .IPC File"};
    for (int k = 0; k < 3; ++k) {
        // One shared group makes the three buttons exclude each other, and the first starts
        // checked. The order of the texts gives irf_radio its meaning, so 2 stands for "Create
        // .IRF File".
        gk::Control r = gk::make_control(Rad_Irf_None + k, K::Radio, radios[k], Grp_Irf_Output);
        r.group = 1;
        r.checked = k == 0;
        d.controls.push_back(r);
    }
    const int boxes[5] = {Grp_CW_Background, Grp_CW_Wavelength, Grp_CW_Profile, Grp_CW_Asymmetry,
                          Grp_CW_Peaks};
    const char* box_text[5] = {"Background Information", "Wavelength", "General Profile Parameters",
                               "Asymmetry Parameters", "Peaks Parameters"};
    for (int k = 0; k < 5; ++k) d.controls.push_back(gk::make_control(boxes[k], K::Group_Box, box_text[k]));
    d.controls.push_back(grid(Grid_CW_Background, Row_CW_Background, 120, Grp_CW_Background));
    d.controls.push_back(grid(Grid_CW_Wavelength, Row_CW_Wavelength, 1, Grp_CW_Wavelength));
    d.controls.push_back(grid(Grid_CW_Profile, Row_CW_Profile, 1, Grp_CW_Profile));
    d.controls.push_back(grid(Grid_CW_Asymmetry, Row_CW_Asymmetry, 1, Grp_CW_Asymmetry));
    d.controls.push_back(grid(Grid_CW_Peaks, Row_CW_Peaks, 300, Grp_CW_Peaks));
    d.controls.push_back(gk::make_control(Grp_CW_Irf_File, K::Group_Box, "IRF  File"));
    d.controls.push_back(gk::make_control(Txt_CW_Irf_File, K::Read_Only, "", Grp_CW_Irf_File));
    d.controls.push_back(gk::make_control(Button_Load_Irf, K::Push_Button, "Load IRF file"));
    add_buttons(d,
                {{Button_Nullify_Shifts, "Nullify all Shifts"},
                 {Button_Vary_Background, "Vary all backg. points"},
                 {Button_Fix_Background, "Fix all backg. points"},
                 {Button_Vary_Positions, "Vary all 2Theta_Positions"},
                 {Button_Fix_Positions, "Fix all 2Theta_Positions"},
                 {Button_Vary_Shift_Fwhm, "Vary all Shift-FWHM"},
                 {Button_Fix_Shift_Fwhm, "Fix all Shift-FWHM"},
                 {Button_Vary_Shift_Eta, "Vary all Shift-ETA"},
                 {Button_Fix_Shift_Eta, "Fix all Shift-ETA"},
                 {Button_CW_Fix_Shifts, "Fix all Shifts"}},
                {gk::make_control(Chk_Save_Calculated, K::Check_Box, "Save Calculated Pattern"),
                 gk::make_control(Chk_Plot_Peaks, K::Check_Box, "Plot Individual Peaks")});
    out.push_back(d);
    return out;
}

// The result is a cancel flag, so a failed opening and a dialog that can't be loaded both return
// true, and the caller starts no fit. The first of the two shows a message, the second doesn't.
bool Dialog_CWL_Fit_Start(Peak_Fit_Session& se, Quintaro_State& st) {
    CW_Start_Grids g;
    std::string msg;
    if (!CW_Start_Open(se, st, g, msg)) {
        error_box(msg);
        return true;
    }
    if (!gk::dialog_load(Dlg_CW_Start)) return true;
    show(g);
    // No fit step makes a .IPC file or saves the calculated pattern: shown, not offered.
    gk::field_state(Rad_Irf_Create_Ipc, gk::Disabled);
    gk::field_state(Chk_Save_Calculated, gk::Disabled);
    // The callbacks hold se and g by reference, which works because the loop runs to its end
    // before this function returns.
    return run_start_dialog(
        Dlg_CW_Start, Txt_CW_Irf_File, g, show, read,
        [&]() -> std::optional<bool> {
            std::vector<std::string> messages;
            // The answer is passed on whether true or false and is never nullopt, so OK closes
            // this dialog in either case, after the messages have been shown. The time-of-flight
            // dialog differs here and can stay open.
            const bool cancel = CW_Start_OK(se, g, messages);
            for (const auto& t : messages) error_box(t);
            return cancel;
        },
        CW_Start_Import_Irf,
        [&](CW_Start_Grids& grids, int id) { CW_Start_Button(grids, id, se.setup.Nbac, se.setup.Npeak); });
}

} // namespace quintaro::fit
