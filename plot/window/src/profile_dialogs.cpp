// The dialogs of the profile tools: their resource tables and their loops. The checks and the changes to
// the store are the core's (plot/profile_tools.hpp); here the fields are filled and read.
#include "plot/profile_dialogs.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "gk/boxes.hpp"
#include "gk/dialogs.hpp"
#include "gk/events.hpp"
#include "gk/graphics.hpp"
#include "gk/grids.hpp"
#include "math/fortran_format.hpp"
#include "plot/profile_files.hpp"
#include "plot/profile_tools.hpp"
#include "plot/window_calls.hpp"

namespace quintaro::window {

namespace {

using K = gk::Control_Kind;

gk::Control control(int number, K kind, std::string text = "", int frame = 0) { return gk::make_control(number, kind, std::move(text), frame); }
gk::Control real(int number, std::string format, std::string text = "0.0000", int frame = 0) {
    gk::Control c = control(number, K::Real, std::move(text), frame);
    c.format = std::move(format);
    return c;
}
gk::Control check(int number, std::string text, bool on = false, int frame = 0) {
    gk::Control c = control(number, K::Check_Box, std::move(text), frame);
    c.checked = on;
    return c;
}
gk::Control radio(int number, std::string text, int group, bool on, int frame) {
    gk::Control c = control(number, K::Radio, std::move(text), frame);
    c.group = group;
    c.checked = on;
    return c;
}
gk::Control grid(int number, int templ, int frame = 0) {
    gk::Control g = control(number, K::Grid, "", frame);
    g.grid_template = templ;
    return g;
}
gk::Control bitmap_button(int number, std::string text, bool def = false) {
    return control(number, def ? K::Default_Button : K::Push_Button, std::move(text));
}
gk::Dialog_Resource dialog(int number, std::string caption, std::vector<gk::Control> controls) {
    gk::Dialog_Resource d;
    d.number = number;
    d.caption = std::move(caption);
    d.controls = std::move(controls);
    return d;
}
gk::Dialog_Resource row_template(int number, int limit, std::vector<gk::Control> columns) {
    gk::Dialog_Resource t = dialog(number, "", std::move(columns));
    t.row_limit = limit;
    return t;
}
void ok_cancel(gk::Dialog_Resource& d, const char* ok = "OK", const char* cancel = "Cancel") {
    d.controls.push_back(control(1, K::Default_Button, ok));
    d.controls.push_back(control(2, K::Push_Button, cancel));
}

// Row templates of the profile grids.
constexpr int T_Choice300 = 7121, T_Choice = 7154, T_Delete = 7138, T_Sort = 7142, T_Show = 7119, T_Waves = 7191;
constexpr int Choice_Rows = 300;
const char* Only_300 = "Only the first 300 profiles can be chosen here";

std::string label4(int i) { return Tessera::fmt_I(i, 4); }
std::string trimmed(const std::string& t) {
    const auto b = t.find_first_not_of(' ');
    const auto e = t.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : t.substr(b, e - b + 1);
}

// Rows of a profile-choice grid (file, kind, tick); locked kinds get a read-only tick. The rows shown.
int fill_choice_grid(const Quintaro_State& s, int g, int limit, bool lock) {
    const int n = std::min(s.store.nperfiles(), limit);
    gk::grid_rows(g, n);
    for (int p = 1; p <= n; ++p) {
        gk::grid_row_label(g, p, label4(p));
        gk::grid_put_string(g, 1, p, trimmed(s.store[p].info.file_name));
        gk::grid_put_string(g, 2, p, trimmed(s.store[p].info.kind));
        gk::grid_put_check(g, 3, p, 0);
        if (lock && Locked_Kind(s.store[p].info.kind)) gk::grid_cell_state(g, 3, p, 2);
    }
    return n;
}
void tick_all(const Quintaro_State& s, int g, int col, int rows, bool on, bool skip_locked) {
    for (int p = 1; p <= rows; ++p)
        if (!on || !skip_locked || !Locked_Kind(s.store[p].info.kind)) gk::grid_put_check(g, col, p, on ? 1 : 0);
}
std::vector<bool> ticks(const Quintaro_State& s, int g, int col, int rows) {
    std::vector<bool> t(static_cast<std::size_t>(s.store.nperfiles()), false);
    for (int p = 1; p <= rows; ++p) t[static_cast<std::size_t>(p - 1)] = gk::grid_get_check(g, col, p) != 0;
    return t;
}

// The next message of dialog d: the main window takes no command meanwhile (the layer repaints it from
// the bitmap copied there last).
gk::Message next(const Quintaro_State&, int d) {
    while (true) {
        gk::Message m = gk::wait_message();
        if (m.type == gk::Timer_Expired) return m;
        if (m.win != d) continue;
        gk::dialog_select(d);
        return m;
    }
}

bool read_real(int field, double& v) {
    gk::dialog_error_clear();
    v = gk::get_real(field);
    return !gk::dialog_error() && std::isfinite(v);
}

} // namespace

void Add_Profile_Dialogs(gk::Resources& r) {
    auto choice_columns = [] {
        auto name = control(1, K::Read_Only, "Filename");
        name.width = 40;
        return std::vector<gk::Control>{name, control(2, K::Read_Only, "Type"), check(3, "Sel")};
    };
    r.dialogs.push_back(row_template(T_Choice300, Choice_Rows, choice_columns()));
    r.dialogs.push_back(row_template(T_Choice, Max_Profiles, choice_columns()));
    auto name = control(1, K::Read_Only, "Filename");
    name.width = 40;
    r.dialogs.push_back(row_template(T_Delete, 3000, {name, check(2, "Del"), control(3, K::Read_Only, "Type"),
                                                      control(4, K::Read_Only, "Scat Var"), control(5, K::Read_Only, "Title")}));
    r.dialogs.push_back(row_template(T_Sort, 3000, {name, control(2, K::Read_Only, "Title"), real(3, "(f10.2)", "Temp"),
                                                    real(4, "(f10.2)", "Custom")}));
    r.dialogs.push_back(row_template(T_Show, Max_Profiles, {name, control(2, K::Read_Only, "Type"), check(3, "Show"),
                                                           control(4, K::Read_Only, "Title")}));
    r.dialogs.push_back(row_template(T_Waves, 4, {control(1, K::Edit, "Wavelength")}));

    // 110 and 121: excluded regions.
    auto d110 = dialog(110, "Admin. Excluded Regions",
                       {control(1319, K::Tree_View), control(1324, K::Push_Button, "Insert"), control(1322, K::Push_Button, "Delete"),
                        control(1323, K::Push_Button, "Delete all"), control(1, K::Default_Button, "Return")});
    r.dialogs.push_back(d110);
    auto d121 = dialog(121, "Add exclude region",
                       {control(1226, K::Label, "New excluded region:  from"), real(1225, "(f10.2)", "0.00"), control(1227, K::Label, "to"),
                        real(1224, "(f10.2)", "0.00"), control(1229, K::Group_Box, "Profiles"), grid(1228, T_Choice300, 1229),
                        control(1332, K::Push_Button, "Selec all"), control(1333, K::Push_Button, "Deselect all")});
    ok_cancel(d121);
    r.dialogs.push_back(d121);

    // 154 and 152: scaling X and Y.
    for (char axis : {'X', 'Y'}) {
        const bool X = axis == 'X';
        const std::string a(1, axis);
        auto d = dialog(X ? 154 : 152, "Scaling " + a + " profiles",
                        {grid(X ? 1416 : 1412, T_Choice), control(1031, K::Label, "PRF type profiles can't be selected"),
                         control(1030, K::Label, a + " reference (fixe) :"), real(X ? 1418 : 1413, "(F12.1)", "0.0"),
                         control(1034, K::Label, "Present " + a + " value :"), real(X ? 1419 : 1414, "(F12.1)", "0.0"),
                         control(1035, K::Label, "New " + a + " value :"), real(X ? 1420 : 1415, "(F12.1)", "0.0"),
                         check(X ? 1417 : 1411, "Scaling " + a + " manually from graphic", true),
                         control(1332, K::Push_Button, "Select all"), control(1333, K::Push_Button, "Deselect all")});
        ok_cancel(d);
        r.dialogs.push_back(d);
    }
    // 143: Shift; 146: Normalize.
    auto d143 = dialog(143, "Shift profiles",
                       {control(1008, K::Group_Box, "New value"), control(1009, K::Label, "Shift X :", 1008), real(1334, "(f10.4)", "0.0000", 1008),
                        control(1010, K::Label, "Shift Y :", 1008), real(1335, "(f10.4)", "0.0000", 1008),
                        control(1011, K::Group_Box, "Last value"), real(1336, "(f10.4)", "0.0000", 1011), real(1337, "(f10.4)", "0.0000", 1011)});
    ok_cancel(d143);
    r.dialogs.push_back(d143);
    auto d146 = dialog(146, "Normalize Profiles (Same Monitor)",
                       {control(1008, K::Label, "Average Monitor:"), real(1345, "(f12.1)", "0.0"),
                        control(1009, K::Label, "Normalization Monitor:"), real(1346, "(f12.1)", "0.0")});
    ok_cancel(d146);
    r.dialogs.push_back(d146);
    // 105: offset/align.
    auto d105 = dialog(105, "Offset/Align profiles",
                       {control(1339, K::Group_Box, "Select profiles to offset/align"), grid(1340, T_Choice300, 1339),
                        control(1008, K::Label, "Offset X"), real(1341, "(f10.4)"), control(1009, K::Label, "Offset Y"), real(1342, "(f10.4)"),
                        check(1343, "Align manually from graphic", true), control(1332, K::Push_Button, "Select all"),
                        control(1333, K::Push_Button, "Deselect all")});
    ok_cancel(d105);
    r.dialogs.push_back(d105);
    // 138: delete; 142: sort.
    auto d138 = dialog(138, "Delete profiles",
                       {control(1219, K::Group_Box, "Select profiles to delete"), grid(1220, T_Delete, 1219),
                        control(1409, K::Push_Button, "Select all"), control(1410, K::Push_Button, "Deselect all")});
    ok_cancel(d138);
    r.dialogs.push_back(d138);
    auto d142 = dialog(142, "Sorting profiles",
                       {grid(1290, T_Sort), control(1019, K::Group_Box, "Sorting by"), radio(1020, "Filename", 1, false, 1019),
                        radio(1021, "Title", 1, false, 1019), radio(1022, "Temperature", 1, true, 1019), radio(1023, "Custom field", 1, false, 1019),
                        control(1228, K::Group_Box, "Order"), radio(1229, "Ascending", 2, true, 1228), radio(1291, "Descending", 2, false, 1228),
                        control(1320, K::Push_Button, "Apply"), control(1, K::Default_Button, "Return")});
    r.dialogs.push_back(d142);
    // 119: show; 193: focus; 191: spectral lines.
    auto d119 = dialog(119, "GRAPH SHOW",
                       {control(1032, K::Group_Box, "File PRF : <<< none >>>"), check(1040, "Y calc.", false, 1032),
                        check(1042, "Y obs. - Y calc.", false, 1032), check(1044, "Reflexions", false, 1032), check(1739, "Background", false, 1032),
                        grid(1033, T_Show), control(1043, K::Push_Button, "Select all"), control(1408, K::Push_Button, "Deselect all")});
    ok_cancel(d119, "Apply", "Return");
    r.dialogs.push_back(d119);
    auto d193 = dialog(193, "Focus",
                       {control(1718, K::Label, "Focus 2D-plot between exact values of (x,y)"), control(1719, K::Label, "Xmin ="),
                        real(1716, "(f12.4)"), control(1720, K::Label, "Xmax ="), real(1717, "(f12.4)"), control(1721, K::Label, "Ymin"),
                        real(1714, "(f12.4)"), control(1722, K::Label, "Ymax"), real(1715, "(f12.4)")});
    ok_cancel(d193);
    r.dialogs.push_back(d193);
    auto combo = control(1712, K::Combo, "Wavelength:");
    combo.items.assign(Anode_Items.begin(), Anode_Items.end());
    auto d191 = dialog(191, "Wavelengths for Spectral Lines", {combo, grid(1713, T_Waves)});
    d191.controls.back().grid_rows = 4;
    ok_cancel(d191);
    r.dialogs.push_back(d191);
    // 147: playing control.
    auto track = control(1347, K::Track_Bar, "Speed");
    track.imin = 2, track.imax = 100;
    auto progress = control(1221, K::Progress_Bar);
    r.dialogs.push_back(dialog(147, "Playing control",
                               {bitmap_button(1348, "Play"), bitmap_button(1349, "Pause"), bitmap_button(1350, "Stop"),
                                bitmap_button(1354, "Step", true), control(1351, K::Push_Button, "Exit"), control(1356, K::Label, "0.2 files/s"),
                                track, control(1357, K::Label, "10 files/s"), check(1353, "Auto repeat", true), check(1355, "Reverse"),
                                check(1734, "Keep"), progress, control(1358, K::Label, "Profile :"), control(1315, K::Read_Only),
                                control(1359, K::Label, "Title :"), control(1352, K::Read_Only), control(1360, K::Label, "Temperature :"),
                                control(1735, K::Read_Only)}));
}

// ---- Excluded regions ----

int Dialog_Insert_Excluded_Region(Quintaro_State& s, float x1, float x2, std::string& message) {
    if (!gk::dialog_load(121)) return -1;
    gk::put_real(1225, std::min(x1, x2));
    gk::put_real(1224, std::max(x1, x2));
    const int rows = fill_choice_grid(s, 1228, Choice_Rows, false);
    if (s.store.nperfiles() > Choice_Rows) gk::put_string(1229, Only_300);
    gk::dialog_show(121, gk::Show_Mode::Semi_Modeless);
    int status = -1;
    while (true) {
        const gk::Message m = next(s, 121);
        if (m.type == gk::Close_Request || (m.type == gk::Push_Button && m.value1 == 2)) {
            message = "Cancelled";
            break;
        }
        if (m.type != gk::Push_Button) continue;
        if (m.value1 == 1332 || m.value1 == 1333) {
            tick_all(s, 1228, 3, rows, m.value1 == 1332, false);
        } else if (m.value1 == 1) {
            double from = 0, to = 0;
            const bool ok = read_real(1225, from) & read_real(1224, to);
            const auto t = ticks(s, 1228, 3, rows);
            if (!ok) from = to = 0; // an unreadable limit: the start is not below the end
            status = Insert_Excluded_Region(s, static_cast<float>(from), static_cast<float>(to), t, message);
            break;
        }
    }
    gk::dialog_unload(121);
    return status;
}

namespace {
std::vector<Region_Tree_Entry> fill_tree(const Quintaro_State& s, std::vector<int>& handles) {
    gk::dialog_select(110);
    gk::clear_field(1319);
    const auto entries = Excluded_Regions_Tree(s);
    handles.clear();
    int parent = 0;
    for (const auto& e : entries) {
        const int h = gk::tree_insert(1319, e.region == 0 ? 0 : parent, e.text);
        if (e.region == 0) parent = h;
        handles.push_back(h);
    }
    return entries;
}
bool confirm(std::string_view text) {
    return gk::message_box(gk::Box_Buttons::Ok_Cancel, gk::Box_Icon::Question, 1, text, "Confirmation....") == 1;
}
} // namespace

void Dialog_Admin_Excluded_Regions(Quintaro_State& s) {
    if (!gk::dialog_load(110)) return;
    std::vector<int> handles;
    auto entries = fill_tree(s, handles);
    gk::dialog_show(110, gk::Show_Mode::Semi_Modeless);
    while (true) {
        const gk::Message m = next(s, 110);
        if (m.type == gk::Close_Request || (m.type == gk::Push_Button && m.value1 == 1)) break;
        if (m.type != gk::Push_Button) continue;
        bool changed = false;
        if (m.value1 == 1322) {
            const int h = gk::tree_selection(1319);
            const auto it = std::find(handles.begin(), handles.end(), h);
            if (h == 0 || it == handles.end()) continue;
            const auto& e = entries[static_cast<std::size_t>(it - handles.begin())];
            if (e.region < 0 || s.store[e.profile].info.nexcl == 0) continue;
            if (e.region > 0) {
                if (!confirm(Delete_Region_Question(s, e.profile, e.region))) continue;
                Delete_Excluded_Region(s, e.profile, e.region);
            } else {
                if (!confirm(Delete_Profile_Regions_Question(s, e.profile))) continue;
                Delete_Profile_Excluded_Regions(s, e.profile);
            }
            changed = true;
        } else if (m.value1 == 1323) {
            if (!confirm(Delete_All_Regions_Question())) continue;
            Delete_All_Excluded_Regions(s);
            changed = true;
        } else if (m.value1 == 1324) {
            std::string message;
            if (Dialog_Insert_Excluded_Region(s, 0, 0, message) == 0)
                changed = true;
            else if (message != "Cancelled")
                Error_Message_Stop(s, message);
        }
        if (changed) {
            entries = fill_tree(s, handles);
            Plot_Redraw(s);
        }
    }
    gk::dialog_unload(110);
}

// ---- Scaling, shift, normalisation, offset ----

int Dialog_Scaling(Quintaro_State& s, char axis, bool& manual, std::string& message) {
    const bool X = axis == 'X';
    const int d = X ? 154 : 152, g = X ? 1416 : 1412, box = X ? 1417 : 1411;
    const int fr = X ? 1418 : 1413, fv = X ? 1419 : 1414, fn = X ? 1420 : 1415;
    manual = true;
    s.profile_tools.PivotProfiles.assign(static_cast<std::size_t>(std::max(s.store.nperfiles(), 0)), 0);
    if (!gk::dialog_load(d)) return -1;
    const int rows = fill_choice_grid(s, g, Max_Profiles, true);
    for (int f : {fr, fv, fn}) gk::field_state(f, 0);
    gk::put_check(box, 1);
    gk::message_enable(gk::Field_Changed, true);
    gk::dialog_show(d, gk::Show_Mode::Semi_Modeless);
    int status = -1;
    while (true) {
        const gk::Message m = next(s, d);
        if (m.type == gk::Close_Request || (m.type == gk::Push_Button && m.value1 == 2)) {
            message = "Cancelled";
            break;
        }
        if (m.type == gk::Field_Changed && m.value1 == box && m.value1 == m.value2) {
            manual = gk::get_check(box) == 1;
            for (int f : {fr, fv, fn}) gk::field_state(f, manual ? 0 : 1);
            continue;
        }
        if (m.type != gk::Push_Button) continue;
        if (m.value1 == 1332 || m.value1 == 1333) {
            tick_all(s, g, 3, rows, m.value1 == 1332, true);
            continue;
        }
        if (m.value1 != 1) continue;
        manual = gk::get_check(box) == 1;
        const auto t = ticks(s, g, 3, rows);
        int sum = 0;
        for (int p = 1; p <= rows; ++p)
            if (t[static_cast<std::size_t>(p - 1)] && !Locked_Kind(s.store[p].info.kind)) {
                s.profile_tools.PivotProfiles[static_cast<std::size_t>(p - 1)] = 1;
                ++sum;
            }
        if (s.store.nperfiles() < 1 || sum == 0) {
            message = No_Scaling_Selection_Message(axis);
        } else if (manual) {
            status = 0;
        } else {
            double r = 0, v = 0, n = 0;
            const bool ok = read_real(fr, r) & read_real(fv, v) & read_real(fn, n);
            status = ok ? Apply_Scaling(s, axis, s.profile_tools.PivotProfiles, r, v, n, message) : -1;
            if (!ok) message = "Some values were undefined";
        }
        break;
    }
    gk::message_enable(gk::Field_Changed, false);
    gk::dialog_unload(d);
    return status;
}

int Dialog_Shift_Profiles(Quintaro_State& s, std::string& message) {
    message = Shift_Refusal(s);
    if (!message.empty()) return -1;
    if (!gk::dialog_load(143)) return -1;
    gk::put_real(1334, s.profile_tools.LastShiftX);
    gk::put_real(1336, s.profile_tools.LastShiftX);
    gk::put_real(1335, s.profile_tools.LastShiftY);
    gk::put_real(1337, s.profile_tools.LastShiftY);
    gk::field_state(1336, 2);
    gk::field_state(1337, 2);
    gk::dialog_show(143, gk::Show_Mode::Modal);
    const int button = gk::dialog_result();
    gk::dialog_select(143);
    int status = -1;
    if (button != 1) {
        message = "Cancelled";
    } else {
        double sx = 0, sy = 0;
        if (read_real(1334, sx) & read_real(1335, sy))
            status = Shift_Profiles(s, static_cast<float>(sx), static_cast<float>(sy), message);
        else
            message = "Some values were undefined";
    }
    gk::dialog_unload(143);
    return status;
}

int Dialog_Normalize_Monitor(Quintaro_State& s, std::string& message) {
    float average = 0;
    if (Normalize_Average(s, average, message) != 0) return -1;
    if (!gk::dialog_load(146)) return -1;
    gk::put_real(1345, average);
    gk::put_real(1346, average);
    gk::dialog_show(146, gk::Show_Mode::Modal);
    const int button = gk::dialog_result();
    gk::dialog_select(146);
    int status = -1;
    if (button != 1) {
        message = "Cancelled";
    } else {
        double m = 0;
        if (!read_real(1346, m)) m = 0; // replaced by the average
        Normalize_Profiles(s, static_cast<float>(m), average);
        status = 0;
    }
    gk::dialog_unload(146);
    return status;
}

int Dialog_Offset_Align(Quintaro_State& s, bool& manual, std::string& message) {
    manual = true;
    s.profile_tools.PivotProfiles.assign(static_cast<std::size_t>(std::max(s.store.nperfiles(), 0)), 0);
    if (!gk::dialog_load(105)) return -1;
    const int rows = fill_choice_grid(s, 1340, Choice_Rows, true);
    if (s.store.nperfiles() > Choice_Rows) gk::put_string(1339, Only_300);
    gk::field_state(1341, 0);
    gk::field_state(1342, 0);
    gk::put_check(1343, 1);
    gk::message_enable(gk::Field_Changed, true);
    gk::dialog_show(105, gk::Show_Mode::Semi_Modeless);
    int status = -1;
    while (true) {
        const gk::Message m = next(s, 105);
        if (m.type == gk::Close_Request || (m.type == gk::Push_Button && m.value1 == 2)) {
            message = "Cancelled";
            break;
        }
        if (m.type == gk::Field_Changed && m.value1 == 1343 && m.value2 == 1343) {
            manual = gk::get_check(1343) == 1;
            gk::field_state(1341, manual ? 0 : 1);
            gk::field_state(1342, manual ? 0 : 1);
            continue;
        }
        if (m.type != gk::Push_Button) continue;
        if (m.value1 == 1332 || m.value1 == 1333) {
            tick_all(s, 1340, 3, rows, m.value1 == 1332, true);
            continue;
        }
        if (m.value1 != 1) continue;
        manual = gk::get_check(1343) == 1;
        const auto t = ticks(s, 1340, 3, rows);
        int sum = 0;
        for (int p = 1; p <= rows; ++p)
            if (t[static_cast<std::size_t>(p - 1)] && !Locked_Kind(s.store[p].info.kind)) {
                s.profile_tools.PivotProfiles[static_cast<std::size_t>(p - 1)] = 1;
                ++sum;
            }
        if (sum == 0) {
            message = "No files have been selected for offset/align. Operation cancelled";
        } else if (manual) {
            status = 0;
        } else {
            double dx = 0, dy = 0;
            if (read_real(1341, dx) & read_real(1342, dy)) {
                Offset_Profiles(s, s.profile_tools.PivotProfiles, static_cast<float>(dx), static_cast<float>(dy));
                status = 0;
            } else {
                message = "Some values were undefined";
            }
        }
        break;
    }
    gk::message_enable(gk::Field_Changed, false);
    gk::dialog_unload(105);
    return status;
}

// ---- Delete and sort ----

void Dialog_Delete_Profiles(Quintaro_State& s) {
    const int n = s.store.nperfiles();
    if (n == 0 || !gk::dialog_load(138)) return;
    gk::grid_rows(1220, n);
    for (int p = 1; p <= n; ++p) {
        const auto& e = s.store[p];
        gk::grid_row_label(1220, p, label4(p));
        gk::grid_put_string(1220, 1, p, trimmed(e.info.file_name));
        gk::grid_put_check(1220, 2, p, 0);
        gk::grid_put_string(1220, 3, p, trimmed(e.info.kind));
        gk::grid_put_string(1220, 4, p, e.data.scattering_variable.trimmed());
        gk::grid_put_string(1220, 5, p, e.data.title.trimmed());
    }
    gk::dialog_show(138, gk::Show_Mode::Semi_Modeless);
    while (true) {
        const gk::Message m = next(s, 138);
        if (m.type == gk::Close_Request || (m.type == gk::Push_Button && m.value1 == 2)) break;
        if (m.type != gk::Push_Button) continue;
        if (m.value1 == 1409 || m.value1 == 1410) {
            const auto checks = std::vector<int>(static_cast<std::size_t>(n), m.value1 == 1409 ? 1 : 0);
            for (int p = 1; p <= n; ++p) gk::grid_put_check(1220, 2, p, checks[static_cast<std::size_t>(p - 1)]);
            continue;
        }
        if (m.value1 != 1) continue;
        const std::vector<int> c = gk::grid_get_checks(1220, 2);
        std::vector<bool> t(static_cast<std::size_t>(n), false);
        int count = 0;
        for (std::size_t i = 0; i < c.size() && i < t.size(); ++i) count += (t[i] = c[i] != 0);
        if (count == 0) break;
        if (!Ask_Yes_No(s, Delete_Question(s, t), "Warning")) continue;
        Delete_Profiles(s, t);
        break;
    }
    gk::dialog_unload(138);
}

namespace {
void fill_sort_grid(const Quintaro_State& s) {
    const int n = s.store.nperfiles();
    gk::grid_rows(1290, n);
    for (int p = 1; p <= n; ++p) {
        const auto& e = s.store[p];
        gk::grid_row_label(1290, p, label4(p));
        gk::grid_put_string(1290, 1, p, trimmed(e.info.file_name));
        gk::grid_put_string(1290, 2, p, e.data.title.trimmed());
        gk::grid_put_real(1290, 3, p, e.data.t_sample);
        gk::grid_put_real(1290, 4, p, static_cast<double>(p));
    }
    gk::grid_column_state(1290, 3, 2);
}
} // namespace

void Dialog_Sort_Profiles(Quintaro_State& s) {
    if (!gk::dialog_load(142)) return;
    gk::field_state(1020, 0);
    gk::field_state(1021, 0);
    fill_sort_grid(s);
    gk::dialog_show(142, gk::Show_Mode::Semi_Modeless);
    while (true) {
        const gk::Message m = next(s, 142);
        if (m.type == gk::Close_Request || (m.type == gk::Push_Button && m.value1 == 1)) break;
        if (m.type != gk::Push_Button || m.value1 != 1320) continue;
        const int n = s.store.nperfiles();
        const bool custom = gk::get_radio(1020) == 4;
        std::vector<float> keys(static_cast<std::size_t>(n));
        for (int p = 1; p <= n; ++p) keys[static_cast<std::size_t>(p - 1)] = static_cast<float>(gk::grid_get_real(1290, custom ? 4 : 3, p));
        Sort_By_Key(s, gk::get_radio(1229), keys);
        fill_sort_grid(s);
        Plot_Redraw(s);
    }
    gk::dialog_unload(142);
}

// ---- Show, focus, spectral lines ----

void ShowProfile_Config(Quintaro_State& s) {
    if (!gk::dialog_load(119)) return;
    const std::array<int, 4> boxes{1040, 1042, 1044, 1739};
    std::array<bool*, 4> vars{&s.ShowYcalc, &s.ShowYdiff, &s.ShowReflexions, &s.ShowBackground};
    gk::put_string(1032, "File PRF loaded : <<< none >>> ");
    for (int f : {1032, 1040, 1042, 1044}) gk::field_state(f, 0);
    gk::field_state(1739, 0);
    const bool prf = s.store.prf_loaded && s.store.prf_active >= 1 && s.store.prf_active <= s.store.nperfiles();
    if (prf) {
        gk::put_string(1032, "File PRF loaded : " + trimmed(s.store[s.store.prf_active].info.file_name) + " ");
        gk::field_state(1032, 1);
        for (std::size_t k = 0; k < 4; ++k) {
            gk::field_state(boxes[k], 1);
            gk::put_check(boxes[k], *vars[k] ? 1 : 0);
        }
    }
    const int n = s.store.nperfiles();
    gk::grid_rows(1033, n);
    for (int p = 1; p <= n; ++p) {
        gk::grid_row_label(1033, p, label4(p));
        gk::grid_put_string(1033, 1, p, trimmed(s.store[p].info.file_name));
        gk::grid_put_string(1033, 2, p, trimmed(s.store[p].info.kind));
        gk::grid_put_check(1033, 3, p, s.store[p].shown ? 1 : 0);
        gk::grid_put_string(1033, 4, p, s.store[p].data.title.trimmed());
    }
    gk::dialog_show(119, gk::Show_Mode::Semi_Modeless);
    while (true) {
        const gk::Message m = next(s, 119);
        if (m.type == gk::Close_Request || (m.type == gk::Push_Button && m.value1 == 2)) break;
        if (m.type != gk::Push_Button) continue;
        if (m.value1 == 1) {
            if (prf)
                for (std::size_t k = 0; k < 4; ++k) *vars[k] = gk::get_check(boxes[k]) == 1;
            for (int p = 1; p <= n; ++p) s.store[p].shown = gk::grid_get_check(1033, 3, p) == 1;
            Plot_Redraw(s);
        } else if (m.value1 == 40009) {
            Save_Buffer_File(s);
        } else if (m.value1 == 1043 || m.value1 == 1408) {
            for (int p = 1; p <= n; ++p) {
                s.store[p].shown = m.value1 == 1043;
                gk::grid_put_check(1033, 3, p, m.value1 == 1043 ? 1 : 0);
            }
        }
    }
    gk::dialog_unload(119);
}

int Dialog_Focus(Quintaro_State& s, std::string& message) {
    if (!gk::dialog_load(193)) return -1;
    gk::put_real(1716, s.limits.Xmin);
    gk::put_real(1717, s.limits.Xmax);
    gk::put_real(1714, s.limits.Ymin);
    gk::put_real(1715, s.limits.Ymax);
    gk::dialog_show(193, gk::Show_Mode::Modal);
    const int button = gk::dialog_result();
    gk::dialog_select(193);
    int status = -1;
    if (button != 1) {
        message = "Cancelled";
    } else {
        double v[4] = {0, 0, 0, 0};
        const bool ok = read_real(1716, v[0]) & read_real(1717, v[1]) & read_real(1714, v[2]) & read_real(1715, v[3]);
        if (ok)
            status = Focus_Limits(s, v[0], v[1], v[2], v[3], message);
        else
            message = "Some values were undefined";
    }
    gk::dialog_unload(193);
    return status;
}

namespace {
void put_anode(int item) {
    for (int row = 1; row <= 3; ++row) gk::grid_clear_cell(1713, 1, row);
    if (item >= 2) {
        const auto& a = AnodeLines[static_cast<std::size_t>(item - 2)];
        const float v[3] = {a.k_alpha1, a.k_alpha2, a.k_beta};
        for (int row = 1; row <= 3; ++row) gk::grid_put_string(1713, 1, row, Tessera::fmt_F(v[row - 1], 8, 5));
    }
    gk::grid_put_string(1713, 1, 4, Tessera::fmt_F(L_Alpha1_W, 8, 5));
    gk::grid_cell_state(1713, 1, 4, 2);
}
} // namespace

void Dialog_Spectral_Lines(Quintaro_State& s) {
    if (!gk::dialog_load(191)) return;
    const char* labels[4] = {"K-alpha1", "K-alpha2", "K-beta", "L-alpha1 (W)"};
    gk::grid_rows(1713, 4);
    for (int row = 1; row <= 4; ++row) gk::grid_row_label(1713, row, labels[row - 1]);
    const float w = s.store.nperfiles() >= 1 ? s.store[1].data.instrument_constants[0] : 0.0f;
    const int item = Proposed_Anode(w);
    gk::put_selection(1712, item);
    put_anode(item);
    gk::message_enable(gk::Field_Changed, true);
    gk::dialog_show(191, gk::Show_Mode::Semi_Modeless);
    while (true) {
        const gk::Message m = next(s, 191);
        if (m.type == gk::Close_Request || (m.type == gk::Push_Button && m.value1 == 2)) break;
        if (m.type == gk::Field_Changed && m.value1 == 1712) {
            put_anode(gk::get_selection(1712));
            continue;
        }
        if (m.type != gk::Push_Button || m.value1 != 1) continue;
        std::array<Wave_Cell, 3> cells{};
        for (int row = 1; row <= 3; ++row) {
            const std::string t = trimmed(gk::grid_get_string(1713, 1, row));
            auto& c = cells[static_cast<std::size_t>(row - 1)];
            c.empty = t.empty();
            if (c.empty) continue;
            char* end = nullptr;
            c.value = std::strtod(t.c_str(), &end);
            c.ok = end != t.c_str() && trimmed(end).empty();
        }
        std::string message;
        if (Store_Spectral_Lines(s, cells, message) == 0) break;
        Error_Message_Stop(s, message);
    }
    gk::message_enable(gk::Field_Changed, false);
    gk::dialog_unload(191);
}

// ---- Playing ----

namespace {
void display(Quintaro_State& s, const Playing& p) {
    gk::dialog_select(147);
    gk::put_progress(1221, p.current);
    if (p.current >= 1 && p.current <= s.store.nperfiles()) {
        gk::put_string(1315, trimmed(s.store[p.current].info.file_name));
        gk::put_string(1352, s.store[p.current].data.title.trimmed());
    }
    gk::put_string(1735, p.temp_text);
}
} // namespace

void Dialog_Playing(Quintaro_State& s) {
    if (s.store.nperfiles() < 1) return;
    Playing p = Start_Playing(s);
    if (!gk::dialog_load(147)) {
        Close_Playing(s, p);
        return;
    }
    gk::range_progress(1221, 1, s.store.nperfiles());
    gk::dialog_show(147, gk::Show_Mode::Semi_Modeless);
    gk::message_enable(gk::Field_Changed, true);
    gk::dialog_select(147);
    gk::put_trackbar(1347, 10);
    gk::put_check(1353, 1);
    gk::put_check(1355, 0);
    gk::put_check(1734, 0);
    display(s, p);
    Plot_Redraw(s);
    auto idle = [&](bool on) {
        gk::dialog_select(147);
        gk::field_state(1348, on ? 1 : 0);
        gk::field_state(1354, on ? 1 : 0);
    };
    while (true) {
        const gk::Message m = next(s, 147);
        if (m.type == gk::Timer_Expired) {
            if (m.value1 != 1 || !p.playing) continue;
            if (!Advance_Playing(s, p, true)) {
                gk::timer_stop(1);
                idle(true);
            }
            display(s, p);
            Plot_Redraw(s);
            continue;
        }
        if (m.type == gk::Close_Request || (m.type == gk::Push_Button && (m.value1 == 2 || m.value1 == 1351))) break;
        if (m.type == gk::Field_Changed) {
            if (m.value1 == 1347) {
                Set_Playing_Speed(p, gk::get_trackbar(1347));
                if (p.playing) gk::timer_start(1, p.interval);
            } else if (m.value1 == 1353) {
                p.auto_repeat = gk::get_check(1353) == 1;
            } else if (m.value1 == 1355) {
                p.reverse = gk::get_check(1355) == 1;
            } else if (m.value1 == 1734) {
                p.keep = gk::get_check(1734) == 1;
            }
            continue;
        }
        if (m.type != gk::Push_Button) continue;
        switch (m.value1) {
        case 1348:
            idle(false);
            gk::timer_start(1, p.interval);
            p.playing = true;
            break;
        case 1349:
            idle(true);
            gk::timer_stop(1);
            p.playing = false;
            break;
        case 1350:
            idle(true);
            gk::timer_stop(1);
            Stop_Playing(s, p);
            display(s, p);
            Plot_Redraw(s);
            break;
        case 1354:
            Advance_Playing(s, p, false);
            display(s, p);
            Plot_Redraw(s);
            break;
        default: break;
        }
    }
    gk::message_enable(gk::Field_Changed, false);
    gk::timer_stop(1);
    gk::dialog_unload(147);
    Close_Playing(s, p);
}

} // namespace quintaro::window
