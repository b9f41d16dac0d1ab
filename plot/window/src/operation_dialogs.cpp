// The dialogs of the profile operations and of the files written from the store: their resource tables,
// and the functions behind the file side's seams that show them and hand the field values back.
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "gk/choosers.hpp"
#include "gk/dialogs.hpp"
#include "gk/editor.hpp"
#include "gk/events.hpp"
#include "gk/grids.hpp"
#include "plot/quintaro_window.hpp"

namespace quintaro::window {

namespace {

using K = gk::Control_Kind;

gk::Control control(int number, K kind, std::string text = "", int frame = 0) {
    return gk::make_control(number, kind, std::move(text), frame);
}
gk::Control real(int number, std::string format, std::string text) {
    gk::Control c = control(number, K::Real, std::move(text));
    c.format = std::move(format);
    return c;
}
gk::Control radio(int number, std::string text, int group, bool checked = false, int frame = 0) {
    gk::Control c = control(number, K::Radio, std::move(text), frame);
    c.group = group;
    c.checked = checked;
    return c;
}
void ok_cancel(gk::Dialog_Resource& d) {
    d.controls.push_back(control(1, K::Default_Button, "OK"));
    d.controls.push_back(control(2, K::Push_Button, "Cancel"));
}

// Shows a loaded dialog modally; true when OK closed it (the dialog stays selected for reading).
bool shown_ok(int dialog) {
    gk::dialog_show(dialog, gk::Show_Mode::Modal);
    const int button = gk::dialog_result();
    gk::dialog_select(dialog);
    return button == 1;
}

std::optional<Smoothing_Choice> smoothing_dialog(bool fourier, bool single_mode) {
    if (!gk::dialog_load(140)) return std::nullopt;
    gk::put_string(1329, fourier ? "No. points for Fourier window" : "Select order polynomial");
    if (single_mode) {
        gk::field_state(1020, 0);
        gk::field_state(1021, 0);
    }
    if (!fourier) gk::field_state(1282, 0);
    // Its own loop: a new target enables or greys "Create a new smoothed profile".
    gk::message_enable(gk::Field_Changed, true);
    gk::dialog_show(140, gk::Show_Mode::Semi_Modeless);
    std::optional<Smoothing_Choice> c;
    while (true) {
        const gk::Message m = gk::wait_message();
        if (m.win != 140) continue;
        if (m.type == gk::Close_Request) break;
        gk::dialog_select(140);
        if (m.type == gk::Field_Changed && m.value1 == m.value2 && (m.value1 == 1020 || m.value1 == 1021)) {
            gk::field_state(1330, gk::get_radio(1020) == 1 ? 1 : 0);
            continue;
        }
        if (m.type != gk::Push_Button || (m.value1 != 1 && m.value1 != 2)) continue;
        if (m.value1 == 1) {
            c = Smoothing_Choice{};
            c->points = static_cast<int>(gk::get_integer(1282));
            c->all_profiles = gk::get_radio(1020) == 2;
            c->new_profile = gk::get_check(1330) == 1;
            c->efficiency_file = gk::get_check(1647) == 1;
        }
        break;
    }
    gk::message_enable(gk::Field_Changed, false);
    gk::dialog_unload(140);
    return c;
}

// Dialog 141: ticks of rows that may be ticked, until OK or Cancel.
std::optional<std::vector<bool>> profiles_dialog(int mode, const std::vector<Profile_Row>& rows) {
    if (!gk::dialog_load(141)) return std::nullopt;
    gk::put_string(1338, mode == 0 ? "Sum of profiles" : "Average of profiles");
    const int n = static_cast<int>(rows.size());
    gk::grid_rows(1331, n);
    for (int i = 1; i <= n; ++i) {
        const auto& r = rows[static_cast<std::size_t>(i - 1)];
        gk::grid_put_string(1331, 1, i, r.file_name);
        gk::grid_put_string(1331, 2, i, r.kind);
        gk::grid_put_integer(1331, 3, i, r.npts);
        gk::grid_put_check(1331, 4, i, 0);
        if (r.locked) gk::grid_cell_state(1331, 4, i, 2);
    }
    gk::dialog_show(141, gk::Show_Mode::Semi_Modeless);
    std::optional<std::vector<bool>> ticks;
    while (true) {
        const gk::Message m = gk::wait_message();
        if (m.win != 141) continue;
        if (m.type == gk::Close_Request) break;
        if (m.type != gk::Push_Button) continue;
        gk::dialog_select(141);
        if (m.value1 == 1332 || m.value1 == 1333) {
            for (int i = 1; i <= n; ++i)
                if (m.value1 == 1333 || !rows[static_cast<std::size_t>(i - 1)].locked) gk::grid_put_check(1331, 4, i, m.value1 == 1332);
        } else if (m.value1 == 1) {
            ticks = std::vector<bool>(rows.size());
            for (int i = 1; i <= n; ++i) (*ticks)[static_cast<std::size_t>(i - 1)] = gk::grid_get_check(1331, 4, i) != 0;
            break;
        } else if (m.value1 == 2) {
            break;
        }
    }
    gk::dialog_unload(141);
    return ticks;
}

std::optional<std::pair<int, int>> difference_dialog(const std::vector<std::string>& entries) {
    if (!gk::dialog_load(139)) return std::nullopt;
    gk::put_items(1226, entries, 1);
    gk::put_items(1227, entries, 1);
    std::optional<std::pair<int, int>> ab;
    gk::dialog_show(139, gk::Show_Mode::Modal);
    const int button = gk::dialog_result();
    gk::dialog_select(139);
    if (button != 2) ab = std::pair{gk::get_selection(1226), gk::get_selection(1227)};
    gk::dialog_unload(139);
    return ab;
}

std::optional<Xys_Window> xys_dialog(const Xys_Window& preset) {
    if (!gk::dialog_load(183)) return std::nullopt;
    gk::put_real(1674, preset.xmin);
    gk::put_real(1681, preset.xmax);
    std::optional<Xys_Window> w;
    if (shown_ok(183))
        w = Xys_Window{static_cast<float>(gk::get_real(1674)), static_cast<float>(gk::get_real(1681)),
                       static_cast<float>(gk::get_real(1685)), static_cast<float>(gk::get_real(1686))};
    gk::dialog_unload(183);
    return w;
}

bool raw_dialog() {
    if (!gk::dialog_load(158)) return false;
    gk::dialog_show(158, gk::Show_Mode::Modal);
    gk::dialog_select(158);
    const bool correct = gk::get_radio(1525) == 1;
    gk::dialog_unload(158);
    return correct;
}

bool ito_dialog(Ito_Inputs& in) {
    if (!gk::dialog_load(167)) return false;
    gk::put_string(1594, in.title);
    gk::put_real(1598, in.wave);
    gk::put_real(1602, in.zero);
    const bool ok = shown_ok(167);
    if (ok) {
        in.title = gk::get_string(1594);
        in.wave = static_cast<float>(gk::get_real(1598));
        in.zero = static_cast<float>(gk::get_real(1602));
    }
    gk::dialog_unload(167);
    return ok;
}

bool treor_dialog(Treor_Inputs& in) {
    if (!gk::dialog_load(168)) return false;
    gk::put_string(1603, in.title);
    gk::put_radio(in.spacing == 3 ? 1606 : in.spacing == 1 ? 1604 : 1605);
    gk::put_real(1607, in.cell_edge_max);
    gk::put_real(1608, in.vol_max);
    gk::put_real(1609, in.beta_max);
    gk::put_real(1611, in.wave);
    gk::put_real(1610, in.zero);
    gk::put_real(1613, in.fom);
    const bool ok = shown_ok(168);
    if (ok) {
        in.title = gk::get_string(1603);
        in.spacing = gk::get_radio(1604);
        in.cell_edge_max = static_cast<float>(gk::get_real(1607));
        in.vol_max = static_cast<float>(gk::get_real(1608));
        in.beta_max = static_cast<float>(gk::get_real(1609));
        in.wave = static_cast<float>(gk::get_real(1611));
        in.zero = static_cast<float>(gk::get_real(1610));
        in.fom = static_cast<float>(gk::get_real(1613));
    }
    gk::dialog_unload(168);
    return ok;
}

bool dicvol_dialog(Dicvol_Inputs& in) {
    if (!gk::dialog_load(150)) return false;
    gk::put_string(1386, in.title);
    gk::put_integer(1384, in.lines);
    gk::field_state(1020, 0);
    gk::field_state(1022, 0);
    // Buttons in the order of ITYPE: theta, 2-theta, d-spacing, Q.
    constexpr int spacing[4] = {1020, 1021, 1023, 1022};
    if (in.itype >= 1 && in.itype <= 4) gk::put_radio(spacing[in.itype - 1]);
    for (int k = 0; k < 6; ++k) gk::put_check(1360 + k, in.systems[static_cast<std::size_t>(k)] ? 1 : 0);
    const std::pair<int, float*> reals[] = {{1366, &in.amax}, {1367, &in.bmax}, {1368, &in.cmax}, {1369, &in.bemin},
                                            {1370, &in.bemax}, {1371, &in.volmin}, {1372, &in.volmax}, {1373, &in.wave},
                                            {1374, &in.poimol}, {1375, &in.dens}, {1376, &in.delden}, {1377, &in.eps},
                                            {1378, &in.fom}};
    for (const auto& [f, v] : reals) gk::put_real(f, *v);
    gk::put_integer(1379, in.n_imp);
    gk::put_check(1380, in.zero_search);
    gk::put_check(1381, in.zero_refinement);
    gk::put_check(1593, in.dicvol06_option);
    const bool ok = shown_ok(150);
    if (ok) {
        in.title = gk::get_string(1386);
        in.lines = static_cast<int>(gk::get_integer(1384));
        in.itype = gk::get_radio(1020);
        for (int k = 0; k < 6; ++k) in.systems[static_cast<std::size_t>(k)] = gk::get_check(1360 + k) == 1;
        for (const auto& [f, v] : reals) *v = static_cast<float>(gk::get_real(f));
        in.n_imp = static_cast<int>(gk::get_integer(1379));
        in.zero_search = gk::get_check(1380) == 1;
        in.zero_refinement = gk::get_check(1381) == 1;
        in.dicvol06_option = gk::get_check(1593) == 1;
    }
    gk::dialog_unload(150);
    return ok;
}

bool lattrek_dialog(Lattrek_Inputs& in) {
    if (!gk::dialog_load(164)) return false;
    std::string* texts[] = {&in.title, &in.lattice, &in.cell, &in.tolerance, &in.k_range, &in.k_divisions, &in.wavelength};
    constexpr int fields[] = {1565, 1566, 1567, 1568, 1569, 1570, 1575};
    for (int k = 0; k < 7; ++k) gk::put_string(fields[k], *texts[k]);
    const bool ok = shown_ok(164);
    if (ok) {
        for (int k = 0; k < 7; ++k) *texts[k] = gk::get_string(fields[k], 80);
        in.output = gk::get_radio(1571);
        in.commensurate = gk::get_check(1574) == 1;
    }
    gk::dialog_unload(164);
    return ok;
}

// Dialog 159 stays open between the actions: each call shows the rows, waits for a button and reads
// the grid back.
Shift_Action shift_dialog(std::vector<Shift_Row>& rows) {
    const int n = static_cast<int>(rows.size());
    auto fill = [&] {
        for (int i = 1; i <= n; ++i) {
            const auto& r = rows[static_cast<std::size_t>(i - 1)];
            gk::grid_put_string(1527, 1, i, r.file_name);
            gk::grid_put_check(1527, 2, i, r.selected ? 1 : 0);
            gk::grid_put_real(1527, 3, i, r.shift);
            gk::grid_put_real(1527, 4, i, r.mult);
        }
    };
    if (!gk::dialog_loaded(159)) {
        if (!gk::dialog_load(159)) return {};
        gk::grid_rows(1527, n);
        fill();
        gk::dialog_show(159, gk::Show_Mode::Semi_Modeless);
    } else {
        gk::dialog_select(159);
        fill();
    }
    while (true) {
        const gk::Message m = gk::wait_message();
        if (m.win != 159) continue;
        Shift_Action a{Shift_Action::Close, 0.0f};
        if (m.type == gk::Close_Request) {
            gk::dialog_unload(159);
            return a;
        }
        if (m.type != gk::Push_Button) continue;
        gk::dialog_select(159);
        for (int i = 1; i <= n; ++i) {
            auto& r = rows[static_cast<std::size_t>(i - 1)];
            r.selected = gk::grid_get_check(1527, 2, i) != 0;
            r.shift = static_cast<float>(gk::grid_get_real(1527, 3, i));
            r.mult = static_cast<float>(gk::grid_get_real(1527, 4, i));
        }
        switch (m.value1) {
        case 1332: a.kind = Shift_Action::Select_All; break;
        case 1333: a.kind = Shift_Action::Deselect_All; break;
        case 1528: a = {Shift_Action::Set_Shift, static_cast<float>(gk::get_real(1530))}; break;
        case 1529: a = {Shift_Action::Set_Mult, static_cast<float>(gk::get_real(1531))}; break;
        case 1665: a = {Shift_Action::Normalize, static_cast<float>(gk::get_real(1666))}; break;
        case 1534: a.kind = Shift_Action::Save; break;
        case 1532: a.kind = Shift_Action::Apply; break;
        case 1533: break;
        default: continue;
        }
        const bool ends = a.kind == Shift_Action::Close ||
                          (a.kind == Shift_Action::Apply && std::none_of(rows.begin(), rows.end(), [](const Shift_Row& r) { return r.selected; }));
        if (ends) gk::dialog_unload(159);
        return a;
    }
}

// The instrument lists of dialog 180 by group and type (the powder list as the facility orders it).
const std::vector<std::string>& instrument_list(int group, int type) {
    static const std::vector<std::string> powder{"RK1", "RK2", "RK3", "RK5", "RL3", "RL5"}, sxtal{"RK7", "RL2"}, none;
    if (group == 1) return type == 2 ? sxtal : powder;
    return none;
}
const std::vector<std::string>& type_list(int group) {
    static const std::vector<std::vector<std::string>> types{
        {"Powder Diffractometers", "Single-crystal Diffractometers"},
        {"Large-scale structure Diffractometers", "Reflectometers"},
        {"Time of Flight Spectrometers", "High-resolution Spectometers"},
        {"Three-axis Spectrometers", " "}};
    return types[static_cast<std::size_t>(std::clamp(group, 1, 4) - 1)];
}

std::string instrument_dialog() {
    if (!gk::dialog_load(180)) return "";
    gk::put_items(1642, {"Diffraction (DIF)", "Large Scale Structures (LSS)", "Time of Flight (TOF / HR)", "Triple Axis (TAS)"}, 1);
    gk::put_items(1643, type_list(1), 1);
    gk::put_items(1644, instrument_list(1, 1), 1);
    gk::message_enable(gk::Field_Changed, true);
    gk::dialog_show(180, gk::Show_Mode::Semi_Modeless);
    std::string result;
    while (true) {
        const gk::Message m = gk::wait_message();
        if (m.win != 180) continue;
        if (m.type == gk::Close_Request) break;
        gk::dialog_select(180);
        // A new choice in a list (not the focus moving on) refills the lists below it.
        if (m.type == gk::Field_Changed && m.value1 == m.value2 && (m.value1 == 1642 || m.value1 == 1643)) {
            const int group = gk::get_selection(1642);
            if (m.value1 == 1642) gk::put_items(1643, type_list(group), 1);
            const int type = gk::get_selection(1643);
            if (!(group == 4 && type == 2)) gk::put_items(1644, instrument_list(group, type), 1);
            continue;
        }
        if (m.type != gk::Push_Button) continue;
        if (m.value1 == 1) result = gk::get_selection_text(1644).substr(0, 4);
        if (m.value1 == 1 || m.value1 == 2) break;
    }
    gk::message_enable(gk::Field_Changed, false);
    gk::dialog_unload(180);
    return result;
}

std::optional<Numor_Range_Choice> numor_range_dialog() {
    if (!gk::dialog_load(182)) return std::nullopt;
    Numor_Range_Choice c;
    gk::put_items(1664, {"RK2", "RL3", "RK3", "RK5", "RK1", "RL5"}, 1);
    gk::put_string(1670, c.fetchel_name);
    gk::dialog_show(182, gk::Show_Mode::Semi_Modeless);
    // The smallest and largest numbers over every browse of this showing.
    int low = 999999, high = 0;
    bool ok = false;
    while (true) {
        const gk::Message m = gk::wait_message();
        if (m.win != 182) continue;
        if (m.type == gk::Close_Request) break;
        if (m.type != gk::Push_Button) continue;
        gk::dialog_select(182);
        if (m.value1 == 1660) {
            std::string folder = gk::get_string(1659);
            if (gk::folder_chooser("Select Data Directory", folder) != 1) continue;
            gk::put_string(1659, folder);
            std::error_code ec;
            for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
                const std::string name = e.path().filename().string().substr(0, 6);
                char* end = nullptr;
                const long v = std::strtol(name.c_str(), &end, 10);
                if (end == name.c_str() || v < 0 || v > 2147483647L) continue;
                low = std::min<long>(low, v);
                high = std::max<long>(high, v);
            }
            gk::put_integer(1661, low);
            gk::put_integer(1662, high);
        } else if (m.value1 == 1678) {
            std::string folder = gk::get_string(1679);
            if (gk::folder_chooser("Select Directory to store dat files and Fetchel input file", folder) == 1) {
                gk::put_string(1679, folder);
                c.fetchel_directory = folder;
            }
        } else if (m.value1 == 1 || m.value1 == 2) {
            ok = m.value1 == 1;
            break;
        }
    }
    std::optional<Numor_Range_Choice> out;
    if (ok) {
        c.instrument = gk::get_selection_text(1664);
        c.directory = gk::get_string(1659);
        c.first = static_cast<int>(gk::get_integer(1661));
        c.last = static_cast<int>(gk::get_integer(1662));
        c.compressed = gk::get_radio(1663) == 2;
        c.fetchel_only = gk::get_check(1680) == 1;
        c.fetchel_file = gk::get_check(1667) == 1 || c.fetchel_only;
        c.fetchel_name = gk::get_string(1670);
        c.monitor = static_cast<float>(gk::get_real(1668));
        c.data_format = gk::get_radio(1669);
        c.code_file_on = gk::get_check(1675) == 1;
        c.code_file = gk::get_string(1676);
        c.temperature_label = gk::get_check(1677) == 1;
        c.adding = gk::get_radio(1673);
        c.block = static_cast<int>(gk::get_integer(1671));
        c.delta_t = static_cast<float>(gk::get_real(1672));
        out = c;
    }
    gk::dialog_unload(182);
    return out;
}

} // namespace

