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
#include "orvex/pattern_phase_resources.hpp"
#include "orvex/phase_forms.hpp"
#include "orvex/symmetry_form.hpp"
#include "refine/data/data_file.hpp"
#include "reflections/resolution_file.hpp"

namespace orvex::window {

namespace W = TSML_Message_Windows;

namespace {

using namespace kit;

// Strips blanks from the end of a string, leaving leading blanks and tabs alone, so "Fe  " becomes
// "Fe" and a field of blanks alone becomes empty. The read-back code passes most text fields and
// text cells through it before they go into a form.
std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    // A string of nothing but blanks ends here as an empty one; the loop tests empty() before
    // back(), which must not be called on an empty string.
    return s;
}

// A real field read back: nullopt when it holds no number.
std::optional<float> real_of(int field) {
    // The error flag is cleared first so that a failed read of an earlier field is not blamed on
    // this one. The field is looked up in the dialog or page that is selected, so callers select
    // the right one beforehand. Most of them then keep the form's old value when nullopt comes
    // back.
    gk::dialog_error_clear();
    const double v = gk::get_real(field);
    if (gk::dialog_error()) return std::nullopt;
    return static_cast<float>(v);
}

// Reads one coefficient from a grid where the value sits in `col` and its refinement tick box in
// the column just right of it. `ticked` has to be set before `state`, which is worked out from it.
void get_pair(int grid, int col, int row, Field_Row& f) {
    f.value = cell_of(grid, col, row);
    f.ticked = gk::grid_get_check(grid, col + 1, row) != 0;
    // A ticked box turns "fixed" into "refin" but leaves any other state text as it is, so a state
    // that says more than "refin" survives a read. An unticked box sets "fixed" whatever was there
    // before.
    f.state = f.ticked ? (f.state == "fixed" ? "refin" : f.state) : "fixed";
}

// Browse: a name from the chooser of the input files goes, as `shown` makes it, into `field` of `window`.
template <class Shown> void browse_input(const char* filter, int window, int field, Shown shown) {
    // A result other than 1 from the chooser leaves the field untouched. The window is selected
    // again after the chooser closes, because the field id is written into whichever dialog is
    // current at that moment.
    std::string name;
    if (gk::file_chooser(gk::Open_File, filter, "Corvalin Input Files", name, nullptr, 255) != 1) return;
    gk::dialog_select(window);
    gk::put_string(field, shown(name));
}

// The First/Previous/Add/Delete/Next/Last buttons the patterns and phases dialogs share.
template <class Form> void show_navigation(const Form& f) {
    // The form decides which moves are possible; this only copies its six flags to the buttons. A
    // Form needs the members first, previous, add, remove, next and last, and the dialog that owns
    // the buttons must already be selected.
    state(Button_Nav_First, f.first);
    state(Button_Nav_Previous, f.previous);
    state(Button_Nav_Add, f.add);
    state(Button_Nav_Delete, f.remove);
    state(Button_Nav_Next, f.next);
    state(Button_Nav_Last, f.last);
}

} // namespace

// --- Patterns --------------------------------------------------------------------------------------

namespace {

// Puts the whole form on screen, selecting the dialog itself so that it can follow a message box
// or a navigation step. It is called once before the dialog appears and again after each
// navigation button.
void show_patterns(const Patterns_Form& f) {
    gk::dialog_select(Dlg_Patterns);
    gk::put_string(Lbl_Pats_Pattern, f.label);
    gk::put_real(Fld_Pats_Weight, f.weight, "(f6.4)");
    state(Fld_Pats_Weight, f.weight_enabled);
    show_navigation(f);
    for (int b : {Button_Pats_Data_File, Button_Pats_Excluded, Button_Pats_Geometry, Button_Pats_Scattering})
        state(b, f.sub_dialogs);
    // The background button needs two conditions: the form must allow sub-dialogs at all and must
    // also allow a background for the current pattern.
    state(Button_Pats_Background, f.background && f.sub_dialogs);
}

} // namespace

// Runs the patterns dialog in a message loop of its own. The form `f` holds the edits while the
// loop runs, navigation goes through Patterns_Button, and Apply_Patterns is called on OK only. The
// sub-dialogs work on the session state directly, not on `f`.
void Patterns_Dialog(Editor& e) {
    auto& st = *e.session.st;
    Patterns_Form f = Open_Patterns(st);
    gk::dialog_load(Dlg_Patterns);
    show_patterns(f);
    gk::dialog_show(Dlg_Patterns, gk::Show_Mode::Semi_Modeless);
    while (true) {
        const gk::Message m = gk::wait_message();
        // Messages from other windows, and any that are not a button press, are dropped. Edits of
        // the weight field are therefore not followed as they happen; the field is read when the
        // next button is pressed.
        if (m.win != Dlg_Patterns || m.type != gk::Push_Button) continue;
        gk::dialog_select(Dlg_Patterns);
        // Read before the button is acted on, so that moving to another pattern, opening a
        // sub-dialog or pressing OK all see the weight just typed. Text that is no number leaves
        // the previous weight in the form.
        if (f.weight_enabled)
            if (const auto w = real_of(Fld_Pats_Weight)) f.weight = *w;
        const int b = m.value1;
        // The six navigation ids are tested as one range, so they must stay consecutive from First
        // to Last with no other button between them.
        if (b >= Button_Nav_First && b <= Button_Nav_Last) {
            // The core may change both the form and the state here and hands back a text when it
            // has something to tell the user. The form is shown again in either case, since the
            // current pattern and the enabled buttons can differ afterwards.
            const std::string msg = Patterns_Button(f, st, b);
            if (!msg.empty()) W::Information_Message(msg);
            show_patterns(f);
        } else if (b == Button_Pats_Data_File || b == Button_Pats_Background || b == Button_Pats_Excluded ||
                   b == Button_Pats_Geometry || b == Button_Pats_Scattering) {
            // Patterns are numbered from 1; a current number below 1 means there is none, and a
            // sub-dialog would have nothing to edit.
            if (f.current < 1) continue;
            // The weight goes into the state before the sub-dialog opens, ahead of Apply_Patterns.
            // Leaving the patterns dialog with Cancel afterwards does not put the old weight back.
            if (f.weight_enabled) st.Pat.W_PAT(f.current) = f.weight;
            if (b == Button_Pats_Data_File) Profile_Data_Dialog(e, f.current);
            else if (b == Button_Pats_Background) Background_Mode_Dialog(e, f.current);
            else if (b == Button_Pats_Excluded) Excluded_Regions_Dialog(e, f.current);
            else if (b == Button_Pats_Geometry) Geometry_Dialog(e, f.current);
            else Scattering_Sets_Dialog(e, f.current);
            // The sub-dialog has selected windows of its own, so this dialog is made current again
            // before its fields are used.
            gk::dialog_select(Dlg_Patterns);
        } else if (b == 9) {
            e.help("dialog_patterns.htm");
        } else if (b == 2) {
            // Cancel leaves the loop without Apply_Patterns, so edits held in the form alone are
            // dropped with it.
            break;
        } else if (b == 1) {
            Apply_Patterns(f, st);
            break;
        }
    }
    gk::dialog_unload(Dlg_Patterns);
}

