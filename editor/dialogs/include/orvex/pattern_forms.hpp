// The patterns dialog (107) and its per-pattern sub-dialogs as form models: profile data (300),
// background mode (118) and excluded regions (119). The patterns dialog changes the model at once (moves,
// Add, Delete, weights); each sub-dialog stores only on an OK that succeeds.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "orvex/form_result.hpp"
#include "orvex/pattern_phase_resources.hpp"
#include "refine/state/engine_state.hpp"

namespace orvex {

// Slot resets of an added pattern or phase: the values the reset of a fresh read gives that slot.
void Reset_Pattern_Slot(refine::Engine_State& st, int pattern);
void Reset_Phase_Slot(refine::Engine_State& st, int phase);

struct Patterns_Form {
    int current = 0;          // 0: no pattern
    float weight = 1.0f;      // field 1132
    bool weight_enabled = true;
    // 1136 First, 1137 Previous, 1138 Add, 1139 Delete, 1140 Next, 1141 Last.
    bool first = true, previous = true, add = true, remove = true, next = true, last = true;
    bool sub_dialogs = true;  // 1022, 1039, 1129, 1134
    bool background = true;   // 1133
    std::string label;        // 1035
};

Patterns_Form Open_Patterns(const refine::Engine_State& st);
// A navigation button (1136, 1137, 1140, 1141) or Add (1138) or Delete (1139): the weight in the form
// is stored first. Returns a message to show (Add at the limit), else empty.
std::string Patterns_Button(Patterns_Form& f, refine::Engine_State& st, int button);
// OK: the weight stored; more than one pattern (or none) leaves the classic layout.
void Apply_Patterns(const Patterns_Form& f, refine::Engine_State& st);
std::string Pattern_Label(int current, int npatt);
// The slot shown after First (1136), Previous (1137), Next (1140) or Last (1141) among n slots; any
// other button leaves it.
int Navigated_Slot(int current, int n, int button);
// A list button of the patterns or phases dialog on n slots: the navigation buttons move current;
// Add (1138) has `add` fill slot n + 1 and shows it while fewer than `most` are used, else returns
// `full`; Delete (1139) hands a current slot to `remove`. Other buttons do nothing.
std::string Slot_List_Button(int& current, int& n, int button, int most, const std::string& full,
                             const std::function<void(int)>& add, const std::function<void()>& remove);

// Data file formats (Ins) of the radio buttons of page 304, in group order.
struct Radio_Value {
    int button;
    int value;
};
extern const std::array<Radio_Value, 16> Format_Buttons;
extern const std::array<Radio_Value, 6> Radiation_Buttons;  // Job, page 303
extern const std::array<int, 14> Peak_Shape_Npr;              // Npr of options 1..14 of 1107
extern const std::array<const char*, 14> Peak_Shape_Texts;
extern const std::array<const char*, 8> Anode_Options;        // combo 1207
int Button_Of(const Radio_Value* table, std::size_t n, int value); // 0 none
int Option_Of_Npr(int npr);                                    // 0 none

struct Profile_Data_Form {
    int pattern = 0;
    std::string title;
    std::string data_file;         // 1099
    std::string data_file_shown;   // as the page showed it: a single-form job's own name, kept unless edited
    std::string default_ext;       // ".dat", ".csv", ".xrdml" found beside the job, "" none
    int format_button = 0;         // 0 none
    int radiation_button = 0;
    bool wavelengths_enabled = true; // 1159, 1160, 1161, 1207
    float lambda1 = 0, lambda2 = 0, ratio = 0; // ratio as a magnitude
    int anode_option = 1;          // 1 User Defined
    int variable_button = Rad_Prf_Two_Theta;    // 1162, 1163, 1164
    std::string min_label = "Theta_min:", max_label = "Theta_max:";
    double range_high = 360.0;
    bool psd_enabled = true;
    float psd = 0, thmin = 0, thmax = 0, step = 0, wdt = 0;
    bool wdt_enabled = true;
    int peak_option = 0;           // 1107, 0 none
    bool shp_enabled = false;      // 1286, 1288
    int shp_button = Rad_Prf_Global_Shp;
    // What the model held at opening, for "User Defined" and the sign of Ratio.
    float stored_lambda1 = 0, stored_lambda2 = 0, stored_ratio = 0;
    int stored_uni = 0;
};

// job: the job code (path without extension); classic: Classic layout. Files beside the job decide the
// default extension and the .shp button.
Profile_Data_Form Fill_Profile_Data(const refine::Engine_State& st, int pattern, const std::string& job);
void Profile_Variable_Changed(Profile_Data_Form& f, const refine::Engine_State& st, int button);
void Profile_Anode_Changed(Profile_Data_Form& f, int option);
void Profile_Peak_Changed(Profile_Data_Form& f, int option);
// Browse: a confirmed name without "." gets the default extension.
std::string Profile_Browse_Name(const Profile_Data_Form& f, const std::string& chosen);
Apply_Result Apply_Profile_Data(const Profile_Data_Form& f, refine::Engine_State& st);

struct Background_Mode_Form {
    int pattern = 0;
    float bkpos = 0;
    float window = 0;
    int button = Rad_Bkm_Polynomial_6;
    bool window_enabled = false, file_enabled = false;
    std::string file;
};
extern const std::array<const char*, 8> Background_Mode_Texts; // by button order 1171,1176,1177,1181,1174,1172,1173,1175
extern const std::array<int, 8> Background_Mode_Buttons;
Background_Mode_Form Fill_Background_Mode(const refine::Engine_State& st, int pattern);
void Background_Mode_Chosen(Background_Mode_Form& f, int button);
std::string Background_Browse_Name(const std::string& chosen);
Apply_Result Apply_Background_Mode(const Background_Mode_Form& f, refine::Engine_State& st);

inline constexpr int Max_Excluded_Regions = 30;
struct Excluded_Regions_Form {
    int pattern = 0;
    std::string title;
    int count = 0;
    // Cells: nullopt when empty or not a number.
    std::vector<std::array<std::optional<float>, 2>> rows;
};
Excluded_Regions_Form Fill_Excluded_Regions(const refine::Engine_State& st, int pattern);
// The count changed: rows kept, new ones empty.
void Excluded_Count_Changed(Excluded_Regions_Form& f, int count);
inline constexpr const char* Excluded_Cells_Message = "Cells are undefined. Please check it!";
Apply_Result Apply_Excluded_Regions(const Excluded_Regions_Form& f, refine::Engine_State& st);

// Pattern caption of the sub-dialogs: "Pattern" and the number.
std::string Pattern_Text(int pattern);

} // namespace orvex

