// The resolution-file dialog (305) on the GUI layer, with its resource tables: the form of the core is
// copied into the three pages and back; the writer and the loader are the core's.
#include "dialogs.hpp"
#include "dialog_kit.hpp"
#include "resource_kit.hpp"

#include <cmath>

#include "gk/choosers.hpp"
#include "gk/dialogs.hpp"
#include "gk/events.hpp"
#include "gk/grids.hpp"
#include "gk/message_windows.hpp"
#include "math/fortran_format.hpp"
#include "orvex/job_names.hpp"
#include "orvex/resolution_file.hpp"

namespace orvex::window {

namespace W = TSML_Message_Windows;

namespace {

using gk::Control;
using K = gk::Control_Kind;
using namespace kit;

constexpr const char* Name_Message = "You need introduce the name of the IRF file";
const std::vector<std::string> Jobt_Texts = {"X-Ray", "X-Ray - Pattern calculation", "Neutron",
                                             "Neutron - Pattern Calculation", "T.O.F.", "T.O.F. - Pattern Calculation"};
const std::vector<std::string> Geom_Texts = {"Bragg-Bretano (BB)", "Debye-Scherrer (DS)", "Synchroton (BB, DS)",
                                             "Flat plate PSD Geometry", "Transmission bisecting Geometry",
                                             "Transmission fixed Geometry"};

float real_of(int field) {
    gk::dialog_error_clear();
    const double v = gk::get_real(field);
    return gk::dialog_error() || !std::isfinite(v) ? 0.0f : static_cast<float>(v);
}
template <std::size_t N> void get_row(int grid, std::array<float, N>& v, std::size_t n = N) {
    for (std::size_t c = 0; c < n; ++c) v[c] = cell_of(grid, int(c) + 1, 1).value_or(0.0f);
}
template <std::size_t N> void put_row(int grid, const std::array<float, N>& v, bool on, const char* fmt, std::size_t n = N) {
    for (std::size_t c = 0; c < n; ++c) {
        if (on) gk::grid_put_real(grid, int(c) + 1, 1, v[c], fmt);
        else gk::grid_clear_cell(grid, int(c) + 1, 1);
    }
    state(grid, on);
}
void put_value(int field, float v, bool on) {
    if (on) gk::put_real(field, v, "(f10.4)");
    else gk::put_string(field, "");
    state(field, on);
}

// Page 310's value controls from its check boxes.
void cw_states() {
    gk::dialog_select(310);
    const bool prof = gk::get_check(1467) != 0, geom = gk::get_check(1496) != 0;
    state(1465, gk::get_check(1501) != 0);
    state(1470, prof);
    state(1461, prof && gk::get_selection(1470) != 10);
    state(1469, gk::get_check(1466) != 0);
    state(1471, gk::get_check(1468) != 0);
    state(1485, gk::get_check(1484) != 0);
    state(1497, gk::get_check(1494) != 0);
    state(1498, gk::get_check(1495) != 0);
    state(1503, gk::get_check(1502) != 0);
    state(1499, geom);
    const int g = gk::get_selection(1499);
    state(1500, geom && (g == 3 || g == 4 || g == 6));
}

void tof_states() {
    gk::dialog_select(309);
    const std::pair<int, int> pairs[] = {{1501, 1465}, {1475, 1481}, {1504, 1505}, {1472, 1480}, {1476, 1482},
                                         {1477, 1483}, {1474, 1462}, {1478, 1464}, {1479, 1473}};
    for (auto [box, field] : pairs) state(field, gk::get_check(box) != 0);
}

void table_states(int n) {
    gk::dialog_select(308);
    state(1489, n >= 1);
    const int rows = (n + 1) / 2;
    for (int r = 1; r <= 30; ++r)
        for (int c = 1; c <= 8; ++c) {
            const bool used = r < rows || (r == rows && (c <= 4 || n % 2 == 0));
            if (!used) gk::grid_clear_cell(1489, c, r);
            gk::grid_cell_state(1489, c, r, used ? 1 : 2);
        }
}

void pages_for(int ireso) {
    gk::dialog_select(305);
    const int page = Irf_Page(ireso);
    if (page == 0) return;
    for (int p : {310, 309, 308}) gk::tab_state(1131, p, p == page);
    gk::set_tab(1131, page);
}

void put_form(const Irf_Form& f) {
    gk::dialog_select(305);
    gk::put_string(1463, f.title);
    gk::put_integer(1488, f.ireso);
    switch (Irf_Page(f.ireso)) {
    case 310: {
        gk::dialog_select(310);
        gk::put_check(1501, f.jobt);
        gk::put_selection(1465, f.jobt_entry);
        gk::put_check(1467, f.prof);
        gk::put_selection(1470, f.prof ? f.prof_entry : 0);
        put_row(1461, f.shapes, f.prof && f.prof_entry != 10, "(g12.5)");
        gk::put_check(1466, f.wave);
        put_row(1469, f.wave_v, f.wave, "(f11.5)");
        gk::put_check(1502, f.thrg);
        put_row(1503, f.range, f.thrg, "(g12.4)");
        gk::put_check(1496, f.geom);
        gk::put_selection(1499, f.geom ? f.geom_entry : 0);
        put_value(1500, f.geom_par, f.geom);
        gk::put_check(1494, f.cthm);
        put_value(1497, f.cthm_v, f.cthm);
        gk::put_check(1495, f.rkk);
        put_value(1498, f.rkk_v, f.rkk);
        gk::put_check(1468, f.asym);
        put_row(1471, f.asym_v, f.asym, "(g12.4)");
        gk::put_check(1484, f.uvw);
        for (int r = 1; r <= 2; ++r)
            for (int c = 1; c <= 6; ++c) {
                const auto& v = f.uvw_cells[std::size_t(r - 1)][std::size_t(c - 1)];
                if (f.uvw && v) gk::grid_put_real(1485, c, r, *v, "(g12.5)");
                else gk::grid_clear_cell(1485, c, r);
            }
        cw_states();
        break;
    }
    case 308:
        gk::dialog_select(308);
        gk::put_integer(1493, f.points);
        for (int k = 1; k <= f.points && k <= Irf_Max_Points; ++k) {
            const int row = (k + 1) / 2, col = k % 2 == 1 ? 1 : 5;
            const auto p = k <= static_cast<int>(f.table.size()) ? f.table[std::size_t(k - 1)] : std::array<float, 3>{};
            gk::grid_put_string(1489, col, row, Tessera::fmt_I(k, 2));
            for (int c = 0; c < 3; ++c) gk::grid_put_real(1489, col + 1 + c, row, p[std::size_t(c)], "(f10.4)");
        }
        table_states(f.points);
        break;
    case 309:
        gk::dialog_select(309);
        gk::put_check(1501, f.jobt);
        gk::put_selection(1465, f.jobt_entry);
        gk::put_check(1475, f.twoth);
        put_value(1481, f.twoth_v, f.twoth);
        gk::put_check(1504, f.tofrg);
        put_row(1505, f.range, f.tofrg, "(g12.5)");
        gk::put_check(1472, f.d2tof);
        put_row(1480, f.d2tof_v, f.d2tof, "(g12.5)");
        gk::put_check(1476, f.sigma);
        put_row(1482, f.sigma_v, f.sigma, "(g12.5)");
        gk::put_check(1477, f.gamma);
        put_row(1483, f.gamma_v, f.gamma, "(g12.5)");
        gk::put_check(1474, f.d2tot);
        put_row(1462, f.d2tot_v, f.d2tot, "(g12.5)");
        gk::put_check(1478, f.alfbe);
        put_row(1464, f.alfbe_v, f.alfbe, "(g12.5)");
        gk::put_check(1479, f.alfbt);
        put_row(1473, f.alfbt_v, f.alfbt, "(g12.5)");
        tof_states();
        break;
    default: break;
    }
    gk::dialog_select(305);
}

Irf_Form get_form() {
    Irf_Form f;
    gk::dialog_select(305);
    f.title = gk::get_string(1463);
    f.ireso = static_cast<int>(gk::get_integer(1488));
    switch (Irf_Page(f.ireso)) {
    case 310:
        gk::dialog_select(310);
        f.jobt = gk::get_check(1501) != 0;
        f.jobt_entry = gk::get_selection(1465);
        f.prof = gk::get_check(1467) != 0;
        f.prof_entry = gk::get_selection(1470);
        if (f.prof && f.prof_entry != 10) get_row(1461, f.shapes);
        f.wave = gk::get_check(1466) != 0;
        if (f.wave) get_row(1469, f.wave_v);
        f.thrg = gk::get_check(1502) != 0;
        if (f.thrg) get_row(1503, f.range);
        f.geom = gk::get_check(1496) != 0;
        f.geom_entry = gk::get_selection(1499);
        if (f.geom) f.geom_par = real_of(1500);
        f.cthm = gk::get_check(1494) != 0;
        if (f.cthm) f.cthm_v = real_of(1497);
        f.rkk = gk::get_check(1495) != 0;
        if (f.rkk) f.rkk_v = real_of(1498);
        f.asym = gk::get_check(1468) != 0;
        if (f.asym) get_row(1471, f.asym_v);
        f.uvw = gk::get_check(1484) != 0;
        if (f.uvw)
            for (int r = 1; r <= 2; ++r)
                for (int c = 1; c <= 6; ++c) f.uvw_cells[std::size_t(r - 1)][std::size_t(c - 1)] = cell_of(1485, c, r);
        break;
    case 308:
        gk::dialog_select(308);
        f.points = static_cast<int>(gk::get_integer(1493));
        for (int k = 1; k <= f.points; ++k) {
            const int row = (k + 1) / 2, col = k % 2 == 1 ? 1 : 5;
            f.table.push_back({cell_of(1489, col + 1, row).value_or(0.0f), cell_of(1489, col + 2, row).value_or(0.0f),
                               cell_of(1489, col + 3, row).value_or(0.0f)});
        }
        break;
    case 309:
        gk::dialog_select(309);
        f.jobt = gk::get_check(1501) != 0;
        f.jobt_entry = gk::get_selection(1465);
        f.twoth = gk::get_check(1475) != 0;
        if (f.twoth) f.twoth_v = real_of(1481);
        f.tofrg = gk::get_check(1504) != 0;
        if (f.tofrg) get_row(1505, f.range);
        f.d2tof = gk::get_check(1472) != 0;
        if (f.d2tof) get_row(1480, f.d2tof_v, f.ireso == 5 ? 2 : 1);
        f.sigma = gk::get_check(1476) != 0;
        if (f.sigma) get_row(1482, f.sigma_v);
        f.gamma = gk::get_check(1477) != 0;
        if (f.gamma) get_row(1483, f.gamma_v);
        f.d2tot = gk::get_check(1474) != 0;
        if (f.d2tot) get_row(1462, f.d2tot_v);
        f.alfbe = gk::get_check(1478) != 0;
        if (f.alfbe) get_row(1464, f.alfbe_v);
        f.alfbt = gk::get_check(1479) != 0;
        if (f.alfbt) get_row(1473, f.alfbt_v);
        break;
    default: break;
    }
    gk::dialog_select(305);
    return f;
}

std::string name_field() {
    gk::dialog_select(305);
    std::string s = gk::get_string(1460);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    return s;
}

} // namespace

void Resolution_File_Dialog(Editor& e) {
    gk::dialog_load(305);
    gk::tab_state(1131, 309, false);
    gk::tab_state(1131, 308, false);
    gk::set_tab(1131, 310);
    cw_states();
    gk::dialog_select(308);
    table_states(0);
    gk::dialog_select(305);
    gk::dialog_show(305, gk::Show_Mode::Semi_Modeless);
    Notifications on;
    int shown_ireso = static_cast<int>(gk::get_integer(1488));
    while (true) {
        const gk::Message m = gk::wait_message();
        if (m.win != 305 && m.win != 310 && m.win != 309 && m.win != 308) continue;
        if (m.type == gk::Field_Changed) {
            if (m.win == 305) {
                gk::dialog_select(305);
                const int ireso = static_cast<int>(gk::get_integer(1488));
                if (ireso != shown_ireso) {
                    if (ireso == 0) W::Error_Message_Stop("Zero value is not permitted");
                    else pages_for(ireso);
                    shown_ireso = ireso;
                }
            } else if (m.win == 310) {
                cw_states();
            } else if (m.win == 309) {
                tof_states();
            } else if (m.win == 308) {
                gk::dialog_select(308);
                table_states(static_cast<int>(gk::get_integer(1493)));
            }
            gk::dialog_select(305);
            continue;
        }
        if (m.type != gk::Push_Button) continue;
        gk::dialog_select(305);
        const int b = m.value1;
        if (b == 1486 || b == 2) break;
        if (b == 1105) {
            std::string name;
            const bool chosen = gk::file_chooser(gk::Open_File | gk::Offer_Create,
                                                 "Name of Instrumental Resolution File|*.irf|",
                                                 "Template Files for Corvalin", name) == 1;
            gk::dialog_select(305);
            gk::put_string(1460, chosen ? Cut_Extension(name) : std::string());
        } else if (b == 1458) {
            const std::string name = name_field();
            if (name.empty()) {
                W::Error_Message_Stop(Name_Message);
                continue;
            }
            const Irf_Result r = Write_Resolution_File(get_form(), name);
            if (!r.ok) W::Error_Message_Stop(r.message);
        } else if (b == 1459) {
            const std::string name = name_field();
            if (name.empty()) {
                W::Error_Message_Stop(Name_Message);
                continue;
            }
            std::string why;
            const int ireso = Read_Irf_Ireso(name + ".irf", &why);
            if (!why.empty()) {
                W::Error_Message_Stop(why);
                continue;
            }
            Irf_Form f = get_form();
            const Irf_Result r = Load_Resolution_File(name, ireso, f);
            if (!r.ok) {
                W::Error_Message_Stop(r.message);
                continue;
            }
            if (ireso != 0) pages_for(ireso);
            shown_ireso = ireso;
            put_form(f);
        }
    }
    gk::dialog_unload(305);
    (void)e;
}

void Add_Resolution_Resources(gk::Resources& r) {
    Control name = c(1460, K::Edit, {}, 1015);
    name.width = 255;
    Control title = c(1463, K::Edit, {}, 1025);
    title.width = 150;
    Control tabs = c(1131, K::Tab);
    tabs.pages = {310, 309, 308};
    r.dialogs.push_back(dialog(305, "Visualize | Create | Modify Instrumental Resolution File",
                               {c(1015, K::Group_Box, "IRF File"), name, c(1105, K::Push_Button, "Browse", 1015),
                                c(1459, K::Push_Button, "Load", 1015), c(1458, K::Push_Button, "Save", 1015),
                                c(1025, K::Group_Box, "General"), c(1007, K::Label, "TITLE", 1025), title,
                                c(1012, K::Label, "IRESO", 1025), spinner(1488, -1, 6, 1025),
                                c(1486, K::Push_Button, "Exit"), tabs}));
    auto row = [](int number, std::vector<std::pair<const char*, const char*>> cols, int limit) {
        std::vector<Control> cs;
        int n = 1;
        for (auto [caption, fmt] : cols) {
            Control x = real(n++, fmt);
            x.text = caption;
            cs.push_back(x);
        }
        gk::Dialog_Resource d = dialog(number, "", std::move(cs));
        d.row_limit = limit;
        return d;
    };
    const std::vector<std::string> profiles(Irf_Profile_Texts.begin(), Irf_Profile_Texts.end());
    r.dialogs.push_back(dialog(310, "X-Ray / Neutron (CW)",
                               {c(1501, K::Check_Box, "JOBT"), combo(1465, Jobt_Texts), c(1467, K::Check_Box, "PROF"),
                                combo(1470, profiles), grid(1461, 3101, 1), c(1466, K::Check_Box, "WAVE"),
                                grid(1469, 3102, 1), c(1496, K::Check_Box, "GEOM"), combo(1499, Geom_Texts),
                                real(1500, "(g12.5)"), c(1494, K::Check_Box, "CTHM"), real(1497, "(g12.5)"),
                                c(1495, K::Check_Box, "RKK"), real(1498, "(g12.5)"), c(1502, K::Check_Box, "THRG"),
                                grid(1503, 3103, 1), c(1468, K::Check_Box, "ASYM"), grid(1471, 3104, 1),
                                c(1484, K::Check_Box, "UVW"), grid(1485, 3105, 2)}));
    r.dialogs.push_back(row(3101, {{"Shape_1", "(g12.5)"}, {"Shape_2", "(g12.5)"}, {"Shape_3", "(g12.5)"}}, 1));
    r.dialogs.push_back(row(3102, {{"Lambda1", "(f11.5)"}, {"Lambda2", "(f11.5)"}, {"Ratio", "(f11.5)"}}, 1));
    r.dialogs.push_back(row(3103, {{"Th_min", "(f8.2)"}, {"Step", "(g12.4)"}, {"Th_max", "(f8.2)"}}, 1));
    r.dialogs.push_back(row(3104, {{"S_L", "(g12.4)"}, {"D_L", "(g12.4)"}}, 1));
    r.dialogs.push_back(row(3105, {{"U_ins", "(g12.5)"}, {"V_ins", "(g12.5)"}, {"W_ins", "(g12.5)"},
                                   {"X_ins", "(g12.5)"}, {"Y_ins", "(g12.5)"}, {"Z_ins", "(g12.5)"}},
                            2));
    r.dialogs.push_back(dialog(309, "T.O.F.",
                               {c(1501, K::Check_Box, "JOBT"), combo(1465, Jobt_Texts), c(1475, K::Check_Box, "TWOTH"),
                                real(1481, "(g12.4)"), c(1504, K::Check_Box, "TOFRG"), grid(1505, 3091, 1),
                                c(1472, K::Check_Box, "D2TOF"), grid(1480, 3092, 1), c(1476, K::Check_Box, "SIGMA"),
                                grid(1482, 3093, 1), c(1477, K::Check_Box, "GAMMA"), grid(1483, 3094, 1),
                                c(1474, K::Check_Box, "D2TOT"), grid(1462, 3095, 1), c(1478, K::Check_Box, "ALFBE"),
                                grid(1464, 3096, 1), c(1479, K::Check_Box, "ALFBT"), grid(1473, 3097, 1)}));
    const char* g = "(g12.5)";
    r.dialogs.push_back(row(3091, {{"TOF_min", g}, {"Step", g}, {"TOF_max", g}}, 1));
    r.dialogs.push_back(row(3092, {{"Dtt1_i", g}, {"Dtt2_i", g}}, 1));
    r.dialogs.push_back(row(3093, {{"Sig2_i", g}, {"Sig1_i", g}, {"Sig0_i", g}}, 1));
    r.dialogs.push_back(row(3094, {{"Gamma2_i", g}, {"Gamma1_i", g}, {"Gamma0_i", g}}, 1));
    r.dialogs.push_back(row(3095, {{"Dtt1t_i", g}, {"Dtt2t_i", g}, {"Xcross_i", g}, {"Width", g}}, 1));
    r.dialogs.push_back(row(3096, {{"Alfa0_i", g}, {"Beta0_i", g}, {"Alfa1_i", g}, {"Beta1_i", g}}, 1));
    r.dialogs.push_back(row(3097, {{"Alfa0t_i", g}, {"Beta0t_i", g}, {"Alfa1t_i", g}, {"Beta1t_i", g}}, 1));
    r.dialogs.push_back(dialog(308, "Gaussian - Lorentzian Table",
                               {c(1011, K::Label, "N. of Points:"), spinner(1493, 0, 60), grid(1489, 3081, 30)}));
    {
        std::vector<Control> cs;
        int n = 1;
        for (int half = 0; half < 2; ++half) {
            Control k = c(n++, K::Edit, "N");
            k.width = 3;
            cs.push_back(k);
            for (const char* cap : {"2Theta", "HG(2Th)", "HL(2Th)"}) {
                Control x = real(n++, "(f10.4)");
                x.text = cap;
                cs.push_back(x);
            }
        }
        gk::Dialog_Resource d = dialog(3081, "", std::move(cs));
        d.row_limit = 30;
        r.dialogs.push_back(d);
    }
}

} // namespace orvex::window
