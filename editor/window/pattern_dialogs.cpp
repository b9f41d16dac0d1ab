// Bindings of the patterns and phases dialogs, their sub-dialogs, and the instrumental and background
// pages of a pattern: each fills its controls from a form of the core, keeps the form in step with the
// events, reads the controls back on OK and lets the core store it.
#include "dialogs.hpp"
#include "dialog_kit.hpp"
#include "page_loop.hpp"

#include "gk/choosers.hpp"
#include "gk/dialogs.hpp"
#include "gk/events.hpp"
#include "gk/grids.hpp"
#include "gk/message_windows.hpp"
#include "orvex/atoms_form.hpp"
#include "orvex/codewords.hpp"
#include "orvex/pattern_forms.hpp"
#include "orvex/pattern_pages.hpp"
#include "orvex/phase_forms.hpp"
#include "orvex/symmetry_form.hpp"

namespace orvex::window {

namespace W = TSML_Message_Windows;

namespace {

using namespace kit;

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// A real field read back: nullopt when it holds no number.
std::optional<float> real_of(int field) {
    gk::dialog_error_clear();
    const double v = gk::get_real(field);
    if (gk::dialog_error()) return std::nullopt;
    return static_cast<float>(v);
}

void get_pair(int grid, int col, int row, Field_Row& f) {
    f.value = cell_of(grid, col, row);
    f.ticked = gk::grid_get_check(grid, col + 1, row) != 0;
    f.state = f.ticked ? (f.state == "fixed" ? "refin" : f.state) : "fixed";
}

// Browse: a name from the chooser of the input files goes, as `shown` makes it, into `field` of `window`.
template <class Shown> void browse_input(const char* filter, int window, int field, Shown shown) {
    std::string name;
    if (gk::file_chooser(gk::Open_File, filter, "Corvalin Input Files", name, nullptr, 255) != 1) return;
    gk::dialog_select(window);
    gk::put_string(field, shown(name));
}

int radio_of(int first, const std::vector<int>& buttons) {
    const int pos = gk::get_radio(first);
    return pos >= 1 && pos <= static_cast<int>(buttons.size()) ? buttons[std::size_t(pos - 1)] : 0;
}

} // namespace

// --- Patterns --------------------------------------------------------------------------------------

namespace {

void show_patterns(const Patterns_Form& f) {
    gk::dialog_select(107);
    gk::put_string(1035, f.label);
    gk::put_real(1132, f.weight, "(f6.4)");
    state(1132, f.weight_enabled);
    state(1136, f.first);
    state(1137, f.previous);
    state(1138, f.add);
    state(1139, f.remove);
    state(1140, f.next);
    state(1141, f.last);
    for (int b : {1022, 1134, 1039, 1129}) state(b, f.sub_dialogs);
    state(1133, f.background && f.sub_dialogs);
}

} // namespace

void Patterns_Dialog(Editor& e) {
    auto& st = *e.session.st;
    Patterns_Form f = Open_Patterns(st);
    gk::dialog_load(107);
    for (int k : {1057, 1021, 1012, 1013, 1014, 1056}) gk::field_colour(k, 128 * 65536, -1);
    show_patterns(f);
    gk::dialog_show(107, gk::Show_Mode::Semi_Modeless);
    while (true) {
        const gk::Message m = gk::wait_message();
        if (m.win != 107 || m.type != gk::Push_Button) continue;
        gk::dialog_select(107);
        if (f.weight_enabled)
            if (const auto w = real_of(1132)) f.weight = *w;
        const int b = m.value1;
        if (b >= 1136 && b <= 1141) {
            const std::string msg = Patterns_Button(f, st, b);
            if (!msg.empty()) W::Information_Message(msg);
            show_patterns(f);
        } else if (b == 1022 || b == 1133 || b == 1134 || b == 1039 || b == 1129) {
            if (f.current < 1) continue;
            if (f.weight_enabled) st.Pat.W_PAT(f.current) = f.weight;
            if (b == 1022) Profile_Data_Dialog(e, f.current);
            else if (b == 1133) Background_Mode_Dialog(e, f.current);
            else if (b == 1134) Excluded_Regions_Dialog(e, f.current);
            else if (b == 1039) Geometry_Dialog(e, f.current);
            else Scattering_Sets_Dialog(e, f.current);
            gk::dialog_select(107);
        } else if (b == 9) {
            e.help("dialog_patterns.htm");
        } else if (b == 2) {
            break;
        } else if (b == 1) {
            Apply_Patterns(f, st);
            break;
        }
    }
    gk::dialog_unload(107);
}

void Profile_Data_Dialog(Editor& e, int p) {
    auto& st = *e.session.st;
    const int parent = gk::current_dialog();
    Profile_Data_Form f = Fill_Profile_Data(st, p, e.session.job);
    gk::dialog_load(300);
    gk::dialog_title(f.title);
    auto show_variable = [&] {
        gk::dialog_select(109);
        gk::put_string(1098, f.min_label);
        gk::put_string(1130, f.max_label);
        state(1169, f.psd_enabled);
        gk::dialog_select(303);
        for (int k : {1159, 1160, 1161, 1207}) state(k, f.wavelengths_enabled);
    };
    auto show_wavelengths = [&] {
        gk::dialog_select(303);
        gk::put_real(1159, f.lambda1, "(f9.6)");
        gk::put_real(1160, f.lambda2, "(f9.6)");
        gk::put_real(1161, f.ratio, "(f8.4)");
        gk::put_selection(1207, f.anode_option);
    };
    gk::dialog_select(304);
    gk::put_string(1099, f.data_file);
    if (f.format_button != 0) gk::put_radio(f.format_button);
    gk::dialog_select(303);
    if (f.radiation_button != 0) gk::put_radio(f.radiation_button);
    if (f.wavelengths_enabled) show_wavelengths();
    gk::dialog_select(109);
    gk::put_radio(f.variable_button);
    if (f.psd_enabled) gk::put_real(1169, f.psd, "(f8.3)");
    gk::put_real(1165, f.thmin, "(f11.4)");
    gk::put_real(1166, f.thmax, "(f11.4)");
    gk::put_real(1167, f.step, "(f11.4)");
    if (f.wdt_enabled) gk::put_real(1168, f.wdt, "(f8.4)");
    state(1168, f.wdt_enabled);
    gk::put_selection(1107, f.peak_option);
    state(1286, f.shp_enabled);
    state(1288, f.shp_enabled);
    if (f.shp_enabled) gk::put_radio(f.shp_button);
    show_variable();
    gk::dialog_select(300);
    gk::set_tab(1441, 304);
    run_pages(
        e, parent, 300, {300, 304, 303, 109}, false, "dialog_patdatafile.htm",
        [&](const gk::Message& m) {
            if (m.win == 109 && m.value2 >= 1162 && m.value2 <= 1164) {
                gk::dialog_select(109);
                Profile_Variable_Changed(f, st, radio_of(1162, {1162, 1163, 1164}));
                show_variable();
            } else if (m.win == 303 && m.value2 == 1207) {
                gk::dialog_select(303);
                Profile_Anode_Changed(f, gk::get_selection(1207));
                show_wavelengths();
            } else if (m.win == 109 && m.value2 == 1107) {
                gk::dialog_select(109);
                Profile_Peak_Changed(f, gk::get_selection(1107));
                state(1286, f.shp_enabled);
                state(1288, f.shp_enabled);
            }
        },
        [&](const gk::Message& m) {
            if (m.value1 == 1105 && m.win == 304)
                browse_input("Name of Profile Data|*.dat;*.csv;*.xrdml|", 304, 1099,
                             [&](const std::string& name) { return Profile_Browse_Name(f, name); });
        },
        [&] {
            gk::dialog_select(304);
            f.data_file = trimmed(gk::get_string(1099));
            f.format_button = radio_of(1100, [] {
                std::vector<int> v;
                for (const auto& b : Format_Buttons) v.push_back(b.button);
                return v;
            }());
            gk::dialog_select(303);
            f.radiation_button = radio_of(1153, {1153, 1154, 1155, 1156, 1157, 1158});
            if (const auto v = real_of(1159)) f.lambda1 = *v;
            if (const auto v = real_of(1160)) f.lambda2 = *v;
            if (const auto v = real_of(1161)) f.ratio = *v;
            gk::dialog_select(109);
            f.variable_button = radio_of(1162, {1162, 1163, 1164});
            if (f.variable_button == 0) f.variable_button = 1162;
            if (const auto v = real_of(1169)) f.psd = *v;
            if (const auto v = real_of(1165)) f.thmin = *v;
            if (const auto v = real_of(1166)) f.thmax = *v;
            if (const auto v = real_of(1167)) f.step = *v;
            if (const auto v = real_of(1168)) f.wdt = *v;
            f.peak_option = gk::get_selection(1107);
            return closes(Apply_Profile_Data(f, st));
        });
}

void Background_Mode_Dialog(Editor& e, int p) {
    auto& st = *e.session.st;
    const int parent = gk::current_dialog();
    Background_Mode_Form f = Fill_Background_Mode(st, p);
    gk::dialog_load(118);
    gk::put_real(1180, f.bkpos, "(f10.3)");
    if (f.button != 0) gk::put_radio(f.button);
    if (f.window_enabled) gk::put_real(1112, f.window, "(f10.2)");
    auto show = [&] {
        state(1112, f.window_enabled);
        state(1178, f.file_enabled);
        state(1105, f.file_enabled);
    };
    show();
    const std::vector<int> buttons(Background_Mode_Buttons.begin(), Background_Mode_Buttons.end());
    run_page(
        e, parent, 118, "dialog_patbackground.htm",
        [&](const gk::Message& m) {
            if (std::find(buttons.begin(), buttons.end(), m.value2) != buttons.end()) {
                Background_Mode_Chosen(f, radio_of(1171, buttons));
                show();
            }
        },
        [&](const gk::Message& m) {
            if (m.value1 == 1105) browse_input("Name of Background Data File|*.bac|", 118, 1178, Background_Browse_Name);
        },
        [&] {
            const auto bk = real_of(1180);
            const auto win = real_of(1112);
            f.button = radio_of(1171, buttons);
            if (!bk || (f.button == 1174 && !win)) {
                W::Error_Message_Stop(Undefined_Fields_Message);
                return false;
            }
            f.bkpos = *bk;
            if (win) f.window = *win;
            return closes(Apply_Background_Mode(f, st));
        });
}

void Excluded_Regions_Dialog(Editor& e, int p) {
    auto& st = *e.session.st;
    const int parent = gk::current_dialog();
    Excluded_Regions_Form f = Fill_Excluded_Regions(st, p);
    gk::dialog_load(119);
    gk::dialog_title(f.title);
    gk::field_colour(1181, -1, 65535);
    gk::put_integer(1181, f.count);
    auto read_rows = [&] {
        for (int r = 1; r <= gk::grid_row_count(1182) && r <= static_cast<int>(f.rows.size()); ++r)
            for (int col = 1; col <= 2; ++col) f.rows[std::size_t(r - 1)][std::size_t(col - 1)] = cell_of(1182, col, r);
    };
    auto show = [&] {
        gk::grid_rows(1182, f.count);
        for (int r = 1; r <= f.count; ++r) {
            gk::grid_row_label(1182, r, "Region " + std::to_string(r));
            for (int col = 1; col <= 2; ++col) {
                const auto& v = f.rows[std::size_t(r - 1)][std::size_t(col - 1)];
                if (v) gk::grid_put_real(1182, col, r, *v, "(f12.2)");
                else gk::grid_clear_cell(1182, col, r);
            }
        }
        state(1182, f.count > 0);
    };
    show();
    run_page(
        e, parent, 119, "dialog_patexcludereg.htm",
        [&](const gk::Message& m) {
            if (m.value1 == 1181 || m.value2 == 1181) {
                read_rows();
                Excluded_Count_Changed(f, static_cast<int>(gk::get_integer(1181)));
                show();
            }
        },
        no_buttons,
        [&] {
            read_rows();
            Excluded_Count_Changed(f, static_cast<int>(gk::get_integer(1181)));
            return closes(Apply_Excluded_Regions(f, st));
        });
}

// --- Phases ----------------------------------------------------------------------------------------

namespace {

void show_phases(const Phases_Form& f) {
    gk::dialog_select(101);
    gk::dialog_title(f.title);
    gk::put_string(1239, f.name);
    gk::put_selection(1270, f.entry);
    gk::put_radio(f.automatic ? 1205 : 1206);
    gk::put_real(1268, f.atz, "(f8.2)");
    state(1268, f.atz_enabled);
    state(1136, f.first);
    state(1137, f.previous);
    state(1138, f.add);
    state(1139, f.remove);
    state(1140, f.next);
    state(1141, f.last);
    for (int k : {1232, 1239, 1270}) state(k, f.phase_fields);
    state(1283, f.contribution);
}

void read_phases(Phases_Form& f) {
    gk::dialog_select(101);
    f.name = trimmed(gk::get_string(1239));
    const int entry = gk::get_selection(1270);
    if (entry >= 1) f.entry = entry;
    f.automatic = gk::get_radio(1205) != 2;
    if (const auto v = real_of(1268)) f.atz = *v;
}

} // namespace

void Phases_Dialog(Editor& e) {
    auto& st = *e.session.st;
    Phases_Form f = Open_Phases(st);
    gk::dialog_load(101);
    for (int k = 1061; k <= 1066; ++k) gk::field_colour(k, 128 * 65536, -1);
    show_phases(f);
    gk::dialog_show(101, gk::Show_Mode::Semi_Modeless);
    Notifications on;
    while (true) {
        const gk::Message m = gk::wait_message();
        if (m.win != 101) continue;
        gk::dialog_select(101);
        if (m.type == gk::Field_Changed) {
            if (m.value2 == 1205 || m.value2 == 1206) {
                Phases_Coefficient_Mode(f, st, gk::get_radio(1205) != 2);
                gk::put_real(1268, f.atz, "(f8.2)");
                state(1268, f.atz_enabled);
            }
            continue;
        }
        if (m.type != gk::Push_Button) continue;
        const int b = m.value1;
        if (b >= 1136 && b <= 1141) {
            read_phases(f);
            const std::string msg = Phases_Button(f, st, b);
            if (!msg.empty()) W::Information_Message(msg);
            show_phases(f);
        } else if (b == 1232) {
            read_phases(f);
            if (f.current >= 1) {
                const int entry = f.entry;
                Symmetry_Dialog(e, f.current, entry >= 1 ? Calculation_Jbt[std::size_t(entry - 1)] : st.Ph.Jbt(f.current));
            }
            gk::dialog_select(101);
        } else if (b == 1283) {
            if (f.current >= 1) Pattern_Contribution_Dialog(e, f.current);
            gk::dialog_select(101);
        } else if (b == 9) {
            e.help("dialog_phases.htm");
        } else if (b == 2) {
            break;
        } else if (b == 1) {
            read_phases(f);
            Apply_Phases(f, st);
            break;
        }
    }
    gk::dialog_unload(101);
}

namespace {

void put_contribution(const Contribution_Page& g, int page) {
    gk::dialog_select(page);
    gk::put_check(1300, g.contributes ? 1 : 0);
    if (g.jtyp_button != 0) gk::put_radio(g.jtyp_button);
    gk::put_selection(1307, g.peak_entry);
    gk::put_selection(1308, g.refl_entry);
    gk::put_check(1568, g.more ? 1 : 0);
    if (g.brind) gk::put_real(1309, *g.brind, "(f7.3)");
    if (g.rmua) gk::put_real(1313, *g.rmua, "(f7.3)");
    if (g.rmub) gk::put_real(1314, *g.rmub, "(f7.3)");
    if (g.rmuc) gk::put_real(1315, *g.rmuc, "(f7.3)");
    gk::put_string(1317, g.label_1317);
    gk::put_string(1318, g.label_1318);
    for (int k = 1301; k <= 1308; ++k) state(k, g.contributes);
    state(1568, g.contributes);
    state(1286, g.shp_enabled);
    state(1288, g.shp_enabled);
    state(1309, g.reals_enabled);
    state(1314, g.reals_enabled);
    state(1315, g.reals_enabled);
    state(1313, g.rmua_enabled);
}

void get_contribution(Contribution_Page& g, int page) {
    gk::dialog_select(page);
    g.contributes = gk::get_check(1300) != 0;
    const int pos = gk::get_radio(1301);
    g.jtyp_button = pos >= 1 ? 1300 + pos : 0;
    g.peak_entry = gk::get_selection(1307);
    g.refl_entry = gk::get_selection(1308);
    g.more = gk::get_check(1568) != 0;
    g.brind = real_of(1309);
    g.rmua = real_of(1313);
    g.rmub = real_of(1314);
    g.rmuc = real_of(1315);
}

} // namespace

void Pattern_Contribution_Dialog(Editor& e, int q) {
    auto& st = *e.session.st;
    const int parent = gk::current_dialog();
    Contribution_Form f = Fill_Contribution(st, q);
    gk::dialog_load(168);
    gk::dialog_title(f.title);
    for (int p = 1; p <= 7; ++p) gk::tab_state(1170, 215 + p, p <= f.patterns);
    for (int p = 1; p <= f.patterns; ++p) put_contribution(f.pages[std::size_t(p - 1)], 215 + p);
    gk::dialog_select(168);
    gk::dialog_show(168, gk::Show_Mode::Semi_Modeless);
    Notifications on;
    while (true) {
        const gk::Message m = gk::wait_message();
        const int p = m.win - 215;
        if (m.type == gk::Field_Changed && p >= 1 && p <= f.patterns) {
            auto& g = f.pages[std::size_t(p - 1)];
            get_contribution(g, m.win);
            if (m.value2 == 1300) Contribution_Toggled(g, st, q);
            else if (m.value2 == 1307) Contribution_Peak_Changed(g, g.peak_entry);
            else if (m.value2 == 1308) Contribution_Reflections_Changed(g, st, q, g.refl_entry);
            else if (m.value2 == 1568) {
                if (!g.more) W::Information_Message(More_Off_Message);
                Contribution_More_Changed(g);
            }
            put_contribution(g, m.win);
            continue;
        }
        if (m.win != 168) continue;
        gk::dialog_select(168);
        if (m.type != gk::Push_Button) continue;
        if (m.value1 == Button_Help) e.help("dialog_phapatcontrib.htm");
        if (m.value1 == Button_Cancel) break;
        if (m.value1 == Button_OK) {
            for (int k = 1; k <= f.patterns; ++k) get_contribution(f.pages[std::size_t(k - 1)], 215 + k);
            gk::dialog_select(168);
            if (closes(Apply_Contribution(f, st))) break;
        }
    }
    gk::dialog_unload(168);
    gk::dialog_select(parent);
}

// --- Pattern pages of the hub ----------------------------------------------------------------------

void Instrument_Parameters_Dialog(Editor& e, int p) {
    auto& st = *e.session.st;
    const int parent = gk::current_dialog();
    Instrument_Form f = Fill_Instrument(st, p);
    gk::dialog_load(131);
    gk::dialog_title(f.title);
    gk::put_string(1345, f.group_text);
    gk::put_string(1050, Thermal_Tof_Text);
    for (int k = 0; k < 4; ++k) gk::grid_column_label(1415, 2 * k + 1, f.captions[std::size_t(k)]);
    gk::grid_rows(1415, 1);
    gk::grid_row_label(1415, 1, "Coefficients");
    gk::grid_rows(1416, 1);
    gk::grid_row_label(1416, 1, "Coefficients");
    const std::string fmt = f.format;
    auto show = [&] {
        for (int k = 0; k < 4; ++k) put_pair(1415, 2 * k + 1, 1, f.upper[std::size_t(k)], fmt.c_str());
        if (f.thermal)
            for (int k = 0; k < 5; ++k) put_pair(1416, 2 * k + 1, 1, f.lower[std::size_t(k)], "(f14.6)");
    };
    show();
    if (f.bank_box_read_only) gk::grid_column_state(1415, 8, gk::Read_Only_State);
    for (int k : {1050, 1416}) gk::field_state(k, f.thermal ? gk::Enabled : gk::Hidden);
    auto read = [&] {
        for (int k = 0; k < 4; ++k) get_pair(1415, 2 * k + 1, 1, f.upper[std::size_t(k)]);
        if (f.thermal)
            for (int k = 0; k < 5; ++k) get_pair(1416, 2 * k + 1, 1, f.lower[std::size_t(k)]);
    };
    run_page(
        e, parent, 131, f.help_page,
        [&](const gk::Message& m) {
            if (m.value2 == 1415) refine_clicked(m, 1415, fmt.c_str());
            if (m.value2 == 1416) refine_clicked(m, 1416, "(f14.6)");
        },
        [&](const gk::Message& m) {
            if (m.value1 == 1342 || m.value1 == 1343) {
                read();
                Instrument_Refine_All(f, m.value1 == 1342);
                show();
            }
        },
        [&] {
            read();
            return closes(Apply_Instrument(f, st));
        });
}

void Background_Points_Dialog(Editor& e, int p) {
    auto& st = *e.session.st;
    const int parent = gk::current_dialog();
    Background_Points_Form f = Fill_Background_Points(st, p);
    gk::dialog_load(127);
    gk::field_colour(1200, -1, 65535);
    auto show = [&] {
        gk::dialog_title(f.title);
        gk::put_radio(f.linear ? 1198 : 1199);
        gk::put_integer(1200, f.count);
        const int rows = static_cast<int>(f.rows.size());
        gk::grid_rows(1201, rows);
        for (int r = 1; r <= rows; ++r) {
            const auto& row = f.rows[std::size_t(r - 1)];
            std::string label = std::to_string(r);
            gk::grid_row_label(1201, r, std::string(label.size() < 3 ? 3 - label.size() : 0, ' ') + label);
            if (row.position) gk::grid_put_real(1201, 1, r, *row.position, "(f12.3)");
            else gk::grid_clear_cell(1201, 1, r);
            if (f.linear) put_pair(1201, 2, r, row.height, "(f12.3)");
            else if (row.height.value) gk::grid_put_real(1201, 2, r, *row.height.value, "(f12.3)");
        }
        gk::grid_column_state(1201, 3, f.linear ? gk::Enabled : gk::Read_Only_State);
        state(1342, f.linear);
        state(1343, f.linear);
    };
    auto read = [&] {
        for (int r = 1; r <= gk::grid_row_count(1201) && r <= static_cast<int>(f.rows.size()); ++r) {
            auto& row = f.rows[std::size_t(r - 1)];
            row.position = cell_of(1201, 1, r);
            if (f.linear) get_pair(1201, 2, r, row.height);
            else row.height.value = cell_of(1201, 2, r);
        }
    };
    show();
    run_page(
        e, parent, 127, "dialog_refpatbackground.htm",
        [&](const gk::Message& m) {
            if (m.value2 == 1201) {
                refine_clicked(m, 1201, "(f12.3)", 3);
            } else if (m.value1 == 1200 || m.value2 == 1200) {
                read();
                Background_Count_Changed(f, st, static_cast<int>(gk::get_integer(1200)));
                show();
            } else if (m.value2 == 1198 || m.value2 == 1199) {
                read();
                const std::string msg = Background_Interpolation_Chosen(f, gk::get_radio(1198) == 1);
                if (!msg.empty()) W::Error_Message_Stop(msg);
                show();
            }
        },
        [&](const gk::Message& m) {
            if (m.value1 == 1342 || m.value1 == 1343) {
                read();
                Background_Refine_All(f, m.value1 == 1342);
                show();
            }
            if (m.value1 == 1506) {
                std::string name = e.settings.last_folder.empty() ? "*.bgr" : e.settings.last_folder + "/*.bgr";
                if (gk::file_chooser(gk::Open_File, "Background Input File|*.bgr|", "Importing Background File", name) == 1) {
                    const Bgr_Import imp = Read_Background_File(name);
                    gk::dialog_select(127);
                    if (!imp.ok) W::Error_Message_Stop(imp.message);
                    else {
                        Background_Imported(f, st, imp);
                        show();
                    }
                }
                gk::dialog_select(127);
            }
        },
        [&] {
            read();
            Background_Count_Changed(f, st, static_cast<int>(gk::get_integer(1200)));
            f.linear = gk::get_radio(1198) == 1;
            return closes(Apply_Background_Points(f, st));
        });
}

void Background_Coefficients_Dialog(Editor& e, int p) {
    auto& st = *e.session.st;
    const int parent = gk::current_dialog();
    Background_Coefficients_Form f = Fill_Background_Coefficients(st, p);
    gk::dialog_load(128);
    gk::dialog_title(f.title);
    gk::put_string(1202, f.group_1202);
    gk::put_string(1203, f.group_1203);
    for (int g : {1042, 1106, 1197}) state(g, false);
    auto show = [&] {
        for (const auto& g : f.grids) {
            const int rows = static_cast<int>(g.row_labels.size());
            gk::grid_rows(g.grid, rows);
            for (int r = 1; r <= rows; ++r) gk::grid_row_label(g.grid, r, g.row_labels[std::size_t(r - 1)]);
            for (int k = 0; k < 6 && k < static_cast<int>(g.captions.size()); ++k)
                gk::grid_column_label(g.grid, 2 * k + 1, g.captions[std::size_t(k)]);
            for (std::size_t k = 0; k < g.cells.size(); ++k)
                put_pair(g.grid, 2 * int(k % 6) + 1, int(k / 6) + 1, g.cells[k], "(g12.5)");
            state(g.grid, true);
            if (g.read_only_from > 0)
                for (int col = 2 * g.read_only_from - 1; col <= 12; ++col) gk::grid_column_state(g.grid, col, gk::Read_Only_State);
        }
    };
    auto read = [&] {
        for (auto& g : f.grids)
            for (std::size_t k = 0; k < g.cells.size(); ++k) get_pair(g.grid, 2 * int(k % 6) + 1, int(k / 6) + 1, g.cells[k]);
    };
    show();
    run_page(
        e, parent, 128, "dialog_refpatbackground.htm",
        [&](const gk::Message& m) {
            if (m.value2 == 1042 || m.value2 == 1106 || m.value2 == 1197) refine_clicked(m, m.value2, "(g12.5)");
        },
        [&](const gk::Message& m) {
            if (m.value1 == 1342 || m.value1 == 1343) {
                Background_Coefficients_All(f, st, m.value1 == 1342);
                show();
            }
        },
        [&] {
            read();
            return closes(Apply_Background_Coefficients(f, st));
        });
}

} // namespace orvex::window

