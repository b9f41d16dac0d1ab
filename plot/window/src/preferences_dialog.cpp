// The preferences dialog 115 and its eight pages: it edits a working copy of the preferences, commits it
// on Apply and drops it on Exit; the environment texts, choosers and the preference files act at once.
#include <algorithm>
#include <array>

#include "gk/boxes.hpp"
#include "gk/choosers.hpp"
#include "gk/dialogs.hpp"
#include "gk/events.hpp"
#include "gk/graphics.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "plot/intensity_grid.hpp"
#include "plot/plot_ranges.hpp"
#include "plot/preferences.hpp"
#include "plot/preferences_dialog.hpp"
#include "plot/profile_dialogs.hpp"
#include "plot/profile_tools.hpp"
#include "plot/window_calls.hpp"

namespace quintaro::window {

namespace {

using K = gk::Control_Kind;

// Shorthand for the page builder. Frame 0 is the default; a control built without a frame can
// still be given one later through the placing helper in Add_Preferences_Dialogs.
gk::Control control(int number, K kind, std::string text = "", int frame = 0) { return gk::make_control(number, kind, std::move(text), frame); }
// The position of an item in a combo is what the handlers read back, counted from 1, so the order
// of the item vectors below is part of the stored format.
gk::Control list(int number, std::vector<std::string> items) {
    gk::Control c = control(number, K::Combo);
    c.items = std::move(items);
    return c;
}
// The bounds are carried by the control itself; apply reads most spinner values as they stand and
// does not check the range again.
gk::Control spin(int number, int lo, int hi, std::string text = "") {
    gk::Control c = control(number, K::Spinner, std::move(text));
    c.imin = lo, c.imax = hi;
    return c;
}
gk::Control check(int number, std::string text) { return control(number, K::Check_Box, std::move(text)); }
// A swatch is a narrow read-only field with no text of its own: its colour comes from paint, which
// is why the painters must run after each fill.
gk::Control swatch(int number) {
    gk::Control c = control(number, K::Read_Only);
    c.width = 4;
    return c;
}

// For the twelve profile rows the list position is line_style + 2: -1 (no line) is entry 1, 0
// (Solid) is entry 2 and 4 (DotDotDash) is entry 6. Inserting an entry anywhere but at the end
// would shift the stored styles.
const std::vector<std::string> Row_Styles = {"-None-", "Solid", "Dotted", "Dashed", "DotDash", "DotDotDash"};
// The calculated and difference curves have no "-None-" entry, so here the position is line_style
// + 1: 0 is entry 1 and 4 is entry 5. Do not mix this offset with the one of Row_Styles.
const std::vector<std::string> Curve_Styles = {"Solid", "Dotted", "Dashed", "DotDash", "DotDotDash"};
// Position and value coincide, so a pitch is stored and selected without any offset.
const std::vector<std::string> Pitches = {"1", "2", "3", "4", "5"};
// The stored marker type is the list position itself, from 1 for "-none-" to 8 for "custom6".
// Shortened lists keep the first six entries, up to "custom4", so their positions mean the same as
// in the full list.
const std::vector<std::string> Markers = {"-none-", "circle", "custom1", "custom2", "custom3", "custom4", "custom5", "custom6"};
const std::vector<std::string> Fonts = {"Courier", "Helvetica/Arial", "Times Roman", "Symbol"};
const std::vector<std::string> Styles = {"Normal", "Bold", "Italic", "Underline", "Opaque", "B+I", "B+I+U", "I+U", "B+U"};
// Used for the title and the X label; the Y label has its own longer list below. The stored
// position is the list position, so the same number means different places in the two lists.
const std::vector<std::string> Positions = {"-none-", "Left", "Centre", "Right"};
const std::vector<std::string> Y_Positions = {"-none-", "Top/Vert", "Top/Rot-", "Top/Rot+", "Cent/Vert", "Cent/Rot-", "Cent/Rot+",
                                              "Bott/Vert", "Bott/Rot-", "Bott/Rot+"};
const std::vector<std::string> Legends = {"No leyend", "In left", "In right", "Out right"};
const std::vector<std::string> Contour_Types = {"Line base - fine", "Line base - gross", "Fill base - granulated", "Fill base - smooth",
                                                "Fill custom - granulated"};
// Entry n stands for granularity 4 * n: entry 3 is "12". The fillers divide by 4 and the field
// handler multiplies by 4, so the steps must stay even.
const std::vector<std::string> Granularities = {"4", "8", "12", "16", "20"};
const std::vector<std::string> Surface_Types = {"Graduated contouring, smooth shading", "Uniform colour", "Graduated colour", "Variable"};

// Builds the lists of the "All" line: one neutral entry goes in front of the ordinary ones, which
// moves each of them one position down. The handlers of these lists subtract that extra position.
std::vector<std::string> with_first(std::string first, const std::vector<std::string>& v) {
    std::vector<std::string> out{std::move(first)};
    out.insert(out.end(), v.begin(), v.end());
    return out;
}
// The count is capped at the size of the vector, so asking for more entries than there are gives
// the whole list and not a range past its end.
std::vector<std::string> head(const std::vector<std::string>& v, std::size_t n) { return {v.begin(), v.begin() + static_cast<long>(std::min(n, v.size()))}; }

// Serves twice: it gives the tab control its pages in this order, and it tells the message loop
// which windows belong to the dialog. A new page missing here would have its messages skipped.
constexpr std::array<int, 8> Pages = {Pg_Environment, Pg_Graph_2D,    Pg_Graph_3D,   Pg_Surface_3D,
                                      Pg_Profiles,    Pg_Profile_PRF, Pg_Quick_View, Pg_Contour};

// The working copy while the dialog is open.
Preferences edit;

// Leaves the page selected as the current dialog. The ShowColours functions therefore end by
// selecting Dlg_Preferences again, so that their callers find the main dialog current.
void paint(int page, int field, int rgb) {
    gk::dialog_select(page);
    gk::field_colour(field, 0, rgb);
}
// Like the other ShowColours functions it reads the working copy and not s.prefs, so a colour just
// chosen is visible before Apply.
void ShowColours_Pref_Graph2D() {
    const std::array<std::pair<int, int>, 7> c = {{{Swt_G2D_Back, edit.g2d_back_color},
                                                   {Swt_G2D_Fore, edit.g2d_fore_color},
                                                   {Swt_Title, edit.g2d_title_text.color},
                                                   {Swt_Xlabel, edit.g2d_labelx_text.color},
                                                   {Swt_Ylabel, edit.g2d_labely_text.color},
                                                   {Swt_Xscale, edit.g2d_scalex_text.color},
                                                   {Swt_Yscale, edit.g2d_scaley_text.color}}};
    for (auto [f, v] : c) paint(Pg_Graph_2D, f, v);
    gk::dialog_select(Dlg_Preferences);
}
void ShowColours_Pref_Graph3D() {
    paint(Pg_Graph_3D, Swt_G3D_Back, edit.g3d_back_color);
    gk::dialog_select(Dlg_Preferences);
}
void ShowColours_Pref_Surf3D() {
    paint(Pg_Surface_3D, Swt_Surf_Back, edit.surf_back_color);
    paint(Pg_Surface_3D, Swt_Surf_Lattice, edit.surf_lattice_color);
    paint(Pg_Surface_3D, Swt_Surf_Minz, edit.surf_minz_color);
    paint(Pg_Surface_3D, Swt_Surf_Maxz, edit.surf_maxz_color);
    gk::dialog_select(Dlg_Preferences);
}
void ShowColours_Pref_QuickView() {
    paint(Pg_Quick_View, Swt_QV_Back, edit.qv_back_color);
    paint(Pg_Quick_View, Swt_QV_Fore, edit.qv_fore_color);
    gk::dialog_select(Dlg_Preferences);
}
void ShowColours_Pref_Profiles() {
    // Both swatches of a row are painted, also when the marker matches the line: in that case
    // marker_color has already been set equal to line_color by the code that changed either of
    // them.
    for (std::size_t k = 0; k < 12; ++k) {
        paint(Pg_Profiles, Profile_Rows[k].line_sw, edit.profile_style[k].line_color);
        paint(Pg_Profiles, Profile_Rows[k].mark_sw, edit.profile_style[k].marker_color);
    }
    gk::dialog_select(Dlg_Preferences);
}
void ShowColours_Pref_PRF() {
    paint(Pg_Profile_PRF, Swt_Calc, edit.ycalc_style.color);
    paint(Pg_Profile_PRF, Swt_Diff, edit.ydif_style.color);
    paint(Pg_Profile_PRF, Swt_Refl, edit.refl_color);
    paint(Pg_Profile_PRF, Swt_Excluded, edit.excl_color);
    gk::dialog_select(Dlg_Preferences);
}
// Enables the level buttons in blocks of four according to the granularity. Pg_Contour stays
// selected on return, so a caller must select the main dialog itself or call a function that does.
void level_buttons() {
    gk::dialog_select(Pg_Contour);
    const int g = Normal_Granularity(edit.cont_granularity);
    // Buttons 1 to 4 are left out because the smallest granularity offered uses them. For k = 9 to
    // 12 the integer division gives 4 * 2 = 8, so they are enabled from granularity 12 on; at 8
    // the test 8 > 8 fails and they are disabled.
    for (int k = 5; k <= 20; ++k)
        gk::field_state(Button_Cont_Level_First - 1 + k, g > 4 * ((k - 1) / 4) ? 1 : 0);
}
void ShowColours_Pref_Contour() {
    paint(Pg_Contour, Swt_Cont_Back, edit.cont_back_color);
    paint(Pg_Contour, Swt_Cont_Fore, edit.cont_fore_color);
    paint(Pg_Contour, Swt_Cont_Minz, edit.cont_minz_color);
    paint(Pg_Contour, Swt_Cont_Maxz, edit.cont_maxz_color);
    // The same normalised granularity as in level_buttons, so that grey swatches and disabled
    // buttons agree.
    const int g = Normal_Granularity(edit.cont_granularity);
    // Levels outside the granularity are shown in grey, but their colours stay in cont_level_color
    // and reappear when the granularity is raised. With 12, swatches 1 to 12 show their colours
    // and 13 to 20 are grey.
    for (int k = 1; k <= 20; ++k)
        paint(Pg_Contour, Swt_Cont_Level_First - 1 + k,
              k <= 4 || g > 4 * ((k - 1) / 4) ? edit.cont_level_color[static_cast<std::size_t>(k - 1)]
                                              : Rgb(192, 192, 192));
    gk::dialog_select(Dlg_Preferences);
}
// Needed after a complete refill and when the window is exposed. Each painter selects its own
// page, so the order of the calls is free, and the last one leaves the main dialog selected.
void paint_all() {
    ShowColours_Pref_Profiles();
    ShowColours_Pref_PRF();
    ShowColours_Pref_Contour();
    ShowColours_Pref_Graph2D();
    ShowColours_Pref_Graph3D();
    ShowColours_Pref_Surf3D();
    ShowColours_Pref_QuickView();
}

// Returns true only when the chooser answers 1. Otherwise the colour is untouched, so callers may
// pass a reference straight into the working copy and need no undo for a cancelled choice.
bool choose_colour(int& colour) {
    gk::Colour_Choice c;
    if (gk::colour_chooser(colour, c) != 1) return false;
    colour = c.rgb;
    return true;
}

// ---- Fillers ----

void PutFieldSubD_Pref_Env(const Quintaro_State& s) {
    // The environment page is filled from the stored preferences, which is the same as the working
    // copy at this point because PutField_Preferences copies them first.
    const auto& p = s.prefs;
    gk::dialog_select(Pg_Environment);
    const std::array<std::pair<int, const std::string*>, 9> texts = {
        {{Fld_Suite_Path, &p.suite_directory},
         {Fld_Refinement_Exe, &p.refinement_exe},
         {Fld_Text_Editor, &p.text_editor},
         {Fld_Web_Navigator, &p.web_navigator},
         {Fld_Pdf_Reader, &p.pdf_reader},
         {Fld_Cif_Viewer, &p.cif_viewer},
         {Fld_Ps_Viewer, &p.ps_viewer},
         {Fld_Compression, &p.compression_program},
         {Fld_Console_Prefix, &p.console_prefix}}};
    for (auto [f, t] : texts) gk::put_string(f, *t);
    gk::put_check(Chk_Save_Context, p.always_save_context ? 1 : 0);
    gk::put_check(Chk_Internal_Editor, p.use_internal_editor ? 1 : 0);
    // The path of an external editor and its chooser are of use only when the internal editor is
    // off, so both follow the check box in reverse. Ihand_Pref_Field repeats this when the box is
    // clicked.
    gk::field_state(Fld_Text_Editor, p.use_internal_editor ? 0 : 1);
    gk::field_state(Button_Text_Editor, p.use_internal_editor ? 0 : 1);
}
// Expects the page to be selected already; read_text_row is its counterpart on Apply and takes the
// controls in the same order. Colour is not part of it, since that is shown by the swatches.
void text_row(int pos, int font, int style, int size, const Text_Style& t) {
    gk::put_selection(pos, t.position);
    gk::put_selection(font, t.font);
    gk::put_selection(style, t.style);
    gk::put_integer(size, t.size);
}
void PutFieldSubD_Pref_Graph2D(const Quintaro_State& s) {
    const auto& p = s.prefs;
    gk::dialog_select(Pg_Graph_2D);
    gk::put_string(Fld_Title_Single, p.g2d_title_single);
    gk::put_string(Fld_Title_Multi, p.g2d_title_multi);
    text_row(Lst_Title_Position, Lst_Title_Font, Lst_Title_Style, Spn_Title_Size, p.g2d_title_text);
    text_row(Lst_Xlabel_Position, Lst_Xlabel_Font, Lst_Xlabel_Style, Spn_Xlabel_Size, p.g2d_labelx_text);
    text_row(Lst_Ylabel_Position, Lst_Ylabel_Font, Lst_Ylabel_Style, Spn_Ylabel_Size, p.g2d_labely_text);
    gk::put_selection(Lst_Legend_Position, p.g2d_legend.position);
    gk::put_selection(Lst_Legend_Font, p.g2d_legend.font);
    gk::put_selection(Lst_Legend_Style, p.g2d_legend.style);
    gk::put_integer(Spn_Legend_Size, p.g2d_legend.size);
    // The two scale texts are filled field by field and not with text_row, because they have no
    // position to choose.
    gk::put_selection(Lst_Xscale_Font, p.g2d_scalex_text.font);
    gk::put_selection(Lst_Xscale_Style, p.g2d_scalex_text.style);
    gk::put_integer(Spn_Xscale_Size, p.g2d_scalex_text.size);
    gk::put_selection(Lst_Yscale_Font, p.g2d_scaley_text.font);
    gk::put_selection(Lst_Yscale_Style, p.g2d_scaley_text.style);
    gk::put_integer(Spn_Yscale_Size, p.g2d_scaley_text.size);
    // The position lists of the two scales hold no items and are only placeholders in the table,
    // so they are kept disabled and apply does not read them.
    gk::field_state(Lst_Xscale_Position, 0);
    gk::field_state(Lst_Yscale_Position, 0);
}
void PutFieldSubD_Pref_Graph3D(const Quintaro_State& s) {
    gk::dialog_select(Pg_Graph_3D);
    gk::put_string(Fld_G3D_Title, s.prefs.g3d_title);
    // The type list of this page is built without items, so it is disabled as well.
    gk::field_state(Lst_G3D_Type, 0);
    // One function fills two pages, so the second must be selected before its fields are written.
    gk::dialog_select(Pg_Surface_3D);
    gk::put_string(Fld_Surf_Title, s.prefs.surf_title);
    // The clamp keeps a stored type outside 1 to 4 from selecting a missing entry. It only affects
    // the display: edit.surf_graph_type keeps its value until the user picks a type.
    gk::put_selection(Lst_Surf_Type, std::clamp(edit.surf_graph_type, 1, 4));
}
// A row list offers every entry its stored value needs, so the value reads back unchanged.
void row_style_list(std::size_t k) {
    const auto& r = edit.profile_style[k];
    // The short list stops at "DotDash", position 5 for style 3. Style 4 needs position 6, so such
    // a row gets the full list; otherwise its style could not be shown.
    gk::put_items(Profile_Rows[k].style, r.line_style >= 4 ? Row_Styles : head(Row_Styles, 5),
                  std::clamp(r.line_style + 2, 1, 6));
    // Without a line there is nothing for the pitch to act on, so its list is disabled for style
    // -1.
    gk::field_state(Profile_Rows[k].pitch, r.line_style == -1 ? 0 : 1);
}
void PutFieldSubD_Pref_Profiles(const Quintaro_State& s) {
    gk::dialog_select(Pg_Profiles);
    for (std::size_t k = 0; k < 12; ++k) {
        // A reference into the working copy, because the matching rule below may change the marker
        // colour.
        auto& r = edit.profile_style[k];
        row_style_list(k);
        gk::put_items(Profile_Rows[k].pitch, Pitches, std::clamp(r.line_pitch, 1, 5));
        gk::put_check(Profile_Rows[k].match, r.match_color ? 1 : 0);
        // Restores the rule that a matched marker has the colour of its line, in case the stored
        // pair disagrees. This touches the working copy alone; the stored value follows on Apply.
        if (r.match_color) r.marker_color = r.line_color;
        // A matched marker has no colour of its own to choose, so its button is disabled.
        gk::field_state(Profile_Rows[k].mark_bt, r.match_color ? 0 : 1);
        const int type = s.prefs.profile_style[k].marker_type;
        // Only the seventh row (k = 6) regularly offers all eight markers. Another row gets them
        // when its stored type is 7 or 8, because the short list of six could not select it.
        gk::put_items(Profile_Rows[k].marker, k == 6 || type > 6 ? Markers : head(Markers, 6),
                      std::clamp(type, 1, 8));
        gk::put_integer(Profile_Rows[k].size, s.prefs.profile_style[k].marker_size);
    }
    // The three lists of the "All" line are commands, not settings: they show no current value and
    // start on the neutral first entry.
    gk::put_items(Lst_All_Line_Style, with_first("------", Row_Styles), 1);
    gk::put_items(Lst_All_Pitch, with_first("---", Pitches), 1);
    gk::put_items(Lst_All_Marker, with_first("---------", Markers), 1);
}
void PutFieldSubD_Pref_PRF(const Quintaro_State& s) {
    gk::dialog_select(Pg_Profile_PRF);
    // With a PRF file loaded, the active index must name a profile in the store, counted from 1.
    // Both checks come before s.store[a] is used, and a bad index raises a fault that leaves the
    // fill half done.
    if (s.store.prf_loaded) {
        const int a = s.store.prf_active;
        if (a == 0) throw Quintaro_Fault("Fault: /lquin_preferences/PutFieldSubD_Pref_PRF/020 ProfilePRFactive=0");
        if (a > s.store.nperfiles()) throw Quintaro_Fault("Fault: /lquin_preferences/PutFieldSubD_Pref_PRF/020 ProfilePRFactive>nperfiles");
        gk::put_string(Fld_PRF_File, s.store[a].info.file_name);
        // The number shown is that of the style row the profile falls on, since there are twelve:
        // profile 12 shows 12, profile 13 shows 1 and profile 25 shows 1 again.
        gk::put_string(Fld_PRF_Number, std::to_string((a - 1) % 12 + 1));
        // For a profile of kind "MONO" the line style and pitch of both curves cannot be edited,
        // while markers, sizes and colours remain open.
        const bool mono = s.store[a].info.kind == "MONO";
        for (int f : {Lst_Calc_Style, Lst_Calc_Pitch, Lst_Diff_Style, Lst_Diff_Pitch})
            gk::field_state(f, mono ? 0 : 1);
    } else {
        gk::put_string(Fld_PRF_File, "--- No file PRF loaded --");
        gk::put_string(Fld_PRF_Number, "---");
    }
    const auto& p = s.prefs;
    // The line half of a curve is shown from w, the working copy, and the marker half from a, the
    // stored preferences. That mirrors apply, where line values come from the working copy and
    // marker values from the controls.
    auto curve = [&](int style, int pitch, int marker, int size, const Curve_Style& w, const Curve_Style& a) {
        // Position 5 exists only in the full list, so style 4 calls for it; the others get the
        // first four entries. The clamp guards against a stored style below 0 or above 4.
        gk::put_items(style, w.line_style >= 4 ? Curve_Styles : head(Curve_Styles, 4), std::clamp(w.line_style + 1, 1, 5));
        gk::put_items(pitch, Pitches, std::clamp(w.pitch, 1, 5));
        gk::put_items(marker, Markers, std::clamp(a.marker_style, 1, 8));
        gk::put_integer(size, a.marker_size);
    };
    curve(Lst_Calc_Style, Lst_Calc_Pitch, Lst_Calc_Marker, Spn_Calc_Size, edit.ycalc_style, p.ycalc_style);
    curve(Lst_Diff_Style, Lst_Diff_Pitch, Lst_Diff_Marker, Spn_Diff_Size, edit.ydif_style, p.ydif_style);
    gk::put_items(Lst_Refl_Pitch, Pitches, std::clamp(edit.refl_pitch, 1, 5));
    gk::put_check(Chk_Live_Mode, edit.refl_live_mode ? 1 : 0);
    gk::put_check(Chk_Show_Excluded, p.show_excl ? 1 : 0);
    gk::put_check(Chk_Excluded_Match_Fore, p.excl_match_fore ? 1 : 0);
    gk::put_check(Chk_Excluded_Ignore_Sides, p.excl_ignore_sides ? 1 : 0);
    gk::put_check(Chk_Hide_Negative, p.hide_negative ? 1 : 0);
    // While the excluded regions take the foreground colour, their own colour button is disabled;
    // the check box handler switches it in the same way.
    gk::field_state(Button_Excluded_Colour, p.excl_match_fore ? 0 : 1);
}
// Unlike the other fillers this one takes the state as writable, because it normalises the stored
// number of levels as well as the working copy.
void PutFieldSubD_Pref_Contour(Quintaro_State& s) {
    gk::dialog_select(Pg_Contour);
    gk::put_string(Fld_Cont_Title, s.prefs.cont_title);
    gk::put_selection(Lst_Cont_Type, std::clamp(edit.cont_graph_type, 1, 5));
    // The value is normalised before it reaches the spinner, and in both copies, so that screen,
    // working copy and stored preferences show the same number.
    s.prefs.cont_levels = Normal_Levels(s.prefs.cont_levels);
    edit.cont_levels = s.prefs.cont_levels;
    gk::put_integer(Spn_Cont_Levels, s.prefs.cont_levels);
    edit.cont_granularity = Normal_Granularity(edit.cont_granularity);
    // Turns the value into a list position: 4 gives 1, 12 gives 3 and 20 gives 5. The
    // normalisation on the step before is what makes the division land on an entry.
    gk::put_selection(Lst_Cont_Granularity, edit.cont_granularity / 4);
    // The buttons depend on the granularity just normalised, so this must come after it. The
    // painter that follows also selects the main dialog again.
    level_buttons();
    ShowColours_Pref_Contour();
}

// The full refill, used when the dialog opens and after a preferences file was loaded. Anything
// edited but not applied is lost here.
void PutField_Preferences(Quintaro_State& s) {
    // Must come first: several fillers take their values from the working copy, and would
    // otherwise show those of the previous session of the dialog.
    edit = s.prefs;
    PutFieldSubD_Pref_Env(s);
    PutFieldSubD_Pref_Profiles(s);
    PutFieldSubD_Pref_PRF(s);
    PutFieldSubD_Pref_Contour(s);
    PutFieldSubD_Pref_Graph2D(s);
    PutFieldSubD_Pref_Graph3D(s);
    gk::dialog_select(Dlg_Preferences);
    // Painted last, since the fillers may have changed marker colours, and since only two of the
    // pages could be painted correctly earlier.
    paint_all();
}

// ---- Apply ----

void read_text_row(int pos, int font, int style, int size, Text_Style& t) {
    // Selections are stored as list positions without an offset. The page holding the four
    // controls must be the selected one when this is called.
    t.position = gk::get_selection(pos);
    t.font = gk::get_selection(font);
    t.style = gk::get_selection(style);
    t.size = static_cast<int>(gk::get_integer(size));
}
// Commits the dialog. Values come from two places: those that the handlers follow as they change
// are copied from the working copy, while the rest are read from the controls now. A new
// preference must be added on one of the two paths, or Apply will not store it.
void apply(Quintaro_State& s) {
    auto& p = s.prefs;
    // The controls are read from the selected dialog, so each page is selected before its block.
    // Moving a get call to another block would read from the wrong page.
    gk::dialog_select(Pg_Profiles);
    for (std::size_t k = 0; k < 12; ++k) {
        auto& a = p.profile_style[k];
        const auto& w = edit.profile_style[k];
        // Marker type and size are not tracked in the working copy, so the control is the only
        // source. No offset applies, because the type is the list position.
        a.marker_type = gk::get_selection(Profile_Rows[k].marker);
        a.marker_size = static_cast<int>(gk::get_integer(Profile_Rows[k].size));
        a.line_color = w.line_color;
        // Taken from the working copy, where the handler has already removed the list offset of 2.
        a.line_style = w.line_style;
        a.line_pitch = w.line_pitch;
        a.marker_color = w.marker_color;
        a.match_color = w.match_color;
    }
    gk::dialog_select(Pg_Graph_2D);
    // The substr calls here and below cap the length of the stored text. A shorter or empty string
    // passes unchanged, as a start of 0 is valid for any string.
    p.g2d_title_multi = gk::get_string(Fld_Title_Multi).substr(0, 50);
    p.g2d_title_single = gk::get_string(Fld_Title_Single).substr(0, 50);
    read_text_row(Lst_Title_Position, Lst_Title_Font, Lst_Title_Style, Spn_Title_Size, p.g2d_title_text);
    read_text_row(Lst_Xlabel_Position, Lst_Xlabel_Font, Lst_Xlabel_Style, Spn_Xlabel_Size, p.g2d_labelx_text);
    read_text_row(Lst_Ylabel_Position, Lst_Ylabel_Font, Lst_Ylabel_Style, Spn_Ylabel_Size, p.g2d_labely_text);
    p.g2d_legend.position = gk::get_selection(Lst_Legend_Position);
    p.g2d_legend.font = gk::get_selection(Lst_Legend_Font);
    p.g2d_legend.style = gk::get_selection(Lst_Legend_Style);
    p.g2d_legend.size = static_cast<int>(gk::get_integer(Spn_Legend_Size));
    // The scale texts have no position control, so their stored position is left as it was.
    p.g2d_scalex_text.font = gk::get_selection(Lst_Xscale_Font);
    p.g2d_scalex_text.style = gk::get_selection(Lst_Xscale_Style);
    p.g2d_scalex_text.size = static_cast<int>(gk::get_integer(Spn_Xscale_Size));
    p.g2d_scaley_text.font = gk::get_selection(Lst_Yscale_Font);
    p.g2d_scaley_text.style = gk::get_selection(Lst_Yscale_Style);
    p.g2d_scaley_text.size = static_cast<int>(gk::get_integer(Spn_Yscale_Size));
    // Colours exist only in the working copy; a swatch cannot be read back.
    p.g2d_back_color = edit.g2d_back_color;
    p.g2d_fore_color = edit.g2d_fore_color;
    p.g2d_title_text.color = edit.g2d_title_text.color;
    p.g2d_labelx_text.color = edit.g2d_labelx_text.color;
    p.g2d_labely_text.color = edit.g2d_labely_text.color;
    p.g2d_scalex_text.color = edit.g2d_scalex_text.color;
    p.g2d_scaley_text.color = edit.g2d_scaley_text.color;
    gk::dialog_select(Pg_Profile_PRF);
    p.ycalc_style.marker_style = gk::get_selection(Lst_Calc_Marker);
    p.ycalc_style.marker_size = static_cast<int>(gk::get_integer(Spn_Calc_Size));
    p.ydif_style.marker_style = gk::get_selection(Lst_Diff_Marker);
    p.ydif_style.marker_size = static_cast<int>(gk::get_integer(Spn_Diff_Size));
    p.show_excl = gk::get_check(Chk_Show_Excluded) == 1;
    p.excl_match_fore = gk::get_check(Chk_Excluded_Match_Fore) == 1;
    p.excl_ignore_sides = gk::get_check(Chk_Excluded_Ignore_Sides) == 1;
    p.hide_negative = gk::get_check(Chk_Hide_Negative) == 1;
    // Copies the line half of the two curves through pointers to the stored and edited styles.
    // Assigning the whole structure would overwrite the marker values just read from the controls
    // above.
    for (auto [a, w] : {std::pair{&p.ycalc_style, &edit.ycalc_style}, std::pair{&p.ydif_style, &edit.ydif_style}}) {
        a->color = w->color;
        a->line_style = w->line_style;
        a->pitch = w->pitch;
    }
    p.refl_color = edit.refl_color;
    p.refl_pitch = edit.refl_pitch;
    p.excl_color = edit.excl_color;
    p.refl_live_mode = edit.refl_live_mode;
    // The QuickView page has nothing but colours, so it need not be selected.
    p.qv_back_color = edit.qv_back_color;
    p.qv_fore_color = edit.qv_fore_color;
    gk::dialog_select(Pg_Graph_3D);
    p.g3d_title = gk::get_string(Fld_G3D_Title).substr(0, 50);
    p.g3d_back_color = edit.g3d_back_color;
    gk::dialog_select(Pg_Contour);
    p.cont_title = gk::get_string(Fld_Cont_Title).substr(0, 120);
    // The count goes through the same normalisation as in the contour filler, so the stored value
    // obeys the same rule however it was entered.
    p.cont_levels = Normal_Levels(static_cast<int>(gk::get_integer(Spn_Cont_Levels)));
    p.cont_back_color = edit.cont_back_color;
    p.cont_fore_color = edit.cont_fore_color;
    p.cont_minz_color = edit.cont_minz_color;
    p.cont_maxz_color = edit.cont_maxz_color;
    p.cont_graph_type = edit.cont_graph_type;
    p.cont_granularity = edit.cont_granularity;
    p.cont_level_color = edit.cont_level_color;
    gk::dialog_select(Pg_Surface_3D);
    p.surf_title = gk::get_string(Fld_Surf_Title).substr(0, 50);
    p.surf_back_color = edit.surf_back_color;
    p.surf_lattice_color = edit.surf_lattice_color;
    p.surf_minz_color = edit.surf_minz_color;
    p.surf_maxz_color = edit.surf_maxz_color;
    p.surf_graph_type = edit.surf_graph_type;
    gk::dialog_select(Pg_Environment);
    // The program paths are taken from the text fields, including what was typed by hand. This is
    // why a chooser must write its result into the field too: Apply would otherwise put the old
    // text back.
    p.suite_directory = gk::get_string(Fld_Suite_Path).substr(0, 512);
    p.refinement_exe = gk::get_string(Fld_Refinement_Exe).substr(0, 30);
    p.text_editor = gk::get_string(Fld_Text_Editor).substr(0, 200);
    p.web_navigator = gk::get_string(Fld_Web_Navigator).substr(0, 200);
    p.pdf_reader = gk::get_string(Fld_Pdf_Reader).substr(0, 200);
    p.cif_viewer = gk::get_string(Fld_Cif_Viewer).substr(0, 200);
    p.ps_viewer = gk::get_string(Fld_Ps_Viewer).substr(0, 200);
    p.compression_program = gk::get_string(Fld_Compression).substr(0, 200);
    p.console_prefix = gk::get_string(Fld_Console_Prefix).substr(0, 30);
    gk::dialog_select(Dlg_Preferences);
    // The hook is optional and is tested before the call. It runs after all values are stored, so
    // it already sees the new colours.
    if (s.window.quick_view_redraw) s.window.quick_view_redraw(s);
    if (s.plot_mode != "graph_2dcontour") {
        // A full copy, taken before the x range is reset, so that the limits can be put back if
        // the contour grid cannot be built.
        const auto before = s.limits;
        Reset_Xrange(s);
        // The contour draws the grid last prepared: it follows the new x range (and the levels) only
        // when built again.
        if (s.plot_mode == "graph2dcontour" || s.plot_mode == "graph2dcontour_log") {
            auto& l = s.limits;
            const int n = s.store.nperfiles();
            // Profiles count from 1. A first profile of 0 becomes 1, and a last one below the
            // first is read as "up to the end": with 0 and 0 in the limits and 5 profiles loaded,
            // the grid covers 1 to 5.
            const int first = std::max(1, l.FirstPlotProfile), last = l.LastPlotProfile >= first ? l.LastPlotProfile : n;
            // Starts as a failure, so the result counts as good only when the call clears the
            // flag.
            bool failed = true;
            std::string message;
            // Uses the limits that Reset_Xrange has just set, so it must follow that call. The
            // last argument asks for the logarithmic grid when that is the mode of the plot.
            Prepare_Grid_Data(s, l.Xmin, l.Xmax, first, last, failed, message, s.plot_mode == "graph2dcontour_log");
            if (failed) {
                // The old grid stays: so do the limits it was built for.
                s.limits = before;
                // The error concerns only the grid: the preferences stored above remain applied,
                // and the plot is still redrawn below with the restored limits.
                Error_Message_Stop(s, "ERROR: " + Tessera::trim(message));
            }
            // Makes the main dialog current again after the grid was built or the error box was
            // shown.
            gk::dialog_select(Dlg_Preferences);
        }
        Plot_Redraw(s);
    }
}

// ---- Buttons and field changes ----

struct Env_Chooser { int button, field; std::string Preferences::*var; bool folder; bool exe; const char* title; };
// One entry ties a chooser button to its text field and to the preference it sets, through a
// pointer to member. Adding a program with a chooser takes an entry here and the controls on the
// page; the console prefix has no chooser and so no entry.
const std::array<Env_Chooser, 8> Env_Choosers = {
    {{Button_Suite_Path, Fld_Suite_Path, &Preferences::suite_directory, true, false,
      "Select Corvalin Directory"},
     {Button_Refinement_Exe, Fld_Refinement_Exe, &Preferences::refinement_exe, false, true,
      "Select Corvalin Executable file"},
     {Button_Text_Editor, Fld_Text_Editor, &Preferences::text_editor, false, false,
      "Select text editor program"},
     {Button_Web_Navigator, Fld_Web_Navigator, &Preferences::web_navigator, false, false,
      "Select web navigator program"},
     {Button_Pdf_Reader, Fld_Pdf_Reader, &Preferences::pdf_reader, false, false,
      "Select web navigator program"},
     {Button_Cif_Viewer, Fld_Cif_Viewer, &Preferences::cif_viewer, false, false,
      "Select web navigator program"},
     {Button_Ps_Viewer, Fld_Ps_Viewer, &Preferences::ps_viewer, false, false, "Select web navigator program"},
     {Button_Compression, Fld_Compression, &Preferences::compression_program, false, false,
      "Select Compression program"}}};

// Maps a colour button to its value in the working copy, or gives nullptr for a button that sets
// no single colour. Rows of the profile table are not covered; they have their own handling
// because of the matching rule.
int* colour_of(int button) {
    switch (button) {
    case Button_G2D_Back:
        return &edit.g2d_back_color;
    case Button_G2D_Fore:
        return &edit.g2d_fore_color;
    case Button_Title_Colour:
        return &edit.g2d_title_text.color;
    case Button_Xlabel_Colour:
        return &edit.g2d_labelx_text.color;
    case Button_Ylabel_Colour:
        return &edit.g2d_labely_text.color;
    case Button_Xscale_Colour:
        return &edit.g2d_scalex_text.color;
    case Button_Yscale_Colour:
        return &edit.g2d_scaley_text.color;
    case Button_G3D_Back:
        return &edit.g3d_back_color;
    case Button_Surf_Back:
        return &edit.surf_back_color;
    case Button_Surf_Lattice:
        return &edit.surf_lattice_color;
    case Button_Surf_Minz:
        return &edit.surf_minz_color;
    case Button_Surf_Maxz:
        return &edit.surf_maxz_color;
    case Button_QV_Back:
        return &edit.qv_back_color;
    case Button_QV_Fore:
        return &edit.qv_fore_color;
    case Button_Calc_Colour:
        return &edit.ycalc_style.color;
    case Button_Diff_Colour:
        return &edit.ydif_style.color;
    case Button_Refl_Colour:
        return &edit.refl_color;
    case Button_Excluded_Colour:
        return &edit.excl_color;
    case Button_Cont_Back:
        return &edit.cont_back_color;
    case Button_Cont_Fore:
        return &edit.cont_fore_color;
    case Button_Cont_Minz:
        return &edit.cont_minz_color;
    case Button_Cont_Maxz:
        return &edit.cont_maxz_color;
    default: break;
    }
    // The level buttons are numbered in sequence, so the offset from the first is the index: the
    // first button gives element 0 and the twentieth gives 19.
    if (button >= Button_Cont_Level_First && button <= Button_Cont_Level_Last)
        return &edit.cont_level_color[static_cast<std::size_t>(button - Button_Cont_Level_First)];
    return nullptr;
}

// Handles the buttons other than Apply and Exit. The tests run in turn and return on a match; a
// number that fits none of them falls through without effect.
void Ihand_Pref_Button(Quintaro_State& s, int b) {
    for (const auto& c : Env_Choosers) {
        if (c.button != b) continue;
        // The chooser starts from the stored value, not from text typed into the field and not yet
        // applied. Trailing blanks are removed first.
        std::string name = s.prefs.*c.var;
        while (!name.empty() && name.back() == ' ') name.pop_back();
        // Keeps the starting name within the length of 180 that is also passed to the choosers.
        if (name.size() > 180) name.resize(180);
        const int ok = c.folder ? gk::folder_chooser(c.title, name, 180)
                                : gk::file_chooser(gk::Open_File, c.exe ? "Input executable Corvalin File |*.exe|" : "Programs files|*.exe;*|",
                                                   c.title, name, nullptr, 180);
        // Any other answer leaves the preference, the working copy and the field as they were.
        if (ok == 1) {
            // A chosen path takes effect at once, without Apply. It is stored in both copies and
            // shown in the field, so that the three agree and a later Apply reads the same text
            // back.
            s.prefs.*c.var = name;
            edit.*c.var = name;
            gk::dialog_select(Pg_Environment);
            gk::put_string(c.field, name);
        }
        gk::dialog_select(Dlg_Preferences);
        return;
    }
    // The save receives the state and not the working copy, which is private to this file: changes
    // not yet applied are not written to the file.
    if (b == Button_Save_Global_Pref || b == Button_Save_Local_Pref) {
        if (!Save_Preferences(s, b == Button_Save_Global_Pref))
            Error_Message_Stop(s, "Trouble saving preferences! Check file!");
        return;
    }
    if (b == Button_Load_Local_Pref) {
        bool missing = false;
        // A returned text is shown to the user whether or not the file was found; the missing flag
        // alone decides if the dialog is refilled.
        const std::string box = Load_Local_Preferences(s, missing);
        if (!box.empty()) gk::message_box(gk::Box_Buttons::Ok, gk::Box_Icon::Exclamation, 1, box, "Loading preferences file");
        // After a load the whole dialog is rebuilt from the new preferences, which drops edits
        // that were not applied, and the plot is redrawn at once.
        if (!missing) {
            PutField_Preferences(s);
            Plot_Redraw(s);
        }
        return;
    }
    if (b == Button_Palette_A) {
        // Changes the level colours of the working copy only, so Exit still discards the palette.
        Set_Palette_A(edit.cont_level_color, edit.cont_granularity);
        ShowColours_Pref_Contour();
        return;
    }
    for (std::size_t k = 0; k < 12; ++k) {
        auto& r = edit.profile_style[k];
        if (b == Profile_Rows[k].line_bt) {
            // Order matters: the line colour is changed first and then passed on to a matched
            // marker. With a cancelled chooser the second part is skipped.
            if (choose_colour(r.line_color) && r.match_color) r.marker_color = r.line_color;
            ShowColours_Pref_Profiles();
            return;
        }
        // No matching test is needed here, as the button is disabled while the row is matched.
        if (b == Profile_Rows[k].mark_bt) {
            if (choose_colour(r.marker_color)) ShowColours_Pref_Profiles();
            return;
        }
    }
    if (b == Button_All_Line_Colour || b == Button_All_Marker_Colour) {
        // The chooser opens on the colour of the first row, held in a local variable, so a
        // cancelled choice changes no row.
        int c = b == Button_All_Line_Colour ? edit.profile_style[0].line_color
                                            : edit.profile_style[0].marker_color;
        if (choose_colour(c))
            for (auto& r : edit.profile_style) {
                // The matching rule is kept row by row: a common line colour also moves the
                // matched markers, whereas a common marker colour skips matched rows, since those
                // must stay with their line.
                if (b == Button_All_Line_Colour) {
                    r.line_color = c;
                    if (r.match_color) r.marker_color = c;
                } else if (!r.match_color) {
                    r.marker_color = c;
                }
            }
        ShowColours_Pref_Profiles();
        return;
    }
    // Reached only by buttons not handled above. The pointer leads into the working copy, so the
    // chosen colour is stored by choose_colour itself and is committed on Apply.
    if (int* c = colour_of(b)) {
        const bool ok = choose_colour(*c);
        if (ok) {
            // The page to repaint is picked by ranges of button numbers, so this relies on the
            // numbers of a page's colour buttons lying together. Renumbering them, or adding one
            // outside its range, would repaint another page and leave the swatch stale.
            if (b >= Button_G2D_Back && b <= Button_Yscale_Colour)
                ShowColours_Pref_Graph2D();
            else if (b == Button_G3D_Back)
                ShowColours_Pref_Graph3D();
            else if (b >= Button_Surf_Back && b <= Button_Surf_Maxz)
                ShowColours_Pref_Surf3D();
            else if (b == Button_QV_Back || b == Button_QV_Fore)
                ShowColours_Pref_QuickView();
            else if (b >= Button_Diff_Colour && b <= Button_Excluded_Colour)
                ShowColours_Pref_PRF();
            else ShowColours_Pref_Contour();
        }
        // The excluded regions may follow the 2D foreground, which is edited on another page. The
        // check box is read from its control, as its state reaches the preferences only on Apply,
        // and that requires selecting the PRF page for a moment.
        if (b == Button_G2D_Fore) {
            gk::dialog_select(Pg_Profile_PRF);
            if (gk::get_check(Chk_Excluded_Match_Fore) == 1) {
                edit.excl_color = edit.g2d_fore_color;
                ShowColours_Pref_PRF();
            }
            gk::dialog_select(Dlg_Preferences);
        }
    }
}

// Follows controls whose change has an effect before Apply: on the working copy, on the state of
// other controls, or, for two check boxes, on the stored preferences. Controls absent here, such
// as sizes and titles, are simply read by apply.
void Ihand_Pref_Field(Quintaro_State& s, const gk::Message& m) {
    // Only a message that names the same field in both values is treated as a change of that
    // field.
    if (m.value1 != m.value2) return;
    const int f = m.value1;
    // The field lies on one of the pages, and reading or disabling it needs that page selected.
    // The message loop selects the main dialog again afterwards.
    gk::dialog_select(m.win);
    switch (f) {
    case Lst_Surf_Type:
        edit.surf_graph_type = gk::get_selection(Lst_Surf_Type);
        ShowColours_Pref_Surf3D();
        return;
    case Chk_Save_Context:
        // Stored at once and in both copies. Apply does not touch this flag, so this is the one
        // place in the dialog where it is committed; the same holds for the internal editor flag
        // below.
        s.prefs.always_save_context = gk::get_check(Chk_Save_Context) == 1;
        edit.always_save_context = s.prefs.always_save_context;
        return;
    case Chk_Internal_Editor: {
        s.prefs.use_internal_editor = edit.use_internal_editor = gk::get_check(Chk_Internal_Editor) == 1;
        gk::field_state(Fld_Text_Editor, s.prefs.use_internal_editor ? 0 : 1);
        gk::field_state(Button_Text_Editor, s.prefs.use_internal_editor ? 0 : 1);
        return;
    }
    case Lst_Calc_Style:
        // Takes off the offset of Curve_Styles: "Solid" at position 1 is stored as 0, "DotDash" at
        // position 4 as 3.
        edit.ycalc_style.line_style = gk::get_selection(Lst_Calc_Style) - 1;
        return;
    case Lst_Calc_Pitch:
        edit.ycalc_style.pitch = gk::get_selection(Lst_Calc_Pitch);
        return;
    case Lst_Diff_Style:
        edit.ydif_style.line_style = gk::get_selection(Lst_Diff_Style) - 1;
        return;
    case Lst_Diff_Pitch:
        edit.ydif_style.pitch = gk::get_selection(Lst_Diff_Pitch);
        return;
    case Lst_Refl_Pitch:
        edit.refl_pitch = gk::get_selection(Lst_Refl_Pitch);
        return;
    case Chk_Live_Mode:
        edit.refl_live_mode = gk::get_check(Chk_Live_Mode) == 1;
        return;
    case Chk_Excluded_Match_Fore:
        if (gk::get_check(Chk_Excluded_Match_Fore) == 1) {
            gk::field_state(Button_Excluded_Colour, 0);
            // The excluded colour is overwritten in the working copy. Clearing the box later
            // enables the button again but does not bring the earlier colour back.
            edit.excl_color = edit.g2d_fore_color;
            ShowColours_Pref_PRF();
        } else {
            gk::field_state(Button_Excluded_Colour, 1);
        }
        return;
    case Lst_Cont_Type:
        edit.cont_graph_type = gk::get_selection(Lst_Cont_Type);
        return;
    case Lst_Cont_Granularity:
        // Position 3 becomes 12. The buttons are set first, while the contour page is still
        // selected, and the painter then greys the swatches to match and selects the main dialog.
        edit.cont_granularity = 4 * gk::get_selection(Lst_Cont_Granularity);
        level_buttons();
        ShowColours_Pref_Contour();
        return;
    case Lst_All_Line_Style: {
        const int p = gk::get_selection(Lst_All_Line_Style);
        // Position 1 is the neutral entry and changes nothing. This also makes the reset at the
        // end of the case harmless should it be reported as a change.
        if (p < 2) return;
        for (std::size_t k = 0; k < 12; ++k) {
            // The neutral entry adds one to the usual offset of 2: "-None-" at position 2 gives
            // -1, "Solid" at 3 gives 0 and "DotDotDash" at 7 gives 4.
            edit.profile_style[k].line_style = p - 3;
            // Rows normally show only five styles, so each gets the full list here; otherwise
            // position 6, "DotDotDash", would be missing. The row's position is one less than that
            // of the "All" list.
            gk::put_items(Profile_Rows[k].style, Row_Styles, p - 1);
            gk::field_state(Profile_Rows[k].pitch, p == 2 ? 0 : 1);
        }
        // Back to the neutral entry, so that the same style can be picked again for all rows.
        gk::put_selection(Lst_All_Line_Style, 1);
        // The common pitch list is disabled along with those of the rows when all lines are
        // switched off.
        gk::field_state(Lst_All_Pitch, p == 2 ? 0 : 1);
        return;
    }
    case Lst_All_Pitch: {
        const int p = gk::get_selection(Lst_All_Pitch);
        if (p < 2) return;
        for (std::size_t k = 0; k < 12; ++k) {
            // With the neutral entry removed, position and pitch coincide again: "3" at position 4
            // gives 3.
            edit.profile_style[k].line_pitch = p - 1;
            gk::put_selection(Profile_Rows[k].pitch, p - 1);
        }
        gk::put_selection(Lst_All_Pitch, 1);
        return;
    }
    case Lst_All_Marker: {
        const int p = gk::get_selection(Lst_All_Marker);
        if (p < 2) return;
        // Sets the lists and leaves the working copy alone, because apply reads marker types from
        // the controls. The full list is put in since most rows may be holding the short one,
        // which lacks the last two markers.
        for (std::size_t k = 0; k < 12; ++k) gk::put_items(Profile_Rows[k].marker, Markers, p - 1);
        gk::put_selection(Lst_All_Marker, 1);
        return;
    }
    default: break;
    }
    // The remaining fields are those of the profile table. Marker type and size have no branch, as
    // apply reads them directly.
    for (std::size_t k = 0; k < 12; ++k) {
        auto& r = edit.profile_style[k];
        if (f == Profile_Rows[k].style) {
            const int p = gk::get_selection(f);
            // Position 1, "-None-", gives -1 and position 2, "Solid", gives 0. The pitch list next
            // to it is enabled or disabled to suit.
            r.line_style = p - 2;
            gk::field_state(Profile_Rows[k].pitch, p == 1 ? 0 : 1);
        } else if (f == Profile_Rows[k].pitch) {
            r.line_pitch = gk::get_selection(f);
        } else if (f == Profile_Rows[k].match) {
            r.match_color = gk::get_check(f) == 1;
            // Turning the match on replaces the marker colour by that of the line; turning it off
            // keeps the colour and merely enables the button, so the marker can then be changed on
            // its own.
            if (r.match_color) r.marker_color = r.line_color;
            gk::field_state(Profile_Rows[k].mark_bt, r.match_color ? 0 : 1);
            ShowColours_Pref_Profiles();
        }
    }
}

} // namespace

// Describes the main dialog and its eight pages as resources, with layout and limits but no
// current values. Those come from the fillers, which address the controls by the numbers given
// here; number, kind and page must therefore agree with the fillers and with apply.
void Add_Preferences_Dialogs(gk::Resources& r) {
    auto page = [](int number, std::string caption, std::vector<gk::Control> c) {
        gk::Dialog_Resource d;
        d.number = number;
        d.caption = std::move(caption);
        d.controls = std::move(c);
        return d;
    };
    // The tab takes its pages from the same array as the message loop, so the two cannot drift
    // apart.
    auto tab = control(Tab_Preferences, K::Tab);
    tab.pages.assign(Pages.begin(), Pages.end());
    r.dialogs.push_back(page(Dlg_Preferences, "Preferences",
                             {tab, control(Button_Pref_Apply, K::Default_Button, "Apply"),
                              control(Button_Pref_Exit, K::Push_Button, "Exit"),
                              control(Button_Save_Global_Pref, K::Push_Button, "Save global preferences"),
                              control(Button_Save_Local_Pref, K::Push_Button, "Save local pref."),
                              control(Button_Load_Local_Pref, K::Push_Button, "Load local pref.")}));
    // The width is the size of the field in the layout. It is separate from the length limit in
    // apply: the suite path has a width of 60 but may hold 512 characters.
    auto edit_field = [](int n, std::string label, int width) {
        auto c = control(n, K::Edit, "");
        c.width = width;
        (void)label;
        return c;
    };
    // A control placed in row r (column c, -1 the layer's choice) of its frame's grid.
    auto at = [](gk::Control c, int r, int col = -1, int frame = -1) {
        c.row = r;
        c.column = col;
        // A frame of -1 keeps the one the control was built with. Check boxes, lists, spinners,
        // swatches and edit fields come from helpers without a frame argument, so inside a group
        // box they get it here.
        if (frame >= 0) c.frame = frame;
        return c;
    };
    // Labels of the pages, numbered apart from every field of the dialog.
    int caption = Lbl_Pref_First_Caption;
    // Each call takes the next number, through a reference to the counter. The calls stand in
    // braced lists or in separate statements, which run in order, so the numbering is the same on
    // each run; inserting a label shifts those after it.
    auto text = [&caption](std::string t, int frame = 0) { return control(caption++, K::Label, std::move(t), frame); };
    // Environment: a program's label, its path and its chooser on one line.
    std::vector<gk::Control> env = {
        at(control(Grp_Suite_Context, K::Group_Box, " Corvalin Suite context"), 0),
        at(control(Lbl_Suite_Path, K::Label, "Path Corvalin", Grp_Suite_Context), 0, 0),
        at(edit_field(Fld_Suite_Path, "", 60), 0, 1, Grp_Suite_Context),
        at(control(Button_Suite_Path, K::Push_Button, "Search...", Grp_Suite_Context), 0, 2),
        at(control(Lbl_Refinement_Exe, K::Label, "Corvalin exe", Grp_Suite_Context), 1, 0),
        at(edit_field(Fld_Refinement_Exe, "", 30), 1, 1, Grp_Suite_Context),
        at(control(Button_Refinement_Exe, K::Push_Button, "Select...", Grp_Suite_Context), 1, 2),
        at(check(Chk_Save_Context, "Always save context"), 2, -1, Grp_Suite_Context),
        at(control(Grp_Utilities, K::Group_Box, " Program utilities"), 1),
        at(control(Lbl_Text_Editor, K::Label, "Text editor", Grp_Utilities), 0, 0),
        at(edit_field(Fld_Text_Editor, "", 60), 0, 1, Grp_Utilities),
        at(control(Button_Text_Editor, K::Push_Button, "Select...", Grp_Utilities), 0, 2),
        at(check(Chk_Internal_Editor, "Use internal text editor"), 1, -1, Grp_Utilities)};
    const std::array<std::tuple<int, int, const char*>, 5> tools = {
        {{Fld_Web_Navigator, Button_Web_Navigator, "Web navigator"},
         {Fld_Pdf_Reader, Button_Pdf_Reader, "PDF reader"},
         {Fld_Cif_Viewer, Button_Cif_Viewer, "CIF viewer"},
         {Fld_Ps_Viewer, Button_Ps_Viewer, "PS viewer"},
         {Fld_Compression, Button_Compression, "Compression"}}};
    int label = Lbl_First_Tool, line = 2;
    for (auto [f, b, t] : tools) {
        env.push_back(at(control(label++, K::Label, t, Grp_Utilities), line, 0));
        env.push_back(at(edit_field(f, "", 60), line, 1, Grp_Utilities));
        // The line advances only with the last control of a tool, so label, field and button share
        // one line.
        env.push_back(at(control(b, K::Push_Button, "Select...", Grp_Utilities), line++, 2));
    }
    // After the five tools the line stands at 7 and the label number is five past the first, so
    // the prefix takes the next free place in both.
    env.push_back(at(
        control(label++, K::Label, "Prefix command for invoking console programs", Grp_Utilities), line, 0));
    env.push_back(at(edit_field(Fld_Console_Prefix, "", 30), line, 1, Grp_Utilities));
    r.dialogs.push_back(page(Pg_Environment, "Environment", env));

    // Graphic 2D: the titles and colours, then one line per text of the plot.
    std::vector<gk::Control> g2d = {at(text("Title, single file"), 0, 0),
                                    at(edit_field(Fld_Title_Single, "Single", 50), 0, 1),
                                    at(text("Title, several files"), 1, 0),
                                    at(edit_field(Fld_Title_Multi, "Multi", 50), 1, 1),
                                    at(text("Background"), 2, 0),
                                    at(swatch(Swt_G2D_Back), 2, 1),
                                    at(control(Button_G2D_Back, K::Push_Button, "Color"), 2, 2),
                                    at(text("Foreground"), 3, 0),
                                    at(swatch(Swt_G2D_Fore), 3, 1),
                                    at(control(Button_G2D_Fore, K::Push_Button, "Color"), 3, 2),
                                    at(text("Position"), 4, 3),
                                    at(text("Font"), 4, 4),
                                    at(text("Style"), 4, 5),
                                    at(text("Size"), 4, 6)};
    // One line of the text table. A zero in sw or pos means that the text has no colour or no
    // position to choose, and positions is a null pointer exactly where pos is zero.
    struct Item { int sw, bt, pos, font, style, size, lo, hi; const std::vector<std::string>* positions; const char* name; };
    const std::array<Item, 6> items = {
        {{Swt_Title, Button_Title_Colour, Lst_Title_Position, Lst_Title_Font, Lst_Title_Style, Spn_Title_Size,
          10, 60, &Positions, "Title"},
         {Swt_Xlabel, Button_Xlabel_Colour, Lst_Xlabel_Position, Lst_Xlabel_Font, Lst_Xlabel_Style,
          Spn_Xlabel_Size, 1, 40, &Positions, "X label"},
         {Swt_Ylabel, Button_Ylabel_Colour, Lst_Ylabel_Position, Lst_Ylabel_Font, Lst_Ylabel_Style,
          Spn_Ylabel_Size, 1, 40, &Y_Positions, "Y label"},
         {0, 0, Lst_Legend_Position, Lst_Legend_Font, Lst_Legend_Style, Spn_Legend_Size, 1, 30, &Legends,
          "Legend"},
         {Swt_Xscale, Button_Xscale_Colour, 0, Lst_Xscale_Font, Lst_Xscale_Style, Spn_Xscale_Size, 1, 30,
          nullptr, "X scale"},
         {Swt_Yscale, Button_Yscale_Colour, 0, Lst_Yscale_Font, Lst_Yscale_Style, Spn_Yscale_Size, 1, 30,
          nullptr, "Y scale"}}};
    int item_row = 5;
    for (const auto& i : items) {
        g2d.push_back(at(text(i.name), item_row, 0));
        // The legend has no swatch and no colour button; its cells stay empty.
        if (i.sw) {
            g2d.push_back(at(swatch(i.sw), item_row, 1));
            g2d.push_back(at(control(i.bt, K::Push_Button, "Color"), item_row, 2));
        }
        // This test also protects the dereference, since the two scale texts have no list of
        // positions.
        if (i.pos) g2d.push_back(at(list(i.pos, *i.positions), item_row, 3));
        g2d.push_back(at(list(i.font, Fonts), item_row, 4));
        g2d.push_back(at(list(i.style, Styles), item_row, 5));
        g2d.push_back(at(spin(i.size, i.lo, i.hi), item_row, 6));
        ++item_row;
    }
    g2d.push_back(at(list(Lst_Xscale_Position, {}), item_row - 2, 3));
    g2d.push_back(at(list(Lst_Yscale_Position, {}), item_row - 1, 3));
    r.dialogs.push_back(page(Pg_Graph_2D, "Graphic 2D", g2d));
    r.dialogs.push_back(
        page(Pg_Graph_3D, "Graphic 3D",
             {at(text("Title"), 0, 0), at(edit_field(Fld_G3D_Title, "", 50), 0, 1), at(text("Colour"), 1, 0),
              at(swatch(Swt_G3D_Back), 1, 1), at(control(Button_G3D_Back, K::Push_Button, "Color"), 1, 2),
              at(list(Lst_G3D_Type, {}), 2, 1)}));
    // Each swatch shares its line with the button that changes it, from background and lattice to
    // the lowest and highest z.
    r.dialogs.push_back(page(
        Pg_Surface_3D, "Graphic 3D Surf",
        {at(text("Title"), 0, 0), at(edit_field(Fld_Surf_Title, "", 50), 0, 1), at(text("Surface"), 1, 0),
         at(list(Lst_Surf_Type, Surface_Types), 1, 1), at(text("Colours"), 2, 0),
         at(swatch(Swt_Surf_Back), 2, 1), at(control(Button_Surf_Back, K::Push_Button, "Color"), 2, 2),
         at(swatch(Swt_Surf_Lattice), 3, 1), at(control(Button_Surf_Lattice, K::Push_Button, "Color"), 3, 2),
         at(swatch(Swt_Surf_Minz), 4, 1), at(control(Button_Surf_Minz, K::Push_Button, "Color"), 4, 2),
         at(swatch(Swt_Surf_Maxz), 5, 1), at(control(Button_Surf_Maxz, K::Push_Button, "Color"), 5, 2)}));
    // Profiles Data: a table, one line per profile style.
    std::vector<gk::Control> prof = {at(text("Line"), 0, 1), at(text("Style"), 0, 3), at(text("Pitch"), 0, 4),
                                     at(text("Marker"), 0, 5), at(text("Type"), 0, 7), at(text("Size"), 0, 8)};
    for (std::size_t k = 0; k < 12; ++k) {
        const auto& f = Profile_Rows[k];
        const int row = static_cast<int>(k) + 1;
        prof.push_back(
            at(control(Lbl_Profile_Row + static_cast<int>(k), K::Label, std::to_string(k + 1)), row, 0));
        prof.push_back(at(swatch(f.line_sw), row, 1));
        prof.push_back(at(control(f.line_bt, K::Push_Button, "Color"), row, 2));
        // The short list is a starting point: row_style_list replaces the items at each fill and
        // adds the last style for a row that needs it.
        prof.push_back(at(list(f.style, head(Row_Styles, 5)), row, 3));
        prof.push_back(at(list(f.pitch, Pitches), row, 4));
        prof.push_back(at(swatch(f.mark_sw), row, 5));
        prof.push_back(at(control(f.mark_bt, K::Push_Button, "Color"), row, 6));
        // The seventh row is built with all the markers, by the same rule that the filler applies.
        prof.push_back(at(list(f.marker, k == 6 ? Markers : head(Markers, 6)), row, 7));
        prof.push_back(at(spin(f.size, 1, 30), row, 8));
        prof.push_back(at(check(f.match, "Match"), row, 9));
    }
    prof.push_back(at(control(Lbl_All_Rows, K::Label, "All"), 13, 0));
    prof.push_back(at(control(Button_All_Line_Colour, K::Push_Button, "Same color"), 13, 2));
    prof.push_back(at(list(Lst_All_Line_Style, with_first("------", Row_Styles)), 13, 3));
    prof.push_back(at(list(Lst_All_Pitch, with_first("---", Pitches)), 13, 4));
    prof.push_back(at(control(Button_All_Marker_Colour, K::Push_Button, "Same color"), 13, 6));
    prof.push_back(at(list(Lst_All_Marker, with_first("---------", Markers)), 13, 7));
    r.dialogs.push_back(page(Pg_Profiles, "Profiles Data", prof));
    // The number and name of the file are labels, since the filler writes them and the user does
    // not. The reflections have a colour and a pitch but no style or marker, so those columns stay
    // empty on their line.
    r.dialogs.push_back(page(Pg_Profile_PRF, "Profile PRF",
                             {at(control(Lbl_PRF_Number, K::Label, "Profile # :"), 0, 0),
                              at(control(Fld_PRF_Number, K::Label, "---"), 0, 1),
                              at(control(Lbl_PRF_File, K::Label, "Filename :"), 1, 0),
                              at(control(Fld_PRF_File, K::Label, "--- No file PRF loaded --"), 1, 1),
                              at(text("Style"), 2, 3),
                              at(text("Pitch"), 2, 4),
                              at(text("Marker"), 2, 5),
                              at(text("Size"), 2, 6),
                              at(text("Calculated"), 3, 0),
                              at(swatch(Swt_Calc), 3, 1),
                              at(control(Button_Calc_Colour, K::Push_Button, "Color"), 3, 2),
                              at(list(Lst_Calc_Style, head(Curve_Styles, 4)), 3, 3),
                              at(list(Lst_Calc_Pitch, Pitches), 3, 4),
                              at(list(Lst_Calc_Marker, Markers), 3, 5),
                              at(spin(Spn_Calc_Size, 1, 30), 3, 6),
                              at(text("Difference"), 4, 0),
                              at(swatch(Swt_Diff), 4, 1),
                              at(control(Button_Diff_Colour, K::Push_Button, "Color"), 4, 2),
                              at(list(Lst_Diff_Style, head(Curve_Styles, 4)), 4, 3),
                              at(list(Lst_Diff_Pitch, Pitches), 4, 4),
                              at(list(Lst_Diff_Marker, Markers), 4, 5),
                              at(spin(Spn_Diff_Size, 1, 30), 4, 6),
                              at(text("Reflections"), 5, 0),
                              at(swatch(Swt_Refl), 5, 1),
                              at(control(Button_Refl_Colour, K::Push_Button, "Color"), 5, 2),
                              at(list(Lst_Refl_Pitch, Pitches), 5, 4),
                              at(check(Chk_Live_Mode, "Enable Live mode  Reflexions"), 6),
                              at(check(Chk_Show_Excluded, "Show exclude regions"), 7),
                              at(text("Excluded regions"), 8, 0),
                              at(swatch(Swt_Excluded), 8, 1),
                              at(control(Button_Excluded_Colour, K::Push_Button, "Color"), 8, 2),
                              at(check(Chk_Excluded_Match_Fore, "Match color with foreground"), 9),
                              at(check(Chk_Excluded_Ignore_Sides, "Ignore exclude region at sides"), 10),
                              at(control(Grp_Axis_Y, K::Group_Box, "Axe Y"), 11),
                              at(check(Chk_Hide_Negative, "Hide negative values"), 12)}));
    r.dialogs.push_back(
        page(Pg_Quick_View, "QuickView PRF",
             {at(text("Background"), 0, 0), at(swatch(Swt_QV_Back), 0, 1),
              at(control(Button_QV_Back, K::Push_Button, "Color"), 0, 2), at(text("Foreground"), 1, 0),
              at(swatch(Swt_QV_Fore), 1, 1), at(control(Button_QV_Fore, K::Push_Button, "Color"), 1, 2)}));
    // The first six lines hold general settings; the custom settings sit in a group box with a
    // line count of its own, starting again at 0.
    std::vector<gk::Control> cont = {
        at(text("Title"), 0, 0),
        at(edit_field(Fld_Cont_Title, "", 120), 0, 1),
        at(text("Type"), 1, 0),
        at(list(Lst_Cont_Type, Contour_Types), 1, 1),
        at(text("Background"), 2, 0),
        at(swatch(Swt_Cont_Back), 2, 1),
        at(control(Button_Cont_Back, K::Push_Button, "Change"), 2, 2),
        at(text("Foreground"), 3, 0),
        at(swatch(Swt_Cont_Fore), 3, 1),
        at(control(Button_Cont_Fore, K::Push_Button, "Change"), 3, 2),
        at(text("Lowest z"), 4, 0),
        at(swatch(Swt_Cont_Minz), 4, 1),
        at(control(Button_Cont_Minz, K::Push_Button, "Change"), 4, 2),
        at(text("Highest z"), 5, 0),
        at(swatch(Swt_Cont_Maxz), 5, 1),
        at(control(Button_Cont_Maxz, K::Push_Button, "Change"), 5, 2),
        at(control(Grp_Cont_Custom, K::Group_Box, "Type graph Fill Custom setting"), 6),
        at(text("Granularity", Grp_Cont_Custom), 0, 0),
        at(list(Lst_Cont_Granularity, Granularities), 0, 1, Grp_Cont_Custom),
        at(text("# Levels", Grp_Cont_Custom), 1, 0),
        at(spin(Spn_Cont_Levels, 3, 50, "# Levels"), 1, 1, Grp_Cont_Custom)};
    // The twenty level colours in two lines of ten.
    for (int k = 1; k <= 20; ++k) {
        const int row = 2 + 2 * ((k - 1) / 10), col = (k - 1) % 10;
        cont.push_back(at(swatch(Swt_Cont_Level_First - 1 + k), row, col, Grp_Cont_Custom));
        cont.push_back(
            at(control(Button_Cont_Level_First - 1 + k, K::Push_Button, "C", Grp_Cont_Custom), row + 1, col));
    }
    cont.push_back(at(control(Button_Palette_A, K::Push_Button, "Palette A", Grp_Cont_Custom), 6, 0));
    r.dialogs.push_back(page(Pg_Contour, "Graph 2D contour", cont));
}

// Runs the dialog from loading to unloading and returns only when the user leaves it. The working
// copy belongs to this one run: it is filled before the window appears, and whatever was not
// applied is left behind and overwritten at the next opening.
void Dialog_Preferences(Quintaro_State& s) {
    if (!gk::dialog_load(Dlg_Preferences)) return;
    // Filled after the load, when the controls exist, and before the dialog is shown, so that the
    // user does not see empty fields.
    PutField_Preferences(s);
    gk::dialog_show(Dlg_Preferences, gk::Show_Mode::Semi_Modeless);
    gk::dialog_select(Dlg_Preferences);
    bool disabled = false;
    const int start = Preferences_Start_Page(s, disabled);
    // A start page of 0 leaves the tab on whatever page it shows by default.
    if (start != 0) gk::set_tab(Tab_Preferences, start);
    // One flag closes both pages that deal with profiles; the others stay reachable.
    if (disabled) {
        gk::tab_state(Tab_Preferences, Pg_Profiles, false);
        gk::tab_state(Tab_Preferences, Pg_Profile_PRF, false);
    }
    // Field changes are reported only while this loop runs. Without them Ihand_Pref_Field would
    // not be called and the tracked values would keep their old state on Apply.
    gk::message_enable(gk::Field_Changed, true);
    // Messages may carry the number of the main dialog or that of a page, so both are accepted.
    auto ours = [](int win) {
        return win == Dlg_Preferences || std::find(Pages.begin(), Pages.end(), win) != Pages.end();
    };
    while (true) {
        const gk::Message m = gk::wait_message();
        // Messages of other windows get no answer here while the dialog is open.
        if (!ours(m.win)) continue;
        gk::dialog_select(Dlg_Preferences);
        // Closing the window counts as Exit: the loop ends without a commit. Paths, check boxes
        // and files that took effect at once are not taken back.
        if (m.type == gk::Close_Request) break;
        if (m.type == gk::Push_Button) {
            if (m.value1 == Button_Pref_Exit) break;
            // Apply commits and keeps the dialog open, with the working copy intact for further
            // changes.
            if (m.value1 == Button_Pref_Apply)
                apply(s);
            else Ihand_Pref_Button(s, m.value1);
        } else if (m.type == gk::Field_Changed) {
            Ihand_Pref_Field(s, m);
            // The handler selects the page of the field and may return with it selected, so the
            // main dialog is made current again here.
            gk::dialog_select(Dlg_Preferences);
        } else if (m.type == gk::Expose) {
            // The swatch colours are set again from the working copy, so they also show choices
            // not yet applied.
            paint_all();
        }
    }
    // Undoes the setting made before the loop; both ways out of the loop pass through here.
    gk::message_enable(gk::Field_Changed, false);
    gk::dialog_unload(Dlg_Preferences);
}

} // namespace quintaro::window