namespace orvex {

// The geometry dialog (302): Ilo, the resolution function and its file, the intensity corrections.
struct Geometry_Form {
    int pattern = 0;
    std::string title;
    int geometry_option = 0;     // 1114: 1..5, 0 none
    int ilo_opened = 0;          // Ilo at opening (for the Rpolarz field)
    int res_button = 0;          // 1108, 1295, 20001, 1296, 20002, 1297, 1298, 1299
    std::string irf_file;        // 1185
    bool irf_enabled = false;
    bool tof_res_1298 = true, tof_res_1299 = true;
    int cor_button = 0;          // 1291..1293
    int nor_button = 0;          // 1110, 1187, 1188, 1189
    bool sent0_enabled = true;
    float sent0 = 0, rpolarz = 0, cthm = 0, mur = 0, asylim = 0;
    bool rpolarz_enabled = false, corrections_enabled = true;
    std::string label_1184 = "Fraction of mosaic-crystal (transmission):";
    bool absorption_enabled = false; // 1109
    int absorption_option = 0;       // 1..5
};
extern const std::array<int, 5> Geometry_Ilo;        // Ilo of options 1..5 of 1114
extern const std::array<const char*, 5> Geometry_Texts;
extern const std::array<Radio_Value, 8> Resolution_Buttons;
inline constexpr const char* Irf_Name_Message = "Filename for IRF is neccessary";
Geometry_Form Fill_Geometry(const refine::Engine_State& st, int pattern);
void Geometry_Resolution_Chosen(Geometry_Form& f, int button);
void Geometry_Option_Changed(Geometry_Form& f, int option);
// OK. new_file: the job was made in the editor, so the resolution file is read at once (its failure
// is reported with the file's name and nothing of the dialog is stored).
Apply_Result Apply_Geometry(const Geometry_Form& f, refine::Engine_State& st, bool new_file);
// The profile slots of a phase in a pattern that a resolution file read for a new job clears (the
// geometry dialog and the simple-calculation template).
void Clear_Irf_Profile_Slots(refine::Engine_State& st, int phase, int pattern);

} // namespace orvex

namespace orvex {

// The user scattering sets of a pattern (122): typed sets one row each in grid 1193 (12 cells, filled
// from column 1: 2 symbol and b, 3 a kind-2 set, 10 a kind-1 set, 12 a kind-0 X-ray set), tabulated
// sets in grid 1194 (a row with the symbol starts a set; the rows under it hold its further points).
inline constexpr int Max_Scattering_Sets = 16;
inline constexpr int Max_Table_Points = 59;
struct Scattering_Form {
    int pattern = 0;
    std::string title;
    int total = 0;                                 // 1188
    bool typed_on = false, tabulated_on = false;   // 1189, 1192
    std::vector<std::array<std::string, 12>> typed; // grid 1193, count 1186
    std::vector<std::array<std::string, 5>> table;  // grid 1194
    int tabulated_sets = 0;                         // 1297
};
inline constexpr const char* Scattering_Format_Message = "Format is incompatible";
inline constexpr const char* Scattering_Values_Message = "Input values are incorrect";
Scattering_Form Fill_Scattering_Sets(const refine::Engine_State& st, int pattern);
Apply_Result Apply_Scattering_Sets(const Scattering_Form& f, refine::Engine_State& st);

} // namespace orvex
