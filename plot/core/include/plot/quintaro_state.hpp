// The whole shared state of the plotting program Quintaro: the profile store, the x-space and axis titles,
// the preferences, the recent files, the main window's point lists and plot mode, the configuration texts,
// and the two seams to the window side (its dialogs and its redraw calls). One object, owned by main and
// passed by reference; a test builds a fresh one.
#pragma once

#include "math/suite_version.hpp"
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "pattern/pattern_record.hpp"
#include "plot/generic_graph.hpp"
#include "plot/launch_commands.hpp"
#include "plot/plot_tools_state.hpp"
#include "plot/profile_tools_state.hpp"

namespace quintaro {

namespace fit {
struct Peak_Fit_Session;
}

using TSML_Diffraction_Patterns::Diffraction_Pattern;

inline constexpr int Max_Profiles = 2000;
inline constexpr int Max_Phases = 16;
inline constexpr int Max_Excluded = 100;
inline constexpr int Max_Points_List = 300;
inline constexpr char CR = '\r';

// An array that may be "not allocated" (distinct from allocated with zero elements).
template <class T> using Allocatable = std::optional<std::vector<T>>;

// One profile's identity: file, kind, format, tick marks and excluded regions. Texts are kept trimmed.
struct Plot_Profile_Type {
    std::string file_name;
    std::string directory;
    std::string kind;
    std::string format;
    int nphases = 0;
    int nref = 0;
    Allocatable<int> nvk_phase;
    Allocatable<float> kvec; // (1..3, 1..kvec_vectors, 1..nphases), first index fastest
    int kvec_vectors = 0;
    Allocatable<int> ref_code;
    Allocatable<int> ref_kvec;
    Allocatable<int> ref_phase;
    Allocatable<float> ref_pos;
    Allocatable<std::string> ref_label;
    int nexcl = 0;
    std::array<float, Max_Excluded> excl_min{};
    std::array<float, Max_Excluded> excl_max{};

    // Component c (1..3) of vector k of phase i, 1-based as the file numbers them.
    float kvec_at(int c, int k, int i) const { return (*kvec)[(c - 1) + 3 * ((k - 1) + kvec_vectors * (i - 1))]; }
};

// One slot of the store: everything that belongs to one profile, so that every move keeps it together.
struct Profile_Entry {
    Plot_Profile_Type info;
    Diffraction_Pattern data;
    bool shown = true;
    bool has_calc = false;
    float shift_x = 0, shift_y = 0; // what the Shift dialog has applied to this profile
};

// The store: entries 1..nperfiles() (1-based accessors), never more than Max_Profiles. The vector's
// room is reserved once, so entries never move in memory while profiles are added.
struct Profile_Store {
    std::vector<Profile_Entry> entries;
    int prf_active = 0; // ProfilePRFactive: slot of the loaded refinement profile, 0 none
    bool prf_loaded = false; // ProfilePRFloaded
    bool uniform_profiles = false; // UniformProfiles

