#include "plot/fit/cw_start_dialog.hpp"

#include "gk/events.hpp"
#include "start_dialog_common.hpp"

namespace quintaro::fit {

namespace {

using namespace start_dialog;

void show(const CW_Start_Grids& g) {
    gk::put_integer(1612, g.ncyc);
    gk::put_radio(1620 + g.irf_radio);
    gk::put_check(1738, g.plot_peaks ? 1 : 0);
    show_background(1624, g.background);
    for (int c = 0; c < 3; ++c) put(1614, c + 1, 1, g.wave[c]);
    gk::grid_put_check(1614, 4, 1, g.ratio_flag ? 1 : 0);
    for (int j = 0; j < 6; ++j) put(1615, 2 * j + 1, 1, g.profile[j]), gk::grid_put_check(1615, 2 * j + 2, 1, g.profile_flag[j]);
    for (int j = 0; j < 2; ++j) put(1619, 2 * j + 1, 1, g.asym[j]), gk::grid_put_check(1619, 2 * j + 2, 1, g.asym_flag[j]);
    gk::grid_rows(1625, static_cast<int>(g.peaks.size()));
    for (std::size_t j = 0; j < g.peaks.size(); ++j) {
        const auto& p = g.peaks[j];
        int r = static_cast<int>(j + 1);
        gk::grid_put_check(1625, 1, r, p.use ? 1 : 0);
        const Cell* v[4] = {&p.pos, &p.intens, &p.width, &p.shift_eta};
        for (int q = 0; q < 4; ++q) {
            put(1625, 2 + 2 * q, r, *v[q]);
            gk::grid_put_check(1625, 3 + 2 * q, r, p.flags[q] ? 1 : 0);
        }
        if (p.locked)
            for (int c = 1; c <= 9; ++c) gk::grid_cell_state(1625, c, r, 2);
    }
}

void read(CW_Start_Grids& g) {
    g.ncyc = static_cast<int>(gk::get_integer(1612));
    g.irf_radio = std::max(1, gk::get_radio(1621));
    g.plot_peaks = gk::get_check(1738) != 0;
    read_background(1624, g.background);
    for (int c = 0; c < 3; ++c) g.wave[c] = cell(1614, c + 1, 1);
    g.ratio_flag = gk::grid_get_check(1614, 4, 1) != 0;
    for (int j = 0; j < 6; ++j) g.profile[j] = cell(1615, 2 * j + 1, 1), g.profile_flag[j] = gk::grid_get_check(1615, 2 * j + 2, 1) != 0;
    for (int j = 0; j < 2; ++j) g.asym[j] = cell(1619, 2 * j + 1, 1), g.asym_flag[j] = gk::grid_get_check(1619, 2 * j + 2, 1) != 0;
    for (std::size_t j = 0; j < g.peaks.size(); ++j) {
        auto& p = g.peaks[j];
        int r = static_cast<int>(j + 1);
        p.use = gk::grid_get_check(1625, 1, r) != 0;
        Cell* v[4] = {&p.pos, &p.intens, &p.width, &p.shift_eta};
        for (int q = 0; q < 4; ++q) {
            *v[q] = cell(1625, 2 + 2 * q, r);
            p.flags[q] = gk::grid_get_check(1625, 3 + 2 * q, r) != 0;
        }
    }
}

} // namespace

std::vector<gk::Dialog_Resource> CW_Start_Dialog_Resources() {
    std::vector<gk::Dialog_Resource> out;
    out.push_back(row_template(9101, {real(1, "Position", "(f14.5)"), real(2, "Intensity", "(f14.2)"), check(3)}, Max_Fit_Bkg));
    out.push_back(row_template(9102, {real(1, "Lambda1", "(f14.6)"), real(2, "Lambda2", "(f14.6)"),
                                      real(3, "I (Ka2/Ka1)", "(f14.6)"), check(4)}, 1));
    out.push_back(row_template(9103, refined_values({"U", "V", "W", "Z", "Eta", "X"}, "(f14.5)"), 1));
    out.push_back(row_template(9104, {real(1, "S_L", "(f14.5)"), check(2), real(3, "D_L", "(f14.5)"), check(4)}, 1));
    out.push_back(row_template(9105, {check(1), real(2, "2Theta-Position", "(f14.4)"), check(3), real(4, "Intensity", "(f14.3)"),
                                      check(5), real(6, "Shift FWHM", "(f14.5)"), check(7), real(8, "Shift ETA", "(f14.5)"), check(9)},
                               Max_Fit_Peaks));
    gk::Dialog_Resource d;
    d.number = 170;
    d.caption = "Starting parameters for CWL data profile fitting procedure";
    d.controls = {gk::make_control(1611, K::Label, "Number of Cycles:"), cycles_spinner(1612),
                  gk::make_control(1640, K::Group_Box, "IRF / IPC File")};
    const char* radios[3] = {"None", "Create .IRF File", "Create .IPC File"};
    for (int k = 0; k < 3; ++k) {
        gk::Control r = gk::make_control(1621 + k, K::Radio, radios[k], 1640);
        r.group = 1;
        r.checked = k == 0;
        d.controls.push_back(r);
    }
    const int boxes[5] = {1641, 1642, 1643, 1644, 1645};
    const char* box_text[5] = {"Background Information", "Wavelength", "General Profile Parameters",
                               "Asymmetry Parameters", "Peaks Parameters"};
    for (int k = 0; k < 5; ++k) d.controls.push_back(gk::make_control(boxes[k], K::Group_Box, box_text[k]));
    d.controls.push_back(grid(1624, 9101, 120, 1641));
    d.controls.push_back(grid(1614, 9102, 1, 1642));
    d.controls.push_back(grid(1615, 9103, 1, 1643));
    d.controls.push_back(grid(1619, 9104, 1, 1644));
    d.controls.push_back(grid(1625, 9105, 300, 1645));
    d.controls.push_back(gk::make_control(1646, K::Group_Box, "IRF  File"));
    d.controls.push_back(gk::make_control(1632, K::Read_Only, "", 1646));
    d.controls.push_back(gk::make_control(1050, K::Push_Button, "Load IRF file"));
    add_buttons(d,
                {{1726, "Nullify all Shifts"},        {1718, "Vary all backg. points"},   {1719, "Fix all backg. points"},
                 {1727, "Vary all 2Theta_Positions"}, {1728, "Fix all 2Theta_Positions"}, {1729, "Vary all Shift-FWHM"},
                 {1730, "Fix all Shift-FWHM"},        {1731, "Vary all Shift-ETA"},       {1732, "Fix all Shift-ETA"},
                 {1733, "Fix all Shifts"}},
                {gk::make_control(1737, K::Check_Box, "Save Calculated Pattern"),
                 gk::make_control(1738, K::Check_Box, "Plot Individual Peaks")});
    out.push_back(d);
    return out;
}

bool Dialog_CWL_Fit_Start(Peak_Fit_Session& se, Quintaro_State& st) {
    CW_Start_Grids g;
    std::string msg;
    if (!CW_Start_Open(se, st, g, msg)) {
        error_box(msg);
        return true;
    }
    if (!gk::dialog_load(170)) return true;
    show(g);
    // No fit step makes a .IPC file or saves the calculated pattern: shown, not offered.
    gk::field_state(1623, gk::Disabled);
    gk::field_state(1737, gk::Disabled);
    return run_start_dialog(
        170, 1632, g, show, read,
        [&]() -> std::optional<bool> {
            std::vector<std::string> messages;
            const bool cancel = CW_Start_OK(se, g, messages);
            for (const auto& t : messages) error_box(t);
            return cancel;
        },
        CW_Start_Import_Irf, [&](CW_Start_Grids& grids, int id) { CW_Start_Button(grids, id, se.setup.Nbac, se.setup.Npeak); });
}

} // namespace quintaro::fit
