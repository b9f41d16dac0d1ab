// Bindings of the general, annealing and refinement-parameter dialogs and of the hub's pages.
#include "dialogs.hpp"
#include "dialog_kit.hpp"
#include "page_loop.hpp"

#include "gk/dialogs.hpp"
#include "gk/events.hpp"
#include "gk/grids.hpp"
#include "gk/message_windows.hpp"
#include "orvex/codewords.hpp"
#include "orvex/general_form.hpp"
#include "orvex/param_pages.hpp"
#include "orvex/refinement_form.hpp"

namespace orvex::window {

namespace W = TSML_Message_Windows;

namespace {

using namespace kit;

// The whole pair back; an unreadable value cell leaves the value empty (the form refuses it).
void get_pair(int grid, int col, int row, Field_Row& f) {
    gk::dialog_error_clear();
    const double v = gk::grid_get_real(grid, col, row);
    if (gk::dialog_error()) f.value.reset();
    else f.value = static_cast<float>(v);
    f.ticked = gk::grid_get_check(grid, col + 1, row) != 0;
}

// Pages the hub routes to whose own dialogs come with the later editor pages.
void page_not_built(const Page_Route& r) {
    std::string where;
    if (r.phase > 0) where += " phase " + std::to_string(r.phase);
    if (r.pattern > 0) where += (where.empty() ? " pattern " : ", pattern ") + std::to_string(r.pattern);
    W::Information_Message(std::string(Param_Page_Name(r.page)) + " for" + where +
                           ": Sorry! This option is under construction!");
}

} // namespace

void General_Dialog(Editor& e) {
    auto& st = *e.session.st;
    General_Form f = Fill_General(st);
    for (const auto& m : f.infos) W::Information_Message(m);
    gk::dialog_load(103);
    gk::put_string(1023, f.title);
    if (f.cry_button != 0) gk::put_radio(f.cry_button);
    gk::put_check(1038, f.opt ? 1 : 0);
    state(1040, f.sa_enabled);
    gk::dialog_show(103, gk::Show_Mode::Semi_Modeless);
    Notifications on;
    while (true) {
        const gk::Message m = gk::wait_message();
        if (m.win != 103) continue;
        gk::dialog_select(103);
        if (m.type == gk::Field_Changed && m.value2 >= 1001 && m.value2 <= 1003) {
            const int pos = gk::get_radio(1001);
            General_Radio_Changed(f, pos == 0 ? 0 : 1000 + pos);
            state(1040, f.sa_enabled);
        }
        if (m.type != gk::Push_Button) continue;
        if (m.value1 == 1040) {
            Annealing_Options_Dialog(e);
            gk::dialog_select(103);
        } else if (m.value1 == 9) {
            e.help("dialog_general.htm");
        } else if (m.value1 == 2) {
            break;
        } else if (m.value1 == 1) {
            f.title = gk::get_string(1023);
            while (!f.title.empty() && f.title.back() == ' ') f.title.pop_back();
            const int pos = gk::get_radio(1001);
            f.cry_button = pos == 0 ? 0 : 1000 + pos;
            f.opt = gk::get_check(1038) != 0;
            if (closes(Apply_General(f, st))) break;
        }
    }
    gk::dialog_unload(103);
}

void Annealing_Options_Dialog(Editor& e) {
    auto& st = *e.session.st;
    Annealing_Form f = Fill_Annealing(st);
    gk::dialog_load(146);
    gk::field_colour(1230, -1, 65535);
    gk::put_selection(1220, f.algorithm_option);
    gk::put_string(1009, f.accept_label);
    gk::put_selection(1223, f.initial_option);
    gk::put_check(1228, f.iswap_on ? 1 : 0);
    gk::put_integer(1229, f.iswap);
    state(1229, f.iswap_on);
    gk::put_integer(1217, f.nsolu);
    gk::put_integer(1218, f.num_ref);
    gk::put_check(1219, f.nscalef ? 1 : 0);
    gk::put_real(1221, f.t_ini, "(f8.3)");
    gk::put_real(1285, f.anneal, "(f8.3)");
    gk::put_real(1225, f.accept, "(f8.3)");
    gk::put_integer(1224, f.num_temps);
    gk::put_integer(1226, f.ncycl_m);
    gk::put_integer(1227, f.num_th_cyc);
    gk::put_integer(1029, f.seed);
    gk::put_integer(1230, f.coefficients);
    auto show_grid = [&] {
        gk::grid_rows(1231, f.coefficients);
        for (int r = 1; r <= f.coefficients; ++r) {
            gk::grid_row_label(1231, r, Coefficient_Row_Label(r));
            gk::grid_put_check(1231, 1, r, f.flags[std::size_t(r - 1)] != 0 ? 1 : 0);
        }
        state(1231, f.grid_enabled);
    };
    show_grid();
    gk::dialog_show(146, gk::Show_Mode::Semi_Modeless);
    Notifications on;
    while (true) {
        const gk::Message m = gk::wait_message();
        if (m.win != 146) continue;
        gk::dialog_select(146);
        if (m.type == gk::Field_Changed) {
            if (m.value2 == 1220) {
                Annealing_Algorithm_Changed(f, gk::get_selection(1220));
                gk::put_string(1009, f.accept_label);
            } else if (m.value2 == 1228) {
                Annealing_Swap_Changed(f, gk::get_check(1228) != 0);
                state(1229, f.iswap_on);
            } else if (m.value2 == 1230) {
                for (int r = 1; r <= gk::grid_row_count(1231) && r <= static_cast<int>(f.flags.size()); ++r)
                    f.flags[std::size_t(r - 1)] = gk::grid_get_check(1231, 1, r);
                Annealing_Coefficients_Changed(f, static_cast<int>(gk::get_integer(1230)));
                show_grid();
            }
            continue;
        }
        if (m.type != gk::Push_Button) continue;
        if (m.value1 == 9) {
            e.help("dialog_simann.htm");
        } else if (m.value1 == 2) {
            break;
        } else if (m.value1 == 1) {
            f.algorithm_option = gk::get_selection(1220);
            f.initial_option = gk::get_selection(1223);
            f.iswap_on = gk::get_check(1228) != 0;
            f.iswap = static_cast<int>(gk::get_integer(1229));
            f.num_ref = static_cast<int>(gk::get_integer(1218));
            f.nscalef = gk::get_check(1219) != 0;
            f.nsolu = static_cast<int>(gk::get_integer(1217));
            f.t_ini = static_cast<float>(gk::get_real(1221));
            f.anneal = static_cast<float>(gk::get_real(1285));
            f.num_temps = static_cast<int>(gk::get_integer(1224));
            f.ncycl_m = static_cast<int>(gk::get_integer(1226));
            f.accept = static_cast<float>(gk::get_real(1225));
            f.num_th_cyc = static_cast<int>(gk::get_integer(1227));
            f.seed = static_cast<int>(gk::get_integer(1029));
            f.coefficients = static_cast<int>(gk::get_integer(1230));
            f.flags.resize(std::size_t(std::max(f.coefficients, 0)), 0);
            for (int r = 1; r <= f.coefficients && r <= gk::grid_row_count(1231); ++r)
                f.flags[std::size_t(r - 1)] = gk::grid_get_check(1231, 1, r);
            if (closes(Apply_Annealing(f, st))) break;
        }
    }
    gk::dialog_unload(146);
}

namespace {

void show_pattern_page(const Refinement_Form& f, int p) {
    const int page = Pattern_Page_Dialog(p);
    const auto& g = f.patterns[std::size_t(p - 1)];
    gk::dialog_select(page);
    gk::put_integer(1094, g.ste);
    if (g.iwg_button != 0) gk::put_radio(g.iwg_button);
    state(1125, g.background);
    state(1127, g.instrumental);
    state(1126, g.micro_absorption);
    for (int b : {1209, 1210, 1211, 1094}) state(b, g.weighting);
}

void show_phase_page(const Refinement_Form& f, int q) {
    const auto& h = f.phases[std::size_t(q - 1)];
    gk::dialog_select(Phase_Page_Dialog(q));
    state(1034, h.atoms);
    state(1273, h.prop_vectors);
    state(1271, h.profile);
    gk::put_string(1271, h.profile_text);
    state(1346, h.micro_structure);
    state(1383, h.hkl_shifts);
    state(1396, h.further);
    for (int k = 1; k <= 7; ++k) state(1189 + k, h.pattern_enabled[std::size_t(k - 1)]);
    if (h.chosen_pattern != 0) gk::put_radio(1189 + h.chosen_pattern);
}

void open_page(Editor& e, const Page_Route& r) {
    switch (r.page) {
    case Param_Page::None: break;
    case Param_Page::Micro_Absorption: Micro_Absorption_Dialog(e, r.pattern); break;
    case Param_Page::Instrument_Parameters: Instrument_Parameters_Dialog(e, r.pattern); break;
    case Param_Page::Background_Points: Background_Points_Dialog(e, r.pattern); break;
    case Param_Page::Background_Coefficients: Background_Coefficients_Dialog(e, r.pattern); break;
    case Param_Page::Atoms_Crystal: Atoms_Page_Crystal(e, r.phase); break;
    case Param_Page::Atoms_Crystal_Magnetic: Atoms_Crystal_Magnetic_Dialog(e, r.phase); break;
    case Param_Page::Atoms_Magnetic: Atoms_Magnetic_Dialog(e, r.phase); break;
    case Param_Page::Atoms_User_Magnetic: Atoms_User_Magnetic_Dialog(e, r.phase); break;
    case Param_Page::Atoms_Rigid_Body: Atoms_Rigid_Body_Dialog(e, r.phase); break;
    case Param_Page::Further_Parameters: Further_Parameters_Dialog(e, r.phase, r.pattern); break;
    case Param_Page::Atoms_Modes: Atoms_Modes_Dialog(e, r.phase); break;
    case Param_Page::Hkl_Shifts: Hkl_Shifts_Dialog(e, r.phase, r.pattern); break;
    case Param_Page::Microstructure: Microstructure_Dialog(e, r.phase, r.pattern); break;
    case Param_Page::Atoms_Modulated: Atoms_Modulated_Dialog(e, r.phase); break;
    case Param_Page::Propagation_Vectors: Propagation_Vectors_Dialog(e, r.phase); break;
    case Param_Page::Profile_Parameters:
    case Param_Page::Integrated_Intensities: Profile_Parameters_Dialog(e, r.phase, r.pattern); break;
    default: page_not_built(r); break;
    }
}

} // namespace

void Dialog_Refinement_Params(Editor& e) {
    auto& st = *e.session.st;
    Refinement_Form f = Open_Refinement_Params(st);
    gk::dialog_load(104);
    for (int k = 1; k <= Max_Editor_Patterns; ++k) gk::tab_state(1051, Pattern_Page_Dialog(k), f.pattern_tab[std::size_t(k - 1)]);
    for (int k = 1; k <= Max_Editor_Phases; ++k) gk::tab_state(1093, Phase_Page_Dialog(k), f.phase_tab[std::size_t(k - 1)]);
    gk::put_integer(1045, f.ncy);
    gk::put_real(1049, f.eps, "(f5.2)");
    gk::put_real(1052, f.r_at, "(f5.2)");
    gk::put_real(1054, f.r_an, "(f5.2)");
    gk::put_real(1053, f.r_pr, "(f5.2)");
    gk::put_real(1055, f.r_gl, "(f5.2)");
    gk::put_selection(1041, f.dum_option);
    gk::put_check(1059, f.dum_excluded ? 1 : 0);
    state(1041, f.dum_combo_enabled);
    gk::put_radio(f.ias_button);
    const int npat = std::min(st.Ctl.Num_Patterns, Max_Editor_Patterns);
    const int nph = std::min(st.Ctl.NPHASE, Max_Editor_Phases);
    for (int p = 1; p <= std::max(npat, 1); ++p) show_pattern_page(f, p);
    for (int q = 1; q <= std::max(nph, 1); ++q) show_phase_page(f, q);
    gk::dialog_select(104);
    if (f.current_pattern > 0) gk::set_tab(1051, Pattern_Page_Dialog(f.current_pattern));
    if (f.current_phase > 0) gk::set_tab(1093, Phase_Page_Dialog(f.current_phase));
    gk::dialog_show(104, gk::Show_Mode::Semi_Modeless);
    Notifications on;
    while (true) {
        const gk::Message m = gk::wait_message();
        if (m.type == gk::Tab_Changed && m.win == 104) {
            Refinement_Tab_Changed(f, st, m.value2);
            if (const int p = Pattern_Of_Page(m.value2); p >= 1 && p <= npat) show_pattern_page(f, p);
            if (const int q = Phase_Of_Page(m.value2); q >= 1 && q <= nph) show_phase_page(f, q);
            gk::dialog_select(104);
            continue;
        }
        if (m.type == gk::Field_Changed && m.win == 104 && m.value2 == 1059) {
            gk::dialog_select(104);
            Refinement_Excluded_Changed(f, gk::get_check(1059) != 0);
            state(1041, f.dum_combo_enabled);
            continue;
        }
        if (m.type == gk::Field_Changed) {
            if (const int q = Phase_Of_Page(m.win); q >= 1 && m.value2 >= 1190 && m.value2 <= 1196) {
                gk::dialog_select(m.win);
                const int pos = gk::get_radio(1190);
                f.current_phase = q;
                if (pos > 0) Refinement_Pattern_Chosen(f, 1189 + pos);
            }
            continue;
        }
        if (m.type != gk::Push_Button) continue;
        if (const int p = Pattern_Of_Page(m.win); p >= 1) {
            f.current_pattern = p;
            open_page(e, Route_Button(f, st, m.value1));
        } else if (const int q = Phase_Of_Page(m.win); q >= 1) {
            f.current_phase = q;
            open_page(e, Route_Button(f, st, m.value1));
        } else if (m.win == 104) {
            gk::dialog_select(104);
            if (m.value1 == 9) {
                e.help("dialog_refinement.htm");
            } else if (m.value1 == 2) {
                break;
            } else if (m.value1 == 1) {
                f.ncy = static_cast<int>(gk::get_integer(1045));
                f.eps = static_cast<float>(gk::get_real(1049));
                f.r_at = static_cast<float>(gk::get_real(1052));
                f.r_an = static_cast<float>(gk::get_real(1054));
                f.r_pr = static_cast<float>(gk::get_real(1053));
                f.r_gl = static_cast<float>(gk::get_real(1055));
                f.ias_button = gk::get_radio(1212) == 2 ? 1213 : 1212;
                f.dum_excluded = gk::get_check(1059) != 0;
                f.dum_option = std::max(1, gk::get_selection(1041));
                for (int p = 1; p <= npat; ++p) {
                    gk::dialog_select(Pattern_Page_Dialog(p));
                    auto& g = f.patterns[std::size_t(p - 1)];
                    g.ste = static_cast<int>(gk::get_integer(1094));
                    const int pos = gk::get_radio(1209);
                    g.iwg_button = pos == 0 ? 0 : 1208 + pos;
                }
                gk::dialog_select(104);
                if (closes(Apply_Refinement(f, st))) break;
            }
        }
        gk::dialog_select(104);
    }
    gk::dialog_unload(104);
}

void Micro_Absorption_Dialog(Editor& e, int pattern) {
    auto& st = *e.session.st;
    const int parent = gk::current_dialog();
    Micro_Absorption_Form f = Fill_Micro_Absorption(st, pattern);
    gk::dialog_load(132);
    gk::dialog_title(f.title);
    gk::put_check(1344, f.active ? 1 : 0);
    gk::grid_rows(1103, 1);
    gk::grid_row_label(1103, 1, "Coefficients");
    auto show = [&] {
        for (int k = 0; k < 3; ++k) put_pair(1103, 2 * k + 1, 1, f.cells[std::size_t(k)], "(f10.5)");
        state(1103, f.active);
    };
    show();
    run_page(
        e, parent, 132, "dialog_refpatmicroabs.htm",
        [&](const gk::Message& m) {
            if (m.value2 == 1344) {
                f.active = gk::get_check(1344) != 0;
                state(1103, f.active);
            } else if (m.value2 == 1103) {
                refine_clicked(m, 1103, "(f10.5)");
            }
        },
        [&](const gk::Message& m) {
            if ((m.value1 == 1342 || m.value1 == 1343) && f.active) {
                for (int k = 0; k < 3; ++k) get_pair(1103, 2 * k + 1, 1, f.cells[std::size_t(k)]);
                Refine_All(f.cells, m.value1 == 1342);
                show();
            }
        },
        [&] {
            f.active = gk::get_check(1344) != 0;
            for (int k = 0; k < 3; ++k) get_pair(1103, 2 * k + 1, 1, f.cells[std::size_t(k)]);
            return closes(Apply_Micro_Absorption(f, st));
        });
}

void Propagation_Vectors_Dialog(Editor& e, int phase) {
    auto& st = *e.session.st;
    const int parent = gk::current_dialog();
    Propagation_Vectors_Form f = Fill_Propagation_Vectors(st, phase);
    gk::dialog_load(170);
    gk::dialog_title(f.title);
    gk::field_colour(1347, -1, 65535);
    auto show = [&] {
        gk::put_integer(1347, f.count);
        gk::grid_rows(1349, f.count);
        for (int v = 1; v <= f.count; ++v) {
            gk::grid_row_label(1349, v, "Vec #" + std::to_string(v));
            for (int c = 0; c < 3; ++c) put_pair(1349, 2 * c + 1, v, f.vectors[std::size_t(v - 1)][std::size_t(c)], "(f12.5)");
        }
    };
    auto read = [&] {
        for (int v = 1; v <= f.count && v <= gk::grid_row_count(1349); ++v)
            for (int c = 0; c < 3; ++c) get_pair(1349, 2 * c + 1, v, f.vectors[std::size_t(v - 1)][std::size_t(c)]);
    };
    gk::put_check(1348, f.minus_k ? 1 : 0);
    show();
    run_page(
        e, parent, 170, "dialog_refphapropvec.htm",
        [&](const gk::Message& m) {
            if (m.value2 == 1347) {
                read();
                Propagation_Count_Changed(f, st, static_cast<int>(gk::get_integer(1347)));
                show();
            } else if (m.value2 == 1349) {
                refine_clicked(m, 1349, "(f12.5)");
            }
        },
        [&](const gk::Message& m) {
            if (m.value1 == 1342 || m.value1 == 1343) {
                read();
                for (auto& row : f.vectors)
                    for (auto& c : row) {
                        c.ticked = m.value1 == 1342;
                        c.state = c.ticked ? "refin" : "fixed";
                    }
                show();
            }
        },
        [&] {
            read();
            f.minus_k = gk::get_check(1348) != 0;
            return closes(Apply_Propagation_Vectors(f, st));
        });
}

void Profile_Parameters_Dialog(Editor& e, int phase, int pattern) {
    auto& st = *e.session.st;
    const int parent = gk::current_dialog();
    Profile_Page_Form f = Fill_Profile_Page(st, phase, pattern);
    const int d = f.integrated ? 194 : 200;
    gk::dialog_load(d);
    gk::dialog_title(f.title);
    const int rows = static_cast<int>(f.rows.size());
    gk::grid_rows(1201, rows);
    for (int r = 1; r <= rows; ++r) {
        const auto& row = f.rows[std::size_t(r - 1)];
        gk::grid_put_string(1201, 1, r, row.label);
        put_pair(1201, 2, r, row, "(f12.5)");
    }
    run_page(
        e, parent, d, f.help_page,
        [&](const gk::Message& m) {
            if (m.value2 == 1201 && m.cell_entered_col == 3 && m.cell_left_col == 3 && m.cell_left_row == m.cell_entered_row) {
                static float toggle_code = 0.0f;
                const std::string s = Toggle_State(gk::grid_get_check(1201, 3, m.cell_entered_row) != 0, toggle_code);
                gk::grid_cell_colour(1201, 2, m.cell_entered_row, State_Colour(s), -1);
            }
        },
        no_buttons,
        [&] {
            for (int r = 1; r <= rows; ++r) get_pair(1201, 2, r, f.rows[std::size_t(r - 1)]);
            return closes(Apply_Profile_Page(f, st));
        });
}

} // namespace orvex::window
