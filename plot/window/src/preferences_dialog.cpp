// The preferences dialog 115 and its eight pages: it edits a working copy of the preferences, commits it
// on Apply and drops it on Exit; the environment texts, choosers and the preference files act at once.
#include <algorithm>
#include <array>

#include "gk/boxes.hpp"
#include "gk/choosers.hpp"
#include "gk/dialogs.hpp"
#include "gk/events.hpp"
#include "gk/graphics.hpp"
#include "math/fortran_format.hpp"
#include "math/fixed_text.hpp"
#include "plot/intensity_grid.hpp"
#include "plot/plot_ranges.hpp"
#include "plot/preferences.hpp"
#include "plot/profile_dialogs.hpp"
#include "plot/profile_tools.hpp"
#include "plot/window_calls.hpp"

namespace quintaro::window {

namespace {

using K = gk::Control_Kind;

gk::Control control(int number, K kind, std::string text = "", int frame = 0) { return gk::make_control(number, kind, std::move(text), frame); }
gk::Control list(int number, std::vector<std::string> items) {
    gk::Control c = control(number, K::Combo);
    c.items = std::move(items);
    return c;
}
gk::Control spin(int number, int lo, int hi, std::string text = "") {
    gk::Control c = control(number, K::Spinner, std::move(text));
    c.imin = lo, c.imax = hi;
    return c;
}
gk::Control check(int number, std::string text) { return control(number, K::Check_Box, std::move(text)); }
gk::Control swatch(int number) {
    gk::Control c = control(number, K::Read_Only);
    c.width = 4;
    return c;
}

const std::vector<std::string> Row_Styles = {"-None-", "Solid", "Dotted", "Dashed", "DotDash", "DotDotDash"};
const std::vector<std::string> Curve_Styles = {"Solid", "Dotted", "Dashed", "DotDash", "DotDotDash"};
const std::vector<std::string> Pitches = {"1", "2", "3", "4", "5"};
const std::vector<std::string> Markers = {"-none-", "circle", "custom1", "custom2", "custom3", "custom4", "custom5", "custom6"};
const std::vector<std::string> Fonts = {"Courier", "Helvetica/Arial", "Times Roman", "Symbol"};
const std::vector<std::string> Styles = {"Normal", "Bold", "Italic", "Underline", "Opaque", "B+I", "B+I+U", "I+U", "B+U"};
const std::vector<std::string> Positions = {"-none-", "Left", "Centre", "Right"};
const std::vector<std::string> Y_Positions = {"-none-", "Top/Vert", "Top/Rot-", "Top/Rot+", "Cent/Vert", "Cent/Rot-", "Cent/Rot+",
                                              "Bott/Vert", "Bott/Rot-", "Bott/Rot+"};
const std::vector<std::string> Legends = {"No leyend", "In left", "In right", "Out right"};
const std::vector<std::string> Contour_Types = {"Line base - fine", "Line base - gross", "Fill base - granulated", "Fill base - smooth",
                                                "Fill custom - granulated"};
const std::vector<std::string> Granularities = {"4", "8", "12", "16", "20"};
const std::vector<std::string> Surface_Types = {"Graduated contouring, smooth shading", "Uniform colour", "Graduated colour", "Variable"};

std::vector<std::string> with_first(std::string first, const std::vector<std::string>& v) {
    std::vector<std::string> out{std::move(first)};
    out.insert(out.end(), v.begin(), v.end());
    return out;
}
std::vector<std::string> head(const std::vector<std::string>& v, std::size_t n) { return {v.begin(), v.begin() + static_cast<long>(std::min(n, v.size()))}; }

// Dialog 116, one row per profile style: line swatch, line button, style, pitch, marker swatch, marker
// button, marker, size, match.
struct Row_Fields { int line_sw, line_bt, style, pitch, mark_sw, mark_bt, marker, size, match; };
constexpr std::array<Row_Fields, 12> Rows = {{{1107, 1187, 1108, 1109, 1110, 1199, 1213, 1082, 1114},
                                              {1115, 1191, 1205, 1209, 1116, 1200, 1214, 1089, 1117},
                                              {1118, 1195, 1206, 1210, 1119, 1201, 1215, 1094, 1120},
                                              {1121, 1196, 1122, 1123, 1124, 1202, 1216, 1097, 1125},
                                              {1126, 1197, 1207, 1211, 1127, 1203, 1217, 1106, 1128},
                                              {1129, 1198, 1208, 1212, 1130, 1204, 1131, 1132, 1133},
                                              {1134, 1139, 1135, 1136, 1137, 1140, 1218, 1138, 1141},
                                              {1142, 1143, 1144, 1145, 1182, 1147, 1148, 1149, 1150},
                                              {1151, 1152, 1153, 1154, 1146, 1156, 1157, 1158, 1159},
                                              {1160, 1161, 1162, 1163, 1155, 1165, 1166, 1167, 1168},
                                              {1169, 1170, 1171, 1172, 1164, 1174, 1175, 1176, 1177},
                                              {1178, 1179, 1180, 1181, 1173, 1183, 1184, 1185, 1186}}};

constexpr std::array<int, 8> Pages = {118, 111, 112, 114, 116, 117, 113, 125};

// The working copy while the dialog is open.
Preferences edit;

void paint(int page, int field, int rgb) {
    gk::dialog_select(page);
    gk::field_colour(field, 0, rgb);
}
void ShowColours_Pref_Graph2D() {
    const std::array<std::pair<int, int>, 7> c = {{{1057, edit.g2d_back_color}, {1058, edit.g2d_fore_color}, {1077, edit.g2d_title_text.color},
                                                   {1083, edit.g2d_labelx_text.color}, {1292, edit.g2d_labely_text.color},
                                                   {1095, edit.g2d_scalex_text.color}, {1101, edit.g2d_scaley_text.color}}};
    for (auto [f, v] : c) paint(111, f, v);
    gk::dialog_select(115);
}
void ShowColours_Pref_Graph3D() {
    paint(112, 1073, edit.g3d_back_color);
    gk::dialog_select(115);
}
void ShowColours_Pref_Surf3D() {
    paint(114, 1061, edit.surf_back_color);
    paint(114, 1062, edit.surf_lattice_color);
    paint(114, 1063, edit.surf_minz_color);
    paint(114, 1064, edit.surf_maxz_color);
    gk::dialog_select(115);
}
void ShowColours_Pref_QuickView() {
    paint(113, 1069, edit.qv_back_color);
    paint(113, 1070, edit.qv_fore_color);
    gk::dialog_select(115);
}
void ShowColours_Pref_Profiles() {
    for (std::size_t k = 0; k < 12; ++k) {
        paint(116, Rows[k].line_sw, edit.profile_style[k].line_color);
        paint(116, Rows[k].mark_sw, edit.profile_style[k].marker_color);
    }
    gk::dialog_select(115);
}
void ShowColours_Pref_PRF() {
    paint(117, 1251, edit.ycalc_style.color);
    paint(117, 1250, edit.ydif_style.color);
    paint(117, 1252, edit.refl_color);
    paint(117, 1399, edit.excl_color);
    gk::dialog_select(115);
}
void level_buttons() {
    gk::dialog_select(125);
    const int g = Normal_Granularity(edit.cont_granularity);
    for (int k = 5; k <= 20; ++k) gk::field_state(1463 + k, g > 4 * ((k - 1) / 4) ? 1 : 0);
}
void ShowColours_Pref_Contour() {
    paint(125, 1273, edit.cont_back_color);
    paint(125, 1274, edit.cont_fore_color);
    paint(125, 1275, edit.cont_minz_color);
    paint(125, 1276, edit.cont_maxz_color);
    const int g = Normal_Granularity(edit.cont_granularity);
    for (int k = 1; k <= 20; ++k) paint(125, 1443 + k, k <= 4 || g > 4 * ((k - 1) / 4) ? edit.cont_level_color[static_cast<std::size_t>(k - 1)] : Rgb(192, 192, 192));
    gk::dialog_select(115);
}
void paint_all() {
    ShowColours_Pref_Profiles();
    ShowColours_Pref_PRF();
    ShowColours_Pref_Contour();
    ShowColours_Pref_Graph2D();
    ShowColours_Pref_Graph3D();
    ShowColours_Pref_Surf3D();
    ShowColours_Pref_QuickView();
}

bool choose_colour(int& colour) {
    gk::Colour_Choice c;
    if (gk::colour_chooser(colour, c) != 1) return false;
    colour = c.rgb;
    return true;
}

// ---- Fillers ----

void PutFieldSubD_Pref_Env(const Quintaro_State& s) {
    const auto& p = s.prefs;
    gk::dialog_select(118);
    const std::array<std::pair<int, const std::string*>, 9> texts = {{{1232, &p.suite_directory}, {1563, &p.refinement_exe},
                                                                       {1233, &p.text_editor}, {1234, &p.web_navigator},
                                                                       {1387, &p.pdf_reader}, {1389, &p.cif_viewer},
                                                                       {1391, &p.ps_viewer}, {1645, &p.compression_program},
                                                                       {1576, &p.console_prefix}}};
    for (auto [f, t] : texts) gk::put_string(f, *t);
    gk::put_check(1235, p.always_save_context ? 1 : 0);
    gk::put_check(1236, p.use_internal_editor ? 1 : 0);
    gk::field_state(1233, p.use_internal_editor ? 0 : 1);
    gk::field_state(1238, p.use_internal_editor ? 0 : 1);
}
void text_row(int pos, int font, int style, int size, const Text_Style& t) {
    gk::put_selection(pos, t.position);
    gk::put_selection(font, t.font);
    gk::put_selection(style, t.style);
    gk::put_integer(size, t.size);
}
void PutFieldSubD_Pref_Graph2D(const Quintaro_State& s) {
    const auto& p = s.prefs;
    gk::dialog_select(111);
    gk::put_string(1301, p.g2d_title_single);
    gk::put_string(1283, p.g2d_title_multi);
    text_row(1080, 1079, 1081, 1088, p.g2d_title_text);
    text_row(1085, 1086, 1087, 1296, p.g2d_labelx_text);
    text_row(1091, 1092, 1093, 1298, p.g2d_labely_text);
    gk::put_selection(1302, p.g2d_legend.position);
    gk::put_selection(1303, p.g2d_legend.font);
    gk::put_selection(1295, p.g2d_legend.style);
    gk::put_integer(1297, p.g2d_legend.size);
    gk::put_selection(1294, p.g2d_scalex_text.font);
    gk::put_selection(1099, p.g2d_scalex_text.style);
    gk::put_integer(1100, p.g2d_scalex_text.size);
    gk::put_selection(1104, p.g2d_scaley_text.font);
    gk::put_selection(1105, p.g2d_scaley_text.style);
    gk::put_integer(1304, p.g2d_scaley_text.size);
    gk::field_state(1098, 0);
    gk::field_state(1103, 0);
}
void PutFieldSubD_Pref_Graph3D(const Quintaro_State& s) {
    gk::dialog_select(112);
    gk::put_string(1284, s.prefs.g3d_title);
    gk::field_state(1223, 0);
    gk::dialog_select(114);
    gk::put_string(1287, s.prefs.surf_title);
    gk::put_selection(1222, std::clamp(edit.surf_graph_type, 1, 4));
}
// A row list offers every entry its stored value needs, so the value reads back unchanged.
void row_style_list(std::size_t k) {
    const auto& r = edit.profile_style[k];
    gk::put_items(Rows[k].style, r.line_style >= 4 ? Row_Styles : head(Row_Styles, 5), std::clamp(r.line_style + 2, 1, 6));
    gk::field_state(Rows[k].pitch, r.line_style == -1 ? 0 : 1);
}
void PutFieldSubD_Pref_Profiles(const Quintaro_State& s) {
    gk::dialog_select(116);
    for (std::size_t k = 0; k < 12; ++k) {
        auto& r = edit.profile_style[k];
        row_style_list(k);
        gk::put_items(Rows[k].pitch, Pitches, std::clamp(r.line_pitch, 1, 5));
        gk::put_check(Rows[k].match, r.match_color ? 1 : 0);
        if (r.match_color) r.marker_color = r.line_color;
        gk::field_state(Rows[k].mark_bt, r.match_color ? 0 : 1);
        const int type = s.prefs.profile_style[k].marker_type;
        gk::put_items(Rows[k].marker, k == 6 || type > 6 ? Markers : head(Markers, 6), std::clamp(type, 1, 8));
        gk::put_integer(Rows[k].size, s.prefs.profile_style[k].marker_size);
    }
    gk::put_items(1189, with_first("------", Row_Styles), 1);
    gk::put_items(1190, with_first("---", Pitches), 1);
    gk::put_items(1193, with_first("---------", Markers), 1);
}
void PutFieldSubD_Pref_PRF(const Quintaro_State& s) {
    gk::dialog_select(117);
    if (s.store.prf_loaded) {
        const int a = s.store.prf_active;
        if (a == 0) throw Quintaro_Fault("Fault: /lquin_preferences/PutFieldSubD_Pref_PRF/020 ProfilePRFactive=0");
        if (a > s.store.nperfiles()) throw Quintaro_Fault("Fault: /lquin_preferences/PutFieldSubD_Pref_PRF/020 ProfilePRFactive>nperfiles");
        gk::put_string(1241, s.store[a].info.file_name);
        gk::put_string(1240, std::to_string((a - 1) % 12 + 1));
        const bool mono = s.store[a].info.kind == "MONO";
        for (int f : {1243, 1242, 1249, 1248}) gk::field_state(f, mono ? 0 : 1);
    } else {
        gk::put_string(1241, "--- No file PRF loaded --");
        gk::put_string(1240, "---");
    }
    const auto& p = s.prefs;
    auto curve = [&](int style, int pitch, int marker, int size, const Curve_Style& w, const Curve_Style& a) {
        gk::put_items(style, w.line_style >= 4 ? Curve_Styles : head(Curve_Styles, 4), std::clamp(w.line_style + 1, 1, 5));
        gk::put_items(pitch, Pitches, std::clamp(w.pitch, 1, 5));
        gk::put_items(marker, Markers, std::clamp(a.marker_style, 1, 8));
        gk::put_integer(size, a.marker_size);
    };
    curve(1243, 1242, 1244, 1194, edit.ycalc_style, p.ycalc_style);
    curve(1249, 1248, 1247, 1245, edit.ydif_style, p.ydif_style);
    gk::put_items(1253, Pitches, std::clamp(edit.refl_pitch, 1, 5));
    gk::put_check(1260, edit.refl_live_mode ? 1 : 0);
    gk::put_check(1394, p.show_excl ? 1 : 0);
    gk::put_check(1396, p.excl_match_fore ? 1 : 0);
    gk::put_check(1395, p.excl_ignore_sides ? 1 : 0);
    gk::put_check(1397, p.hide_negative ? 1 : 0);
    gk::field_state(1398, p.excl_match_fore ? 0 : 1);
}
void PutFieldSubD_Pref_Contour(Quintaro_State& s) {
    gk::dialog_select(125);
    gk::put_string(1286, s.prefs.cont_title);
    gk::put_selection(1281, std::clamp(edit.cont_graph_type, 1, 5));
    s.prefs.cont_levels = Normal_Levels(s.prefs.cont_levels);
    edit.cont_levels = s.prefs.cont_levels;
    gk::put_integer(1484, s.prefs.cont_levels);
    edit.cont_granularity = Normal_Granularity(edit.cont_granularity);
    gk::put_selection(1442, edit.cont_granularity / 4);
    level_buttons();
    ShowColours_Pref_Contour();
}

void PutField_Preferences(Quintaro_State& s) {
    edit = s.prefs;
    PutFieldSubD_Pref_Env(s);
    PutFieldSubD_Pref_Profiles(s);
    PutFieldSubD_Pref_PRF(s);
    PutFieldSubD_Pref_Contour(s);
    PutFieldSubD_Pref_Graph2D(s);
    PutFieldSubD_Pref_Graph3D(s);
    gk::dialog_select(115);
    paint_all();
}

// ---- Apply ----

void read_text_row(int pos, int font, int style, int size, Text_Style& t) {
    t.position = gk::get_selection(pos);
    t.font = gk::get_selection(font);
    t.style = gk::get_selection(style);
    t.size = static_cast<int>(gk::get_integer(size));
}
void apply(Quintaro_State& s) {
    auto& p = s.prefs;
    gk::dialog_select(116);
    for (std::size_t k = 0; k < 12; ++k) {
        auto& a = p.profile_style[k];
        const auto& w = edit.profile_style[k];
        a.marker_type = gk::get_selection(Rows[k].marker);
        a.marker_size = static_cast<int>(gk::get_integer(Rows[k].size));
        a.line_color = w.line_color;
        a.line_style = w.line_style;
        a.line_pitch = w.line_pitch;
        a.marker_color = w.marker_color;
        a.match_color = w.match_color;
    }
    gk::dialog_select(111);
    p.g2d_title_multi = gk::get_string(1283).substr(0, 50);
    p.g2d_title_single = gk::get_string(1301).substr(0, 50);
    read_text_row(1080, 1079, 1081, 1088, p.g2d_title_text);
    read_text_row(1085, 1086, 1087, 1296, p.g2d_labelx_text);
    read_text_row(1091, 1092, 1093, 1298, p.g2d_labely_text);
    p.g2d_legend.position = gk::get_selection(1302);
    p.g2d_legend.font = gk::get_selection(1303);
    p.g2d_legend.style = gk::get_selection(1295);
    p.g2d_legend.size = static_cast<int>(gk::get_integer(1297));
    p.g2d_scalex_text.font = gk::get_selection(1294);
    p.g2d_scalex_text.style = gk::get_selection(1099);
    p.g2d_scalex_text.size = static_cast<int>(gk::get_integer(1100));
    p.g2d_scaley_text.font = gk::get_selection(1104);
    p.g2d_scaley_text.style = gk::get_selection(1105);
    p.g2d_scaley_text.size = static_cast<int>(gk::get_integer(1304));
    p.g2d_back_color = edit.g2d_back_color;
    p.g2d_fore_color = edit.g2d_fore_color;
    p.g2d_title_text.color = edit.g2d_title_text.color;
    p.g2d_labelx_text.color = edit.g2d_labelx_text.color;
    p.g2d_labely_text.color = edit.g2d_labely_text.color;
    p.g2d_scalex_text.color = edit.g2d_scalex_text.color;
    p.g2d_scaley_text.color = edit.g2d_scaley_text.color;
    gk::dialog_select(117);
    p.ycalc_style.marker_style = gk::get_selection(1244);
    p.ycalc_style.marker_size = static_cast<int>(gk::get_integer(1194));
    p.ydif_style.marker_style = gk::get_selection(1247);
    p.ydif_style.marker_size = static_cast<int>(gk::get_integer(1245));
    p.show_excl = gk::get_check(1394) == 1;
    p.excl_match_fore = gk::get_check(1396) == 1;
    p.excl_ignore_sides = gk::get_check(1395) == 1;
    p.hide_negative = gk::get_check(1397) == 1;
    for (auto [a, w] : {std::pair{&p.ycalc_style, &edit.ycalc_style}, std::pair{&p.ydif_style, &edit.ydif_style}}) {
        a->color = w->color;
        a->line_style = w->line_style;
        a->pitch = w->pitch;
    }
    p.refl_color = edit.refl_color;
    p.refl_pitch = edit.refl_pitch;
    p.excl_color = edit.excl_color;
    p.refl_live_mode = edit.refl_live_mode;
    p.qv_back_color = edit.qv_back_color;
    p.qv_fore_color = edit.qv_fore_color;
    gk::dialog_select(112);
    p.g3d_title = gk::get_string(1284).substr(0, 50);
    p.g3d_back_color = edit.g3d_back_color;
    gk::dialog_select(125);
    p.cont_title = gk::get_string(1286).substr(0, 120);
    p.cont_levels = Normal_Levels(static_cast<int>(gk::get_integer(1484)));
    p.cont_back_color = edit.cont_back_color;
    p.cont_fore_color = edit.cont_fore_color;
    p.cont_minz_color = edit.cont_minz_color;
    p.cont_maxz_color = edit.cont_maxz_color;
    p.cont_graph_type = edit.cont_graph_type;
    p.cont_granularity = edit.cont_granularity;
    p.cont_level_color = edit.cont_level_color;
    gk::dialog_select(114);
    p.surf_title = gk::get_string(1287).substr(0, 50);
    p.surf_back_color = edit.surf_back_color;
    p.surf_lattice_color = edit.surf_lattice_color;
    p.surf_minz_color = edit.surf_minz_color;
    p.surf_maxz_color = edit.surf_maxz_color;
    p.surf_graph_type = edit.surf_graph_type;
    gk::dialog_select(118);
    p.suite_directory = gk::get_string(1232).substr(0, 512);
    p.refinement_exe = gk::get_string(1563).substr(0, 30);
    p.text_editor = gk::get_string(1233).substr(0, 200);
    p.web_navigator = gk::get_string(1234).substr(0, 200);
    p.pdf_reader = gk::get_string(1387).substr(0, 200);
    p.cif_viewer = gk::get_string(1389).substr(0, 200);
    p.ps_viewer = gk::get_string(1391).substr(0, 200);
    p.compression_program = gk::get_string(1645).substr(0, 200);
    p.console_prefix = gk::get_string(1576).substr(0, 30);
    gk::dialog_select(115);
    if (s.window.quick_view_redraw) s.window.quick_view_redraw(s);
    if (s.plot_mode != "graph_2dcontour") {
        const auto before = s.limits;
        Reset_Xrange(s);
        // The contour draws the grid last prepared: it follows the new x range (and the levels) only
        // when built again.
        if (s.plot_mode == "graph2dcontour" || s.plot_mode == "graph2dcontour_log") {
            auto& l = s.limits;
            const int n = s.store.nperfiles();
            const int first = std::max(1, l.FirstPlotProfile), last = l.LastPlotProfile >= first ? l.LastPlotProfile : n;
            bool failed = true;
            std::string message;
            Prepare_Grid_Data(s, l.Xmin, l.Xmax, first, last, failed, message, s.plot_mode == "graph2dcontour_log");
            if (failed) {
                // The old grid stays: so do the limits it was built for.
                s.limits = before;
                Error_Message_Stop(s, "ERROR: " + Tessera::trim(message));
            }
            gk::dialog_select(115);
        }
        Plot_Redraw(s);
    }
}

// ---- Buttons and field changes ----

struct Env_Chooser { int button, field; std::string Preferences::*var; bool folder; bool exe; const char* title; };
const std::array<Env_Chooser, 8> Env_Choosers = {{{1237, 1232, &Preferences::suite_directory, true, false, "Select Corvalin Directory"},
                                                  {1564, 1563, &Preferences::refinement_exe, false, true, "Select Corvalin Executable file"},
                                                  {1238, 1233, &Preferences::text_editor, false, false, "Select text editor program"},
                                                  {1239, 1234, &Preferences::web_navigator, false, false, "Select web navigator program"},
                                                  {1388, 1387, &Preferences::pdf_reader, false, false, "Select web navigator program"},
                                                  {1390, 1389, &Preferences::cif_viewer, false, false, "Select web navigator program"},
                                                  {1392, 1391, &Preferences::ps_viewer, false, false, "Select web navigator program"},
                                                  {1646, 1645, &Preferences::compression_program, false, false, "Select Compression program"}}};

int* colour_of(int button) {
    switch (button) {
    case 1059: return &edit.g2d_back_color;
    case 1060: return &edit.g2d_fore_color;
    case 1078: return &edit.g2d_title_text.color;
    case 1084: return &edit.g2d_labelx_text.color;
    case 1090: return &edit.g2d_labely_text.color;
    case 1096: return &edit.g2d_scalex_text.color;
    case 1102: return &edit.g2d_scaley_text.color;
    case 1074: return &edit.g3d_back_color;
    case 1065: return &edit.surf_back_color;
    case 1066: return &edit.surf_lattice_color;
    case 1067: return &edit.surf_minz_color;
    case 1068: return &edit.surf_maxz_color;
    case 1071: return &edit.qv_back_color;
    case 1072: return &edit.qv_fore_color;
    case 1255: return &edit.ycalc_style.color;
    case 1254: return &edit.ydif_style.color;
    case 1256: return &edit.refl_color;
    case 1398: return &edit.excl_color;
    case 1277: return &edit.cont_back_color;
    case 1278: return &edit.cont_fore_color;
    case 1279: return &edit.cont_minz_color;
    case 1280: return &edit.cont_maxz_color;
    default: break;
    }
    if (button >= 1464 && button <= 1483) return &edit.cont_level_color[static_cast<std::size_t>(button - 1464)];
    return nullptr;
}

void Ihand_Pref_Button(Quintaro_State& s, int b) {
    for (const auto& c : Env_Choosers) {
        if (c.button != b) continue;
        std::string name = s.prefs.*c.var;
        while (!name.empty() && name.back() == ' ') name.pop_back();
        if (name.size() > 180) name.resize(180);
        const int ok = c.folder ? gk::folder_chooser(c.title, name, 180)
                                : gk::file_chooser(gk::Open_File, c.exe ? "Input executable Corvalin File |*.exe|" : "Programs files|*.exe;*|",
                                                   c.title, name, nullptr, 180);
        if (ok == 1) {
            s.prefs.*c.var = name;
            edit.*c.var = name;
            gk::dialog_select(118);
            gk::put_string(c.field, name);
        }
        gk::dialog_select(115);
        return;
    }
    if (b == 1076 || b == 1321) {
        if (!Save_Preferences(s, b == 1076)) Error_Message_Stop(s, "Trouble saving preferences! Check file!");
        return;
    }
    if (b == 1393) {
        bool missing = false;
        const std::string box = Load_Local_Preferences(s, missing);
        if (!box.empty()) gk::message_box(gk::Box_Buttons::Ok, gk::Box_Icon::Exclamation, 1, box, "Loading preferences file");
        if (!missing) {
            PutField_Preferences(s);
            Plot_Redraw(s);
        }
        return;
    }
    if (b == 1506) {
        Set_Palette_A(edit.cont_level_color, edit.cont_granularity);
        ShowColours_Pref_Contour();
        return;
    }
    for (std::size_t k = 0; k < 12; ++k) {
        auto& r = edit.profile_style[k];
        if (b == Rows[k].line_bt) {
            if (choose_colour(r.line_color) && r.match_color) r.marker_color = r.line_color;
            ShowColours_Pref_Profiles();
            return;
        }
        if (b == Rows[k].mark_bt) {
            if (choose_colour(r.marker_color)) ShowColours_Pref_Profiles();
            return;
        }
    }
    if (b == 1188 || b == 1192) {
        int c = b == 1188 ? edit.profile_style[0].line_color : edit.profile_style[0].marker_color;
        if (choose_colour(c))
            for (auto& r : edit.profile_style) {
                if (b == 1188) {
                    r.line_color = c;
                    if (r.match_color) r.marker_color = c;
                } else if (!r.match_color) {
                    r.marker_color = c;
                }
            }
        ShowColours_Pref_Profiles();
        return;
    }
    if (int* c = colour_of(b)) {
        const bool ok = choose_colour(*c);
        if (ok) {
            if (b >= 1059 && b <= 1102) ShowColours_Pref_Graph2D();
            else if (b == 1074) ShowColours_Pref_Graph3D();
            else if (b >= 1065 && b <= 1068) ShowColours_Pref_Surf3D();
            else if (b == 1071 || b == 1072) ShowColours_Pref_QuickView();
            else if (b >= 1254 && b <= 1398) ShowColours_Pref_PRF();
            else ShowColours_Pref_Contour();
        }
        if (b == 1060) {
            gk::dialog_select(117);
            if (gk::get_check(1396) == 1) {
                edit.excl_color = edit.g2d_fore_color;
                ShowColours_Pref_PRF();
            }
            gk::dialog_select(115);
        }
    }
}

void Ihand_Pref_Field(Quintaro_State& s, const gk::Message& m) {
    if (m.value1 != m.value2) return;
    const int f = m.value1;
    gk::dialog_select(m.win);
    switch (f) {
    case 1222: edit.surf_graph_type = gk::get_selection(1222); ShowColours_Pref_Surf3D(); return;
    case 1235: s.prefs.always_save_context = gk::get_check(1235) == 1; edit.always_save_context = s.prefs.always_save_context; return;
    case 1236: {
        s.prefs.use_internal_editor = edit.use_internal_editor = gk::get_check(1236) == 1;
        gk::field_state(1233, s.prefs.use_internal_editor ? 0 : 1);
        gk::field_state(1238, s.prefs.use_internal_editor ? 0 : 1);
        return;
    }
    case 1243: edit.ycalc_style.line_style = gk::get_selection(1243) - 1; return;
    case 1242: edit.ycalc_style.pitch = gk::get_selection(1242); return;
    case 1249: edit.ydif_style.line_style = gk::get_selection(1249) - 1; return;
    case 1248: edit.ydif_style.pitch = gk::get_selection(1248); return;
    case 1253: edit.refl_pitch = gk::get_selection(1253); return;
    case 1260: edit.refl_live_mode = gk::get_check(1260) == 1; return;
    case 1396:
        if (gk::get_check(1396) == 1) {
            gk::field_state(1398, 0);
            edit.excl_color = edit.g2d_fore_color;
            ShowColours_Pref_PRF();
        } else {
            gk::field_state(1398, 1);
        }
        return;
    case 1281: edit.cont_graph_type = gk::get_selection(1281); return;
    case 1442:
        edit.cont_granularity = 4 * gk::get_selection(1442);
        level_buttons();
        ShowColours_Pref_Contour();
        return;
    case 1189: {
        const int p = gk::get_selection(1189);
        if (p < 2) return;
        for (std::size_t k = 0; k < 12; ++k) {
            edit.profile_style[k].line_style = p - 3;
            gk::put_items(Rows[k].style, Row_Styles, p - 1);
            gk::field_state(Rows[k].pitch, p == 2 ? 0 : 1);
        }
        gk::put_selection(1189, 1);
        gk::field_state(1190, p == 2 ? 0 : 1);
        return;
    }
    case 1190: {
        const int p = gk::get_selection(1190);
        if (p < 2) return;
        for (std::size_t k = 0; k < 12; ++k) {
            edit.profile_style[k].line_pitch = p - 1;
            gk::put_selection(Rows[k].pitch, p - 1);
        }
        gk::put_selection(1190, 1);
        return;
    }
    case 1193: {
        const int p = gk::get_selection(1193);
        if (p < 2) return;
        for (std::size_t k = 0; k < 12; ++k) gk::put_items(Rows[k].marker, Markers, p - 1);
        gk::put_selection(1193, 1);
        return;
    }
    default: break;
    }
    for (std::size_t k = 0; k < 12; ++k) {
        auto& r = edit.profile_style[k];
        if (f == Rows[k].style) {
            const int p = gk::get_selection(f);
            r.line_style = p - 2;
            gk::field_state(Rows[k].pitch, p == 1 ? 0 : 1);
        } else if (f == Rows[k].pitch) {
            r.line_pitch = gk::get_selection(f);
        } else if (f == Rows[k].match) {
            r.match_color = gk::get_check(f) == 1;
            if (r.match_color) r.marker_color = r.line_color;
            gk::field_state(Rows[k].mark_bt, r.match_color ? 0 : 1);
            ShowColours_Pref_Profiles();
        }
    }
}

} // namespace

void Add_Preferences_Dialogs(gk::Resources& r) {
    auto page = [](int number, std::string caption, std::vector<gk::Control> c) {
        gk::Dialog_Resource d;
        d.number = number;
        d.caption = std::move(caption);
        d.controls = std::move(c);
        return d;
    };
    auto tab = control(1075, K::Tab);
    tab.pages.assign(Pages.begin(), Pages.end());
    r.dialogs.push_back(page(115, "Preferences",
                             {tab, control(1, K::Default_Button, "Apply"), control(2, K::Push_Button, "Exit"),
                              control(1076, K::Push_Button, "Save global preferences"), control(1321, K::Push_Button, "Save local pref."),
                              control(1393, K::Push_Button, "Load local pref.")}));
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
        if (frame >= 0) c.frame = frame;
        return c;
    };
    // Labels of the pages, numbered apart from every field of the dialog.
    int caption = 1950;
    auto text = [&caption](std::string t, int frame = 0) { return control(caption++, K::Label, std::move(t), frame); };
    // Environment: a program's label, its path and its chooser on one line.
    std::vector<gk::Control> env = {at(control(1530, K::Group_Box, " Corvalin Suite context"), 0),
                                    at(control(1531, K::Label, "Path Corvalin", 1530), 0, 0), at(edit_field(1232, "", 60), 0, 1, 1530),
                                    at(control(1237, K::Push_Button, "Search...", 1530), 0, 2),
                                    at(control(1532, K::Label, "Corvalin exe", 1530), 1, 0), at(edit_field(1563, "", 30), 1, 1, 1530),
                                    at(control(1564, K::Push_Button, "Select...", 1530), 1, 2),
                                    at(check(1235, "Always save context"), 2, -1, 1530),
                                    at(control(1533, K::Group_Box, " Program utilities"), 1),
                                    at(control(1534, K::Label, "Text editor", 1533), 0, 0), at(edit_field(1233, "", 60), 0, 1, 1533),
                                    at(control(1238, K::Push_Button, "Select...", 1533), 0, 2),
                                    at(check(1236, "Use internal text editor"), 1, -1, 1533)};
    const std::array<std::tuple<int, int, const char*>, 5> tools = {{{1234, 1239, "Web navigator"}, {1387, 1388, "PDF reader"},
                                                                     {1389, 1390, "CIF viewer"}, {1391, 1392, "PS viewer"},
                                                                     {1645, 1646, "Compression"}}};
    int label = 1535, line = 2;
    for (auto [f, b, t] : tools) {
        env.push_back(at(control(label++, K::Label, t, 1533), line, 0));
        env.push_back(at(edit_field(f, "", 60), line, 1, 1533));
        env.push_back(at(control(b, K::Push_Button, "Select...", 1533), line++, 2));
    }
    env.push_back(at(control(label++, K::Label, "Prefix command for invoking console programs", 1533), line, 0));
    env.push_back(at(edit_field(1576, "", 30), line, 1, 1533));
    r.dialogs.push_back(page(118, "Environment", env));