void Add_Operation_Dialogs(gk::Resources& r) {
    gk::Dialog_Resource d140;
    d140.number = 140;
    d140.caption = "Smoothing / filtering";
    auto points = control(1282, K::Spinner, "5");
    points.imin = 1, points.imax = 250;
    d140.controls = {control(1329, K::Label), points, control(1001, K::Group_Box, "Apply over"),
                     radio(1020, "First profile", 1, true, 1001), radio(1021, "All profiles", 1, false, 1001),
                     control(1330, K::Check_Box, "Create a new smoothed profile"),
                     control(1647, K::Check_Box, "Efficiency file: Raw/Smoothed")};
    ok_cancel(d140);
    r.dialogs.push_back(d140);

    // Dialog 141 and its row template 7141 (142 is the sort dialog): name, kind, points, tick.
    gk::Dialog_Resource row;
    row.number = 7141;
    row.row_limit = Max_Profiles;
    auto name = control(1, K::Read_Only, "File name");
    name.width = 40;
    auto npts = control(3, K::Integer, "Points");
    npts.imax = 2147483647;
    row.controls = {name, control(2, K::Read_Only, "Kind"), npts, control(4, K::Check_Box, "Use")};
    r.dialogs.push_back(row);
    gk::Dialog_Resource d141;
    d141.number = 141;
    d141.caption = "Summation/Average of profiles";
    auto grid = control(1331, K::Grid);
    grid.grid_template = 7141;
    d141.controls = {control(1338, K::Label, "Label"), grid, control(1332, K::Push_Button, "Selec. All"),
                     control(1333, K::Push_Button, "Deselec. All")};
    ok_cancel(d141);
    r.dialogs.push_back(d141);

    gk::Dialog_Resource d139;
    d139.number = 139;
    d139.caption = "Difference of profiles";
    d139.controls = {control(1008, K::Label, "Profile A"), control(1226, K::Option_List), control(1031, K::Label, "Profile B"),
                     control(1227, K::Option_List)};
    ok_cancel(d139);
    r.dialogs.push_back(d139);

    gk::Dialog_Resource d183;
    d183.number = 183;
    d183.caption = "Export Data as *.xys";
    d183.controls = {control(1010, K::Label, "Xmin"), real(1674, "(f12.4)", "0.0000"), control(1011, K::Label, "Xmax"),
                     real(1681, "(f12.4)", "0.0000"), control(1001, K::Group_Box, "Subtract a linear background"),
                     control(1012, K::Label, "Backg=  A  *  X  +  B", 1001), real(1685, "(f12.6)", "0.000000"),
                     real(1686, "(f12.4)", "0.0000")};
    d183.controls[6].frame = d183.controls[7].frame = 1001;
    ok_cancel(d183);
    r.dialogs.push_back(d183);

    gk::Dialog_Resource d158;
    d158.number = 158;
    d158.caption = "Raw Data (Efficiency Correction)";
    d158.controls = {radio(1525, "Correct for Efficiency", 1), radio(1526, "DO NOT correct for Efficiency", 1, true),
                     control(1, K::Default_Button, "OK")};
    r.dialogs.push_back(d158);

    gk::Dialog_Resource d167;
    d167.number = 167;
    d167.caption = "Input parameters for ITO";
    d167.controls = {control(1010, K::Label, "Title"), control(1594, K::Edit), control(1011, K::Label, "Wavelength (A):"),
                     real(1598, "(f10.5)", "1.54060"), control(1012, K::Label, "zero shift:"), real(1602, "(f10.5)", "0.00000")};
    ok_cancel(d167);
    r.dialogs.push_back(d167);

    gk::Dialog_Resource d168;
    d168.number = 168;
    d168.caption = "Input paramaters for TREOR";
    d168.controls = {control(1010, K::Label, "Title"), control(1603, K::Edit), radio(1604, "Theta Bragg (\u00ba)", 1),
                     radio(1605, "2Theta angle (\u00ba)", 1, true), radio(1606, "d- spacing (A)", 1),
                     control(1011, K::Label, "Cell edge max (A):"), real(1607, "(f10.3)", "20.000"),
                     control(1012, K::Label, "Vol_max (A**3):"), real(1608, "(f10.1)", "1500.0"),
                     control(1013, K::Label, "Beta_max (\u00ba):"), real(1609, "(f10.2)", "125.00"),
                     control(1014, K::Label, "Wavelength (A):"), real(1611, "(f10.5)", "1.54060"),
                     control(1015, K::Label, "Zero shift:"), real(1610, "(f10.5)", "0.00000"),
                     control(1016, K::Label, "F.O.M.:"), real(1613, "(f10.2)", "10.00")};
    ok_cancel(d168);
    r.dialogs.push_back(d168);

    gk::Dialog_Resource d150;
    d150.number = 150;
    d150.caption = "Input parameters for DICVOL";
    auto lines = control(1384, K::Integer, "0");
    lines.imin = 1, lines.imax = Max_Points_List;
    auto impurities = control(1379, K::Integer, "0");
    impurities.imin = -100, impurities.imax = 100;
    d150.controls = {control(1010, K::Label, "Title"), control(1386, K::Edit), control(1011, K::Label, "# of lines used"), lines,
                     radio(1020, "Theta Bragg", 1), radio(1021, "2-theta angle", 1, true), radio(1023, "d-spacing", 1),
                     radio(1022, "Q specified", 1)};
    const char* systems[] = {"Cubic", "Tetragonal", "Hexagonal", "Orthorhombic", "Monoclinic", "Triclinic"};
    for (int k = 0; k < 6; ++k) {
        auto c = control(1360 + k, K::Check_Box, systems[k]);
        c.checked = k < 4;
        d150.controls.push_back(c);
    }
    const std::pair<int, const char*> reals[] = {{1366, "Amax (A)"}, {1367, "Bmax (A)"}, {1368, "Cmax (A)"}, {1369, "BEmin (o)"},
                                                 {1370, "BEmax (o)"}, {1371, "VOLmin (A3)"}, {1372, "VOLmax (A3)"},
                                                 {1373, "Wavelength (A)"}, {1374, "Mol. weight (g)"}, {1375, "Density (g/cm3)"},
                                                 {1376, "Density error"}, {1377, "Data absolute error (EPS)"},
                                                 {1378, "Lower figure of merit (FOM)"}};
    int label = 1100;
    for (const auto& [f, text] : reals) {
        d150.controls.push_back(control(label++, K::Label, text));
        d150.controls.push_back(real(f, "(f10.4)", "0.0000"));
    }
    d150.controls.push_back(control(label++, K::Label, "# Max. impurity lines (eg. 3 or -3)"));
    d150.controls.push_back(impurities);
    d150.controls.push_back(control(1380, K::Check_Box, "A priori search of zero shift"));
    auto zero = control(1381, K::Check_Box, "Zero shift refinement");
    zero.checked = true;
    d150.controls.push_back(zero);
    d150.controls.push_back(control(1593, K::Check_Box, "DicVOL06 option"));
    ok_cancel(d150);
    r.dialogs.push_back(d150);

    gk::Dialog_Resource d164;
    d164.number = 164;
    d164.caption = "Input parameters for LATTREK";
    const std::pair<int, const char*> texts[] = {{1565, "Title"}, {1566, "Lattice Type"}, {1567, "Cell Parameters"},
                                                 {1568, "Tolerance (TOF/2theta)"}, {1569, "K range (kxmin,kxmax, ...)"},
                                                 {1570, "Number of Points (Na* Nb* Nc*)"}, {1575, "Wavelength (CW) / Dtt1(TOF)"}};
    label = 1100;
    for (const auto& [f, text] : texts) {
        d164.controls.push_back(control(label++, K::Label, text));
        auto e = control(f, K::Edit);
        e.width = 60;
        d164.controls.push_back(e);
    }
    d164.controls.push_back(radio(1571, "Short Output", 1));
    d164.controls.push_back(radio(1572, "Long Output", 1));
    d164.controls.push_back(radio(1573, "No output of intermediate calculations", 1));
    d164.controls.push_back(control(1574, K::Check_Box, "Search only special k-vectors"));
    ok_cancel(d164);
    r.dialogs.push_back(d164);

    // Dialog 159 and its row template 160.
    gk::Dialog_Resource row159;
    row159.number = 160;
    row159.row_limit = Max_Profiles;
    auto profile = control(1, K::Read_Only, "Profile");
    profile.width = 40;
    row159.controls = {profile, control(2, K::Check_Box, "Selected"), real(3, "(f10.4)", "X shift"), real(4, "(f10.4)", "Y multiplier")};
    r.dialogs.push_back(row159);
    gk::Dialog_Resource d159;
    d159.number = 159;
    d159.caption = "Multiply Y / Shift X";
    auto shifts = control(1527, K::Grid);
    shifts.grid_template = 160;
    d159.controls = {control(1008, K::Label, "Multiply-Y / Shift-X patterns by user given values"), shifts,
                     real(1666, "(f10.4)", "0.0000"),
                     control(1665, K::Push_Button, "Set Y-Multipliers to normalize maxima to the given value"),
                     real(1530, "(f10.4)", "0.0000"), control(1528, K::Push_Button, "Set X-Shift"), real(1531, "(f10.4)", "1.0000"),
                     control(1529, K::Push_Button, "Set Y-Multiplier"), control(1332, K::Push_Button, "Selec. All"),
                     control(1333, K::Push_Button, "Deselec. All"), control(1534, K::Push_Button, "Save Shifts/Mult"),
                     control(1532, K::Default_Button, "Apply"), control(1533, K::Push_Button, "Close")};
    r.dialogs.push_back(d159);

    gk::Dialog_Resource d180;
    d180.number = 180;
    d180.caption = "QNF Instrument";
    d180.controls = {control(1010, K::Label, "Instrument Group:"), control(1642, K::Combo), control(1011, K::Label, "Instrument Type:"),
                     control(1643, K::Combo), control(1012, K::Label, "Instrument Name:"), control(1644, K::Combo)};
    ok_cancel(d180);
    r.dialogs.push_back(d180);

    gk::Dialog_Resource d182;
    d182.number = 182;
    d182.caption = "QNF 2-axes Diffractometer and Numors";
    auto numor = [&](int f, const char* text) {
        auto c = control(f, K::Integer, text);
        c.imin = 0, c.imax = 2147483647;
        return c;
    };
    auto block = control(1671, K::Spinner, "0");
    block.imin = 0, block.imax = 100000;
    d182.controls = {control(1010, K::Label, "Instrument Name:"), control(1664, K::Combo), control(1011, K::Label, "Data Directory"),
                     control(1659, K::Edit), control(1660, K::Push_Button, ".Browse..."), control(1012, K::Label, "Initial Numor"),
                     numor(1661, "0"), control(1013, K::Label, "Final Numor"), numor(1662, "0"), radio(1663, "Un-Compressed", 1, true),
                     radio(1021, "Compressed", 1), control(1001, K::Group_Box, "Items for running Fetchel for powder instruments"),
                     control(1667, K::Check_Box, "Save file to run Fetchel       File Name:", 1001), control(1670, K::Edit, "", 1001),
                     control(1680, K::Check_Box, "Save only the Fetchel file", 1001),
                     control(1016, K::Label, "Directory for saving input file for Fetchel and data files", 1001),
                     control(1679, K::Edit, "", 1001), control(1678, K::Push_Button, ".Browse..", 1001),
                     control(1017, K::Label, "Monitor for normalization in Fetchel", 1001), real(1668, "(f12.2)", "10000.00"),
                     control(1015, K::Label, "Format of the data files", 1001), radio(1669, "X,Y, Sigma", 2, true, 1001),
                     radio(1023, "Inst=5 Format", 2, false, 1001),
                     control(1675, K::Check_Box, "Prepend a CodeFile to names     Codefile:", 1001), control(1676, K::Edit, "", 1001),
                     control(1677, K::Check_Box, "Append the Temperature (in 0.01K) to the name of the files", 1001),
                     radio(1673, "Save each Numor independently", 3, true, 1001), radio(1682, "Add blocks of N Numors", 3, false, 1001),
                     radio(1683, "Add Numors into a single file", 3, false, 1001),
                     radio(1684, "Adds Numors with temperatures within a range of +/- dT", 3, false, 1001),
                     control(1025, K::Label, "Number of numors in each block to be added:", 1001), block,
                     control(1014, K::Label, "Temperature interval to add numors (in K)", 1001), real(1672, "(f8.3)", "0.500")};
    d182.controls[19].frame = d182.controls[33].frame = 1001;
    for (auto& c : d182.controls)
        if (c.number == 1671) c.frame = 1001;
    ok_cancel(d182);
    r.dialogs.push_back(d182);
}