// Edits the data file, radiation and scan settings of pattern `p`, spread over three tab pages.
// Three callbacks given to run_pages do the work after the first fill: one follows field changes,
// one handles Browse, and one reads all pages on OK and applies them. All three share the form `f`
// by reference.
void Profile_Data_Dialog(Editor& e, int p) {
    auto& st = *e.session.st;
    // Remembered before the new dialog is loaded, so that the caller's dialog can be made current
    // again at the end.
    const int parent = gk::current_dialog();
    Profile_Data_Form f = Fill_Profile_Data(st, p, e.session.job);
    gk::dialog_load(Dlg_Profile_Data);
    gk::dialog_title(f.title);
    // Refreshes what depends on the scan variable: the captions of the limits, the beam angle
    // field and the wavelength controls. These lie on two pages, and the radiation page is the one
    // left selected, so code that follows must select its own page first.
    auto show_variable = [&] {
        gk::dialog_select(Page_Prf_Shape);
        gk::put_string(Lbl_Prf_Min, f.min_label);
        gk::put_string(Lbl_Prf_Max, f.max_label);
        state(Fld_Prf_Beam_Angle, f.psd_enabled);
        gk::dialog_select(Page_Prf_Radiation);
        for (int k : {Fld_Prf_Lambda1, Fld_Prf_Lambda2, Fld_Prf_Ratio, Cmb_Prf_Anode})
            state(k, f.wavelengths_enabled);
    };
    // Writes the wavelengths, their ratio and the anode from the form. It also leaves the
    // radiation page selected.
    auto show_wavelengths = [&] {
        gk::dialog_select(Page_Prf_Radiation);
        gk::put_real(Fld_Prf_Lambda1, f.lambda1, "(f9.6)");
        gk::put_real(Fld_Prf_Lambda2, f.lambda2, "(f9.6)");
        gk::put_real(Fld_Prf_Ratio, f.ratio, "(f8.4)");
        gk::put_selection(Cmb_Prf_Anode, f.anode_option);
    };
    gk::dialog_select(Page_Prf_File);
    gk::put_string(Fld_Prf_Data_File, f.data_file);
    // The text built from the stored code goes along with the button, here and for the other radio
    // groups, so that show_choice has the raw value at hand as well as the button that stands for
    // it.
    show_choice(f.format_button, Rad_Fmt_Rk1_Old, Grp_Prf_Format, "Ins " + std::to_string(st.Pat.Ins(p)));
    gk::dialog_select(Page_Prf_Radiation);
    show_choice(f.radiation_button, Rad_Prf_Xray, Grp_Prf_Radiation, "Job " + std::to_string(st.Pat.Job(p)));
    // The wavelength fields are filled only when the form has them enabled. A field left without a
    // number is skipped when OK reads the page, so the form's own values stay in force.
    if (f.wavelengths_enabled) show_wavelengths();
    gk::dialog_select(Page_Prf_Shape);
    show_choice(f.variable_button, Rad_Prf_Two_Theta, Grp_Prf_Variable, "Uni " + std::to_string(st.Pat.Uni(p)));
    if (f.psd_enabled) gk::put_real(Fld_Prf_Beam_Angle, f.psd, "(f8.3)");
    gk::put_real(Fld_Prf_Min, f.thmin, "(f11.4)");
    gk::put_real(Fld_Prf_Max, f.thmax, "(f11.4)");
    gk::put_real(Fld_Prf_Step, f.step, "(f11.4)");
    if (f.wdt_enabled) gk::put_real(Fld_Prf_Peak_Range, f.wdt, "(f8.4)");
    state(Fld_Prf_Peak_Range, f.wdt_enabled);
    gk::put_selection(Cmb_Prf_Peak_Shape, f.peak_option);
    state(Rad_Prf_Codefil_Shp, f.shp_enabled);
    state(Rad_Prf_Global_Shp, f.shp_enabled);
    if (f.shp_enabled) gk::put_radio(f.shp_button);
    // Comes after the shape page is filled, because it moves the selection to another page. The
    // main dialog is then selected for the tab control, which belongs to it and not to a page.
    show_variable();
    gk::dialog_select(Dlg_Profile_Data);
    gk::set_tab(Tab_Prf, Page_Prf_File);
    run_pages(
        e, parent, Dlg_Profile_Data, {Dlg_Profile_Data, Page_Prf_File, Page_Prf_Radiation, Page_Prf_Shape},
        false, "dialog_patdatafile.htm",
        [&](const gk::Message& m) {
            // Any of the three scan variable buttons leads here; the ids are tested as a range and
            // must stay consecutive. The core updates captions and flags in the form, and
            // show_variable then brings the screen in line on both pages.
            if (m.win == Page_Prf_Shape && m.value2 >= Rad_Prf_Two_Theta && m.value2 <= Rad_Prf_Energy) {
                gk::dialog_select(Page_Prf_Shape);
                Profile_Variable_Changed(
                    f, st, choice_of(Rad_Prf_Two_Theta, {Rad_Prf_Two_Theta, Rad_Prf_Tof, Rad_Prf_Energy}));
                show_variable();
            } else if (m.win == Page_Prf_Radiation && m.value2 == Cmb_Prf_Anode) {
                gk::dialog_select(Page_Prf_Radiation);
                // The chosen anode is handed to the core, which can set the wavelengths in the
                // form; all four controls are then rewritten so that numbers and anode agree on
                // screen.
                Profile_Anode_Changed(f, gk::get_selection(Cmb_Prf_Anode));
                show_wavelengths();
            } else if (m.win == Page_Prf_Shape && m.value2 == Cmb_Prf_Peak_Shape) {
                gk::dialog_select(Page_Prf_Shape);
                Profile_Peak_Changed(f, gk::get_selection(Cmb_Prf_Peak_Shape));
                // Only the enabled state of the two shape buttons follows a new peak shape. Which
                // of them is marked is set once, when the page is first filled.
                state(Rad_Prf_Codefil_Shp, f.shp_enabled);
                state(Rad_Prf_Global_Shp, f.shp_enabled);
            }
        },
        [&](const gk::Message& m) {
            // The window is tested along with the button id, and the same page is passed on as the
            // target for the file name.
            if (m.value1 == Button_Prf_Browse && m.win == Page_Prf_File)
                browse_input(refine::Data_File_Chooser_Filter, Page_Prf_File, Fld_Prf_Data_File,
                             [&](const std::string& name) { return Profile_Browse_Name(f, name); });
        },
        [&] {
            // On OK each page is selected in turn before its controls are read, the hidden ones
            // too, so the form is complete whichever tab the user left open.
            gk::dialog_select(Page_Prf_File);
            f.data_file = trimmed(gk::get_string(Fld_Prf_Data_File));
            // The button list is built from the core's Format_Buttons table instead of being
            // written out, so a format added to that table is recognised here without a change.
            f.format_button = choice_of(Rad_Fmt_Rk1_Old, [] {
                std::vector<int> v;
                for (const auto& b : Format_Buttons) v.push_back(b.button);
                return v;
            }());
            gk::dialog_select(Page_Prf_Radiation);
            f.radiation_button = choice_of(Rad_Prf_Xray, {Rad_Prf_Xray, Rad_Prf_Neutron_Cw,
                                                         Rad_Prf_Neutron_Tof, Rad_Prf_Calc_Xray,
                                                         Rad_Prf_Calc_Neutron_Cw, Rad_Prf_Calc_Neutron_Tof});
            // From here on a field that holds no number leaves the form's value as it was; OK is
            // not refused for it at this point. The same rule covers the limits, the step and the
            // peak range below.
            if (const auto v = real_of(Fld_Prf_Lambda1)) f.lambda1 = *v;
            if (const auto v = real_of(Fld_Prf_Lambda2)) f.lambda2 = *v;
            if (const auto v = real_of(Fld_Prf_Ratio)) f.ratio = *v;
            gk::dialog_select(Page_Prf_Shape);
            f.variable_button = choice_of(Rad_Prf_Two_Theta, {Rad_Prf_Two_Theta, Rad_Prf_Tof, Rad_Prf_Energy});
            if (const auto v = real_of(Fld_Prf_Beam_Angle)) f.psd = *v;
            if (const auto v = real_of(Fld_Prf_Min)) f.thmin = *v;
            if (const auto v = real_of(Fld_Prf_Max)) f.thmax = *v;
            if (const auto v = real_of(Fld_Prf_Step)) f.step = *v;
            if (const auto v = real_of(Fld_Prf_Peak_Range)) f.wdt = *v;
            f.peak_option = gk::get_selection(Cmb_Prf_Peak_Shape);
            // The result decides whether the dialog goes away: true closes it, false leaves it
            // open with the user's entries still on screen.
            return closes(Apply_Profile_Data(f, st));
        });
}

// Chooses how the background of pattern `p` is described. The mode button decides which of the
// other controls can be used, so each change of mode goes through the core, which sets the flags,
// and then through `show`.
void Background_Mode_Dialog(Editor& e, int p) {
    auto& st = *e.session.st;
    const int parent = gk::current_dialog();
    Background_Mode_Form f = Fill_Background_Mode(st, p);
    gk::dialog_load(Dlg_Background_Mode);
    gk::put_real(Fld_Bkm_Origin, f.bkpos, "(f10.3)");
    show_choice(f.button, Rad_Bkm_Polynomial_6, Grp_Bkm_Mode, "Nba " + std::to_string(st.Pat.Nba(p)));
    if (f.window_enabled) gk::put_real(Fld_Bkm_Window, f.window, "(f10.2)");
    // Updates enabled states alone and writes no values, so text already typed in the window or
    // file field is not overwritten when the mode changes.
    auto show = [&] {
        state(Fld_Bkm_Window, f.window_enabled);
        state(Fld_Bkm_File, f.file_enabled);
        state(Button_Bkm_Browse, f.file_enabled);
    };
    show();
    // The button ids are copied into a vector once and used by both the change handler and the OK
    // handler. Both hold it by reference, so it has to live until run_page returns.
    const std::vector<int> buttons(Background_Mode_Buttons.begin(), Background_Mode_Buttons.end());
    run_page(
        e, parent, Dlg_Background_Mode, "dialog_patbackground.htm",
        [&](const gk::Message& m) {
            // Changes of other controls on the dialog also arrive here; they pass unless the id is
            // one of the mode buttons.
            if (std::find(buttons.begin(), buttons.end(), m.value2) != buttons.end()) {
                Background_Mode_Chosen(f, choice_of(Rad_Bkm_Polynomial_6, buttons));
                show();
            }
        },
        [&](const gk::Message& m) {
            if (m.value1 == Button_Bkm_Browse)
                browse_input("Name of Background Data File|*.bac|", Dlg_Background_Mode, Fld_Bkm_File,
                             Background_Browse_Name);
        },
        [&] {
            // Both numbers are read before anything is stored, so a refused OK leaves the origin
            // and the window in the form unchanged.
            const auto bk = real_of(Fld_Bkm_Origin);
            const auto win = real_of(Fld_Bkm_Window);
            f.button = choice_of(Rad_Bkm_Polynomial_6, buttons);
            // The origin is required in every mode, the window only for the Fourier filter. With a
            // polynomial mode and an empty window field OK goes on, and the form keeps the window
            // it had.
            if (!bk || (f.button == Rad_Bkm_Fourier_Filter && !win)) {
                W::Error_Message_Stop(Undefined_Fields_Message);
                return false;
            }
            f.bkpos = *bk;
            if (win) f.window = *win;
            return closes(Apply_Background_Mode(f, st));
        });
}

// Edits the list of excluded regions of pattern `p`, one grid row with two limits per region. The
// number of rows follows the spinner; what the user typed is read into the form before the count
// changes, so redrawing the grid loses nothing.
void Excluded_Regions_Dialog(Editor& e, int p) {
    auto& st = *e.session.st;
    const int parent = gk::current_dialog();
    Excluded_Regions_Form f = Fill_Excluded_Regions(st, p);
    gk::dialog_load(Dlg_Excluded);
    gk::dialog_title(f.title);
    gk::field_colour(Spin_Exc_Count, -1, 65535);
    gk::put_integer(Spin_Exc_Count, f.count);
    // Copies the grid into the form. The loop stops at the shorter of grid and form, since the two
    // can differ in length while a count is being changed. Grid rows and columns count from 1 and
    // the arrays from 0, so cell (2, 3) goes to rows[2][1].
    auto read_rows = [&] {
        for (int r = 1; r <= gk::grid_row_count(Grid_Exc) && r <= static_cast<int>(f.rows.size()); ++r)
            for (int col = 1; col <= 2; ++col)
                f.rows[std::size_t(r - 1)][std::size_t(col - 1)] = cell_of(Grid_Exc, col, r);
    };
    // Draws `count` rows from the form, so `rows` must hold at least that many. A limit that is
    // not set clears its cell, which keeps an old number from staying visible in a reused row.
    auto show = [&] {
        gk::grid_rows(Grid_Exc, f.count);
        for (int r = 1; r <= f.count; ++r) {
            gk::grid_row_label(Grid_Exc, r, "Region " + std::to_string(r));
            for (int col = 1; col <= 2; ++col) {
                const auto& v = f.rows[std::size_t(r - 1)][std::size_t(col - 1)];
                if (v) gk::grid_put_real(Grid_Exc, col, r, *v, "(f12.2)");
                else gk::grid_clear_cell(Grid_Exc, col, r);
            }
        }
        // With no region at all the grid is disabled, since there is no row to type in.
        state(Grid_Exc, f.count > 0);
    };
    show();
    run_page(
        e, parent, Dlg_Excluded, "dialog_patexcludereg.htm",
        [&](const gk::Message& m) {
            // The spinner's id can arrive in either value of the message, so both are tested.
            if (m.value1 == Spin_Exc_Count || m.value2 == Spin_Exc_Count) {
                read_rows();
                // Before the list gets shorter the rows that hold something are named. A region
                // counts as held when either limit is set: index 2 with only a lower limit gives
                // "region 3". An empty text means the row can go unmentioned. If the user
                // declines, the form keeps its count.
                if (!kit::may_lower_rows(Spin_Exc_Count, f.count, static_cast<int>(f.rows.size()), "excluded regions",
                                         [&](int i) {
                                             const auto& r = f.rows[std::size_t(i)];
                                             return r[0] || r[1] ? "region " + std::to_string(i + 1) : std::string();
                                         }))
                    return;
                Excluded_Count_Changed(f, static_cast<int>(gk::get_integer(Spin_Exc_Count)));
                show();
            }
        },
        no_buttons,
        [&] {
            // The cells are read first and the count taken from the spinner afterwards, so that
            // what is stored matches both as they stand on screen when OK is pressed.
            read_rows();
            Excluded_Count_Changed(f, static_cast<int>(gk::get_integer(Spin_Exc_Count)));
            return closes(Apply_Excluded_Regions(f, st));
        });
}