    // Graphic 2D: the titles and colours, then one line per text of the plot.
    std::vector<gk::Control> g2d = {at(text("Title, single file"), 0, 0), at(edit_field(1301, "Single", 50), 0, 1),
                                    at(text("Title, several files"), 1, 0), at(edit_field(1283, "Multi", 50), 1, 1),
                                    at(text("Background"), 2, 0), at(swatch(1057), 2, 1), at(control(1059, K::Push_Button, "Color"), 2, 2),
                                    at(text("Foreground"), 3, 0), at(swatch(1058), 3, 1), at(control(1060, K::Push_Button, "Color"), 3, 2),
                                    at(text("Position"), 4, 3), at(text("Font"), 4, 4), at(text("Style"), 4, 5), at(text("Size"), 4, 6)};
    struct Item { int sw, bt, pos, font, style, size, lo, hi; const std::vector<std::string>* positions; const char* name; };
    const std::array<Item, 6> items = {{{1077, 1078, 1080, 1079, 1081, 1088, 10, 60, &Positions, "Title"},
                                        {1083, 1084, 1085, 1086, 1087, 1296, 1, 40, &Positions, "X label"},
                                        {1292, 1090, 1091, 1092, 1093, 1298, 1, 40, &Y_Positions, "Y label"},
                                        {0, 0, 1302, 1303, 1295, 1297, 1, 30, &Legends, "Legend"},
                                        {1095, 1096, 0, 1294, 1099, 1100, 1, 30, nullptr, "X scale"},
                                        {1101, 1102, 0, 1104, 1105, 1304, 1, 30, nullptr, "Y scale"}}};
    int item_row = 5;
    for (const auto& i : items) {
        g2d.push_back(at(text(i.name), item_row, 0));
        if (i.sw) {
            g2d.push_back(at(swatch(i.sw), item_row, 1));
            g2d.push_back(at(control(i.bt, K::Push_Button, "Color"), item_row, 2));
        }
        if (i.pos) g2d.push_back(at(list(i.pos, *i.positions), item_row, 3));
        g2d.push_back(at(list(i.font, Fonts), item_row, 4));
        g2d.push_back(at(list(i.style, Styles), item_row, 5));
        g2d.push_back(at(spin(i.size, i.lo, i.hi), item_row, 6));
        ++item_row;
    }
    g2d.push_back(at(list(1098, {}), item_row - 2, 3));
    g2d.push_back(at(list(1103, {}), item_row - 1, 3));
    r.dialogs.push_back(page(111, "Graphic 2D", g2d));
    r.dialogs.push_back(page(112, "Graphic 3D", {at(text("Title"), 0, 0), at(edit_field(1284, "", 50), 0, 1),
                                                 at(text("Colour"), 1, 0), at(swatch(1073), 1, 1),
                                                 at(control(1074, K::Push_Button, "Color"), 1, 2), at(list(1223, {}), 2, 1)}));
    r.dialogs.push_back(page(114, "Graphic 3D Surf",
                             {at(text("Title"), 0, 0), at(edit_field(1287, "", 50), 0, 1), at(text("Surface"), 1, 0),
                              at(list(1222, Surface_Types), 1, 1), at(text("Colours"), 2, 0), at(swatch(1061), 2, 1),
                              at(control(1065, K::Push_Button, "Color"), 2, 2), at(swatch(1062), 3, 1),
                              at(control(1066, K::Push_Button, "Color"), 3, 2), at(swatch(1063), 4, 1),
                              at(control(1067, K::Push_Button, "Color"), 4, 2), at(swatch(1064), 5, 1),
                              at(control(1068, K::Push_Button, "Color"), 5, 2)}));
    // Profiles Data: a table, one line per profile style.
    std::vector<gk::Control> prof = {at(text("Line"), 0, 1), at(text("Style"), 0, 3), at(text("Pitch"), 0, 4),
                                     at(text("Marker"), 0, 5), at(text("Type"), 0, 7), at(text("Size"), 0, 8)};
    for (std::size_t k = 0; k < 12; ++k) {
        const auto& f = Rows[k];
        const int row = static_cast<int>(k) + 1;
        prof.push_back(at(control(1600 + static_cast<int>(k), K::Label, std::to_string(k + 1)), row, 0));
        prof.push_back(at(swatch(f.line_sw), row, 1));
        prof.push_back(at(control(f.line_bt, K::Push_Button, "Color"), row, 2));
        prof.push_back(at(list(f.style, head(Row_Styles, 5)), row, 3));
        prof.push_back(at(list(f.pitch, Pitches), row, 4));
        prof.push_back(at(swatch(f.mark_sw), row, 5));
        prof.push_back(at(control(f.mark_bt, K::Push_Button, "Color"), row, 6));
        prof.push_back(at(list(f.marker, k == 6 ? Markers : head(Markers, 6)), row, 7));
        prof.push_back(at(spin(f.size, 1, 30), row, 8));
        prof.push_back(at(check(f.match, "Match"), row, 9));
    }
    prof.push_back(at(control(1612, K::Label, "All"), 13, 0));
    prof.push_back(at(control(1188, K::Push_Button, "Same color"), 13, 2));
    prof.push_back(at(list(1189, with_first("------", Row_Styles)), 13, 3));
    prof.push_back(at(list(1190, with_first("---", Pitches)), 13, 4));
    prof.push_back(at(control(1192, K::Push_Button, "Same color"), 13, 6));
    prof.push_back(at(list(1193, with_first("---------", Markers)), 13, 7));
    r.dialogs.push_back(page(116, "Profiles Data", prof));
    r.dialogs.push_back(page(117, "Profile PRF",
                             {at(control(1261, K::Label, "Profile # :"), 0, 0), at(control(1240, K::Label, "---"), 0, 1),
                              at(control(1262, K::Label, "Filename :"), 1, 0), at(control(1241, K::Label, "--- No file PRF loaded --"), 1, 1),
                              at(text("Style"), 2, 3), at(text("Pitch"), 2, 4), at(text("Marker"), 2, 5), at(text("Size"), 2, 6),
                              at(text("Calculated"), 3, 0), at(swatch(1251), 3, 1), at(control(1255, K::Push_Button, "Color"), 3, 2),
                              at(list(1243, head(Curve_Styles, 4)), 3, 3), at(list(1242, Pitches), 3, 4), at(list(1244, Markers), 3, 5),
                              at(spin(1194, 1, 30), 3, 6), at(text("Difference"), 4, 0), at(swatch(1250), 4, 1),
                              at(control(1254, K::Push_Button, "Color"), 4, 2), at(list(1249, head(Curve_Styles, 4)), 4, 3),
                              at(list(1248, Pitches), 4, 4), at(list(1247, Markers), 4, 5), at(spin(1245, 1, 30), 4, 6),
                              at(text("Reflections"), 5, 0), at(swatch(1252), 5, 1), at(control(1256, K::Push_Button, "Color"), 5, 2),
                              at(list(1253, Pitches), 5, 4), at(check(1260, "Enable Live mode  Reflexions"), 6),
                              at(check(1394, "Show exclude regions"), 7), at(text("Excluded regions"), 8, 0), at(swatch(1399), 8, 1),
                              at(control(1398, K::Push_Button, "Color"), 8, 2), at(check(1396, "Match color with foreground"), 9),
                              at(check(1395, "Ignore exclude region at sides"), 10), at(control(1263, K::Group_Box, "Axe Y"), 11),
                              at(check(1397, "Hide negative values"), 12)}));
    r.dialogs.push_back(page(113, "QuickView PRF", {at(text("Background"), 0, 0), at(swatch(1069), 0, 1),
                                                    at(control(1071, K::Push_Button, "Color"), 0, 2), at(text("Foreground"), 1, 0),
                                                    at(swatch(1070), 1, 1), at(control(1072, K::Push_Button, "Color"), 1, 2)}));
    std::vector<gk::Control> cont = {at(text("Title"), 0, 0), at(edit_field(1286, "", 120), 0, 1), at(text("Type"), 1, 0),
                                     at(list(1281, Contour_Types), 1, 1), at(text("Background"), 2, 0), at(swatch(1273), 2, 1),
                                     at(control(1277, K::Push_Button, "Change"), 2, 2), at(text("Foreground"), 3, 0), at(swatch(1274), 3, 1),
                                     at(control(1278, K::Push_Button, "Change"), 3, 2), at(text("Lowest z"), 4, 0), at(swatch(1275), 4, 1),
                                     at(control(1279, K::Push_Button, "Change"), 4, 2), at(text("Highest z"), 5, 0), at(swatch(1276), 5, 1),
                                     at(control(1280, K::Push_Button, "Change"), 5, 2),
                                     at(control(1441, K::Group_Box, "Type graph Fill Custom setting"), 6),
                                     at(text("Granularity", 1441), 0, 0), at(list(1442, Granularities), 0, 1, 1441),
                                     at(text("# Levels", 1441), 1, 0), at(spin(1484, 3, 50, "# Levels"), 1, 1, 1441)};
    // The twenty level colours in two lines of ten.
    for (int k = 1; k <= 20; ++k) {
        const int row = 2 + 2 * ((k - 1) / 10), col = (k - 1) % 10;
        cont.push_back(at(swatch(1443 + k), row, col, 1441));
        cont.push_back(at(control(1463 + k, K::Push_Button, "C", 1441), row + 1, col));
    }
    cont.push_back(at(control(1506, K::Push_Button, "Palette A", 1441), 6, 0));
    r.dialogs.push_back(page(125, "Graph 2D contour", cont));
}

