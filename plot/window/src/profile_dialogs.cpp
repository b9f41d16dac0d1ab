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
#include "math/number_fields.hpp"
#include "plot/profile_files.hpp"
#include "plot/profile_tools.hpp"
#include "plot/window_calls.hpp"

namespace quintaro::window {

namespace {

using K = gk::Control_Kind;

// The frame argument is the number of the group box that holds the control; 0 stands for none. The
// other builders below go through this one and then set the fields their kind needs.
gk::Control control(int number, K kind, std::string text = "", int frame = 0) { return gk::make_control(number, kind, std::move(text), frame); }
// The format is a Fortran edit descriptor in brackets, so (f10.4) shows four decimals. The text is
// the starting content and should suit the format, which is why callers with other formats pass
// their own.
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
// Radio buttons with the same group number exclude each other. The sort dialog uses group 1 for
// the key and group 2 for the order, so one choice in each can be on at once.
gk::Control radio(int number, std::string text, int group, bool on, int frame) {
    gk::Control c = control(number, K::Radio, std::move(text), frame);
    c.group = group;
    c.checked = on;
    return c;
}
// A grid has no columns of its own; templ is the number of a row template resource, which must be
// registered too, as Add_Profile_Dialogs does.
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
// A row template is a dialog resource without caption whose controls are the columns of one row.
// The control numbers 1, 2, 3 are the column numbers the grid calls use later, and limit is the
// largest number of rows.
gk::Dialog_Resource row_template(int number, int limit, std::vector<gk::Control> columns) {
    gk::Dialog_Resource t = dialog(number, "", std::move(columns));
    t.row_limit = limit;
    return t;
}
// Appends the two closing buttons under the shared numbers the dialog loops test for. The texts
// may differ: the show dialog labels them "Apply" and "Return", yet its loop still receives
// Button_OK and Button_Cancel.
void ok_cancel(gk::Dialog_Resource& d, const char* ok = "OK", const char* cancel = "Cancel") {
    d.controls.push_back(control(Button_OK, K::Default_Button, ok));
    d.controls.push_back(control(Button_Cancel, K::Push_Button, cancel));
}

// Row templates of the profile grids.
constexpr int T_Choice300 = 7121, T_Choice = 7154, T_Delete = 7138, T_Sort = 7142, T_Show = 7119, T_Waves = 7191;
// Used both as the row limit of the template and as the limit given to fill_choice_grid; the two
// must agree. Profiles past the 300th get no row and so cannot be ticked.
constexpr int Choice_Rows = 300;
const char* Only_300 = "Only the first 300 profiles can be chosen here";

std::string label4(int i) { return Tessera::fmt_I(i, 4); }
// Removes blanks at both ends but not tabs or blanks inside. For "  ab " the first letter is at 2
// and the last at 3, so two characters are taken; a text of blanks only gives an empty string, not
// a bad substr.
std::string trimmed(const std::string& t) {
    const auto b = t.find_first_not_of(' ');
    const auto e = t.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : t.substr(b, e - b + 1);
}

// Rows of a profile-choice grid (file, kind, tick); locked kinds get a read-only tick. The rows shown.
int fill_choice_grid(const Quintaro_State& s, int g, int limit, bool lock) {
    // With 450 profiles and a limit of 300 the grid gets 300 rows. Callers keep the returned
    // number for tick_all and ticks, so that they do not address rows that do not exist.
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
// Selecting all passes over locked kinds when skip_locked is set, but clearing touches the locked
// rows as well, which does no harm because their ticks start at 0.
void tick_all(const Quintaro_State& s, int g, int col, int rows, bool on, bool skip_locked) {
    for (int p = 1; p <= rows; ++p)
        if (!on || !skip_locked || !Locked_Kind(s.store[p].info.kind)) gk::grid_put_check(g, col, p, on ? 1 : 0);
}
// The result has one entry per stored profile, not per row, so it can be indexed like the store
// less one. Profiles beyond the rows shown stay false and are left out of the operation.
std::vector<bool> ticks(const Quintaro_State& s, int g, int col, int rows) {
    std::vector<bool> t(static_cast<std::size_t>(s.store.nperfiles()), false);
    for (int p = 1; p <= rows; ++p) t[static_cast<std::size_t>(p - 1)] = gk::grid_get_check(g, col, p) != 0;
    return t;
}

// The next message of dialog d: the main window takes no command meanwhile (the layer repaints it from
// the bitmap copied there last).
gk::Message next(const Quintaro_State&, int d) {
    // Timer messages are handed on whatever window they carry, because playing depends on them;
    // other messages for a different window are dropped. The dialog is selected before returning,
    // so the caller's field calls reach it even if another window or a nested dialog was selected
    // in between.
    while (true) {
        gk::Message m = gk::wait_message();
        if (m.type == gk::Timer_Expired) return m;
        if (m.win != d) continue;
        gk::dialog_select(d);
        return m;
    }
}

bool read_real(int field, double& v) {
    // The error flag is cleared first, otherwise a bad number in an earlier field would make this
    // one fail too. Infinite and not-a-number values are refused along with unreadable text; v is
    // written even when the result is false, so callers must test the result.
    gk::dialog_error_clear();
    v = gk::get_real(field);
    return !gk::dialog_error() && std::isfinite(v);
}

} // namespace

// Registers the dialogs and row templates that the functions below load by number. It has to run
// before any of them is opened, since they give up when dialog_load fails. Control order and
// column numbers set here are relied on by the loops.
void Add_Profile_Dialogs(gk::Resources& r) {
    // Shared by the two choice templates so that the tick is column 3 in both; fill_choice_grid is
    // written for that layout, and the loops pass 3 to tick_all and ticks.
    auto choice_columns = [] {
        auto name = control(1, K::Read_Only, "Filename");
        name.width = 40;
        return std::vector<gk::Control>{name, control(2, K::Read_Only, "Type"), check(3, "Sel")};
    };
    r.dialogs.push_back(row_template(T_Choice300, Choice_Rows, choice_columns()));
    r.dialogs.push_back(row_template(T_Choice, Max_Profiles, choice_columns()));
    auto name = control(1, K::Read_Only, "Filename");
    name.width = 40;
    // Here the tick is column 2, unlike the choice grids, and Dialog_Delete_Profiles reads that
    // column.
    r.dialogs.push_back(row_template(T_Delete, 3000, {name, check(2, "Del"), control(3, K::Read_Only, "Type"),
                                                      control(4, K::Read_Only, "Scat Var"), control(5, K::Read_Only, "Title")}));
    // Temperature is column 3 and the custom key column 4; the sort loop picks one of the two as
    // its key.
    r.dialogs.push_back(row_template(T_Sort, 3000, {name, control(2, K::Read_Only, "Title"), real(3, "(f10.2)", "Temp"),
                                                    real(4, "(f10.2)", "Custom")}));
    r.dialogs.push_back(row_template(T_Show, Max_Profiles, {name, control(2, K::Read_Only, "Type"), check(3, "Show"),
                                                           control(4, K::Read_Only, "Title")}));
    r.dialogs.push_back(row_template(T_Waves, 4, {control(1, K::Edit, "Wavelength")}));

    // 110 and 121: excluded regions.
    auto d110 = dialog(Dlg_Admin_Excluded, "Admin. Excluded Regions",
                       {control(Tree_Excluded, K::Tree_View),
                        control(Button_Excluded_Insert, K::Push_Button, "Insert"),
                        control(Button_Excluded_Delete, K::Push_Button, "Delete"),
                        control(Button_Excluded_Delete_All, K::Push_Button, "Delete all"),
                        control(Button_OK, K::Default_Button, "Return")});
    r.dialogs.push_back(d110);
    auto d121 = dialog(Dlg_Insert_Excluded, "Add exclude region",
                       {control(Lbl_Excluded_From, K::Label, "New excluded region:  from"),
                        real(Fld_Excluded_From, "(f10.2)", "0.00"), control(Lbl_Excluded_To, K::Label, "to"),
                        real(Fld_Excluded_To, "(f10.2)", "0.00"),
                        control(Grp_Excluded_Profiles, K::Group_Box, "Profiles"),
                        grid(Grid_Excluded_Profiles, T_Choice300, Grp_Excluded_Profiles),
                        control(Button_Select_All, K::Push_Button, "Selec all"),
                        control(Button_Deselect_All, K::Push_Button, "Deselect all")});
    ok_cancel(d121);
    r.dialogs.push_back(d121);

    // 154 and 152: scaling X and Y.
    for (char axis : {'X', 'Y'}) {
        // One body builds both dialogs. Grids, number fields and manual boxes have their own
        // numbers per axis, while labels and the select buttons share theirs; Dialog_Scaling makes
        // the same choice of numbers.
        const bool X = axis == 'X';
        const std::string a(1, axis);
        auto d = dialog(X ? Dlg_Scaling_X : Dlg_Scaling_Y, "Scaling " + a + " profiles",
                        {grid(X ? Grid_Scaling_X : Grid_Scaling_Y, T_Choice),
                         control(Lbl_Scaling_Locked, K::Label, "PRF type profiles can't be selected"),
                         control(Lbl_Scaling_Reference, K::Label, a + " reference (fixe) :"),
                         real(X ? Fld_Scaling_Reference_X : Fld_Scaling_Reference_Y, "(F12.1)", "0.0"),
                         control(Lbl_Scaling_Present, K::Label, "Present " + a + " value :"),
                         real(X ? Fld_Scaling_Present_X : Fld_Scaling_Present_Y, "(F12.1)", "0.0"),
                         control(Lbl_Scaling_New, K::Label, "New " + a + " value :"),
                         real(X ? Fld_Scaling_New_X : Fld_Scaling_New_Y, "(F12.1)", "0.0"),
                         check(X ? Chk_Scaling_Manual_X : Chk_Scaling_Manual_Y,
                               "Scaling " + a + " manually from graphic", true),
                         control(Button_Select_All, K::Push_Button, "Select all"),
                         control(Button_Deselect_All, K::Push_Button, "Deselect all")});
        // Added to d before the copy goes into the resource list; buttons appended after the
        // push_back would be missing from the registered dialog.
        ok_cancel(d);
        r.dialogs.push_back(d);
    }
    // 143: Shift; 146: Normalize.
    auto d143 = dialog(Dlg_Shift_Profiles, "Shift profiles",
                       {control(Grp_Shift_New, K::Group_Box, "New value"),
                        control(Lbl_Shift_X, K::Label, "Shift X :", Grp_Shift_New),
                        real(Fld_Shift_X, "(f10.4)", "0.0000", Grp_Shift_New),
                        control(Lbl_Shift_Y, K::Label, "Shift Y :", Grp_Shift_New),
                        real(Fld_Shift_Y, "(f10.4)", "0.0000", Grp_Shift_New),
                        control(Grp_Shift_Last, K::Group_Box, "Last value"),
                        real(Fld_Last_Shift_X, "(f10.4)", "0.0000", Grp_Shift_Last),
                        real(Fld_Last_Shift_Y, "(f10.4)", "0.0000", Grp_Shift_Last)});
    ok_cancel(d143);
    r.dialogs.push_back(d143);
    auto d146 = dialog(Dlg_Normalize_Monitor, "Normalize Profiles (Same Monitor)",
                       {control(Lbl_Average_Monitor, K::Label, "Average Monitor:"),
                        real(Fld_Average_Monitor, "(f12.1)", "0.0"),
                        control(Lbl_Normalization_Monitor, K::Label, "Normalization Monitor:"),
                        real(Fld_Normalization_Monitor, "(f12.1)", "0.0")});
    ok_cancel(d146);
    r.dialogs.push_back(d146);
    // 105: offset/align.
    auto d105 = dialog(Dlg_Offset_Align, "Offset/Align profiles",
                       {control(Grp_Offset_Profiles, K::Group_Box, "Select profiles to offset/align"),
                        grid(Grid_Offset_Profiles, T_Choice300, Grp_Offset_Profiles),
                        control(Lbl_Offset_X, K::Label, "Offset X"), real(Fld_Offset_X, "(f10.4)"),
                        control(Lbl_Offset_Y, K::Label, "Offset Y"), real(Fld_Offset_Y, "(f10.4)"),
                        check(Chk_Offset_Manual, "Align manually from graphic", true),
                        control(Button_Select_All, K::Push_Button, "Select all"),
                        control(Button_Deselect_All, K::Push_Button, "Deselect all")});
    ok_cancel(d105);
    r.dialogs.push_back(d105);
    // 138: delete; 142: sort.
    auto d138 = dialog(Dlg_Delete_Profiles, "Delete profiles",
                       {control(Grp_Delete_Profiles, K::Group_Box, "Select profiles to delete"),
                        grid(Grid_Delete_Profiles, T_Delete, Grp_Delete_Profiles),
                        control(Button_Delete_Select_All, K::Push_Button, "Select all"),
                        control(Button_Delete_Deselect_All, K::Push_Button, "Deselect all")});
    ok_cancel(d138);
    r.dialogs.push_back(d138);
    auto d142 = dialog(Dlg_Sort_Profiles, "Sorting profiles",
                       {grid(Grid_Sort, T_Sort), control(Grp_Sort_By, K::Group_Box, "Sorting by"),
                        radio(Rad_Sort_Filename, "Filename", 1, false, Grp_Sort_By),
                        radio(Rad_Sort_Title, "Title", 1, false, Grp_Sort_By),
                        radio(Rad_Sort_Temperature, "Temperature", 1, true, Grp_Sort_By),
                        radio(Rad_Sort_Custom, "Custom field", 1, false, Grp_Sort_By),
                        control(Grp_Sort_Order, K::Group_Box, "Order"),
                        radio(Rad_Sort_Ascending, "Ascending", 2, true, Grp_Sort_Order),
                        radio(Rad_Sort_Descending, "Descending", 2, false, Grp_Sort_Order),
                        control(Button_Sort_Apply, K::Push_Button, "Apply"),
                        control(Button_OK, K::Default_Button, "Return")});
    r.dialogs.push_back(d142);
    // 119: show; 193: focus; 191: spectral lines.
    auto d119 =
        dialog(Dlg_Show_Profiles, "GRAPH SHOW",
               {control(Grp_Show_Prf, K::Group_Box, "File PRF : <<< none >>>"),
                check(Chk_Show_Ycalc, "Y calc.", false, Grp_Show_Prf),
                check(Chk_Show_Ydiff, "Y obs. - Y calc.", false, Grp_Show_Prf),
                check(Chk_Show_Reflections, "Reflexions", false, Grp_Show_Prf),
                check(Chk_Show_Background, "Background", false, Grp_Show_Prf), grid(Grid_Show, T_Show),
                control(Button_Show_Select_All, K::Push_Button, "Select all"),
                control(Button_Show_Deselect_All, K::Push_Button, "Deselect all")});
    // OK is shown as "Apply" because it leaves this dialog open, and Cancel as "Return" because it
    // only closes it.
    ok_cancel(d119, "Apply", "Return");
    r.dialogs.push_back(d119);
    auto d193 = dialog(Dlg_Focus, "Focus",
                       {control(Lbl_Focus, K::Label, "Focus 2D-plot between exact values of (x,y)"),
                        control(Lbl_Focus_Xmin, K::Label, "Xmin ="), real(Fld_Focus_Xmin, "(f12.4)"),
                        control(Lbl_Focus_Xmax, K::Label, "Xmax ="), real(Fld_Focus_Xmax, "(f12.4)"),
                        control(Lbl_Focus_Ymin, K::Label, "Ymin"), real(Fld_Focus_Ymin, "(f12.4)"),
                        control(Lbl_Focus_Ymax, K::Label, "Ymax"), real(Fld_Focus_Ymax, "(f12.4)")});
    ok_cancel(d193);
    r.dialogs.push_back(d193);
    auto combo = control(Lst_Anode, K::Combo, "Wavelength:");
    // The list positions matter: put_anode takes item 2 as the first entry of AnodeLines, so the
    // first item has no wavelengths of its own.
    combo.items.assign(Anode_Items.begin(), Anode_Items.end());
    auto d191 = dialog(Dlg_Spectral_Lines, "Wavelengths for Spectral Lines",
                       {combo, grid(Grid_Wavelengths, T_Waves)});
    // back() is the grid only until ok_cancel appends its buttons, so the row count has to be set
    // before that call.
    d191.controls.back().grid_rows = 4;
    ok_cancel(d191);
    r.dialogs.push_back(d191);
    // 147: playing control.
    auto track = control(Trk_Speed, K::Track_Bar, "Speed");
    // The ends 2 and 100 stand beside the labels 0.2 and 10 files/s, which makes one step a tenth
    // of a file per second; the starting position 10 set in Dialog_Playing then reads as 1 file/s.
    track.imin = 2, track.imax = 100;
    auto progress = control(Bar_Playing, K::Progress_Bar);
    r.dialogs.push_back(dialog(
        Dlg_Playing, "Playing control",
        {bitmap_button(Button_Play, "Play"), bitmap_button(Button_Pause, "Pause"),
         bitmap_button(Button_Stop, "Stop"), bitmap_button(Button_Step, "Step", true),
         control(Button_Play_Exit, K::Push_Button, "Exit"), control(Lbl_Speed_Low, K::Label, "0.2 files/s"),
         track, control(Lbl_Speed_High, K::Label, "10 files/s"), check(Chk_Auto_Repeat, "Auto repeat", true),
         check(Chk_Reverse, "Reverse"), check(Chk_Keep, "Keep"), progress,
         control(Lbl_Play_Profile, K::Label, "Profile :"), control(Fld_Play_Profile, K::Read_Only),
         control(Lbl_Play_Title, K::Label, "Title :"), control(Fld_Play_Title, K::Read_Only),
         control(Lbl_Play_Temperature, K::Label, "Temperature :"),
         control(Fld_Play_Temperature, K::Read_Only)}));
}

// ---- Excluded regions ----

int Dialog_Insert_Excluded_Region(Quintaro_State& s, float x1, float x2, std::string& message) {
    // Returns the status of Insert_Excluded_Region, or -1 when the dialog cannot be loaded or is
    // cancelled. The caller shows the message and refreshes the plot, which lets the menu, the
    // mouse mode and the admin dialog share this function.
    if (!gk::dialog_load(Dlg_Insert_Excluded)) return -1;
    // A band may have been dragged from right to left, so the limits are ordered: x1 = 40 and x2 =
    // 30 are shown as from 30 to 40. From the menu both are 0 and the user types them.
    gk::put_real(Fld_Excluded_From, std::min(x1, x2));
    gk::put_real(Fld_Excluded_To, std::max(x1, x2));
    const int rows = fill_choice_grid(s, Grid_Excluded_Profiles, Choice_Rows, false);
    // The group title is replaced by a notice, so the user knows why later profiles are absent
    // from the list.
    if (s.store.nperfiles() > Choice_Rows) gk::put_string(Grp_Excluded_Profiles, Only_300);
    gk::dialog_show(Dlg_Insert_Excluded, gk::Show_Mode::Semi_Modeless);
    int status = -1;
    while (true) {
        const gk::Message m = next(s, Dlg_Insert_Excluded);
        if (m.type == gk::Close_Request || (m.type == gk::Push_Button && m.value1 == Button_Cancel)) {
            message = "Cancelled";
            break;
        }
        if (m.type != gk::Push_Button) continue;
        if (m.value1 == Button_Select_All || m.value1 == Button_Deselect_All) {
            // Locked kinds are not skipped here, in step with the unlocked grid filled above: an
            // excluded region may be given to a profile of any kind.
            tick_all(s, Grid_Excluded_Profiles, 3, rows, m.value1 == Button_Select_All, false);
        } else if (m.value1 == Button_OK) {
            double from = 0, to = 0;
            // A single & on purpose: it reads both fields whatever the first result, where &&
            // would leave the second one unread.
            const bool ok = read_real(Fld_Excluded_From, from) & read_real(Fld_Excluded_To, to);
            const auto t = ticks(s, Grid_Excluded_Profiles, 3, rows);
            if (!ok) from = to = 0; // an unreadable limit: the start is not below the end
            // OK closes the dialog whether or not the region is accepted; a refusal goes back to
            // the caller as status and message, and the entries have to be typed again.
            status = Insert_Excluded_Region(s, static_cast<float>(from), static_cast<float>(to), t, message);
            break;
        }
    }
    gk::dialog_unload(Dlg_Insert_Excluded);
    return status;
}

namespace {
// Rebuilds the tree and keeps handles parallel to the returned entries: handles[i] is the node of
// entries[i]. An entry with region 0 is a profile and becomes a root; entries after it hang below
// it. So regions 0, 1, 2, 0 give a root, two children and a second root. A profile entry must
// therefore come before its regions.
std::vector<Region_Tree_Entry> fill_tree(const Quintaro_State& s, std::vector<int>& handles) {
    gk::dialog_select(Dlg_Admin_Excluded);
    gk::clear_field(Tree_Excluded);
    const auto entries = Excluded_Regions_Tree(s);
    handles.clear();
    int parent = 0;
    for (const auto& e : entries) {
        const int h = gk::tree_insert(Tree_Excluded, e.region == 0 ? 0 : parent, e.text);
        if (e.region == 0) parent = h;
        handles.push_back(h);
    }
    return entries;
}
bool confirm(std::string_view text) {
    return gk::message_box(gk::Box_Buttons::Ok_Cancel, gk::Box_Icon::Question, 1, text, "Confirmation....") == 1;
}
} // namespace

// Runs until Return or close, applying each change to the store at once, so there is nothing to
// cancel at the end. After a change both the tree and the plot are refreshed.
void Dialog_Admin_Excluded_Regions(Quintaro_State& s) {
    if (!gk::dialog_load(Dlg_Admin_Excluded)) return;
    std::vector<int> handles;
    auto entries = fill_tree(s, handles);
    gk::dialog_show(Dlg_Admin_Excluded, gk::Show_Mode::Semi_Modeless);
    while (true) {
        const gk::Message m = next(s, Dlg_Admin_Excluded);
        if (m.type == gk::Close_Request || (m.type == gk::Push_Button && m.value1 == Button_OK)) break;
        if (m.type != gk::Push_Button) continue;
        bool changed = false;
        if (m.value1 == Button_Excluded_Delete) {
            const int h = gk::tree_selection(Tree_Excluded);
            // The tree returns a node handle, not a position, so the handle is looked up to find
            // the entry. No selection gives 0, and that or an unknown handle leaves the click
            // without effect.
            const auto it = std::find(handles.begin(), handles.end(), h);
            if (h == 0 || it == handles.end()) continue;
            const auto& e = entries[static_cast<std::size_t>(it - handles.begin())];
            // Entries with a negative region and profiles without excluded regions have nothing to
            // delete, so no question is asked.
            if (e.region < 0 || s.store[e.profile].info.nexcl == 0) continue;
            // A positive region deletes that one region; region 0 is the profile's own node and
            // deletes the whole set of that profile.
            if (e.region > 0) {
                if (!confirm(Delete_Region_Question(s, e.profile, e.region))) continue;
                Delete_Excluded_Region(s, e.profile, e.region);
            } else {
                if (!confirm(Delete_Profile_Regions_Question(s, e.profile))) continue;
                Delete_Profile_Excluded_Regions(s, e.profile);
            }
            changed = true;
        } else if (m.value1 == Button_Excluded_Delete_All) {
            if (!confirm(Delete_All_Regions_Question())) continue;
            Delete_All_Excluded_Regions(s);
            changed = true;
        } else if (m.value1 == Button_Excluded_Insert) {
            std::string message;
            // The nested dialog becomes the selected one while it runs. Going back needs no extra
            // step, because fill_tree and next both select the admin dialog again.
            if (Dialog_Insert_Excluded_Region(s, 0, 0, message) == 0)
                changed = true;
            else if (message != "Cancelled")
                Error_Message_Stop(s, message);
        }
        if (changed) {
            // Clearing the tree makes the old handles useless and a deletion can shift region
            // numbers, so entries and handles are renewed together before the next click is looked
            // up.
            entries = fill_tree(s, handles);
            Plot_Redraw(s);
        }
    }
    gk::dialog_unload(Dlg_Admin_Excluded);
}

// ---- Scaling, shift, normalisation, offset ----

int Dialog_Scaling(Quintaro_State& s, char axis, bool& manual, std::string& message) {
    // Serves both axes. Without the manual box it applies the typed values itself; with it, it
    // returns 0 and only leaves the selection in PivotProfiles, and Profile_Commands starts the
    // mouse mode. The status must be tested before manual, which is true on many cancelled runs
    // too.
    const bool X = axis == 'X';
    const int d = X ? Dlg_Scaling_X : Dlg_Scaling_Y, g = X ? Grid_Scaling_X : Grid_Scaling_Y,
              box = X ? Chk_Scaling_Manual_X : Chk_Scaling_Manual_Y;
    const int fr = X ? Fld_Scaling_Reference_X : Fld_Scaling_Reference_Y,
              fv = X ? Fld_Scaling_Present_X : Fld_Scaling_Present_Y,
              fn = X ? Fld_Scaling_New_X : Fld_Scaling_New_Y;
    manual = true;
    // One flag per stored profile, reset before anything can fail, so a cancel or a failed load
    // leaves no selection from an earlier run. The lower bound of 0 keeps a negative count from
    // turning into a huge size.
    s.profile_tools.PivotProfiles.assign(static_cast<std::size_t>(std::max(s.store.nperfiles(), 0)), 0);
    if (!gk::dialog_load(d)) return -1;
    const int rows = fill_choice_grid(s, g, Max_Profiles, true);
    // The three number fields start disabled to match the manual box, which is ticked on opening;
    // they are needed only when the values are typed.
    for (int f : {fr, fv, fn}) gk::field_state(f, 0);
    gk::put_check(box, 1);
    // Needed to hear of the manual box being switched. It is turned off again after the loop,
    // which the cancel path also passes through.
    gk::message_enable(gk::Field_Changed, true);
    gk::dialog_show(d, gk::Show_Mode::Semi_Modeless);
    int status = -1;
    while (true) {
        const gk::Message m = next(s, d);
        if (m.type == gk::Close_Request || (m.type == gk::Push_Button && m.value1 == Button_Cancel)) {
            message = "Cancelled";
            break;
        }
        // Only a message that names the box in both values counts as a change of the box itself;
        // others carrying it in just one value are ignored.
        if (m.type == gk::Field_Changed && m.value1 == box && m.value1 == m.value2) {
            manual = gk::get_check(box) == 1;
            for (int f : {fr, fv, fn}) gk::field_state(f, manual ? 0 : 1);
            continue;
        }
        if (m.type != gk::Push_Button) continue;
        if (m.value1 == Button_Select_All || m.value1 == Button_Deselect_All) {
            tick_all(s, g, 3, rows, m.value1 == Button_Select_All, true);
            continue;
        }
        if (m.value1 != Button_OK) continue;
        // Read again at OK, so the decision rests on the box as it stands now and not on the last
        // change message received.
        manual = gk::get_check(box) == 1;
        const auto t = ticks(s, g, 3, rows);
        int sum = 0;
        for (int p = 1; p <= rows; ++p)
            if (t[static_cast<std::size_t>(p - 1)] && !Locked_Kind(s.store[p].info.kind)) {
                // Profile p is flag p - 1: ticking rows 1 and 3 of four gives 1, 0, 1, 0. Locked
                // kinds are filtered once more here, so a tick on one would neither be flagged nor
                // counted.
                s.profile_tools.PivotProfiles[static_cast<std::size_t>(p - 1)] = 1;
                ++sum;
            }
        // An empty store and an empty selection get the same message, and status keeps its -1.
        if (s.store.nperfiles() < 1 || sum == 0) {
            message = No_Scaling_Selection_Message(axis);
        } else if (manual) {
            status = 0;
        } else {
            double r = 0, v = 0, n = 0;
            // The three fields are read unconditionally and one bad value is enough to refuse the
            // scaling; Apply_Scaling is then not called and the profiles stay as they were.
            const bool ok = read_real(fr, r) & read_real(fv, v) & read_real(fn, n);
            status = ok ? Apply_Scaling(s, axis, s.profile_tools.PivotProfiles, r, v, n, message) : -1;
            if (!ok) message = "Some values were undefined";
        }
        // Reached on each OK, refused or not. The message tells the caller what went wrong after
        // the dialog has closed.
        break;
    }
    gk::message_enable(gk::Field_Changed, false);
    gk::dialog_unload(d);
    return status;
}

int Dialog_Shift_Profiles(Quintaro_State& s, std::string& message) {
    // An empty text means a shift is allowed. Otherwise the text is the reason, and the function
    // ends before a dialog is opened.
    message = Shift_Refusal(s);
    if (!message.empty()) return -1;
    if (!gk::dialog_load(Dlg_Shift_Profiles)) return -1;
    // The last shift is offered as the new value and also shown beside it, so pressing OK without
    // typing asks for the same shift again.
    gk::put_real(Fld_Shift_X, s.profile_tools.LastShiftX);
    gk::put_real(Fld_Last_Shift_X, s.profile_tools.LastShiftX);
    gk::put_real(Fld_Shift_Y, s.profile_tools.LastShiftY);
    gk::put_real(Fld_Last_Shift_Y, s.profile_tools.LastShiftY);
    gk::field_state(Fld_Last_Shift_X, 2);
    gk::field_state(Fld_Last_Shift_Y, 2);
    gk::dialog_show(Dlg_Shift_Profiles, gk::Show_Mode::Modal);
    // A modal dialog has no loop of its own here: dialog_show returns when it is closed and
    // dialog_result tells which button did it. The dialog is still loaded, so its fields can be
    // read until dialog_unload.
    const int button = gk::dialog_result();
    gk::dialog_select(Dlg_Shift_Profiles);
    int status = -1;
    if (button != Button_OK) {
        message = "Cancelled";
    } else {
        double sx = 0, sy = 0;
        // Both shifts must be readable; with one bad field neither is applied, so a profile is not
        // moved along one axis only.
        if (read_real(Fld_Shift_X, sx) & read_real(Fld_Shift_Y, sy))
            status = Shift_Profiles(s, static_cast<float>(sx), static_cast<float>(sy), message);
        else
            message = "Some values were undefined";
    }
    gk::dialog_unload(Dlg_Shift_Profiles);
    return status;
}

int Dialog_Normalize_Monitor(Quintaro_State& s, std::string& message) {
    float average = 0;
    // The average is worked out first, because the dialog shows it and proposes it as the new
    // monitor. If that fails the user sees the message and no dialog.
    if (Normalize_Average(s, average, message) != 0) return -1;
    if (!gk::dialog_load(Dlg_Normalize_Monitor)) return -1;
    gk::put_real(Fld_Average_Monitor, average);
    gk::put_real(Fld_Normalization_Monitor, average);
    gk::dialog_show(Dlg_Normalize_Monitor, gk::Show_Mode::Modal);
    const int button = gk::dialog_result();
    gk::dialog_select(Dlg_Normalize_Monitor);
    int status = -1;
    if (button != Button_OK) {
        message = "Cancelled";
    } else {
        double m = 0;
        // An unreadable entry is not an error in this dialog, unlike in the shift and focus
        // dialogs: OK still normalises and returns 0.
        if (!read_real(Fld_Normalization_Monitor, m)) m = 0; // replaced by the average
        Normalize_Profiles(s, static_cast<float>(m), average);
        status = 0;
    }
    gk::dialog_unload(Dlg_Normalize_Monitor);
    return status;
}

// Follows the pattern of Dialog_Scaling, with two differences: only the first 300 profiles are
// listed, and the typed case applies two offsets at once. A manual OK returns 0 with the selection
// in PivotProfiles, for mouse mode 3 to start.
int Dialog_Offset_Align(Quintaro_State& s, bool& manual, std::string& message) {
    manual = true;
    s.profile_tools.PivotProfiles.assign(static_cast<std::size_t>(std::max(s.store.nperfiles(), 0)), 0);
    if (!gk::dialog_load(Dlg_Offset_Align)) return -1;
    // Locked kinds get a fixed tick, and rows is at most 300; flags of later profiles keep the 0
    // they were given above, so those profiles are not moved.
    const int rows = fill_choice_grid(s, Grid_Offset_Profiles, Choice_Rows, true);
    if (s.store.nperfiles() > Choice_Rows) gk::put_string(Grp_Offset_Profiles, Only_300);
    gk::field_state(Fld_Offset_X, 0);
    gk::field_state(Fld_Offset_Y, 0);
    gk::put_check(Chk_Offset_Manual, 1);
    gk::message_enable(gk::Field_Changed, true);
    gk::dialog_show(Dlg_Offset_Align, gk::Show_Mode::Semi_Modeless);
    int status = -1;
    while (true) {
        const gk::Message m = next(s, Dlg_Offset_Align);
        if (m.type == gk::Close_Request || (m.type == gk::Push_Button && m.value1 == Button_Cancel)) {
            message = "Cancelled";
            break;
        }
        if (m.type == gk::Field_Changed && m.value1 == Chk_Offset_Manual && m.value2 == Chk_Offset_Manual) {
            // The offset fields follow the box: disabled while the alignment is to be done with
            // the mouse, enabled for typing.
            manual = gk::get_check(Chk_Offset_Manual) == 1;
            gk::field_state(Fld_Offset_X, manual ? 0 : 1);
            gk::field_state(Fld_Offset_Y, manual ? 0 : 1);
            continue;
        }
        if (m.type != gk::Push_Button) continue;
        if (m.value1 == Button_Select_All || m.value1 == Button_Deselect_All) {
            tick_all(s, Grid_Offset_Profiles, 3, rows, m.value1 == Button_Select_All, true);
            continue;
        }
        if (m.value1 != Button_OK) continue;
        // The box is taken as it stands at OK, whatever change messages came before.
        manual = gk::get_check(Chk_Offset_Manual) == 1;
        const auto t = ticks(s, Grid_Offset_Profiles, 3, rows);
        int sum = 0;
        for (int p = 1; p <= rows; ++p)
            if (t[static_cast<std::size_t>(p - 1)] && !Locked_Kind(s.store[p].info.kind)) {
                s.profile_tools.PivotProfiles[static_cast<std::size_t>(p - 1)] = 1;
                ++sum;
            }
        // Covers an empty store too, since then there is no row to count. Status stays -1, so the
        // caller shows the text and does not start the mouse mode.
        if (sum == 0) {
            message = "No files have been selected for offset/align. Operation cancelled";
        } else if (manual) {
            status = 0;
        } else {
            double dx = 0, dy = 0;
            // The two reads are joined by a single & so that both fields are fetched.
            // Offset_Profiles gives no status, so success is set by hand after it.
            if (read_real(Fld_Offset_X, dx) & read_real(Fld_Offset_Y, dy)) {
                Offset_Profiles(s, s.profile_tools.PivotProfiles, static_cast<float>(dx), static_cast<float>(dy));
                status = 0;
            } else {
                message = "Some values were undefined";
            }
        }
        break;
    }
    gk::message_enable(gk::Field_Changed, false);
    gk::dialog_unload(Dlg_Offset_Align);
    return status;
}

// ---- Delete and sort ----

void Dialog_Delete_Profiles(Quintaro_State& s) {
    // The count can be kept for the whole run, because the grid is filled once and the loop ends
    // right after a deletion.
    const int n = s.store.nperfiles();
    // With no profiles the dialog is not opened at all, so the grid has at least one row.
    if (n == 0 || !gk::dialog_load(Dlg_Delete_Profiles)) return;
    gk::grid_rows(Grid_Delete_Profiles, n);
    for (int p = 1; p <= n; ++p) {
        const auto& e = s.store[p];
        gk::grid_row_label(Grid_Delete_Profiles, p, label4(p));
        gk::grid_put_string(Grid_Delete_Profiles, 1, p, trimmed(e.info.file_name));
        gk::grid_put_check(Grid_Delete_Profiles, 2, p, 0);
        gk::grid_put_string(Grid_Delete_Profiles, 3, p, trimmed(e.info.kind));
        gk::grid_put_string(Grid_Delete_Profiles, 4, p, e.data.scattering_variable.trimmed());
        gk::grid_put_string(Grid_Delete_Profiles, 5, p, e.data.title.trimmed());
    }
    gk::dialog_show(Dlg_Delete_Profiles, gk::Show_Mode::Semi_Modeless);
    while (true) {
        const gk::Message m = next(s, Dlg_Delete_Profiles);
        if (m.type == gk::Close_Request || (m.type == gk::Push_Button && m.value1 == Button_Cancel)) break;
        if (m.type != gk::Push_Button) continue;
        if (m.value1 == Button_Delete_Select_All || m.value1 == Button_Delete_Deselect_All) {
            const auto checks =
                std::vector<int>(static_cast<std::size_t>(n), m.value1 == Button_Delete_Select_All ? 1 : 0);
            for (int p = 1; p <= n; ++p)
                gk::grid_put_check(Grid_Delete_Profiles, 2, p, checks[static_cast<std::size_t>(p - 1)]);
            continue;
        }
        if (m.value1 != Button_OK) continue;
        // The column is fetched in one call rather than cell by cell as in ticks, and its length
        // is set by the grid, hence the double bound in the copy loop.
        const std::vector<int> c = gk::grid_get_checks(Grid_Delete_Profiles, 2);
        std::vector<bool> t(static_cast<std::size_t>(n), false);
        int count = 0;
        // Each pass stores the tick as a bool and adds it to the count: checks 1, 0, 1 give t =
        // true, false, true and count = 2.
        for (std::size_t i = 0; i < c.size() && i < t.size(); ++i) count += (t[i] = c[i] != 0);
        // OK with nothing ticked closes the dialog without a question or a change.
        if (count == 0) break;
        // Answering no goes back to the dialog with the ticks kept, so the choice can be
        // corrected. The question is built from the same list that is then deleted.
        if (!Ask_Yes_No(s, Delete_Question(s, t), "Warning")) continue;
        Delete_Profiles(s, t);
        break;
    }
    gk::dialog_unload(Dlg_Delete_Profiles);
}

namespace {
// Shows the profiles in their present order, and is called again after each sort. The custom
// column is refilled with the positions 1 to n, so keys typed for an earlier sort are gone.
void fill_sort_grid(const Quintaro_State& s) {
    const int n = s.store.nperfiles();
    gk::grid_rows(Grid_Sort, n);
    for (int p = 1; p <= n; ++p) {
        const auto& e = s.store[p];
        gk::grid_row_label(Grid_Sort, p, label4(p));
        gk::grid_put_string(Grid_Sort, 1, p, trimmed(e.info.file_name));
        gk::grid_put_string(Grid_Sort, 2, p, e.data.title.trimmed());
        gk::grid_put_real(Grid_Sort, 3, p, e.data.t_sample);
        // Starting from the position makes small moves easy: with four profiles, typing 0 in row 3
        // and applying an ascending custom sort puts that profile first and leaves the others in
        // order.
        gk::grid_put_real(Grid_Sort, 4, p, static_cast<double>(p));
    }
    // State 2 is the one used for display-only cells: temperatures come from the data and are not
    // typed here.
    gk::grid_column_state(Grid_Sort, 3, 2);
}
} // namespace

void Dialog_Sort_Profiles(Quintaro_State& s) {
    if (!gk::dialog_load(Dlg_Sort_Profiles)) return;
    // Filename and title are shown but disabled, which leaves temperature, ticked in the resource,
    // and the custom field to choose from.
    gk::field_state(Rad_Sort_Filename, 0);
    gk::field_state(Rad_Sort_Title, 0);
    fill_sort_grid(s);
    gk::dialog_show(Dlg_Sort_Profiles, gk::Show_Mode::Semi_Modeless);
    while (true) {
        const gk::Message m = next(s, Dlg_Sort_Profiles);
        if (m.type == gk::Close_Request || (m.type == gk::Push_Button && m.value1 == Button_OK)) break;
        // Only Apply sorts; Return closes without sorting, so custom keys typed since the last
        // Apply are dropped.
        if (m.type != gk::Push_Button || m.value1 != Button_Sort_Apply) continue;
        const int n = s.store.nperfiles();
        // The radio call is given the first button of the group and returns the position of the
        // one that is on: filename 1, title 2, temperature 3, custom 4. Changing the order of the
        // buttons in the resource would break this test.
        const bool custom = gk::get_radio(Rad_Sort_Filename) == 4;
        std::vector<float> keys(static_cast<std::size_t>(n));
        for (int p = 1; p <= n; ++p)
            keys[static_cast<std::size_t>(p - 1)] =
                static_cast<float>(gk::grid_get_real(Grid_Sort, custom ? 4 : 3, p));
        // The order radio is passed as its position, 1 for ascending and 2 for descending. The
        // keys are in store order, keys[p - 1] belonging to profile p, so they must be read before
        // the sort moves the profiles.
        Sort_By_Key(s, gk::get_radio(Rad_Sort_Ascending), keys);
        // Refilled after the sort so that rows and store positions agree again; otherwise the next
        // Apply would pair keys with the wrong profiles.
        fill_sort_grid(s);
        Plot_Redraw(s);
    }
    gk::dialog_unload(Dlg_Sort_Profiles);
}

// ---- Show, focus, spectral lines ----

void ShowProfile_Config(Quintaro_State& s) {
    if (!gk::dialog_load(Dlg_Show_Profiles)) return;
    const std::array<int, 4> boxes{Chk_Show_Ycalc, Chk_Show_Ydiff, Chk_Show_Reflections, Chk_Show_Background};
    // Runs parallel to boxes: entry k of one belongs to entry k of the other, both when the boxes
    // are filled and when they are read back.
    std::array<bool*, 4> vars{&s.ShowYcalc, &s.ShowYdiff, &s.ShowReflexions, &s.ShowBackground};
    gk::put_string(Grp_Show_Prf, "File PRF loaded : <<< none >>> ");
    for (int f : {Grp_Show_Prf, Chk_Show_Ycalc, Chk_Show_Ydiff, Chk_Show_Reflections}) gk::field_state(f, 0);
    gk::field_state(Chk_Show_Background, 0);
    // The loaded flag alone is not enough, since prf_active is used as an index into the store
    // just below; it must lie between 1 and the number of profiles. The result is fixed for the
    // run of the dialog.
    const bool prf = s.store.prf_loaded && s.store.prf_active >= 1 && s.store.prf_active <= s.store.nperfiles();
    if (prf) {
        gk::put_string(Grp_Show_Prf,
                       "File PRF loaded : " + trimmed(s.store[s.store.prf_active].info.file_name) + " ");
        gk::field_state(Grp_Show_Prf, 1);
        for (std::size_t k = 0; k < 4; ++k) {
            gk::field_state(boxes[k], 1);
            gk::put_check(boxes[k], *vars[k] ? 1 : 0);
        }
    }
    const int n = s.store.nperfiles();
    gk::grid_rows(Grid_Show, n);
    for (int p = 1; p <= n; ++p) {
        gk::grid_row_label(Grid_Show, p, label4(p));
        gk::grid_put_string(Grid_Show, 1, p, trimmed(s.store[p].info.file_name));
        gk::grid_put_string(Grid_Show, 2, p, trimmed(s.store[p].info.kind));
        gk::grid_put_check(Grid_Show, 3, p, s.store[p].shown ? 1 : 0);
        gk::grid_put_string(Grid_Show, 4, p, s.store[p].data.title.trimmed());
    }
    gk::dialog_show(Dlg_Show_Profiles, gk::Show_Mode::Semi_Modeless);
    while (true) {
        const gk::Message m = next(s, Dlg_Show_Profiles);
        if (m.type == gk::Close_Request || (m.type == gk::Push_Button && m.value1 == Button_Cancel)) break;
        if (m.type != gk::Push_Button) continue;
        if (m.value1 == Button_OK) {
            // Without an active PRF the boxes are disabled and were not filled from the flags, so
            // reading them back would overwrite the user's settings.
            if (prf)
                for (std::size_t k = 0; k < 4; ++k) *vars[k] = gk::get_check(boxes[k]) == 1;
            // Only here do single ticks reach the store; those changed since the last Apply are
            // lost on Return.
            for (int p = 1; p <= n; ++p) s.store[p].shown = gk::grid_get_check(Grid_Show, 3, p) == 1;
            Plot_Redraw(s);
        } else if (m.value1 == cmd::Save_Buffer) {
            Save_Buffer_File(s);
        } else if (m.value1 == Button_Show_Select_All || m.value1 == Button_Show_Deselect_All) {
            for (int p = 1; p <= n; ++p) {
                // Select all and Deselect all write to the store at once, not only to the grid, so
                // they hold even if the dialog is left without Apply. The plot shows them at its
                // next redraw.
                s.store[p].shown = m.value1 == Button_Show_Select_All;
                gk::grid_put_check(Grid_Show, 3, p, m.value1 == Button_Show_Select_All ? 1 : 0);
            }
        }
    }
    gk::dialog_unload(Dlg_Show_Profiles);
}

// Sets the plot limits from typed numbers. The check of the range belongs to Focus_Limits, whose
// status and message are handed back; the caller redraws.
int Dialog_Focus(Quintaro_State& s, std::string& message) {
    if (!gk::dialog_load(Dlg_Focus)) return -1;
    // The present limits are filled in, so the user can change one side and leave the other three.
    gk::put_real(Fld_Focus_Xmin, s.limits.Xmin);
    gk::put_real(Fld_Focus_Xmax, s.limits.Xmax);
    gk::put_real(Fld_Focus_Ymin, s.limits.Ymin);
    gk::put_real(Fld_Focus_Ymax, s.limits.Ymax);
    gk::dialog_show(Dlg_Focus, gk::Show_Mode::Modal);
    const int button = gk::dialog_result();
    gk::dialog_select(Dlg_Focus);
    int status = -1;
    if (button != Button_OK) {
        message = "Cancelled";
    } else {
        double v[4] = {0, 0, 0, 0};
        // The four fields are read whatever the earlier ones gave, and one unreadable value leaves
        // the limits untouched. The order Xmin, Xmax, Ymin, Ymax is that of the Focus_Limits
        // arguments.
        const bool ok = read_real(Fld_Focus_Xmin, v[0]) & read_real(Fld_Focus_Xmax, v[1]) &
                        read_real(Fld_Focus_Ymin, v[2]) & read_real(Fld_Focus_Ymax, v[3]);
        if (ok)
            status = Focus_Limits(s, v[0], v[1], v[2], v[3], message);
        else
            message = "Some values were undefined";
    }
    gk::dialog_unload(Dlg_Focus);
    return status;
}

namespace {
// Fills the wavelength column for a list item. The first item leaves rows 1 to 3 blank for typing,
// item 2 takes AnodeLines[0], item 3 takes AnodeLines[1] and so on. Clearing first means no value
// of the previous anode remains.
void put_anode(int item) {
    for (int row = 1; row <= 3; ++row) gk::grid_clear_cell(Grid_Wavelengths, 1, row);
    if (item >= 2) {
        const auto& a = AnodeLines[static_cast<std::size_t>(item - 2)];
        const float v[3] = {a.k_alpha1, a.k_alpha2, a.k_beta};
        // Width 8 with five decimals, so 1.5 becomes " 1.50000"; the leading blank is why the
        // cells are trimmed when they are read back.
        for (int row = 1; row <= 3; ++row)
            gk::grid_put_string(Grid_Wavelengths, 1, row, Tessera::fmt_F(v[row - 1], 8, 5));
    }
    // The fourth row is the same constant for each anode and is set to the display-only state, so
    // it is not read back at OK.
    gk::grid_put_string(Grid_Wavelengths, 1, 4, Tessera::fmt_F(L_Alpha1_W, 8, 5));
    gk::grid_cell_state(Grid_Wavelengths, 1, 4, 2);
}
} // namespace

void Dialog_Spectral_Lines(Quintaro_State& s) {
    if (!gk::dialog_load(Dlg_Spectral_Lines)) return;
    const char* labels[4] = {"K-alpha1", "K-alpha2", "K-beta", "L-alpha1 (W)"};
    gk::grid_rows(Grid_Wavelengths, 4);
    for (int row = 1; row <= 4; ++row) gk::grid_row_label(Grid_Wavelengths, row, labels[row - 1]);
    // The wavelength of the first profile is used to propose an anode; with no profiles 0 is
    // passed and Proposed_Anode decides what that means.
    const float w = s.store.nperfiles() >= 1 ? s.store[1].data.instrument_constants[0] : 0.0f;
    const int item = Proposed_Anode(w);
    gk::put_selection(Lst_Anode, item);
    put_anode(item);
    gk::message_enable(gk::Field_Changed, true);
    gk::dialog_show(Dlg_Spectral_Lines, gk::Show_Mode::Semi_Modeless);
    while (true) {
        const gk::Message m = next(s, Dlg_Spectral_Lines);
        if (m.type == gk::Close_Request || (m.type == gk::Push_Button && m.value1 == Button_Cancel)) break;
        if (m.type == gk::Field_Changed && m.value1 == Lst_Anode) {
            // Choosing another anode rewrites the cells, so wavelengths typed by hand are
            // replaced.
            put_anode(gk::get_selection(Lst_Anode));
            continue;
        }
        if (m.type != gk::Push_Button || m.value1 != Button_OK) continue;
        // Created inside the loop so that each OK starts from fresh cells; after a refusal nothing
        // of the previous attempt is carried over.
        std::array<Wave_Cell, 3> cells{};
        for (int row = 1; row <= 3; ++row) {
            const std::string t = trimmed(gk::grid_get_string(Grid_Wavelengths, 1, row));
            auto& c = cells[static_cast<std::size_t>(row - 1)];
            // A blank cell is marked as empty and not parsed, which lets Store_Spectral_Lines tell
            // a wavelength left out from one that was badly typed.
            c.empty = t.empty();
            if (c.empty) continue;
            // the one number-word rule: the whole cell one finite number
            float v = 0.0f;
            // A cell such as "1.54 x" is not one number, so ok becomes false and the judgement is
            // left to Store_Spectral_Lines.
            c.ok = TSML_Text_Tools::Read_Number_Field(t, v);
            c.value = v;
        }
        std::string message;
        // The dialog closes only when the values are stored. After a refusal it stays open with
        // the typed text, unlike the scaling and offset dialogs, which close on each OK.
        if (Store_Spectral_Lines(s, cells, message) == 0) break;
        Error_Message_Stop(s, message);
    }
    gk::message_enable(gk::Field_Changed, false);
    gk::dialog_unload(Dlg_Spectral_Lines);
}

// ---- Playing ----

namespace {
// Copies the playing state into the dialog. The store is read only when p.current is a valid
// profile number; otherwise the profile and title fields keep their former text, while the bar and
// temperature are still updated.
void display(Quintaro_State& s, const Playing& p) {
    gk::dialog_select(Dlg_Playing);
    gk::put_progress(Bar_Playing, p.current);
    if (p.current >= 1 && p.current <= s.store.nperfiles()) {
        gk::put_string(Fld_Play_Profile, trimmed(s.store[p.current].info.file_name));
        gk::put_string(Fld_Play_Title, s.store[p.current].data.title.trimmed());
    }
    gk::put_string(Fld_Play_Temperature, p.temp_text);
}
} // namespace

// Steps the plot through the profiles, by timer or by hand. Start_Playing and Close_Playing form a
// pair around the dialog: each way out after the start must reach Close_Playing, including the
// failed load.
void Dialog_Playing(Quintaro_State& s) {
    if (s.store.nperfiles() < 1) return;
    Playing p = Start_Playing(s);
    if (!gk::dialog_load(Dlg_Playing)) {
        Close_Playing(s, p);
        return;
    }
    // The bar runs over the profile numbers themselves, so display can pass p.current without
    // scaling it.
    gk::range_progress(Bar_Playing, 1, s.store.nperfiles());
    gk::dialog_show(Dlg_Playing, gk::Show_Mode::Semi_Modeless);
    gk::message_enable(gk::Field_Changed, true);
    gk::dialog_select(Dlg_Playing);
    gk::put_trackbar(Trk_Speed, 10);
    gk::put_check(Chk_Auto_Repeat, 1);
    gk::put_check(Chk_Reverse, 0);
    gk::put_check(Chk_Keep, 0);
    display(s, p);
    Plot_Redraw(s);
    // Play and Step are usable only while the timer is stopped, which prevents a second start and
    // a hand step in the middle of a run.
    auto idle = [&](bool on) {
        gk::dialog_select(Dlg_Playing);
        gk::field_state(Button_Play, on ? 1 : 0);
        gk::field_state(Button_Step, on ? 1 : 0);
    };
    while (true) {
        const gk::Message m = next(s, Dlg_Playing);
        if (m.type == gk::Timer_Expired) {
            // An expiry already waiting in the queue when Pause was pressed still arrives; the
            // playing flag makes the loop drop it, so the plot does not move on after the pause.
            // Timers other than 1 are ignored.
            if (m.value1 != 1 || !p.playing) continue;
            // A false result means the run has come to its end: the timer is stopped and the
            // buttons are freed. The display and redraw below still happen, so the last state is
            // shown.
            if (!Advance_Playing(s, p, true)) {
                gk::timer_stop(1);
                idle(true);
            }
            display(s, p);
            Plot_Redraw(s);
            continue;
        }
        if (m.type == gk::Close_Request ||
            (m.type == gk::Push_Button && (m.value1 == Button_Cancel || m.value1 == Button_Play_Exit)))
            break;
        if (m.type == gk::Field_Changed) {
            if (m.value1 == Trk_Speed) {
                Set_Playing_Speed(p, gk::get_trackbar(Trk_Speed));
                // A running timer keeps its old interval, so it is started again with the new one.
                // While paused only p.interval changes, and Play picks it up.
                if (p.playing) gk::timer_start(1, p.interval);
            } else if (m.value1 == Chk_Auto_Repeat) {
                p.auto_repeat = gk::get_check(Chk_Auto_Repeat) == 1;
            } else if (m.value1 == Chk_Reverse) {
                p.reverse = gk::get_check(Chk_Reverse) == 1;
            } else if (m.value1 == Chk_Keep) {
                p.keep = gk::get_check(Chk_Keep) == 1;
            }
            continue;
        }
        if (m.type != gk::Push_Button) continue;
        switch (m.value1) {
        case Button_Play:
            idle(false);
            // The interval comes from p, so a speed chosen before Play is used from the first
            // tick.
            gk::timer_start(1, p.interval);
            p.playing = true;
            break;
        case Button_Pause:
            idle(true);
            gk::timer_stop(1);
            // Pause leaves p.current alone, so Play goes on from the same profile; Stop instead
            // goes through Stop_Playing and then refreshes the dialog and plot.
            p.playing = false;
            break;
        case Button_Stop:
            idle(true);
            gk::timer_stop(1);
            Stop_Playing(s, p);
            display(s, p);
            Plot_Redraw(s);
            break;
        case Button_Step:
            // The last argument is false for a hand step and true for a timer tick. The result is
            // not needed, as there is no timer to stop.
            Advance_Playing(s, p, false);
            display(s, p);
            Plot_Redraw(s);
            break;
        default: break;
        }
    }
    gk::message_enable(gk::Field_Changed, false);
    // Leaving by Exit or close may happen in the middle of a run, so the timer is stopped before
    // the dialog goes; its ticks would otherwise reach the loop of the next dialog. Close_Playing
    // comes last, when the dialog no longer needs the playing state.
    gk::timer_stop(1);
    gk::dialog_unload(Dlg_Playing);
    Close_Playing(s, p);
}

} // namespace quintaro::window
