#include "plot/fit/tof_start_dialog.hpp"

#include "gk/events.hpp"
#include "start_dialog_common.hpp"

namespace quintaro::fit {

namespace {

using namespace start_dialog;

void show(const TOF_Start_Grids& g) {
    gk::put_integer(1051, g.ncyc);
    if (g.d2tof) gk::put_real(1631, *g.d2tof);
    gk::put_check(1738, g.plot_peaks ? 1 : 0);
    show_background(1052, g.background);
    for (int j = 0; j < 6; ++j) put(1053, 2 * j + 1, 1, g.global[j]), gk::grid_put_check(1053, 2 * j + 2, 1, g.global_flag[j]);
    gk::grid_rows(1630, static_cast<int>(g.peaks.size()));
    for (std::size_t j = 0; j < g.peaks.size(); ++j) {
        const auto& p = g.peaks[j];
        int r = static_cast<int>(j + 1);
        gk::grid_put_check(1630, 1, r, p.use ? 1 : 0);
        for (int q = 0; q < 6; ++q) {
            put(1630, 2 + 2 * q, r, p.v[q]);
            gk::grid_put_check(1630, 3 + 2 * q, r, p.flags[q] ? 1 : 0);
        }
        if (p.locked)
            for (int c = 1; c <= 13; ++c) gk::grid_cell_state(1630, c, r, 2);
    }
}

void read(TOF_Start_Grids& g) {
    g.ncyc = static_cast<int>(gk::get_integer(1051));
    gk::dialog_error_clear();
    double d = gk::get_real(1631);
    g.d2tof = gk::dialog_error() ? Cell{} : Cell{static_cast<float>(d)};
    gk::dialog_error_clear();
    g.plot_peaks = gk::get_check(1738) != 0;
    read_background(1052, g.background);
    for (int j = 0; j < 6; ++j) g.global[j] = cell(1053, 2 * j + 1, 1), g.global_flag[j] = gk::grid_get_check(1053, 2 * j + 2, 1) != 0;
    for (std::size_t j = 0; j < g.peaks.size(); ++j) {
        auto& p = g.peaks[j];
        int r = static_cast<int>(j + 1);
        p.use = gk::grid_get_check(1630, 1, r) != 0;
        for (int q = 0; q < 6; ++q) {
            p.v[q] = cell(1630, 2 + 2 * q, r);
            p.flags[q] = gk::grid_get_check(1630, 3 + 2 * q, r) != 0;
        }
    }
}

} // namespace

std::vector<gk::Dialog_Resource> TOF_Start_Dialog_Resources() {
    std::vector<gk::Dialog_Resource> out;
    out.push_back(row_template(9111, {real(1, "TOF_Position", "(f16.4)"), real(2, "Intensity", "(f16.4)"), check(3)}, Max_Fit_Bkg));
    out.push_back(row_template(9112, refined_values({"Alpha", "Beta", "Sig_2", "Sig_1", "Sig_0", "Eta"}, "(f14.5)"), 1));
    {
        std::vector<gk::Control> c{check(1)};
        const char* names[6] = {"TOF_Position", "Intensity", "Shift Sigma", "Shift Alpha", "Shift Beta", "Shift Eta"};
        for (int q = 0; q < 6; ++q) c.push_back(real(2 + 2 * q, names[q], q == 1 ? "(f16.3)" : "(f14.5)")), c.push_back(check(3 + 2 * q));
        out.push_back(row_template(9113, c, Max_Fit_Peaks));
    }
    gk::Dialog_Resource d;
    d.number = 178;
    d.caption = "Starting parameters for TOF data profile fitting procedure";
    d.controls = {gk::make_control(1061, K::Label, "Number of Cycles:"), cycles_spinner(1051),
                  gk::make_control(1062, K::Label, "d to TOF Coeff:"), real(1631, "", "(f14.3)"),
                  gk::make_control(1063, K::Group_Box, "IRF  File"), gk::make_control(1035, K::Read_Only, "", 1063),
                  gk::make_control(1050, K::Push_Button, "Load IRF file"),
                  gk::make_control(1064, K::Group_Box, "Background Information"),
                  gk::make_control(1065, K::Group_Box, "Global Profile Parameters"),
                  gk::make_control(1066, K::Group_Box, "Peaks Parameters"),
                  grid(1052, 9111, 120, 1064), grid(1053, 9112, 1, 1065), grid(1630, 9113, 300, 1066)};
    add_buttons(d,
                {{1718, "Vary all backg. points"}, {1719, "Fix all backg. points"}, {1720, "Vary all Shift-Sigma"},
                 {1721, "Fix all Shift-Sigma"},    {1722, "Fix all Shifts"},        {1723, "Vary all TOF_Positions"},
                 {1724, "Fix all TOF_Positions"},  {1725, "Fix All Parameters"},    {1726, "Nullify all Shifts"}},
                {gk::make_control(1738, K::Check_Box, "Plot Individual Peaks"),
                 gk::make_control(1737, K::Check_Box, "Save Calculated Pattern")});
    out.push_back(d);
    return out;
}

bool Dialog_TOF_Fit_Start(Peak_Fit_Session& se, Quintaro_State& st) {
    TOF_Start_Grids g;
    std::string msg;
    if (!TOF_Start_Open(se, st, g, msg)) {
        error_box(msg);
        return true;
    }
    if (!gk::dialog_load(178)) return true;
    show(g);
    gk::field_state(1737, gk::Disabled); // no fit step saves the calculated pattern
    return run_start_dialog(
        178, 1035, g, show, read,
        [&]() -> std::optional<bool> {
            std::vector<std::string> messages;
            const int stay = TOF_Start_OK(se, g, messages);
            for (const auto& t : messages) error_box(t);
            if (stay) return std::nullopt;
            return false;
        },
        TOF_Start_Import_Irf, [&](TOF_Start_Grids& grids, int id) { TOF_Start_Button(grids, id, se.setup.Nbac, se.setup.Npeak); });
}

} // namespace quintaro::fit