void Install_Operation_Dialogs(Quintaro_State& s) {
    auto& d = s.dialogs;
    d.select_file = [](std::string_view filter, std::string_view title, std::string_view def, bool save) -> std::optional<std::string> {
        std::string name(def);
        const int options = save ? gk::Save_File : gk::Open_File;
        if (gk::file_chooser(options, filter, title, name) != 1 || name.empty()) return std::nullopt;
        return name;
    };
    d.select_files = [](std::string_view filter, std::string_view title) -> std::optional<File_Selection> {
        std::string name;
        gk::File_Choice choice;
        if (gk::file_chooser(gk::Open_File | gk::Multiple_Files, filter, title, name, &choice) != 1) return std::nullopt;
        return File_Selection{choice.folder, choice.names};
    };
    d.smoothing = smoothing_dialog;
    d.choose_profiles = profiles_dialog;
    d.choose_difference = difference_dialog;
    d.xys_window = xys_dialog;
    d.raw_efficiency = raw_dialog;
    d.ito = ito_dialog;
    d.treor = treor_dialog;
    d.dicvol = dicvol_dialog;
    d.lattrek = lattrek_dialog;
    d.shift_dialog = shift_dialog;
    d.numor_instrument = instrument_dialog;
    d.numor_range = numor_range_dialog;
    d.view_text_file = [](std::string_view title, std::string_view file) { gk::view_file_modal(file, title); };
}

} // namespace quintaro::window