// --- Phases ----------------------------------------------------------------------------------------

namespace {

// Writes the whole phases form to the dialog: name, calculation, coefficient mode, navigation and
// enabled states. It selects the dialog itself, because sub-dialogs and messages can come between
// two calls.
void show_phases(const Phases_Form& f) {
    gk::dialog_select(Dlg_Phases);
    gk::dialog_title(f.title);
    gk::put_string(Fld_Phs_Name, f.name);
    gk::put_selection(Cmb_Phs_Calculation, f.entry);
    gk::put_radio(f.automatic ? Rad_Phs_Automatic : Rad_Phs_User);
    gk::put_real(Fld_Phs_Atz, f.atz, "(f8.2)");
    state(Fld_Phs_Atz, f.atz_enabled);
    show_navigation(f);
    for (int k : {Button_Phs_Symmetry, Fld_Phs_Name, Cmb_Phs_Calculation}) state(k, f.phase_fields);
    state(Button_Phs_Contribution, f.contribution);
}

// The counterpart of show_phases, run before anything that uses or replaces the current phase.
// Without it a name typed just before Next or OK would be lost.
void read_phases(Phases_Form& f) {
    gk::dialog_select(Dlg_Phases);
    f.name = trimmed(gk::get_string(Fld_Phs_Name));
    const int entry = gk::get_selection(Cmb_Phs_Calculation);
    // A selection below 1 means that no entry is chosen; the form then keeps the entry it had.
    if (entry >= 1) f.entry = entry;
    // get_radio gives the position of the marked button in its group, with the automatic one first
    // and the user one second. Anything but 2 counts as automatic, so a group with no button
    // marked does too.
    f.automatic = gk::get_radio(Rad_Phs_Automatic) != 2;
    if (const auto v = real_of(Fld_Phs_Atz)) f.atz = *v;
}

} // namespace

// Runs the phases dialog in its own loop. Unlike the patterns dialog it also follows field
// changes, since the coefficient mode decides at once whether the ATZ field can be edited. The
// form is read before navigation, before the symmetry dialog and on OK.
void Phases_Dialog(Editor& e) {
    auto& st = *e.session.st;
    Phases_Form f = Open_Phases(st);
    gk::dialog_load(Dlg_Phases);
    show_phases(f);
    gk::dialog_show(Dlg_Phases, gk::Show_Mode::Semi_Modeless);
    // Kept in scope for as long as the loop runs, because the loop acts on Field_Changed messages
    // as well as on buttons.
    Notifications on;
    while (true) {
        const gk::Message m = gk::wait_message();
        if (m.win != Dlg_Phases) continue;
        gk::dialog_select(Dlg_Phases);
        if (m.type == gk::Field_Changed) {
            if (m.value2 == Rad_Phs_Automatic || m.value2 == Rad_Phs_User) {
                // Only the ATZ field is refreshed after a change of mode. A full show_phases would
                // write back the old name from the form, as the name field has not been read at
                // this point.
                Phases_Coefficient_Mode(f, st, gk::get_radio(Rad_Phs_Automatic) != 2);
                gk::put_real(Fld_Phs_Atz, f.atz, "(f8.2)");
                state(Fld_Phs_Atz, f.atz_enabled);
            }
            continue;
        }
        if (m.type != gk::Push_Button) continue;
        const int b = m.value1;
        if (b >= Button_Nav_First && b <= Button_Nav_Last) {
            read_phases(f);
            const std::string msg = Phases_Button(f, st, b);
            if (!msg.empty()) W::Information_Message(msg);
            show_phases(f);
        } else if (b == Button_Phs_Symmetry) {
            read_phases(f);
            if (f.current >= 1) {
                // The list entry is turned into a Jbt value through the core's table, entry 1
                // being index 0. The symmetry dialog thus works with the calculation just chosen,
                // even though it may not be stored yet; with no entry chosen the stored Jbt is
                // used.
                const int entry = f.entry;
                Symmetry_Dialog(e, f.current, entry >= 1 ? Calculation_Jbt[std::size_t(entry - 1)] : st.Ph.Jbt(f.current));
            }
            gk::dialog_select(Dlg_Phases);
        } else if (b == Button_Phs_Contribution) {
            if (f.current >= 1) Pattern_Contribution_Dialog(e, f.current);
            gk::dialog_select(Dlg_Phases);
        } else if (b == 9) {
            e.help("dialog_phases.htm");
        } else if (b == 2) {
            break;
        } else if (b == 1) {
            // The last edits are read into the form first, because Apply_Phases works from the
            // form and not from the screen.
            read_phases(f);
            Apply_Phases(f, st);
            break;
        }
    }
    gk::dialog_unload(Dlg_Phases);
}

namespace {

// Fills one pattern's page of the contribution dialog. The pages share the same control ids, so
// the page selected on the first line decides which pattern's controls are written.
void put_contribution(const Contribution_Page& g, int page) {
    gk::dialog_select(page);
    gk::put_check(Chk_Ctb_Contributes, g.contributes ? 1 : 0);
    show_choice(g.jtyp_button, Rad_Ctb_Jtyp_1, Grp_Ctb_Jtyp, "Jtyp " + std::to_string(g.jtyp));
    gk::put_selection(Cmb_Ctb_Peak, g.peak_entry);
    gk::put_selection(Cmb_Ctb_Reflections, g.refl_entry);
    gk::put_check(Chk_Ctb_More, g.more ? 1 : 0);
    // These four numbers are optional in the form. One that is not set leaves its field as it is,
    // so the field is not filled with a zero that would read back as a real value.
    if (g.brind) gk::put_real(Fld_Ctb_Brindley, *g.brind, "(f7.3)");
    if (g.rmua) gk::put_real(Fld_Ctb_Rmua, *g.rmua, "(f7.3)");
    if (g.rmub) gk::put_real(Fld_Ctb_Rmub, *g.rmub, "(f7.3)");
    if (g.rmuc) gk::put_real(Fld_Ctb_Rmuc, *g.rmuc, "(f7.3)");
    gk::put_string(Lbl_Ctb_Rmub, g.label_1317);
    gk::put_string(Lbl_Ctb_Rmuc, g.label_1318);
    // Switches a whole block of consecutive ids on or off with the contribution tick box. The
    // lines below set single controls by narrower conditions and come afterwards, so that their
    // setting wins for any control that also lies in the block.
    for (int k = Rad_Ctb_Jtyp_1; k <= Cmb_Ctb_Reflections; ++k) state(k, g.contributes);
    state(Chk_Ctb_More, g.contributes);
    state(Rad_Ctb_Codefil_Shp, g.shp_enabled);
    state(Rad_Ctb_Global_Shp, g.shp_enabled);
    state(Fld_Ctb_Brindley, g.reals_enabled);
    state(Fld_Ctb_Rmub, g.reals_enabled);
    state(Fld_Ctb_Rmuc, g.reals_enabled);
    state(Fld_Ctb_Rmua, g.rmua_enabled);
}

// Reads one page back into its form entry. An empty number becomes nullopt here and replaces the
// old value, unlike in the dialogs that keep the old number, so the form can tell an empty field
// from a filled one.
void get_contribution(Contribution_Page& g, int page) {
    gk::dialog_select(page);
    g.contributes = gk::get_check(Chk_Ctb_Contributes) != 0;
    // The first five buttons are reached by counting up from Rad_Ctb_Jtyp_1 and so need
    // consecutive ids; the last has its own name and may lie elsewhere.
    g.jtyp_button = choice_of(Rad_Ctb_Jtyp_1, {Rad_Ctb_Jtyp_1, Rad_Ctb_Jtyp_1 + 1, Rad_Ctb_Jtyp_1 + 2,
                                               Rad_Ctb_Jtyp_1 + 3, Rad_Ctb_Jtyp_1 + 4, Rad_Ctb_Jtyp_6});
    g.peak_entry = gk::get_selection(Cmb_Ctb_Peak);
    g.refl_entry = gk::get_selection(Cmb_Ctb_Reflections);
    g.more = gk::get_check(Chk_Ctb_More) != 0;
    g.brind = real_of(Fld_Ctb_Brindley);
    g.rmua = real_of(Fld_Ctb_Rmua);
    g.rmub = real_of(Fld_Ctb_Rmub);
    g.rmuc = real_of(Fld_Ctb_Rmuc);
}

} // namespace

// Edits how phase `q` contributes to each pattern, one tab page per pattern. It has its own loop,
// which works out the pattern from the window a message came from and handles every change the
// same way: read the page, let the core adjust the entry, write the page again.
void Pattern_Contribution_Dialog(Editor& e, int q) {
    auto& st = *e.session.st;
    const int parent = gk::current_dialog();
    Contribution_Form f = Fill_Contribution(st, q);
    gk::dialog_load(Dlg_Contribution);
    gk::dialog_title(f.title);
    // The dialog has seven fixed tabs. With 3 patterns tabs 1 to 3 are enabled and 4 to 7 are not,
    // and only the pages of existing patterns are filled or read.
    for (int p = 1; p <= 7; ++p) gk::tab_state(Tab_Ctb, Page_Ctb_0 + p, p <= f.patterns);
    for (int p = 1; p <= f.patterns; ++p) put_contribution(f.pages[std::size_t(p - 1)], Page_Ctb_0 + p);
    gk::dialog_select(Dlg_Contribution);
    gk::dialog_show(Dlg_Contribution, gk::Show_Mode::Semi_Modeless);
    Notifications on;
    while (true) {
        const gk::Message m = gk::wait_message();
        // Page ids run on from Page_Ctb_0, so the difference is the pattern number. Messages from
        // other windows give numbers outside 1 to f.patterns and fall through to the code for the
        // main dialog.
        const int p = m.win - Page_Ctb_0;
        if (m.type == gk::Field_Changed && p >= 1 && p <= f.patterns) {
            auto& g = f.pages[std::size_t(p - 1)];
            // The page is read before the core reacts, as the core works on the form entry;
            // controls edited earlier on the same page would otherwise be overwritten by the
            // put_contribution that follows.
            get_contribution(g, m.win);
            if (m.value2 == Chk_Ctb_Contributes) Contribution_Toggled(g, st, q);
            else if (m.value2 == Cmb_Ctb_Peak) Contribution_Peak_Changed(g, g.peak_entry);
            else if (m.value2 == Cmb_Ctb_Reflections)
                Contribution_Reflections_Changed(g, st, q, g.refl_entry);
            else if (m.value2 == Chk_Ctb_More) {
                // The message appears when the box is cleared, not when it is set;
                // Contribution_More_Changed runs for both.
                if (!g.more) W::Information_Message(More_Off_Message);
                Contribution_More_Changed(g);
            }
            put_contribution(g, m.win);
            continue;
        }
        if (m.win != Dlg_Contribution) continue;
        gk::dialog_select(Dlg_Contribution);
        if (m.type != gk::Push_Button) continue;
        if (m.value1 == Button_Help) e.help("dialog_phapatcontrib.htm");
        if (m.value1 == Button_Cancel) break;
        if (m.value1 == Button_OK) {
            // Every pattern's page is read on OK, including pages the user never opened. They were
            // all filled before the dialog was shown, so an untouched page gives back what was
            // written to it.
            for (int k = 1; k <= f.patterns; ++k)
                get_contribution(f.pages[std::size_t(k - 1)], Page_Ctb_0 + k);
            gk::dialog_select(Dlg_Contribution);
            // A refused result keeps the loop going with the entries still on screen, so the user
            // can correct them.
            if (closes(Apply_Contribution(f, st))) break;
        }
    }
    gk::dialog_unload(Dlg_Contribution);
    gk::dialog_select(parent);
}