    Profile_Store() { entries.reserve(Max_Profiles); }
    int nperfiles() const { return static_cast<int>(entries.size()); }
    Profile_Entry& operator[](int i) { return entries[static_cast<std::size_t>(i - 1)]; }
    const Profile_Entry& operator[](int i) const { return entries[static_cast<std::size_t>(i - 1)]; }
};

// Drawing style of one of the twelve profile slots (block 4 of the preferences file).
struct Profile_Style {
    int line_color = 0;
    int line_style = 0;
    int line_pitch = 1;
    int marker_color = 0;
    int marker_type = 2;
    int marker_size = 5;
    bool match_color = true;
};
struct Text_Style { int color = 0, position = 3, font = 1, style = 1, size = 12; };
struct Scale_Style { int color = 0, spare = 0, font = 1, style = 1, size = 12; };
struct Legend_Style { int position = 3, font = 1, style = 1, size = 10; };
struct Curve_Style { int color = 0, line_style = 0, pitch = 1, marker_style = 2, marker_size = 5; };

// Every preference that the preferences file holds, in the order of its blocks.
struct Preferences {
    int main_width = 800;
    int main_height = 500;
    int main_back_color = 0;
    int main_text_color = 0;
    bool main_flag = true;
    bool always_save_context = false;
    bool use_internal_editor = true;
    std::string suite_directory;
    std::string text_editor;
    std::string web_navigator;
    std::string pdf_reader;
    std::string cif_viewer;
    std::string ps_viewer;
    std::string compression_program;
    std::string refinement_exe;
    std::string console_prefix;
    std::array<Profile_Style, 12> profile_style{};
    std::string g2d_title_single;
    std::string g2d_title_multi;
    int g2d_back_color = 0;
    int g2d_fore_color = 0;
    int excl_color = 0;
    bool show_excl = true;
    Text_Style g2d_title_text, g2d_labelx_text, g2d_labely_text;
    Legend_Style g2d_legend;
    Scale_Style g2d_scalex_text, g2d_scaley_text;
    Curve_Style ycalc_style, ydif_style;
    int refl_color = 0;
    int refl_pitch = 1;
    bool refl_live_mode = false;
    bool excl_ignore_sides = false;
    bool excl_match_fore = true;
    bool hide_negative = true;
    std::string cont_title;
    int cont_back_color = 0, cont_fore_color = 0, cont_minz_color = 0, cont_maxz_color = 0;
    int cont_graph_type = 1, cont_levels = 20, cont_granularity = 30;
    std::array<int, 20> cont_level_color{};
    std::string g3d_title;
    int g3d_back_color = 0;
    std::string surf_title;
    int surf_back_color = 0, surf_lattice_color = 0, surf_minz_color = 0, surf_maxz_color = 0;
    int surf_graph_type = 1;
    int qv_back_color = 0, qv_fore_color = 0;
    bool qv_draw_flag = true;
    int qv_draw_color = 0;
};

// Texts and places fixed at start-up (init_configure, Init_Directories).
struct Configuration {
    std::string program_name = "Quintaro-2006";
    std::string version_text = "Version: " TESSERA_SUITE_VERSION;
    std::string build_date = "June 2013";
    std::array<std::string, 2> description{"a Powder Diffraction graphic tool", "for Windows, Linux and MacOS"};
    std::string os_code = "LINU";
    char path_sep = '/';
    std::string startup_directory;
    std::string settings_name = "wquin050.set";
    std::string recent_name = "quintaro.mlf";
    std::string home; // HOME at start
    std::string last_directory; // LASTD of tolvane.set
    std::string settings_directory; // SettingsDir: HOME/.zevra
    std::string last_code_file;     // LastCodeFile, from corvalin.dir
    std::string start_message;      // a start-up remark for status pane 1
    std::string numor_work_dir;
    int quick_view_window = 40;
    int editor_window = 41;
};

struct Peak_Mark { float x = 0, intensity = 0, background = 0; };
struct Bkg_Point { float x = 0, y = 0; };

// Check and enable state of one menu item, as the x-space and the store set them.
struct Menu_Item_State { bool checked = false; bool enabled = true; };

// One row of the conversion-constant grids (dialogs 129 and 135).
struct Constant_Row { std::string file_name; float c1 = 0, c2 = 0; };

// What the file dialog returned: a directory and the names chosen in it.
struct File_Selection { std::string directory; std::vector<std::string> names; };

// Options of the smoothing dialog 140.
struct Smoothing_Choice {
    int points = 5;           // Fourier window points (Fourier command only)
    bool all_profiles = false;
    bool new_profile = false; // first profile only
    bool efficiency_file = false; // Fourier command with a new profile only
};

// One row of the sum/average grid (dialog 141): the tick cell is locked for refinement and
// integrated-intensity profiles.
struct Profile_Row { std::string file_name, kind; int npts = 0; bool locked = false; };

// The x window and linear background of dialog 183.
struct Xys_Window { float xmin = 0, xmax = 0, a = 0, b = 0; };

// One row of the shift/multiply grid (dialog 159).
struct Shift_Row { std::string file_name; bool selected = false; float shift = 0, mult = 1; };
// What the user did in dialog 159 next (the grid rows are edited by the dialog itself).
struct Shift_Action {
    enum Kind { Close, Apply, Save, Normalize, Set_Shift, Set_Mult, Select_All, Deselect_All } kind = Close;
    float value = 0; // target maximum, shift or multiplier
};

// The texts of dialog 164 for the propagation-vector search.
struct Lattrek_Inputs {
    std::string title, lattice, cell, tolerance, k_range, k_divisions, wavelength;
    int output = 0; // 1 short, 2 long, 3 none, 0 no button chosen
    bool commensurate = false;
};
// The fields of the indexing dialogs 150 (DICVOL06), 167 (ITO15) and 168 (TREOR90).
struct Dicvol_Inputs {
    std::string title;
    int lines = 0, itype = 2;
    std::array<bool, 6> systems{true, true, true, true, false, false};
    float amax = 25, bmax = 25, cmax = 25, bemin = 90, bemax = 125, volmin = 0, volmax = 2500;
    float wave = 0, poimol = 0, dens = 0, delden = 0, eps = 0.03f, fom = 10;
    int n_imp = 0;
    bool zero_search = false, zero_refinement = true, dicvol06_option = false;
};
struct Ito_Inputs { std::string title; float wave = 0, zero = 0; };
struct Treor_Inputs {
    std::string title;
    int spacing = 2; // 1 theta, 2 two-theta, 3 d-spacing
    float cell_edge_max = 20, vol_max = 1500, beta_max = 125, wave = 0, zero = 0, fom = 10;
};

// The choices of the numor-range dialog 182 (the Fetchel items included).
struct Numor_Range_Choice {
    std::string instrument, directory;
    int first = 999999, last = 0;
    bool compressed = false;
    bool fetchel_file = false, fetchel_only = false;
    std::string fetchel_name = "fetchel.inp", fetchel_directory;
    float monitor = 10000.0f;
    int data_format = 1; // 1 "X,Y, Sigma", 2 "Inst=5 Format"
    bool code_file_on = false;
    std::string code_file;
    bool temperature_label = false;
    int adding = 1; // 1 each, 2 blocks of N, 3 single file, 4 temperature range
    int block = 0;
    float delta_t = 0.5f;
};

// The dialogs and boxes the file side opens. The window side installs the real ones; the test back end
// (plot/scripted_dialogs.hpp) answers from queues. An unset member acts as a cancelled dialog or a
// box closed with its default (No for questions).
struct Dialogs {
    std::function<void(std::string_view text)> error_message;               // "Error Message" box
    std::function<void(std::string_view text, std::string_view title)> information;
    std::function<bool(std::string_view text, std::string_view title)> ask_yes_no;
    std::function<std::optional<File_Selection>()> select_data_files;        // several files
    std::function<int()> choose_format;                                      // dialog 104: 0 cancel, else the code
    std::function<bool(std::string_view file, float& lambda)> set_lambda;    // dialog 124
    std::function<bool(std::string_view file, float& dtt1, float& dtt2)> set_dtt; // dialog 134
    std::function<bool(std::vector<Constant_Row>& rows)> change_lambda;       // dialog 129
    std::function<bool(std::vector<Constant_Row>& rows)> change_dtt;          // dialog 135
    // One file to open (save false) or to write (save true, preset with default_name); nullopt on Cancel.
    std::function<std::optional<std::string>(std::string_view filter, std::string_view title,
                                             std::string_view default_name, bool save)> select_file;
    std::function<std::optional<Smoothing_Choice>(bool fourier, bool single_mode)> smoothing; // dialog 140
    std::function<std::optional<std::vector<bool>>(int mode, const std::vector<Profile_Row>&)> choose_profiles; // 141
    std::function<std::optional<std::pair<int, int>>(const std::vector<std::string>& entries)> choose_difference; // 139
    std::function<std::optional<Xys_Window>(const Xys_Window& preset)> xys_window; // dialog 183
    std::function<bool()> raw_efficiency; // dialog 158: true for "Correct for Efficiency"
    std::function<Shift_Action(std::vector<Shift_Row>& rows)> shift_dialog; // dialog 159, next action
    std::function<bool(Lattrek_Inputs&)> lattrek;  // dialog 164
    std::function<bool(Dicvol_Inputs&)> dicvol;    // dialog 150
    std::function<bool(Ito_Inputs&)> ito;          // dialog 167
    std::function<bool(Treor_Inputs&)> treor;      // dialog 168
    std::function<std::optional<Numor_Range_Choice>()> numor_range; // dialog 182
    std::function<std::string()> numor_instrument; // dialog 180, blank on Cancel
    // Several files of one directory (the numor commands).
    std::function<std::optional<File_Selection>(std::string_view filter, std::string_view title)> select_files;
    std::function<void(std::string_view title, std::string_view file)> view_text_file; // internal viewer
};

struct Quintaro_State;

// The window side's calls that the file side makes. Each also records its name in calls_made; the state
// part of Clear_Profiles, Set_Mode_None and Plot_ReMake is done by the file side itself (window_calls.hpp).
struct Window_Calls {
    std::function<void(Quintaro_State&)> plot_remake;
    std::function<void(Quintaro_State&)> plot_redraw;
    std::function<void(Quintaro_State&)> set_mode_none;
    std::function<void(Quintaro_State&)> clear_profiles;
    std::function<void(Quintaro_State&)> update_recent_menu;
    std::function<void(Quintaro_State&)> menu_changed;
    // After a mode switch: toolbars, mouse messages, cursor, status pane 5 and every menu state.
    std::function<void(Quintaro_State&)> mode_switched;
    // The fitting tables of the peak fits back to their start (the fit side owns them).
    std::function<void(Quintaro_State&)> reset_profile_fitting;
    // The Quick View child window drawn again with its present limits, when it is open (its record
    // belongs to the program's main).
    std::function<void(Quintaro_State&)> quick_view_redraw;
};

// The limits of the main plot: the window drawn (data values in every 2D mode, also with the log option)
// and the extent of all profiles.
struct Plot_Limits {
    float Xmin = 0, Xmax = 0, Ymin = 0, Ymax = 0;
    float XminAll = 0, XmaxAll = 0, YminAll = 0, YmaxAll = 0;
    int FirstPlotProfile = 1, LastPlotProfile = 0;
    // What the 2D plot last drew (the log limits under the log option); the pointer read-out uses them.
    float FrameXmin = 0, FrameXmax = 0, FrameYmin = 0, FrameYmax = 0;
    bool ViewTargetCentre = false;
    int PlotBitmap = 0; // the layer's off-screen bitmap of the last plot, 0 none
};

// The band under a refinement profile that holds the reflection ticks of each phase and the difference
// curve. The rows are offsets above TickBase, one per phase of the active profile (no fixed bound).
struct Rietveld_Frame {
    float YminPRF = 0, TickBase = 0, TickBand = 0, TickUnit = 0;
    int NPhasesPRF = 0;
    std::vector<float> TickTop, TickBottom; // [k - 1] for phase k
};

struct Quintaro_State {
    Profile_Store store;
    std::string Xspace = "----";
    std::string XAxisTitle;
    std::string YAxisTitle;
    std::map<int, Menu_Item_State> menu; // the "X space" menu items
    Preferences prefs;
    std::array<std::string, 5> recent_files{"-", "-", "-", "-", "-"};
    std::array<Peak_Mark, Max_Points_List> peak_list{};
    int num_peaks = 0;
    std::array<Bkg_Point, Max_Points_List> bkg_points{};
    int num_bkg_points = 0;
    int peak_type = 1; // detection's peak type: 1 single, 2 Cu, 3 Mo, 4 Co doublets
    std::string peak_file_name;
    std::string indexing_title;
    // Accumulated shifts and multipliers of the shift/multiply dialog; they follow the slot.
    std::array<float, Max_Profiles> profile_xshift{};
    std::array<float, Max_Profiles> profile_ymult = [] {
        std::array<float, Max_Profiles> a{};
        a.fill(1.0f);
        return a;
    }();
    bool RawEfficiencyCorrection = false;
    std::string plot_mode = "none";
    int CalcMode = 0;
    bool FitDone = false;
    int MoveMode = 0;
    Plot_Limits limits;
    Rietveld_Frame rietveld;
    Generic_Graph generic; // the generic graphics window's graph
    Launch_State launch;   // program names, tool commands and the last control file of the launches
    bool ShowYcalc = true, ShowYdiff = true, ShowBackground = false, ShowReflexions = true;
    bool ScatVarMixed = false;
    Profile_Tools_State profile_tools;
    int data_format_code = 1; // DataFormatCode, the last format chosen
    Configuration config;
    Dialogs dialogs;
    Window_Calls window;
    std::vector<std::string> calls_made; // the window calls in order, for tests

    // The calculations' flags of the main window (armed mouse actions, what is prepared and shown).
    bool InsertPeakOn = false, DeletePeakOn = false, InsertBackOn = false, DeleteBackOn = false;
    bool PeaksShown = false, FitPrepared = false, FitResetPending = false;
    bool LogScale = false;
    bool numor_dir_ready = false; // NumorDirReady
    // What the mode switches ask of the window: the toolbars at positions 1 and 2 (0 none), the mouse
    // messages delivered, the cursor (0 arrow) and the help text of status pane 1.
    std::array<int, 2> toolbars{0, 0};
    bool mouse_down_on = false, mouse_move_on = false, mouse_up_on = false;
    int cursor = 0;
    std::string status_help;
    // The window side's record of the toolbars it has attached, and of the commands they brought.
    std::array<int, 2> toolbars_attached{0, 0};
    std::set<int> toolbar_commands;
    // The peak fits' set-up and last results (plot/fit), made by the program or a test.
    std::shared_ptr<fit::Peak_Fit_Session> fit;
    Plot_Tools tools; // HKL generator, intensity grid, the plot's mouse
};

} // namespace quintaro
