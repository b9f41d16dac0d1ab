// The profile tools of the main window without a window: excluded regions, panning and the region band,
// the pivot scalings and the shift by mouse, the scaling, shift, normalisation and offset dialogs'
// operations, deleting, sorting and copying profiles, the spectral-line wavelengths, "Focus" and the
// playing control. Each takes the values a dialog read and changes the store; the window side shows the
// dialogs and boxes.
#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plot/quintaro_state.hpp"

namespace quintaro {

// ---- Excluded regions ----
// "(" k in two columns (wider when needed) ")" start F12.4 " /" end F12.4.
std::string Excluded_Region_Text(int k, float start, float end);
// One entry of the administration tree: a profile (region 0) or one of its regions; the profile's
// "No excluded regions" entry has region -1.
struct Region_Tree_Entry {
    std::string text;
    int profile = 0;
    int region = 0;
};
std::vector<Region_Tree_Entry> Excluded_Regions_Tree(const Quintaro_State& s);
// Adds [min, max] of the two values to each ticked profile (index 0 = profile 1) in increasing order;
// a full profile gets an error box and the others still receive the region. 0 done, -1 with message.
int Insert_Excluded_Region(Quintaro_State& s, float from, float to, const std::vector<bool>& ticked, std::string& message);
// The confirmation texts and the deletions of the administration dialog.
std::string Delete_Region_Question(const Quintaro_State& s, int profile, int region);
std::string Delete_Profile_Regions_Question(const Quintaro_State& s, int profile);
std::string Delete_All_Regions_Question();
void Delete_Excluded_Region(Quintaro_State& s, int profile, int region);
void Delete_Profile_Excluded_Regions(Quintaro_State& s, int profile);
void Delete_All_Excluded_Regions(Quintaro_State& s);

// ---- The pointer on the 2D plot ----
// Whole-window units (0..1200, 0..800); the plot area spans 180..1020 and 120..680.
inline constexpr float Area_Left = 180, Area_Right = 1020, Area_Bottom = 120, Area_Top = 680;
// Data values of a point given in graphics units, over the drawn frame (log aware: the frame then holds
// ln y), and back.
void Graphics_To_Data(const Quintaro_State& s, float gx, float gy, float& x, float& y);
void Data_To_Graphics(const Quintaro_State& s, float x, float y, float& gx, float& gy);
bool Log_Mode(const Quintaro_State& s);

// A mouse message of the 2D plot as the mode routines see it.
struct Mouse_Event {
    int type = 0;   // 4 press, 5 release, 6 motion
    int button = 0; // 1 left, 2 middle, 3 right
    float gx = 0, gy = 0; // graphics units
};
// What a mouse routine asks of the window: status panes, release messages, the pointer, boxes.
struct Mouse_Effects {
    std::array<std::string, 6> pane{}; // panes 1..5 ([0] unused); set_pane[k] true when written
    std::array<bool, 6> set_pane{};
    int release_messages = -1; // 1 enable, 0 disable, -1 unchanged
    bool redraw = false, remake = false;
    bool mode_ended = false;
    bool band_changed = false; // the band (X1..X2) to be drawn again
    bool arrow_changed = false;
    std::string question; // a confirmation asked
    bool accepted = false;
    bool refused = false;
    int insert_dialog = 0; // 1: the insert dialog runs with the band's x values
    float x1 = 0, x2 = 0;
    std::vector<std::string> errors; // error boxes shown
};
// The confirmation box's answer for the mouse routines; unset answers no.
using Confirm = std::function<bool(std::string_view text)>;

// MoveMode 1: panning.
Mouse_Effects MouseMovement_DragPlot(Quintaro_State& s, const Mouse_Event& e);
// MoveMode 2: one excluded region by a band. With several profiles the caller runs the insert dialog
// with x1, x2 (insert_dialog 1) and then rebuilds or redraws as remake/redraw say.
Mouse_Effects MouseMovement_SelExclReg(Quintaro_State& s, const Mouse_Event& e);
// The band's edge in graphics units for a pointer.
float Band_Edge(Quintaro_State& s, float gx, float gy);
// MoveMode 5 and 4: pivot scaling in x or y of the profiles marked in PivotProfiles.
Mouse_Effects MouseMovement_ScalingX(Quintaro_State& s, const Mouse_Event& e, const Confirm& confirm);
Mouse_Effects MouseMovement_ScalingY(Quintaro_State& s, const Mouse_Event& e, const Confirm& confirm);
// MoveMode 3: shift of the chosen profiles by a dragged arrow.
Mouse_Effects MouseMovement_OffsetAlign(Quintaro_State& s, const Mouse_Event& e, const Confirm& confirm);

// ---- Scaling, shift, normalisation, offset ----
inline constexpr std::string_view Ref_Zero_Message = "Reference value is zero: no scaling factor";
inline constexpr std::string_view Factor_Zero_Message = "Scaling factor is zero: operation refused";
inline constexpr std::string_view Same_Values_Message = "Reference and present values must differ";
inline constexpr std::string_view New_Is_Ref_Message = "New value equals the reference: operation refused";
inline constexpr std::string_view Prf_In_Memory_Message = "Profile PRF in memory. Operation not permitted";
// A row of kind "PRF" or "MONO" cannot be chosen.
bool Locked_Kind(std::string_view kind);
// Free-format text of a number without blanks.
std::string Free_Number(float v);
// u' = u (n - r) / (v - r) + r (v - n) / (v - r) on the chosen profiles' x (with limits and regions,
// axis 'X') or y (with limits, 'Y'). Refused: v = r, n = r, values not finite, nothing chosen.
int Apply_Scaling(Quintaro_State& s, char axis, std::span<const int> chosen, double r, double v, double n,
                  std::string& message);
// The message when no profile was chosen ("No files have been selected for scaling X. ...").
std::string No_Scaling_Selection_Message(char axis);
// x multiplied by a (limits and regions too), or y.
void Multiply_Profiles(Quintaro_State& s, char axis, std::span<const int> chosen, float a);
// dx to x, limits and regions; dy to y and its limits.
void Offset_Profiles(Quintaro_State& s, std::span<const int> chosen, float dx, float dy);
// The Shift cascade: profile k (0 for profile 1) ends k steps from where it was loaded.
int Shift_Profiles(Quintaro_State& s, float sx, float sy, std::string& message);
// Refusals before the Shift dialog opens (a refinement profile loaded); empty when it may open.
std::string Shift_Refusal(const Quintaro_State& s);
// The average monitor the normalisation proposes, or a refusal in message (status -1).
int Normalize_Average(const Quintaro_State& s, float& average, std::string& message);
// y of every profile times m / monitor; m below 1 becomes the average.
void Normalize_Profiles(Quintaro_State& s, float m, float average);
// The extents of a pattern from its points (the sentinels for none).
void Recompute_X_Extent(Diffraction_Pattern& p);
void Recompute_Y_Extent(Diffraction_Pattern& p);
// y -> a y + b for every point, the uncertainties with it (sigma |a|, a variance a^2), the y extent
// recomputed: the one scaling of intensities (Scaling Y, the mouse pivot, Normalize, the multiply dialog).
void Scale_Y(Diffraction_Pattern& d, double a, double b = 0.0);

// ---- Delete, sort, copy ----
std::string Delete_Question(const Quintaro_State& s, const std::vector<bool>& ticked);
// Removes the ticked profiles; all ticked empties the store and the mode (Clear_Profiles, Set_Mode_None).
void Delete_Profiles(Quintaro_State& s, const std::vector<bool>& ticked);
// Sort by key (temperature or custom), order 1 ascending or 2 descending.
void Sort_By_Key(Quintaro_State& s, int order, std::vector<float> keys);
// Profile 1 copied to nperfiles + 1 ("Copy of " name, "<copy>", "COPY", its flags); false on a full
// store or no profile, message then set.
bool Copy_Profile(Quintaro_State& s, std::string& message);

// ---- Focus and spectral lines ----
// The window limits typed in "Focus" (any order); equal or non-finite limits refused.
int Focus_Limits(Quintaro_State& s, double xmin, double xmax, double ymin, double ymax, std::string& message);
struct Anode_Line { const char* symbol; float k_alpha1, k_alpha2, k_beta; };
inline constexpr std::array<Anode_Line, 7> AnodeLines = {{{"CR", 2.28988f, 2.29428f, 2.08480f},
                                                         {"FE", 1.93631f, 1.94043f, 1.75650f},
                                                         {"CU", 1.54059f, 1.54431f, 1.39220f},
                                                         {"MO", 0.70932f, 0.71360f, 0.63225f},
                                                         {"AG", 0.55942f, 0.56380f, 0.49708f},
                                                         {"CO", 1.78919f, 1.79321f, 1.62083f},
                                                         {"NI", 1.65805f, 1.66199f, 1.50017f}}};
inline constexpr float L_Alpha1_W = 1.4763f;
inline const std::array<std::string, 8> Anode_Items = {"User define", "Cr", "Fe", "Cu", "Mo", "Ag", "Co", "Ni"};
// The combo position proposed for a first wavelength (1 "User define", 2.. the anodes).
int Proposed_Anode(float lambda1);
// The three cells of OK (empty: keep); refused ("Some values were undefined", "One or more values were
// zeros!") before anything is stored.
struct Wave_Cell { bool empty = true; bool ok = true; double value = 0; };
int Store_Spectral_Lines(Quintaro_State& s, const std::array<Wave_Cell, 3>& cells, std::string& message);
// "Enable" opens the settings when a wavelength of profile 1 is below 0.1.
bool Spectral_Lines_Need_Settings(const Quintaro_State& s);

// ---- Playing ----
struct Playing {
    std::vector<bool> shown_saved;
    std::array<Profile_Style, 12> styles_saved{};
    int current = 1, speed = 10, interval = 1000;
    bool playing = false, auto_repeat = true, reverse = false, keep = false;
    std::string temp_text;
};
// Saves the flags and styles, styles 2..12 as row 1, profile 1 alone shown.
Playing Start_Playing(Quintaro_State& s);
// One step (button or tick); false when a timed run stops at the end without auto repeat.
bool Advance_Playing(Quintaro_State& s, Playing& p, bool tick);
void Stop_Playing(Quintaro_State& s, Playing& p);
void Set_Playing_Speed(Playing& p, int speed);
// The temperature text of the current profile (kept when it has none); wide_blank false at the opening.
void Playing_Temperature(const Quintaro_State& s, Playing& p, bool opening);
void Close_Playing(Quintaro_State& s, const Playing& p);

// ---- Preferences helpers ----
// The preferences dialog 115 and its pages, under the numbers of the resource tables.
enum Preferences_Dialog_Number : int {
    Dlg_Preferences = 115,
    Pg_Graph_2D = 111,
    Pg_Graph_3D = 112,
    Pg_Quick_View = 113,
    Pg_Surface_3D = 114,
    Pg_Profiles = 116,
    Pg_Profile_PRF = 117,
    Pg_Environment = 118,
    Pg_Contour = 125,
};

// The start page of the dialog for the plot mode, and whether the two profile tabs are disabled.
int Preferences_Start_Page(const Quintaro_State& s, bool& profile_tabs_disabled);
// Granularity forced into 4..20 and down to a multiple of 4; levels into 3..50.
int Normal_Granularity(int g);
int Normal_Levels(int levels);
// Palette A for granularity g over levels 1..g of the list; other granularities change nothing.
void Set_Palette_A(std::array<int, 20>& levels, int g);
// The local preferences file: the current directory + the settings name.
std::string Local_Preferences_Path(const Quintaro_State& s);
// "Load local pref.": "" on success, else the box text; a read failure restores the defaults.
std::string Load_Local_Preferences(Quintaro_State& s, bool& missing);
// "Save global preferences" (global true) or "Save local pref.": false on failure.
bool Save_Preferences(const Quintaro_State& s, bool global);

} // namespace quintaro