// --- Geometry, symmetry and the crystal atom page ---------------------------------------------------

namespace orvex::window {

namespace {
std::vector<int> buttons_of(const Radio_Value* t, std::size_t n) {
    std::vector<int> v;
    for (std::size_t k = 0; k < n; ++k) v.push_back(t[k].button);
    return v;
}
} // namespace

void Geometry_Dialog(Editor& e, int p) {
    auto& st = *e.session.st;
    const int parent = gk::current_dialog();
    Geometry_Form f = Fill_Geometry(st, p);
    const std::vector<int> res = buttons_of(Resolution_Buttons.data(), Resolution_Buttons.size());
    gk::dialog_load(302);
    gk::dialog_title(f.title);
    gk::put_selection(1114, f.geometry_option);
    gk::dialog_select(121);
    if (f.res_button != 0) gk::put_radio(f.res_button);
    gk::put_string(1185, f.irf_file);
    state(1185, f.irf_enabled);
    state(1105, f.irf_enabled);
    state(1298, f.tof_res_1298);
    state(1299, f.tof_res_1299);
    gk::dialog_select(301);
    if (f.cor_button != 0) gk::put_radio(f.cor_button);
    if (f.nor_button != 0) gk::put_radio(f.nor_button);
    gk::put_real(1183, f.sent0, "(f8.3)");
    state(1183, f.sent0_enabled);
    gk::put_string(1184, f.label_1184);
    gk::put_real(1095, f.rpolarz, "(f9.4)");
    state(1095, f.rpolarz_enabled);
    gk::put_real(1096, f.cthm, "(f8.4)");
    gk::put_real(1036, f.mur, "(f8.4)");
    gk::put_real(1037, f.asylim, "(f8.2)");
    for (int k : {1096, 1036, 1037}) state(k, f.corrections_enabled);
    gk::put_selection(1109, f.absorption_option);
    state(1109, f.absorption_enabled);
    gk::dialog_select(302);
    run_pages(
        e, parent, 302, {302, 121, 301}, false, "dialog_patgeometry.htm",
        [&](const gk::Message& m) {
            if (m.win == 121 && std::find(res.begin(), res.end(), m.value2) != res.end()) {
                gk::dialog_select(121);
                Geometry_Resolution_Chosen(f, radio_of(1108, res));
                state(1185, f.irf_enabled);
                state(1105, f.irf_enabled);
            } else if (m.win == 302 && m.value2 == 1114) {
                gk::dialog_select(302);
                Geometry_Option_Changed(f, gk::get_selection(1114));
                gk::dialog_select(301);
                gk::put_string(1184, f.label_1184);
            }
        },
        [&](const gk::Message& m) {
            if (m.value1 == 1105 && m.win == 121)
                browse_input("Instrumental Resolution File|*.irf|", 121, 1185, Geometry_Browse_Name);
        },
        [&] {
            gk::dialog_select(302);
            f.geometry_option = gk::get_selection(1114);
            gk::dialog_select(121);
            f.res_button = radio_of(1108, res);
            f.irf_file = trimmed(gk::get_string(1185));
            gk::dialog_select(301);
            f.cor_button = radio_of(1291, {1291, 1292, 1293});
            f.nor_button = radio_of(1110, {1110, 1187, 1188, 1189});
            if (const auto v = real_of(1183)) f.sent0 = *v;
            if (const auto v = real_of(1095)) f.rpolarz = *v;
            if (const auto v = real_of(1096)) f.cthm = *v;
            if (const auto v = real_of(1036)) f.mur = *v;
            if (const auto v = real_of(1037)) f.asylim = *v;
            f.absorption_option = gk::get_selection(1109);
            return closes(Apply_Geometry(f, st, e.session.New_File_Flag));
        });
}

namespace {

void show_symmetry(const Symmetry_Form& f) {
    gk::dialog_select(148);
    gk::put_string(1233, f.symbol);
    gk::put_selection(1236, f.mode);
    state(1246, f.auto_button);
    gk::tab_state(1216, 149, f.tab_matrices);
    gk::tab_state(1216, 150, f.tab_irreps);
    gk::dialog_select(145);
    gk::put_integer(1234, f.nsym);
    gk::put_check(1238, f.centric ? 1 : 0);
    gk::put_selection(1235, f.laue_entry);
    for (int k : {1234, 1238, 1235}) state(k, f.operators_editable);
    const int n = static_cast<int>(f.operators.size());
    gk::grid_rows(1237, Operator_Rows(n));
    for (int i = 1; i <= n; ++i) {
        const int col = i % 2 == 1 ? 1 : 4, row = (i + 1) / 2;
        gk::grid_put_integer(1237, col, row, i);
        gk::grid_put_string(1237, col + 1, row, f.operators[std::size_t(i - 1)]);
        const bool tr = i <= static_cast<int>(f.reversed.size()) && f.reversed[std::size_t(i - 1)];
        gk::grid_put_check(1237, col + 2, row, tr ? 1 : 0);
    }
    for (int col : {2, 5}) gk::grid_column_state(1237, col, f.operators_editable ? gk::Enabled : gk::Read_Only_State);
    for (int col : {3, 6}) gk::grid_column_state(1237, col, f.time_reversal ? gk::Enabled : gk::Read_Only_State);
    gk::put_check(1248, f.inversion_reversed ? 1 : 0);
    state(1248, f.time_reversal);
    gk::dialog_select(149);
    gk::put_integer(1240, f.magmat);
    gk::put_integer(1249, f.depmat);
    state(1249, f.mode == 2 && std::abs(f.jbt) == 15);
    for (auto [grid, rows] : {std::pair{1241, &f.magnetic}, {1242, &f.displacement}}) {
        gk::grid_rows(grid, static_cast<int>(rows->size()));
        for (int r = 1; r <= static_cast<int>(rows->size()); ++r) {
            const auto& m = (*rows)[std::size_t(r - 1)];
            gk::grid_put_integer(grid, 1, r, n > 0 ? (r - 1) % n + 1 : r);
            gk::grid_put_string(grid, 2, r, m.text);
            if (m.value) gk::grid_put_real(grid, 3, r, *m.value, "(f8.3)");
            else gk::grid_clear_cell(grid, 3, r);
        }
    }
    gk::dialog_select(150);
    gk::put_integer(1250, f.ireps);
    gk::put_check(1252, f.complex_basis ? 1 : 0);
    gk::put_integer(1251, f.nbas);
    gk::grid_rows(1243, static_cast<int>(f.basis.size()));
    for (int r = 1; r <= static_cast<int>(f.basis.size()); ++r) {
        gk::grid_row_label(1243, r, r % 2 == 1 ? "Real" : "Imag");
        gk::grid_put_string(1243, 2, r, f.basis[std::size_t(r - 1)]);
    }
    gk::grid_rows(1244, static_cast<int>(f.indicators.size()));
    for (int r = 1; r <= static_cast<int>(f.indicators.size()); ++r) {
        gk::grid_put_integer(1244, 1, r, r);
        gk::grid_put_option(1244, 2, r, f.indicators[std::size_t(r - 1)]);
    }
}

void read_symmetry(Symmetry_Form& f) {
    gk::dialog_select(148);
    f.symbol = trimmed(gk::get_string(1233));
    gk::dialog_select(145);
    if (f.operators_editable) {
        f.nsym = static_cast<int>(gk::get_integer(1234));
        f.centric = gk::get_check(1238) != 0;
        f.laue_entry = gk::get_selection(1235);
        for (int i = 1; i <= static_cast<int>(f.operators.size()); ++i) {
            const int col = i % 2 == 1 ? 2 : 5, row = (i + 1) / 2;
            if (row <= gk::grid_row_count(1237)) f.operators[std::size_t(i - 1)] = trimmed(gk::grid_get_string(1237, col, row));
        }
    }
    if (f.time_reversal) {
        f.reversed.resize(f.operators.size(), false);
        for (int i = 1; i <= static_cast<int>(f.operators.size()); ++i) {
            const int col = i % 2 == 1 ? 3 : 6, row = (i + 1) / 2;
            if (row <= gk::grid_row_count(1237)) f.reversed[std::size_t(i - 1)] = gk::grid_get_check(1237, col, row) != 0;
        }
        f.inversion_reversed = gk::get_check(1248) != 0;
    }
    gk::dialog_select(149);
    for (auto [grid, rows] : {std::pair{1241, &f.magnetic}, {1242, &f.displacement}})
        for (int r = 1; r <= static_cast<int>(rows->size()) && r <= gk::grid_row_count(grid); ++r) {
            auto& m = (*rows)[std::size_t(r - 1)];
            m.text = trimmed(gk::grid_get_string(grid, 2, r));
            m.value = cell_of(grid, 3, r);
        }
    f.magmat = static_cast<int>(gk::get_integer(1240));
    f.depmat = static_cast<int>(gk::get_integer(1249));
    gk::dialog_select(150);
    for (int r = 1; r <= static_cast<int>(f.basis.size()) && r <= gk::grid_row_count(1243); ++r)
        f.basis[std::size_t(r - 1)] = trimmed(gk::grid_get_string(1243, 2, r));
    for (int r = 1; r <= static_cast<int>(f.indicators.size()) && r <= gk::grid_row_count(1244); ++r)
        f.indicators[std::size_t(r - 1)] = std::max(1, gk::grid_get_option(1244, 2, r));
    f.ireps = static_cast<int>(gk::get_integer(1250));
    f.complex_basis = gk::get_check(1252) != 0;
    f.nbas = static_cast<int>(gk::get_integer(1251));
}

} // namespace

void Symmetry_Dialog(Editor& e, int q, int jbt) {
    auto& st = *e.session.st;
    const int parent = gk::current_dialog();
    Symmetry_Form f = Fill_Symmetry(st, q, jbt);
    gk::dialog_load(148);
    gk::field_colour(1233, -1, 65535);
    for (auto [d, k] : {std::pair{145, 1234}, {149, 1240}, {149, 1249}, {150, 1250}, {150, 1251}}) {
        gk::dialog_select(d);
        gk::field_colour(k, -1, 65535);
    }
    show_symmetry(f);
    if (!f.message.empty()) W::Error_Message_Stop(f.message);
    gk::dialog_select(148);
    run_pages(
        e, parent, 148, {148, 145, 149, 150}, false, "dialog_phasymmetry.htm",
        [&](const gk::Message& m) {
            const int k = m.value2 != 0 ? m.value2 : m.value1;
            if (m.win == 148 && k == 1236) {
                read_symmetry(f);
                gk::dialog_select(148);
                f.mode = std::max(1, gk::get_selection(1236));
                Symmetry_Refill(f, st);
                show_symmetry(f);
            } else if (k == 1234 || k == 1240 || k == 1249 || k == 1250 || k == 1251 || k == 1252) {
                read_symmetry(f);
                Symmetry_Counts_Changed(f);
                show_symmetry(f);
            } else if (m.win == 148 && m.value1 == 1233) {
                gk::dialog_select(148);
                if (trimmed(gk::get_string(1233)) != f.kept_symbol) state(1246, true);
            }
        },
        [&](const gk::Message& m) {
            if (m.value1 != 1246) return;
            read_symmetry(f);
            Symmetry_Refill(f, st);
            show_symmetry(f);
            if (!f.message.empty()) W::Error_Message_Stop(f.message);
            state(1246, false);
        },
        [&] {
            read_symmetry(f);
            return closes(Apply_Symmetry(f, st));
        });
}

namespace {

void show_atoms(const Crystal_Atoms_Form& f) {
    gk::put_integer(1356, f.count);
    gk::grid_rows(1353, f.count);
    for (int i = 1; i <= f.count; ++i) {
        const auto& a = f.atoms[std::size_t(i - 1)];
        gk::grid_row_label(1353, i, Atom_Row_Caption(i));
        gk::grid_put_string(1353, 1, i, a.label);
        gk::grid_put_string(1353, 2, i, a.typ);
        for (int c = 0; c < 5; ++c) put_pair(1353, 3 + 2 * c, i, a.pairs[std::size_t(c)], "(f10.5)");
        if (a.option != 0) gk::grid_put_option(1353, 13, i, a.option);
        gk::grid_put_integer(1353, 14, i, a.spc);
    }
    gk::grid_column_state(1353, 14, f.species_editable ? gk::Enabled : gk::Read_Only_State);
    state(1353, f.count > 0);
    const std::vector<int> lower = Lower_Grid_Atoms(f);
    gk::grid_rows(1354, static_cast<int>(lower.size()));
    for (int r = 1; r <= static_cast<int>(lower.size()); ++r) {
        const auto& a = f.atoms[std::size_t(lower[std::size_t(r - 1)] - 1)];
        gk::grid_row_label(1354, r, Atom_Row_Caption(lower[std::size_t(r - 1)]));
        if (a.option == 3)
            for (int c = 0; c < 14; ++c) put_pair(1354, 2 * c + 1, r, a.factors[std::size_t(c)], "(f10.5)");
        else
            for (int c = 0; c < 6; ++c) put_pair(1354, 2 * c + 1, r, a.betas[std::size_t(c)], "(f10.5)");
    }
    state(1354, !lower.empty());
    const std::vector<int> sash = Sash_Grid_Atoms(f);
    gk::grid_rows(1355, 3 * static_cast<int>(sash.size()));
    for (int b = 0; b < static_cast<int>(sash.size()); ++b) {
        const auto& a = f.atoms[std::size_t(sash[std::size_t(b)] - 1)];
        const bool klj = a.sash_kind == 2;
        const char* index_caption[3] = {"l", klj ? "j" : "m", "m"};
        for (int r = 0; r < 3; ++r) {
            const int row = 3 * b + r + 1;
            gk::grid_row_label(1355, row, r == 0 ? Atom_Row_Caption(sash[std::size_t(b)]) : std::string());
            gk::grid_put_option(1355, 1, row, a.sash_kind);
            for (int j = 0; j < 3; ++j) {
                const auto& v = a.sash_rot[std::size_t(r)][std::size_t(j)];
                if (v) gk::grid_put_real(1355, 3 + j, row, *v, "(f8.4)");
                else gk::grid_clear_cell(1355, 3 + j, row);
            }
            if (r == 0 && a.sash_terms) gk::grid_put_integer(1355, 6, row, *a.sash_terms);
            gk::grid_put_string(1355, 7, row, index_caption[r]);
            const int n = a.sash_terms.value_or(0);
            for (int t = 0; t < 12; ++t) {
                const auto& v = a.sash_index[std::size_t(r)][std::size_t(t)];
                if (t < n && v) gk::grid_put_integer(1355, 8 + t, row, *v);
                else gk::grid_clear_cell(1355, 8 + t, row);
            }
        }
    }
    state(1355, !sash.empty());
}

// The grids back into the form; the lower grid's rows go to the atoms the form showed them for.
void read_atoms(Crystal_Atoms_Form& f) {
    const std::vector<int> sash = Sash_Grid_Atoms(f);
    for (int b = 0; b < static_cast<int>(sash.size()) && 3 * b + 3 <= gk::grid_row_count(1355); ++b) {
        auto& a = f.atoms[std::size_t(sash[std::size_t(b)] - 1)];
        a.sash_kind = std::max(1, gk::grid_get_option(1355, 1, 3 * b + 1));
        gk::dialog_error_clear();
        const long long n = gk::grid_get_integer(1355, 6, 3 * b + 1);
        a.sash_terms = gk::dialog_error() ? std::nullopt : std::optional<int>(static_cast<int>(n));
        for (int r = 0; r < 3; ++r) {
            const int row = 3 * b + r + 1;
            for (int j = 0; j < 3; ++j) a.sash_rot[std::size_t(r)][std::size_t(j)] = cell_of(1355, 3 + j, row);
            for (int t = 0; t < 12; ++t) {
                gk::dialog_error_clear();
                const long long v = gk::grid_get_integer(1355, 8 + t, row);
                a.sash_index[std::size_t(r)][std::size_t(t)] =
                    gk::dialog_error() ? std::nullopt : std::optional<int>(static_cast<int>(v));
            }
        }
    }
    const std::vector<int> lower = Lower_Grid_Atoms(f);
    for (int r = 1; r <= static_cast<int>(lower.size()) && r <= gk::grid_row_count(1354); ++r) {
        auto& a = f.atoms[std::size_t(lower[std::size_t(r - 1)] - 1)];
        if (a.option == 3)
            for (int c = 0; c < 14; ++c) get_pair(1354, 2 * c + 1, r, a.factors[std::size_t(c)]);
        else
            for (int c = 0; c < 6; ++c) get_pair(1354, 2 * c + 1, r, a.betas[std::size_t(c)]);
    }
    for (int i = 1; i <= f.count && i <= gk::grid_row_count(1353); ++i) {
        auto& a = f.atoms[std::size_t(i - 1)];
        a.label = trimmed(gk::grid_get_string(1353, 1, i));
        a.typ = trimmed(gk::grid_get_string(1353, 2, i));
        for (int c = 0; c < 5; ++c) get_pair(1353, 3 + 2 * c, i, a.pairs[std::size_t(c)]);
        const int option = gk::grid_get_option(1353, 13, i);
        if (option >= 1) a.option = option;
        a.spc = static_cast<int>(gk::grid_get_integer(1353, 14, i));
    }
}

} // namespace

void Atoms_Page_Crystal(Editor& e, int q) {
    auto& st = *e.session.st;
    const int parent = gk::current_dialog();
    Crystal_Atoms_Form f = Fill_Crystal_Atoms(st, q);
    gk::dialog_load(174);
    gk::dialog_title(f.title);
    gk::field_colour(1356, -1, 65535);
    show_atoms(f);
    run_page(
        e, parent, 174, "dialog_refphaatm1.htm",
        [&](const gk::Message& m) {
            if (m.value1 == 1356 || m.value2 == 1356) {
                read_atoms(f);
                Crystal_Atoms_Count_Changed(f, static_cast<int>(gk::get_integer(1356)));
                show_atoms(f);
            } else if (m.value2 == 1353 && m.cell_entered_col == 13) {
                read_atoms(f);
                show_atoms(f);
            } else if (m.value2 == 1353 || m.value2 == 1354) {
                refine_clicked(m, m.value2, "(f10.5)");
            }
        },
        [&](const gk::Message& m) {
            if (m.value1 == 1343 || m.value1 == 1269 || m.value1 == 1509 || m.value1 == 1510) {
                read_atoms(f);
                if (m.value1 == 1343) Crystal_Fix_All(f);
                if (m.value1 == 1269) Crystal_Refine_Positions(f);
                if (m.value1 == 1509) Crystal_Refine_Biso(f);
                if (m.value1 == 1510) Crystal_Refine_Aniso(f, true);
                show_atoms(f);
            }
        },
        [&] {
            read_atoms(f);
            return closes(Apply_Crystal_Atoms(f, st));
        });
}

void Scattering_Sets_Dialog(Editor& e, int p) {
    auto& st = *e.session.st;
    const int parent = gk::current_dialog();
    Scattering_Form f = Fill_Scattering_Sets(st, p);
    gk::dialog_load(122);
    gk::dialog_title(f.title);
    for (int k : {1186, 1297}) gk::field_colour(k, -1, 65535);
    gk::put_integer(1188, f.total);
    gk::put_check(1189, f.typed_on ? 1 : 0);
    gk::put_check(1192, f.tabulated_on ? 1 : 0);
    gk::put_integer(1186, static_cast<int>(f.typed.size()));
    gk::put_integer(1297, f.tabulated_sets);
    auto show = [&] {
        gk::grid_rows(1193, static_cast<int>(f.typed.size()));
        for (int r = 1; r <= static_cast<int>(f.typed.size()); ++r)
            for (int c = 1; c <= 12; ++c) gk::grid_put_string(1193, c, r, f.typed[std::size_t(r - 1)][std::size_t(c - 1)]);
        gk::grid_rows(1194, static_cast<int>(f.table.size()));
        for (int r = 1; r <= static_cast<int>(f.table.size()); ++r)
            for (int c = 1; c <= 5; ++c) gk::grid_put_string(1194, c, r, f.table[std::size_t(r - 1)][std::size_t(c - 1)]);
        const int typed = static_cast<int>(gk::get_integer(1186)), tables = static_cast<int>(gk::get_integer(1297));
        state(1186, f.typed_on);
        state(1193, f.typed_on && typed > 0);
        state(1297, f.tabulated_on);
        state(1194, f.tabulated_on && tables > 0);
    };
    auto read = [&] {
        for (int r = 1; r <= static_cast<int>(f.typed.size()) && r <= gk::grid_row_count(1193); ++r)
            for (int c = 1; c <= 12; ++c)
                f.typed[std::size_t(r - 1)][std::size_t(c - 1)] = trimmed(gk::grid_get_string(1193, c, r));
        for (int r = 1; r <= static_cast<int>(f.table.size()) && r <= gk::grid_row_count(1194); ++r)
            for (int c = 1; c <= 5; ++c) f.table[std::size_t(r - 1)][std::size_t(c - 1)] = trimmed(gk::grid_get_string(1194, c, r));
        f.typed_on = gk::get_check(1189) != 0;
        f.tabulated_on = gk::get_check(1192) != 0;
        f.typed.resize(std::size_t(std::clamp(static_cast<int>(gk::get_integer(1186)), 0, 60)));
        // The table grows by rows: a set's points lie under its symbol row.
        const int sets = std::clamp(static_cast<int>(gk::get_integer(1297)), 0, 60);
        int have = 0;
        for (const auto& row : f.table) have += row[0].empty() ? 0 : 1;
        for (; have < sets; ++have) f.table.push_back({"?", "", "", "", ""});
        f.tabulated_sets = sets;
    };
    show();
    run_page(
        e, parent, 122, "dialog_patscatterform.htm",
        [&](const gk::Message& m) {
            const int k = m.value2 != 0 ? m.value2 : m.value1;
            if (k == 1186 || k == 1297 || k == 1189 || k == 1192 || m.value1 == 1186 || m.value1 == 1297) {
                read();
                show();
            }
        },
        no_buttons,
        [&] {
            read();
            return closes(Apply_Scattering_Sets(f, st));
        });
}

} // namespace orvex::window