void Dialog_Preferences(Quintaro_State& s) {
    if (!gk::dialog_load(115)) return;
    PutField_Preferences(s);
    gk::dialog_show(115, gk::Show_Mode::Semi_Modeless);
    gk::dialog_select(115);
    bool disabled = false;
    const int start = Preferences_Start_Page(s, disabled);
    if (start != 0) gk::set_tab(1075, start);
    if (disabled) {
        gk::tab_state(1075, 116, false);
        gk::tab_state(1075, 117, false);
    }
    gk::message_enable(gk::Field_Changed, true);
    auto ours = [](int win) { return win == 115 || std::find(Pages.begin(), Pages.end(), win) != Pages.end(); };
    while (true) {
        const gk::Message m = gk::wait_message();
        if (!ours(m.win)) continue;
        gk::dialog_select(115);
        if (m.type == gk::Close_Request) break;
        if (m.type == gk::Push_Button) {
            if (m.value1 == 2) break;
            if (m.value1 == 1) apply(s);
            else Ihand_Pref_Button(s, m.value1);
        } else if (m.type == gk::Field_Changed) {
            Ihand_Pref_Field(s, m);
            gk::dialog_select(115);
        } else if (m.type == gk::Expose) {
            paint_all();
        }
    }
    gk::message_enable(gk::Field_Changed, false);
    gk::dialog_unload(115);
}

} // namespace quintaro::window
