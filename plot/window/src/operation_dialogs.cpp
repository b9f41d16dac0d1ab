// The dialogs of the profile operations and of the files written from the store: their resource tables,
// and the functions behind the file side's seams that show them and hand the field values back.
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
    std::optional<Smoothing_Choice> c;
    if (shown_ok(140)) {
        c = Smoothing_Choice{};
        c->points = static_cast<int>(gk::get_integer(1282));
        c->all_profiles = gk::get_radio(1020) == 2;
        c->new_profile = gk::get_check(1330) == 1;
        c->efficiency_file = gk::get_check(1647) == 1;
    }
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

    // Dialog 141 and its row template 142: name, kind, points, tick.
    gk::Dialog_Resource row;
    row.number = 142;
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
    grid.grid_template = 142;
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
    d.view_text_file = [](std::string_view title, std::string_view file) { gk::view_file_modal(file, title); };
}

} // namespace quintaro::window