// --- Pattern pages of the hub ----------------------------------------------------------------------

void Instrument_Parameters_Dialog(Editor& e, int p) {
    // Edits the instrumental coefficients of pattern `p`: four in the upper grid and, where the
    // form has a thermal part, five more in a second one. Each coefficient takes two columns,
    // value and tick box, and both grids have a single row.
    auto& st = *e.session.st;
    const int parent = gk::current_dialog();
    Instrument_Form f = Fill_Instrument(st, p);
    gk::dialog_load(Dlg_Instrument);
    gk::dialog_title(f.title);
    gk::put_string(Grp_Ins_Upper, f.group_text);
    gk::put_string(Grp_Ins_Thermal, Thermal_Tof_Text);
    // Captions go on the value columns. Coefficients 0 to 3 have their values in columns 1, 3, 5
    // and 7, and their tick boxes in 2, 4, 6 and 8.
    for (int k = 0; k < 4; ++k) gk::grid_column_label(Grid_Ins_Upper, 2 * k + 1, f.captions[std::size_t(k)]);
    gk::grid_rows(Grid_Ins_Upper, 1);
    gk::grid_row_label(Grid_Ins_Upper, 1, "Coefficients");
    gk::grid_rows(Grid_Ins_Thermal, 1);
    gk::grid_row_label(Grid_Ins_Thermal, 1, "Coefficients");
    // A copy that lasts as long as the dialog; `show` and the change handler both take c_str()
    // from it, and the text must still exist when they run.
    const std::string fmt = f.format;
    auto show = [&] {
        for (int k = 0; k < 4; ++k)
            put_pair(Grid_Ins_Upper, 2 * k + 1, 1, f.upper[std::size_t(k)], fmt.c_str());
        if (f.thermal)
            for (int k = 0; k < 5; ++k)
                put_pair(Grid_Ins_Thermal, 2 * k + 1, 1, f.lower[std::size_t(k)], "(f14.6)");
    };
    show();
    // Column 8 is the tick box of the fourth coefficient, so its value in column 7 can still be
    // edited while the box is locked.
    if (f.bank_box_read_only) gk::grid_column_state(Grid_Ins_Upper, 8, gk::Read_Only_State);
    // Without a thermal part the second grid and its frame are hidden, not merely disabled, and
    // neither `show` nor `read` touches that grid.
    for (int k : {Grp_Ins_Thermal, Grid_Ins_Thermal})
        gk::field_state(k, f.thermal ? gk::Enabled : gk::Hidden);
    auto read = [&] {
        for (int k = 0; k < 4; ++k) get_pair(Grid_Ins_Upper, 2 * k + 1, 1, f.upper[std::size_t(k)]);
        if (f.thermal)
            for (int k = 0; k < 5; ++k) get_pair(Grid_Ins_Thermal, 2 * k + 1, 1, f.lower[std::size_t(k)]);
    };
    run_page(
        e, parent, Dlg_Instrument, f.help_page,
        [&](const gk::Message& m) {
            if (m.value2 == Grid_Ins_Upper) refine_clicked(m, Grid_Ins_Upper, fmt.c_str());
            if (m.value2 == Grid_Ins_Thermal) refine_clicked(m, Grid_Ins_Thermal, "(f14.6)");
        },
        [&](const gk::Message& m) {
            if (m.value1 == Button_Refine_All || m.value1 == Button_Fix_All) {
                // The grids are read first so that numbers typed since the last redraw are kept;
                // the core then changes the form and `show` writes everything back.
                read();
                Instrument_Refine_All(f, m.value1 == Button_Refine_All);
                show();
            }
        },
        [&] {
            read();
            return closes(Apply_Instrument(f, st));
        });
}

// Edits the background points of pattern `p`, each with a position and a height. With linear
// interpolation the heights can be refined, so their tick boxes and the two buttons for all rows
// are in use; with splines they are locked. `f.linear` steers both `show` and `read`.
void Background_Points_Dialog(Editor& e, int p) {
    auto& st = *e.session.st;
    const int parent = gk::current_dialog();
    Background_Points_Form f = Fill_Background_Points(st, p);
    gk::dialog_load(Dlg_Background_Points);
    gk::field_colour(Spin_Bkp_Count, -1, 65535);
    // Redraws title, mode, count and grid together, since an import, a new count or a new mode may
    // change any of them.
    auto show = [&] {
        gk::dialog_title(f.title);
        gk::put_radio(f.linear ? Rad_Bkp_Linear : Rad_Bkp_Splines);
        gk::put_integer(Spin_Bkp_Count, f.count);
        const int rows = static_cast<int>(f.rows.size());
        gk::grid_rows(Grid_Bkp, rows);
        for (int r = 1; r <= rows; ++r) {
            const auto& row = f.rows[std::size_t(r - 1)];
            std::string label = std::to_string(r);
            // Row numbers are padded to three places so that they line up: 7 becomes "  7" and 12
            // becomes " 12". The length is compared first because 3 minus a longer size would wrap
            // round in unsigned arithmetic.
            gk::grid_row_label(Grid_Bkp, r,
                               std::string(label.size() < 3 ? 3 - label.size() : 0, ' ') + label);
            if (row.position) gk::grid_put_real(Grid_Bkp, 1, r, *row.position, "(f12.3)");
            else gk::grid_clear_cell(Grid_Bkp, 1, r);
            // put_pair writes the height with its tick box in column 3. With splines only the
            // height is written and the box is left alone, matching the read-only state set for
            // that column below.
            if (f.linear) put_pair(Grid_Bkp, 2, r, row.height, "(f12.3)");
            else if (row.height.value) gk::grid_put_real(Grid_Bkp, 2, r, *row.height.value, "(f12.3)");
        }
        gk::grid_column_state(Grid_Bkp, 3, f.linear ? gk::Enabled : gk::Read_Only_State);
        state(Button_Refine_All, f.linear);
        state(Button_Fix_All, f.linear);
    };
    // Reads the grid by the mode in `f.linear`, so the flag must still describe the grid on
    // screen. With splines only the height is taken, and each row's tick and state stay as they
    // were in the form.
    auto read = [&] {
        for (int r = 1; r <= gk::grid_row_count(Grid_Bkp) && r <= static_cast<int>(f.rows.size()); ++r) {
            auto& row = f.rows[std::size_t(r - 1)];
            row.position = cell_of(Grid_Bkp, 1, r);
            if (f.linear) get_pair(Grid_Bkp, 2, r, row.height);
            else row.height.value = cell_of(Grid_Bkp, 2, r);
        }
    };
    show();
    run_page(
        e, parent, Dlg_Background_Points, "dialog_refpatbackground.htm",
        [&](const gk::Message& m) {
            if (m.value2 == Grid_Bkp) {
                refine_clicked(m, Grid_Bkp, "(f12.3)", 3);
            } else if (m.value1 == Spin_Bkp_Count || m.value2 == Spin_Bkp_Count) {
                read();
                // A point counts as held when it has a position, whatever its height says; index 4
                // is reported as "point 5". If the user declines, the handler stops before the
                // core sees a new count.
                if (!kit::may_lower_rows(Spin_Bkp_Count, f.count, static_cast<int>(f.rows.size()), "background points",
                                         [&](int i) {
                                             return f.rows[std::size_t(i)].position ? "point " + std::to_string(i + 1)
                                                                                    : std::string();
                                         }))
                    return;
                Background_Count_Changed(f, st, static_cast<int>(gk::get_integer(Spin_Bkp_Count)));
                show();
            } else if (m.value2 == Rad_Bkp_Linear || m.value2 == Rad_Bkp_Splines) {
                // Read under the old mode before the core switches it. The core may answer with a
                // message, and the form is shown afterwards either way, so the radio buttons end
                // up matching the mode the form really has.
                read();
                const std::string msg =
                    Background_Interpolation_Chosen(f, gk::get_radio(Rad_Bkp_Linear) == 1);
                if (!msg.empty()) W::Error_Message_Stop(msg);
                show();
            }
        },
        [&](const gk::Message& m) {
            if (m.value1 == Button_Refine_All || m.value1 == Button_Fix_All) {
                read();
                Background_Refine_All(f, m.value1 == Button_Refine_All);
                show();
            }
            if (m.value1 == Button_Bkp_Import) {
                // The chooser starts in the last folder used, or with the bare pattern when none
                // is known. The same string then comes back as the chosen name.
                std::string name = e.settings.last_folder.empty() ? "*.bgr" : e.settings.last_folder + "/*.bgr";
                if (gk::file_chooser(gk::Open_File, "Background Input File|*.bgr|", "Importing Background File", name) == 1) {
                    const Bgr_Import imp = Read_Background_File(name);
                    gk::dialog_select(Dlg_Background_Points);
                    // A file that cannot be used is reported and the points in the form stay as
                    // they are; only a good import reaches the core and the grid.
                    if (!imp.ok) W::Error_Message_Stop(imp.message);
                    else {
                        Background_Imported(f, st, imp);
                        show();
                    }
                }
                gk::dialog_select(Dlg_Background_Points);
            }
        },
        [&] {
            // The order matters: `read` needs the mode the grid was drawn for, so the radio button
            // is copied to `f.linear` after it. The count is taken from the spinner in between.
            read();
            Background_Count_Changed(f, st, static_cast<int>(gk::get_integer(Spin_Bkp_Count)));
            f.linear = gk::get_radio(Rad_Bkp_Linear) == 1;
            return closes(Apply_Background_Points(f, st));
        });
}

