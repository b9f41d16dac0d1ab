// The refinement-parameter dialog (104) as a form model: the run-wide refinement controls, one page per
// pattern (weighting, reduction factor, the buttons of the pattern's pages) and one page per phase (the
// buttons of the phase's pages and the pattern they refer to), and the routes from a button to the page
// it opens. Every phase up to 16 has a tab.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "orvex/form_result.hpp"
#include "orvex/refinement_resources.hpp"
#include "refine/state/engine_state.hpp"

namespace orvex {

inline constexpr int Max_Editor_Patterns = 7;
inline constexpr int Max_Editor_Phases = 16;

// Page dialogs of the tabs, by pattern and by phase (1-based).
int Pattern_Page_Dialog(int pattern);
int Phase_Page_Dialog(int phase);
// The pattern or phase of a page dialog, 0 when it is none.
int Pattern_Of_Page(int dialog);
int Phase_Of_Page(int dialog);

struct Pattern_Page {
    int ste = 0;
    int iwg_button = 0; // 1209, 1210, 1211, 0 none
    bool background = true, instrumental = true, micro_absorption = true, weighting = true;
};

struct Phase_Page {
    bool atoms = true, prop_vectors = true, profile = true, micro_structure = true, hkl_shifts = true,
         further = true;
    std::array<bool, Max_Editor_Patterns> pattern_enabled{};
    int chosen_pattern = 0;             // the ticked radio button 1190 + k - 1, 0 none
    std::string profile_text = "Profile";
};

struct Refinement_Form {
    int ncy = 0;
    float eps = 0, r_at = 0, r_an = 0, r_pr = 0, r_gl = 0;
    int dum_option = 1;       // 1041: Dum + 1
    bool dum_excluded = false; // 1059: Dum 3
    bool dum_combo_enabled = true;
    int ias_button = Rad_Ref_Order_First; // 1212 Ias 0, 1213 Ias 1
    int current_pattern = 0, current_phase = 0;
    std::array<bool, Max_Editor_Patterns> pattern_tab{};
    std::array<bool, Max_Editor_Phases> phase_tab{};
    std::array<Pattern_Page, Max_Editor_Patterns> patterns{};
    std::array<Phase_Page, Max_Editor_Phases> phases{};
    bool no_pattern_page = false, no_phase_page = false; // the first page with every control disabled
};

// Opening: the one edit made at opening (a single pattern and phase gets its contribution flag), then
// the fill.
Refinement_Form Open_Refinement_Params(refine::Engine_State& st);
void Pattern_Tab_State(Refinement_Form& f, const refine::Engine_State& st, int pattern);
void Phase_Tab_State(Refinement_Form& f, const refine::Engine_State& st, int phase);
// Events: the tab in front changed (its page dialog), check box 1059 changed.
void Refinement_Tab_Changed(Refinement_Form& f, const refine::Engine_State& st, int page_dialog);
void Refinement_Excluded_Changed(Refinement_Form& f, bool ticked);
Apply_Result Apply_Refinement(const Refinement_Form& f, refine::Engine_State& st);

// The pages the hub opens.
enum class Param_Page {
    None,
    Background_Points,
    Background_Coefficients,
    Instrument_Parameters,
    Micro_Absorption,
    Atoms_Crystal,
    Atoms_Magnetic,
    Atoms_Rigid_Body,
    Atoms_User_Magnetic,
    Atoms_Modes,
    Atoms_Crystal_Magnetic,
    Atoms_Modulated,
    Propagation_Vectors,
    Integrated_Intensities,
    Profile_Parameters,
    Microstructure,
    Hkl_Shifts,
    Further_Parameters,
};
const char* Param_Page_Name(Param_Page page);

struct Page_Route {
    Param_Page page = Param_Page::None;
    int phase = 0;
    int pattern = 0;
    bool operator==(const Page_Route&) const = default;
};
// A button of the current pattern's page (1125, 1127, 1126) or of the current phase's page (1034, 1273,
// 1271, 1346, 1383, 1396); a disabled button or one with nothing to show routes to None.
Page_Route Route_Button(const Refinement_Form& f, const refine::Engine_State& st, int button);
// The phase page's pattern radio button was chosen (1190..1196).
void Refinement_Pattern_Chosen(Refinement_Form& f, int radio_button);

} // namespace orvex