// Edits the background coefficients of pattern `p`. The form lists which grids are in use, with
// their row labels, captions and a flat list of cells, so the same code serves the polynomial and
// both Debye grids.
void Background_Coefficients_Dialog(Editor& e, int p) {
    auto& st = *e.session.st;
    const int parent = gk::current_dialog();
    Background_Coefficients_Form f = Fill_Background_Coefficients(st, p);
    gk::dialog_load(Dlg_Background_Coefficients);
    gk::dialog_title(f.title);
    gk::put_string(Grp_Bkc_Debye, f.group_1202);
    gk::put_string(Grp_Bkc_Polynomial, f.group_1203);
    // All three grids start disabled; `show` enables the ones the form lists, so an unused grid
    // stays closed to input.
    for (int g : {Grid_Bkc_Polynomial, Grid_Bkc_Debye_Low, Grid_Bkc_Debye_High}) state(g, false);
    auto show = [&] {
        for (const auto& g : f.grids) {
            const int rows = static_cast<int>(g.row_labels.size());
            gk::grid_rows(g.grid, rows);
            for (int r = 1; r <= rows; ++r) gk::grid_row_label(g.grid, r, g.row_labels[std::size_t(r - 1)]);
            // At most six captions fit, since a grid row holds six coefficients in twelve columns.
            for (int k = 0; k < 6 && k < static_cast<int>(g.captions.size()); ++k)
                gk::grid_column_label(g.grid, 2 * k + 1, g.captions[std::size_t(k)]);
            // The cells form one flat list with six to a row. Cell 8, for instance, gives 8 % 6 =
            // 2 and 8 / 6 = 1, so it lands in column 5 of row 2, with its tick box in column 6.
            for (std::size_t k = 0; k < g.cells.size(); ++k)
                put_pair(g.grid, 2 * int(k % 6) + 1, int(k / 6) + 1, g.cells[k], "(g12.5)");
            state(g.grid, true);
            // `read_only_from` counts coefficients from 1, and 0 means that none is locked. A
            // value of 4 locks columns 7 to 12, that is the value and tick box of coefficients 4,
            // 5 and 6 in every row.
            if (g.read_only_from > 0)
                for (int col = 2 * g.read_only_from - 1; col <= 12; ++col) gk::grid_column_state(g.grid, col, gk::Read_Only_State);
        }
    };
    // Uses the same cell arithmetic as `show`; the two must change together or coefficients would
    // move to other places on each read.
    auto read = [&] {
        for (auto& g : f.grids)
            for (std::size_t k = 0; k < g.cells.size(); ++k) get_pair(g.grid, 2 * int(k % 6) + 1, int(k / 6) + 1, g.cells[k]);
    };
    show();
    run_page(
        e, parent, Dlg_Background_Coefficients, "dialog_refpatbackground.htm",
        [&](const gk::Message& m) {
            if (m.value2 == Grid_Bkc_Polynomial || m.value2 == Grid_Bkc_Debye_Low ||
                m.value2 == Grid_Bkc_Debye_High)
                refine_clicked(m, m.value2, "(g12.5)");
        },
        [&](const gk::Message& m) {
            if (m.value1 == Button_Refine_All || m.value1 == Button_Fix_All) {
                Background_Coefficients_All(f, st, m.value1 == Button_Refine_All);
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
// Collects the button ids of a core table in table order, for use with std::find and choice_of.
// `t` must point to at least `n` entries; with n = 0 the list is empty.
std::vector<int> buttons_of(const Radio_Value* t, std::size_t n) {
    std::vector<int> v;
    for (std::size_t k = 0; k < n; ++k) v.push_back(t[k].button);
    return v;
}
} // namespace

// Edits geometry, resolution function and corrections of pattern `p` on a main dialog with two
// pages. As ids are looked up in the selected window, each block below selects its page first,
// both when filling and when reading.
void Geometry_Dialog(Editor& e, int p) {
    auto& st = *e.session.st;
    const int parent = gk::current_dialog();
    Geometry_Form f = Fill_Geometry(st, p);
    // Built once and held by reference in the callbacks: it tells whether a change came from a
    // resolution button and serves again to find the marked one.
    const std::vector<int> res = buttons_of(Resolution_Buttons.data(), Resolution_Buttons.size());
    gk::dialog_load(Dlg_Geometry);
    gk::dialog_title(f.title);
    gk::put_selection(Cmb_Geo_Geometry, f.geometry_option);
    gk::dialog_select(Page_Geo_Irf);
    show_choice(f.res_button, Rad_Geo_Res_None, Grp_Geo_Irf, "Res " + std::to_string(st.Pat.Res(p)));
    gk::put_string(Fld_Geo_Irf_File, f.irf_file);
    state(Fld_Geo_Irf_File, f.irf_enabled);
    state(Button_Geo_Browse, f.irf_enabled);
    state(Rad_Geo_Res_Tof_Ikeda, f.tof_res_1298);
    state(Rad_Geo_Res_Tof_D, f.tof_res_1299);
    gk::dialog_select(Page_Geo_Corrections);
    show_choice(f.cor_button, Rad_Geo_Cor_None, Grp_Geo_Correction, "Cor " + std::to_string(st.Pat.Cor(p)));
    show_choice(f.nor_button, Rad_Geo_Nor_Toraya, Grp_Geo_Orientation, "Nor " + std::to_string(st.Pat.Nor(p)));
    gk::put_real(Fld_Geo_Sent0, f.sent0, "(f8.3)");
    state(Fld_Geo_Sent0, f.sent0_enabled);
    gk::put_string(Lbl_Geo_Mosaic, f.label_1184);
    gk::put_real(Fld_Geo_Rpolarz, f.rpolarz, "(f9.4)");
    state(Fld_Geo_Rpolarz, f.rpolarz_enabled);
    gk::put_real(Fld_Geo_Cthm, f.cthm, "(f8.4)");
    gk::put_real(Fld_Geo_Mur, f.mur, "(f8.4)");
    gk::put_real(Fld_Geo_Asylim, f.asylim, "(f8.2)");
    for (int k : {Fld_Geo_Cthm, Fld_Geo_Mur, Fld_Geo_Asylim}) state(k, f.corrections_enabled);
    gk::put_selection(Cmb_Geo_Absorption, f.absorption_option);
    state(Cmb_Geo_Absorption, f.absorption_enabled);
    gk::dialog_select(Dlg_Geometry);
    run_pages(
        e, parent, Dlg_Geometry, {Dlg_Geometry, Page_Geo_Irf, Page_Geo_Corrections}, false,
        "dialog_patgeometry.htm",
        [&](const gk::Message& m) {
            // Choosing a resolution button changes whether a file is needed; the file name field
            // and its Browse button follow the form's flag, and the typed name itself is not
            // rewritten.
            if (m.win == Page_Geo_Irf && std::find(res.begin(), res.end(), m.value2) != res.end()) {
                gk::dialog_select(Page_Geo_Irf);
                Geometry_Resolution_Chosen(f, choice_of(Rad_Geo_Res_None, res));
                state(Fld_Geo_Irf_File, f.irf_enabled);
                state(Button_Geo_Browse, f.irf_enabled);
            } else if (m.win == Dlg_Geometry && m.value2 == Cmb_Geo_Geometry) {
                // The geometry list is on the main dialog while the caption that depends on it is
                // on the corrections page, which is why the selection changes halfway.
                gk::dialog_select(Dlg_Geometry);
                Geometry_Option_Changed(f, gk::get_selection(Cmb_Geo_Geometry));
                gk::dialog_select(Page_Geo_Corrections);
                gk::put_string(Lbl_Geo_Mosaic, f.label_1184);
            }
        },
        [&](const gk::Message& m) {
            if (m.value1 == Button_Geo_Browse && m.win == Page_Geo_Irf)
                browse_input("Instrumental Resolution File|*.irf|", Page_Geo_Irf, Fld_Geo_Irf_File,
                             [](const std::string& n) { return TSML_Resolution::Irf_File_Name(n); });
        },
        [&] {
            // Reads the main dialog and both pages in turn. Numbers that cannot be read leave the
            // form's values as they are, as in the profile dialog.
            gk::dialog_select(Dlg_Geometry);
            f.geometry_option = gk::get_selection(Cmb_Geo_Geometry);
            gk::dialog_select(Page_Geo_Irf);
            f.res_button = choice_of(Rad_Geo_Res_None, res);
            f.irf_file = trimmed(gk::get_string(Fld_Geo_Irf_File));
            gk::dialog_select(Page_Geo_Corrections);
            f.cor_button =
                choice_of(Rad_Geo_Cor_None, {Rad_Geo_Cor_None, Rad_Geo_Cor_Linear, Rad_Geo_Cor_Empirical});
            f.nor_button = choice_of(Rad_Geo_Nor_Toraya, {Rad_Geo_Nor_Toraya, Rad_Geo_Nor_March,
                                                         Rad_Geo_Nor_Dollase, Rad_Geo_Nor_Dollase_Numeric});
            if (const auto v = real_of(Fld_Geo_Sent0)) f.sent0 = *v;
            if (const auto v = real_of(Fld_Geo_Rpolarz)) f.rpolarz = *v;
            if (const auto v = real_of(Fld_Geo_Cthm)) f.cthm = *v;
            if (const auto v = real_of(Fld_Geo_Mur)) f.mur = *v;
            if (const auto v = real_of(Fld_Geo_Asylim)) f.asylim = *v;
            f.absorption_option = gk::get_selection(Cmb_Geo_Absorption);
            return closes(Apply_Geometry(f, st, e.session.New_File_Flag));
        });
}

namespace {

// Draws the whole symmetry form over the main dialog and its three pages. It ends with the irreps
// page selected, so a caller that goes on to use the main dialog has to select it again.
void show_symmetry(const Symmetry_Form& f) {
    gk::dialog_select(Dlg_Symmetry);
    gk::put_string(Fld_Sym_Group, f.symbol);
    gk::put_selection(Cmb_Sym_Mode, f.mode);
    state(Button_Sym_Auto, f.auto_button);
    gk::tab_state(Tab_Sym, Page_Sym_Matrices, f.tab_matrices);
    gk::tab_state(Tab_Sym, Page_Sym_Irreps, f.tab_irreps);
    gk::dialog_select(Page_Sym_Operators);
    gk::put_integer(Spin_Sym_Count, f.nsym);
    gk::put_check(Chk_Sym_Centric, f.centric ? 1 : 0);
    gk::put_selection(Cmb_Sym_Laue, f.laue_entry);
    for (int k : {Spin_Sym_Count, Chk_Sym_Centric, Cmb_Sym_Laue}) state(k, f.operators_editable);
    const int n = static_cast<int>(f.operators.size());
    gk::grid_rows(Grid_Sym_Operators, Operator_Rows(n));
    for (int i = 1; i <= n; ++i) {
        // Two operators share a grid row: odd ones go in columns 1 to 3, even ones in 4 to 6.
        // Operator 5 starts at column 1 of row 3 and operator 6 at column 4 of the same row.
        const int col = i % 2 == 1 ? 1 : 4, row = (i + 1) / 2;
        gk::grid_put_integer(Grid_Sym_Operators, col, row, i);
        gk::grid_put_string(Grid_Sym_Operators, col + 1, row, f.operators[std::size_t(i - 1)]);
        // `reversed` may be shorter than the operator list; operators past its end are shown as
        // not reversed.
        const bool tr = i <= static_cast<int>(f.reversed.size()) && f.reversed[std::size_t(i - 1)];
        gk::grid_put_check(Grid_Sym_Operators, col + 2, row, tr ? 1 : 0);
    }
    // Columns 2 and 5 hold the operator texts and 3 and 6 the time reversal boxes. The two kinds
    // are unlocked separately, so the boxes can be open while the texts are fixed.
    for (int col : {2, 5})
        gk::grid_column_state(Grid_Sym_Operators, col,
                              f.operators_editable ? gk::Enabled : gk::Read_Only_State);
    for (int col : {3, 6})
        gk::grid_column_state(Grid_Sym_Operators, col, f.time_reversal ? gk::Enabled : gk::Read_Only_State);
    gk::put_check(Chk_Sym_Inversion_Reversed, f.inversion_reversed ? 1 : 0);
    state(Chk_Sym_Inversion_Reversed, f.time_reversal);
    gk::dialog_select(Page_Sym_Matrices);
    gk::put_integer(Spin_Sym_Magnetic, f.magmat);
    gk::put_integer(Spin_Sym_Displacement, f.depmat);
    // The displacement count can be changed only in mode 2, and only when Jbt is 15 or -15.
    state(Spin_Sym_Displacement, f.mode == 2 && std::abs(f.jbt) == 15);
    // Both matrix grids have the same layout, so one loop serves them, pairing each grid with a
    // pointer to its rows in the form.
    for (auto [grid, rows] :
         {std::pair{Grid_Sym_Magnetic, &f.magnetic}, {Grid_Sym_Displacement, &f.displacement}}) {
        gk::grid_rows(grid, static_cast<int>(rows->size()));
        for (int r = 1; r <= static_cast<int>(rows->size()); ++r) {
            const auto& m = (*rows)[std::size_t(r - 1)];
            // The first column numbers the operator a matrix belongs to and starts again after
            // every n rows: with 4 operators row 5 shows 1 and row 6 shows 2. Without operators
            // the row number is used, which also avoids a remainder by zero.
            gk::grid_put_integer(grid, 1, r, n > 0 ? (r - 1) % n + 1 : r);
            gk::grid_put_string(grid, 2, r, m.text);
            if (m.value) gk::grid_put_real(grid, 3, r, *m.value, "(f8.3)");
            else gk::grid_clear_cell(grid, 3, r);
        }
    }
    gk::dialog_select(Page_Sym_Irreps);
    gk::put_integer(Spin_Sym_Irreps, f.ireps);
    gk::put_check(Chk_Sym_Complex, f.complex_basis ? 1 : 0);
    gk::put_integer(Spin_Sym_Basis_Count, f.nbas);
    gk::grid_rows(Grid_Sym_Basis, static_cast<int>(f.basis.size()));
    for (int r = 1; r <= static_cast<int>(f.basis.size()); ++r) {
        // Basis rows come in pairs, the odd row labelled as the real part and the even one below
        // it as the imaginary part.
        gk::grid_row_label(Grid_Sym_Basis, r, r % 2 == 1 ? "Real" : "Imag");
        gk::grid_put_string(Grid_Sym_Basis, 2, r, f.basis[std::size_t(r - 1)]);
    }
    gk::grid_rows(Grid_Sym_Indicators, static_cast<int>(f.indicators.size()));
    for (int r = 1; r <= static_cast<int>(f.indicators.size()); ++r) {
        gk::grid_put_integer(Grid_Sym_Indicators, 1, r, r);
        gk::grid_put_option(Grid_Sym_Indicators, 2, r, f.indicators[std::size_t(r - 1)]);
    }
}

// Reads the pages back into the form, with the column layout that show_symmetry uses. Counts are
// read as plain numbers and the lists keep their length here; Symmetry_Counts_Changed has to run
// afterwards to fit the lists to new counts. The mode is not read here but in the dialog's change
// handler.
void read_symmetry(Symmetry_Form& f) {
    gk::dialog_select(Dlg_Symmetry);
    f.symbol = trimmed(gk::get_string(Fld_Sym_Group));
    gk::dialog_select(Page_Sym_Operators);
    // Operators, their count, centring and Laue entry are read only when they can be edited;
    // otherwise the form's own values remain the valid ones.
    if (f.operators_editable) {
        f.nsym = static_cast<int>(gk::get_integer(Spin_Sym_Count));
        f.centric = gk::get_check(Chk_Sym_Centric) != 0;
        f.laue_entry = gk::get_selection(Cmb_Sym_Laue);
        for (int i = 1; i <= static_cast<int>(f.operators.size()); ++i) {
            // Same placing as in show_symmetry, but pointing straight at the text column: operator
            // 3 is read from column 2 of row 2, operator 4 from column 5.
            const int col = i % 2 == 1 ? 2 : 5, row = (i + 1) / 2;
            if (row <= gk::grid_row_count(Grid_Sym_Operators))
                f.operators[std::size_t(i - 1)] = trimmed(gk::grid_get_string(Grid_Sym_Operators, col, row));
        }
    }
    if (f.time_reversal) {
        // Brought to the length of the operator list first, with new entries not reversed, so that
        // each operator has an entry to write to.
        f.reversed.resize(f.operators.size(), false);
        for (int i = 1; i <= static_cast<int>(f.operators.size()); ++i) {
            const int col = i % 2 == 1 ? 3 : 6, row = (i + 1) / 2;
            if (row <= gk::grid_row_count(Grid_Sym_Operators))
                f.reversed[std::size_t(i - 1)] = gk::grid_get_check(Grid_Sym_Operators, col, row) != 0;
        }
        f.inversion_reversed = gk::get_check(Chk_Sym_Inversion_Reversed) != 0;
    }
    gk::dialog_select(Page_Sym_Matrices);
    for (auto [grid, rows] :
         {std::pair{Grid_Sym_Magnetic, &f.magnetic}, {Grid_Sym_Displacement, &f.displacement}})
        for (int r = 1; r <= static_cast<int>(rows->size()) && r <= gk::grid_row_count(grid); ++r) {
            auto& m = (*rows)[std::size_t(r - 1)];
            m.text = trimmed(gk::grid_get_string(grid, 2, r));
            m.value = cell_of(grid, 3, r);
        }
    f.magmat = static_cast<int>(gk::get_integer(Spin_Sym_Magnetic));
    f.depmat = static_cast<int>(gk::get_integer(Spin_Sym_Displacement));
    gk::dialog_select(Page_Sym_Irreps);
    for (int r = 1; r <= static_cast<int>(f.basis.size()) && r <= gk::grid_row_count(Grid_Sym_Basis); ++r)
        f.basis[std::size_t(r - 1)] = trimmed(gk::grid_get_string(Grid_Sym_Basis, 2, r));
    // An indicator with no option chosen is raised to 1, so the form holds a usable option for
    // every row read.
    for (int r = 1;
         r <= static_cast<int>(f.indicators.size()) && r <= gk::grid_row_count(Grid_Sym_Indicators); ++r)
        f.indicators[std::size_t(r - 1)] = std::max(1, gk::grid_get_option(Grid_Sym_Indicators, 2, r));
    f.ireps = static_cast<int>(gk::get_integer(Spin_Sym_Irreps));
    f.complex_basis = gk::get_check(Chk_Sym_Complex) != 0;
    f.nbas = static_cast<int>(gk::get_integer(Spin_Sym_Basis_Count));
}

// A count of the symmetry pages (spinner k) lowered below rows that hold entries asks first: the
// operators, matrices, basis functions and imaginary indicators that go are named. `was` is the form
// as shown, `f` as read with the new counts; No puts the counts back.
bool may_lower_symmetry(int k, const Symmetry_Form& was, Symmetry_Form& f) {
    // The new counts are tried on a copy. Comparing its list lengths with those of `f` shows what
    // would be dropped, while `f` itself is still whole if the user says No.
    Symmetry_Form next = f;
    Symmetry_Counts_Changed(next);
    // Lists the rows from `keep` onwards for which `held` is true, numbered from 1. Going from 6
    // operators to 4 with texts in both last rows gives "operator 5" and "operator 6".
    auto names = [](const auto& rows, std::size_t keep, const char* what, auto held) {
        return kit::held_rows(static_cast<int>(keep), static_cast<int>(rows.size()), [&](int i) {
            return held(rows[std::size_t(i)]) ? what + std::to_string(i + 1) : std::string();
        });
    };
    auto text = [](const std::string& t) { return !trimmed(t).empty(); };
    auto matrix = [](const Matrix_Row& r) { return !trimmed(r.text).empty() || r.value; };
    // All five lists are compared whichever spinner was moved, because one count can shorten more
    // than its own list and the question should name everything that goes.
    std::vector<std::string> dropped = names(f.operators, next.operators.size(), "operator ", text);
    for (auto&& more : {names(f.magnetic, next.magnetic.size(), "magnetic matrix ", matrix),
                        names(f.displacement, next.displacement.size(), "displacement matrix ", matrix),
                        names(f.basis, next.basis.size(), "basis row ", text),
                        names(f.indicators, next.indicators.size(), "imaginary indicator ", [](int v) { return v == 2; })})
        dropped.insert(dropped.end(), more.begin(), more.end());
    // `count` is a pointer to an int member of the form, so one loop can read and restore
    // whichever count belongs to the spinner that was moved.
    struct Count {
        int spinner, Symmetry_Form::*count;
        const char* what;
    };
    for (const Count c : {Count{Spin_Sym_Count, &Symmetry_Form::nsym, "symmetry operators"},
                          Count{Spin_Sym_Magnetic, &Symmetry_Form::magmat, "magnetic matrices"},
                          Count{Spin_Sym_Displacement, &Symmetry_Form::depmat, "displacement matrices"},
                          Count{Spin_Sym_Irreps, &Symmetry_Form::ireps, "irreducible representations"},
                          Count{Spin_Sym_Basis_Count, &Symmetry_Form::nbas, "basis functions"}}) {
        if (c.spinner != k) continue;
        if (gk::confirm_fewer_rows(was.*c.count, f.*c.count, dropped, c.what, "Orvex")) return true;
        // Only the count of the moved spinner is put back. The other fields read from the screen
        // stay in `f`, so the user's other edits are kept.
        f.*c.count = was.*c.count;
        return false;
    }
    // Reached when `k` is none of the five spinners, as with the complex tick box: the change goes
    // ahead without a question.
    return true;
}

} // namespace

// Edits the symmetry of phase `q`. `jbt` comes from the caller because the calculation chosen in
// the phases dialog may not be stored yet. Every change that alters the layout follows one path:
// read the pages, let the core rework the form, show it again.
void Symmetry_Dialog(Editor& e, int q, int jbt) {
    auto& st = *e.session.st;
    const int parent = gk::current_dialog();
    Symmetry_Form f = Fill_Symmetry(st, q, jbt);
    gk::dialog_load(Dlg_Symmetry);
    gk::field_colour(Fld_Sym_Group, -1, 65535);
    // Each spinner is coloured on its own page, so every pair names the page to select and the
    // control on it.
    for (auto [d, k] : {std::pair{Page_Sym_Operators, Spin_Sym_Count},
                        {Page_Sym_Matrices, Spin_Sym_Magnetic},
                        {Page_Sym_Matrices, Spin_Sym_Displacement},
                        {Page_Sym_Irreps, Spin_Sym_Irreps},
                        {Page_Sym_Irreps, Spin_Sym_Basis_Count}}) {
        gk::dialog_select(d);
        gk::field_colour(k, -1, 65535);
    }
    show_symmetry(f);
    // Shown after the pages are filled, so that the user sees the form the message is about. The
    // main dialog is selected again afterwards for run_pages.
    if (!f.message.empty()) W::Error_Message_Stop(f.message);
    gk::dialog_select(Dlg_Symmetry);
    run_pages(
        e, parent, Dlg_Symmetry, {Dlg_Symmetry, Page_Sym_Operators, Page_Sym_Matrices, Page_Sym_Irreps},
        false, "dialog_phasymmetry.htm",
        [&](const gk::Message& m) {
            // The control id is normally in value2; when that is zero value1 is used instead.
            const int k = m.value2 != 0 ? m.value2 : m.value1;
            if (m.win == Dlg_Symmetry && k == Cmb_Sym_Mode) {
                // The pages are read under the old mode first, and only then is the new mode set
                // and the form refilled, so that entries the refill keeps are the ones on screen.
                // No selection counts as mode 1.
                read_symmetry(f);
                gk::dialog_select(Dlg_Symmetry);
                f.mode = std::max(1, gk::get_selection(Cmb_Sym_Mode));
                Symmetry_Refill(f, st);
                show_symmetry(f);
            } else if (k == Spin_Sym_Count || k == Spin_Sym_Magnetic || k == Spin_Sym_Displacement ||
                       k == Spin_Sym_Irreps || k == Spin_Sym_Basis_Count || k == Chk_Sym_Complex) {
                // The form as last shown is kept before the read overwrites its counts;
                // may_lower_symmetry needs both versions. The form is shown again whatever the
                // answer, which also puts a restored count back in its spinner.
                const Symmetry_Form was = f;
                read_symmetry(f);
                if (may_lower_symmetry(k, was, f)) Symmetry_Counts_Changed(f);
                show_symmetry(f);
            } else if (m.win == Dlg_Symmetry && m.value1 == Fld_Sym_Group) {
                gk::dialog_select(Dlg_Symmetry);
                // The Auto button becomes available once the symbol on screen differs from the one
                // the form has kept.
                if (trimmed(gk::get_string(Fld_Sym_Group)) != f.kept_symbol) state(Button_Sym_Auto, true);
            }
        },
        [&](const gk::Message& m) {
            if (m.value1 != Button_Sym_Auto) return;
            read_symmetry(f);
            Symmetry_Refill(f, st);
            show_symmetry(f);
            if (!f.message.empty()) W::Error_Message_Stop(f.message);
            state(Button_Sym_Auto, false);
        },
        [&] {
            read_symmetry(f);
            return closes(Apply_Symmetry(f, st));
        });
}

namespace {

// Draws the atom list and the two grids that depend on it: the anisotropic or form factor values,
// and the rotation and index rows. The lower grids show only some atoms, so their rows are found
// through lists of atom numbers and not by row number.
void show_atoms(const Crystal_Atoms_Form& f) {
    gk::put_integer(Spin_Atm_Count, f.count);
    gk::grid_rows(Grid_Atm_List, f.count);
    for (int i = 1; i <= f.count; ++i) {
        const auto& a = f.atoms[std::size_t(i - 1)];
        gk::grid_row_label(Grid_Atm_List, i, Atom_Row_Caption(i));
        gk::grid_put_string(Grid_Atm_List, 1, i, a.label);
        gk::grid_put_string(Grid_Atm_List, 2, i, a.typ);
        // The five value and tick pairs fill columns 3 to 12, values in the odd ones. The option
        // list follows in column 13 and the species number in 14.
        for (int c = 0; c < 5; ++c) put_pair(Grid_Atm_List, 3 + 2 * c, i, a.pairs[std::size_t(c)], "(f10.5)");
        if (a.option != 0) gk::grid_put_option(Grid_Atm_List, 13, i, a.option);
        gk::grid_put_integer(Grid_Atm_List, 14, i, a.spc);
        kit::biso_pair_state(Grid_Atm_List, i, a.option);
    }
    gk::grid_column_state(Grid_Atm_List, 14, f.species_editable ? gk::Enabled : gk::Read_Only_State);
    state(Grid_Atm_List, f.count > 0);
    // Holds the 1-based number of the atom in each lower row. If it is {2, 5}, row 1 belongs to
    // atom 2 and row 2 to atom 5, found at atoms[1] and atoms[4].
    const std::vector<int> lower = Lower_Grid_Atoms(f);
    gk::grid_rows(Grid_Atm_Aniso, static_cast<int>(lower.size()));
    for (int r = 1; r <= static_cast<int>(lower.size()); ++r) {
        const auto& a = f.atoms[std::size_t(lower[std::size_t(r - 1)] - 1)];
        gk::grid_row_label(Grid_Atm_Aniso, r, Atom_Row_Caption(lower[std::size_t(r - 1)]));
        // Option 3 fills fourteen pairs, up to column 28; the other options shown here fill six,
        // up to column 12.
        if (a.option == 3)
            for (int c = 0; c < 14; ++c)
                put_pair(Grid_Atm_Aniso, 2 * c + 1, r, a.factors[std::size_t(c)], "(f10.5)");
        else
            for (int c = 0; c < 6; ++c)
                put_pair(Grid_Atm_Aniso, 2 * c + 1, r, a.betas[std::size_t(c)], "(f10.5)");
    }
    state(Grid_Atm_Aniso, !lower.empty());
    const std::vector<int> sash = Sash_Grid_Atoms(f);
    gk::grid_rows(Grid_Atm_Sash, 3 * static_cast<int>(sash.size()));
    for (int b = 0; b < static_cast<int>(sash.size()); ++b) {
        const auto& a = f.atoms[std::size_t(sash[std::size_t(b)] - 1)];
        const bool klj = a.sash_kind == 2;
        const char* index_caption[3] = {"l", klj ? "j" : "m", "m"};
        for (int r = 0; r < 3; ++r) {
            // Each atom takes three rows in this grid: the second atom, with b = 1, has rows 4 to
            // 6. Its caption and number of terms appear on the first of them only.
            const int row = 3 * b + r + 1;
            gk::grid_row_label(Grid_Atm_Sash, row,
                               r == 0 ? Atom_Row_Caption(sash[std::size_t(b)]) : std::string());
            gk::grid_put_option(Grid_Atm_Sash, 1, row, a.sash_kind);
            for (int j = 0; j < 3; ++j) {
                const auto& v = a.sash_rot[std::size_t(r)][std::size_t(j)];
                if (v) gk::grid_put_real(Grid_Atm_Sash, 3 + j, row, *v, "(f8.4)");
                else gk::grid_clear_cell(Grid_Atm_Sash, 3 + j, row);
            }
            if (r == 0 && a.sash_terms) gk::grid_put_integer(Grid_Atm_Sash, 6, row, *a.sash_terms);
            gk::grid_put_string(Grid_Atm_Sash, 7, row, index_caption[r]);
            // Only the first n indices are shown and the rest of the twelve are cleared, even if
            // the form still holds values there. With no number of terms set, n is 0 and all
            // twelve cells are empty.
            const int n = a.sash_terms.value_or(0);
            for (int t = 0; t < 12; ++t) {
                const auto& v = a.sash_index[std::size_t(r)][std::size_t(t)];
                if (t < n && v) gk::grid_put_integer(Grid_Atm_Sash, 8 + t, row, *v);
                else gk::grid_clear_cell(Grid_Atm_Sash, 8 + t, row);
            }
        }
    }
    state(Grid_Atm_Sash, !sash.empty());
}

// The grids back into the form; the lower grid's rows go to the atoms the form showed them for.
kit::Integer_Cells read_atoms(Crystal_Atoms_Form& f) {
    kit::Integer_Cells ints;
    // The two lower grids are read before the atom list. Which atoms they show depends on the
    // atoms as last drawn; taking new options from the list first could match lower rows with the
    // wrong atoms.
    const std::vector<int> sash = Sash_Grid_Atoms(f);
    // An atom is read only when all three of its rows are in the grid, so the last one needed is
    // row 3 * b + 3.
    for (int b = 0; b < static_cast<int>(sash.size()) && 3 * b + 3 <= gk::grid_row_count(Grid_Atm_Sash);
         ++b) {
        auto& a = f.atoms[std::size_t(sash[std::size_t(b)] - 1)];
        a.sash_kind = std::max(1, gk::grid_get_option(Grid_Atm_Sash, 1, 3 * b + 1));
        // Cleared before the integer is read, so that a cell without a number becomes nullopt
        // instead of some number, and an error from an earlier cell does not count here. The index
        // cells below are read the same way.
        gk::dialog_error_clear();
        const long long n = gk::grid_get_integer(Grid_Atm_Sash, 6, 3 * b + 1);
        a.sash_terms = gk::dialog_error() ? std::nullopt : std::optional<int>(static_cast<int>(n));
        for (int r = 0; r < 3; ++r) {
            const int row = 3 * b + r + 1;
            for (int j = 0; j < 3; ++j)
                a.sash_rot[std::size_t(r)][std::size_t(j)] = cell_of(Grid_Atm_Sash, 3 + j, row);
            for (int t = 0; t < 12; ++t) {
                gk::dialog_error_clear();
                const long long v = gk::grid_get_integer(Grid_Atm_Sash, 8 + t, row);
                a.sash_index[std::size_t(r)][std::size_t(t)] =
                    gk::dialog_error() ? std::nullopt : std::optional<int>(static_cast<int>(v));
            }
        }
    }
    const std::vector<int> lower = Lower_Grid_Atoms(f);
    for (int r = 1; r <= static_cast<int>(lower.size()) && r <= gk::grid_row_count(Grid_Atm_Aniso); ++r) {
        auto& a = f.atoms[std::size_t(lower[std::size_t(r - 1)] - 1)];
        // Branches on the option the atom had when the grid was drawn, since that decides whether
        // the columns hold factors or betas. The new option is taken over further down.
        if (a.option == 3)
            for (int c = 0; c < 14; ++c) get_pair(Grid_Atm_Aniso, 2 * c + 1, r, a.factors[std::size_t(c)]);
        else
            for (int c = 0; c < 6; ++c) get_pair(Grid_Atm_Aniso, 2 * c + 1, r, a.betas[std::size_t(c)]);
    }
    for (int i = 1; i <= f.count && i <= gk::grid_row_count(Grid_Atm_List); ++i) {
        auto& a = f.atoms[std::size_t(i - 1)];
        a.label = trimmed(gk::grid_get_string(Grid_Atm_List, 1, i));
        a.typ = trimmed(gk::grid_get_string(Grid_Atm_List, 2, i));
        for (int c = 0; c < 5; ++c) get_pair(Grid_Atm_List, 3 + 2 * c, i, a.pairs[std::size_t(c)]);
        const int option = gk::grid_get_option(Grid_Atm_List, 13, i);
        // A cell with no option chosen gives a value below 1 and leaves the atom's option as it
        // was.
        if (option >= 1) a.option = option;
        if (f.species_editable) ints.get(Grid_Atm_List, 14, i, a.spc, "Species"); // else shown as read
        ints.end_row(Atom_Row_Caption(i), a.label);
    }
    // Carries the outcome of the integer cells. The OK handler checks it before applying; the
    // handlers that only redraw ignore it.
    return ints;
}

} // namespace

// Edits the atoms of phase `q` in a list grid and two dependent grids. Each handler that changes
// the layout or the refinement flags first calls read_atoms, then changes the form, then calls
// show_atoms, so typed values are carried through the redraw.
void Atoms_Page_Crystal(Editor& e, int q) {
    auto& st = *e.session.st;
    const int parent = gk::current_dialog();
    Crystal_Atoms_Form f = Fill_Crystal_Atoms(st, q);
    gk::dialog_load(Dlg_Atoms);
    gk::dialog_title(f.title);
    gk::field_colour(Spin_Atm_Count, -1, 65535);
    show_atoms(f);
    run_page(
        e, parent, Dlg_Atoms, "dialog_refphaatm1.htm",
        [&](const gk::Message& m) {
            if (m.value1 == Spin_Atm_Count || m.value2 == Spin_Atm_Count) {
                read_atoms(f);
                // Asked after the read, so that atoms typed since the last redraw are taken into
                // account. If the answer is No, the handler returns and no atom is dropped.
                if (!kit::may_lower_count(Spin_Atm_Count, f.count, f.atoms)) return;
                Crystal_Atoms_Count_Changed(f, static_cast<int>(gk::get_integer(Spin_Atm_Count)));
                show_atoms(f);
            } else if (m.value2 == Grid_Atm_List && m.cell_entered_col == 13) {
                // Column 13 holds the option that decides which lower grid an atom belongs to and
                // which values it shows there, so the form is read and all grids are drawn anew.
                read_atoms(f);
                show_atoms(f);
            } else if (m.value2 == Grid_Atm_List || m.value2 == Grid_Atm_Aniso) {
                refine_clicked(m, m.value2, "(f10.5)");
            }
        },
        [&](const gk::Message& m) {
            if (m.value1 == Button_Fix_All || m.value1 == Button_Refine_Positions ||
                m.value1 == Button_Refine_Biso || m.value1 == Button_Refine_Aniso) {
                // Read first so that the core sets its flags on the values now on screen. The four
                // tests that follow exclude one another, as one message carries one button.
                read_atoms(f);
                if (m.value1 == Button_Fix_All) Crystal_Fix_All(f);
                if (m.value1 == Button_Refine_Positions) Crystal_Refine_Positions(f);
                if (m.value1 == Button_Refine_Biso) Crystal_Refine_Biso(f);
                if (m.value1 == Button_Refine_Aniso) Crystal_Refine_Aniso(f, true);
                show_atoms(f);
            }
        },
        [&] {
            // An integer cell that could not be read stops OK before anything is applied;
            // returning false keeps the dialog open.
            if (!read_atoms(f).all_read(Atom_Cells_Message)) return false;
            return closes(Apply_Crystal_Atoms(f, st));
        });
}

// Edits the scattering factor sets of pattern `p`: typed sets with one row each, and tabulated
// sets that take several rows, a symbol row with its points beneath. The two parts have a tick
// box, a spinner and a grid each.
void Scattering_Sets_Dialog(Editor& e, int p) {
    auto& st = *e.session.st;
    const int parent = gk::current_dialog();
    Scattering_Form f = Fill_Scattering_Sets(st, p);
    gk::dialog_load(Dlg_Scattering);
    gk::dialog_title(f.title);
    for (int k : {Spin_Sct_Typed, Spin_Sct_Tabulated}) gk::field_colour(k, -1, 65535);
    gk::put_integer(Fld_Sct_Total, f.total);
    gk::put_check(Chk_Sct_Typed, f.typed_on ? 1 : 0);
    gk::put_check(Chk_Sct_Tabulated, f.tabulated_on ? 1 : 0);
    gk::put_integer(Spin_Sct_Typed, static_cast<int>(f.typed.size()));
    gk::put_integer(Spin_Sct_Tabulated, f.tabulated_sets);
    auto show = [&] {
        gk::grid_rows(Grid_Sct_Typed, static_cast<int>(f.typed.size()));
        for (int r = 1; r <= static_cast<int>(f.typed.size()); ++r)
            for (int c = 1; c <= 12; ++c)
                gk::grid_put_string(Grid_Sct_Typed, c, r, f.typed[std::size_t(r - 1)][std::size_t(c - 1)]);
        gk::grid_rows(Grid_Sct_Tabulated, static_cast<int>(f.table.size()));
        for (int r = 1; r <= static_cast<int>(f.table.size()); ++r)
            for (int c = 1; c <= 5; ++c)
                gk::grid_put_string(Grid_Sct_Tabulated, c, r,
                                    f.table[std::size_t(r - 1)][std::size_t(c - 1)]);
        // The counts are taken from the spinners, not from the lists. A grid is open only when its
        // box is ticked and its count is above zero; the spinner needs just the tick.
        const int typed = static_cast<int>(gk::get_integer(Spin_Sct_Typed)),
                  tables = static_cast<int>(gk::get_integer(Spin_Sct_Tabulated));
        state(Spin_Sct_Typed, f.typed_on);
        state(Grid_Sct_Typed, f.typed_on && typed > 0);
        state(Spin_Sct_Tabulated, f.tabulated_on);
        state(Grid_Sct_Tabulated, f.tabulated_on && tables > 0);
    };
    // The cells are copied before the lists change length, so lowering the count drops rows from
    // the end and leaves the texts of the others intact.
    auto read = [&] {
        for (int r = 1; r <= static_cast<int>(f.typed.size()) && r <= gk::grid_row_count(Grid_Sct_Typed); ++r)
            for (int c = 1; c <= 12; ++c)
                f.typed[std::size_t(r - 1)][std::size_t(c - 1)] =
                    trimmed(gk::grid_get_string(Grid_Sct_Typed, c, r));
        for (int r = 1; r <= static_cast<int>(f.table.size()) && r <= gk::grid_row_count(Grid_Sct_Tabulated);
             ++r)
            for (int c = 1; c <= 5; ++c)
                f.table[std::size_t(r - 1)][std::size_t(c - 1)] =
                    trimmed(gk::grid_get_string(Grid_Sct_Tabulated, c, r));
        f.typed_on = gk::get_check(Chk_Sct_Typed) != 0;
        f.tabulated_on = gk::get_check(Chk_Sct_Tabulated) != 0;
        // The count is held between 0 and 60 before the list is resized, so a negative entry
        // cannot turn into a huge unsigned size.
        f.typed.resize(std::size_t(std::clamp(static_cast<int>(gk::get_integer(Spin_Sct_Typed)), 0, 60)));
        // The table grows by rows: a set's points lie under its symbol row.
        const int sets = std::clamp(static_cast<int>(gk::get_integer(Spin_Sct_Tabulated)), 0, 60);
        int have = 0;
        // Sets are counted by rows with text in the first column, as the rows of points leave it
        // empty. First cells "Fe", "", "", "O", "" make 2 sets; a spinner at 3 then appends one
        // row marked "?". This loop only adds rows.
        for (const auto& row : f.table) have += row[0].empty() ? 0 : 1;
        for (; have < sets; ++have) f.table.push_back({"?", "", "", "", ""});
        f.tabulated_sets = sets;
    };
    show();
    run_page(
        e, parent, Dlg_Scattering, "dialog_patscatterform.htm",
        [&](const gk::Message& m) {
            const int k = m.value2 != 0 ? m.value2 : m.value1;
            if (k == Spin_Sct_Typed || k == Spin_Sct_Tabulated || k == Chk_Sct_Typed ||
                k == Chk_Sct_Tabulated || m.value1 == Spin_Sct_Typed || m.value1 == Spin_Sct_Tabulated) {
                const int typed = static_cast<int>(f.typed.size());
                // The question comes before `read`, because `read` resizes the typed list to the
                // spinner at once. The cells are therefore looked up in the grid itself and not in
                // the form.
                if (!kit::may_lower_rows(Spin_Sct_Typed, typed, gk::grid_row_count(Grid_Sct_Typed),
                                         "scattering factor sets", [](int i) {
                                             std::string held;
                                             // Going from column 12 down to 1 leaves the leftmost
                                             // filled cell in `held`, which is then the name given
                                             // for the row. A row with no text at all returns an
                                             // empty string and is not named.
                                             for (int c = 12; c >= 1; --c)
                                                 if (auto t = trimmed(gk::grid_get_string(Grid_Sct_Typed, c, i + 1)); !t.empty())
                                                     held = t;
                                             return held;
                                         }))
                    return;
                // `read` brings the lists to the new counts and `show` draws them; the other way
                // round the grid would be redrawn with the old number of rows.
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
