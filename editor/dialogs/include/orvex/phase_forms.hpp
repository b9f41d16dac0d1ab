// The phases dialog (101) and the pattern-contribution dialog (168) as form models. Add and Delete
// change the model at once through the engine's services; the shown phase's name, calculation kind and
// weight coefficient are stored on OK and before every move to another phase.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "orvex/form_result.hpp"
#include "refine/state/engine_state.hpp"

namespace orvex {

// Combo 1270: Jbt of entries 1..13 (Jbt 6 and values outside the list have no entry).
extern const std::array<int, 13> Calculation_Jbt;
extern const std::array<const char*, 13> Calculation_Texts;
int Calculation_Entry(int jbt); // 0 none

struct Phases_Form {
    int current = 0;
    std::string title = "Phases Information";
    std::string name;            // 1239
    int entry = 0;               // 1270, 0 no selection
    bool automatic = true;       // 1205 ticked, else 1206
    float atz = 0.0f;            // 1268
    bool atz_enabled = false;
    bool first = false, previous = false, add = true, remove = false, next = false, last = false;
    bool phase_fields = false;   // 1283 (also off without patterns), 1232, 1239, 1270
    bool contribution = false;   // 1283
};

// Opening: a single phase with a single pattern contributes to it (the model changes).
Phases_Form Open_Phases(refine::Engine_State& st);
// Navigation (1136, 1137, 1140, 1141), Add (1138) and Delete (1139). The shown phase is stored before
// a move, an Add or a Delete of another phase. Returns a message to show, else empty.
std::string Phases_Button(Phases_Form& f, refine::Engine_State& st, int button);
// Radio 1205 (automatic) or 1206 (given) chosen.
void Phases_Coefficient_Mode(Phases_Form& f, const refine::Engine_State& st, bool automatic);
void Apply_Phases(const Phases_Form& f, refine::Engine_State& st);

// The phase's page in the contribution dialog, one per pattern.
struct Contribution_Page {
    bool contributes = false;     // 1300
    int jtyp_button = 0;          // 1301..1306, 0 none
    int jtyp = 0;                 // the file's Jtyp (kept when it has no button)
    int peak_entry = 0;           // 1307, 0 none
    bool shp_enabled = false;     // 1286, 1288
    int refl_entry = 0;           // 1308, 0 none
    bool more = false;            // 1568
    std::optional<float> brind, rmua, rmub, rmuc;
    bool rmua_enabled = false, reals_enabled = false;
    std::string label_1317 = "Factor for excluding reflections [  I < Factor * Sigma(I) ]:";
    std::string label_1318 = "Weights are divided by reduced Chi**2 of precedent cycle:";
};

extern const std::array<int, 6> Jtyp_Values;     // buttons 1301..1306
extern const std::array<const char*, 14> Contribution_Peak_Texts;
extern const std::array<const char*, 6> Reflection_List_Texts;
int Reflection_Entry(int irf); // 0 none
inline constexpr const char* More_Off_Message =
    "Disabling this option could be affect other options. See the manual";

struct Contribution_Form {
    int phase = 0;
    int patterns = 0;
    std::string title;
    std::array<Contribution_Page, 7> pages{};
};
Contribution_Form Fill_Contribution(const refine::Engine_State& st, int phase);
Contribution_Page Put_Contribution_Page(const refine::Engine_State& st, int phase, int pattern);
// Events of one page.
void Contribution_Toggled(Contribution_Page& g, const refine::Engine_State& st, int phase);
void Contribution_Peak_Changed(Contribution_Page& g, int entry);
void Contribution_Reflections_Changed(Contribution_Page& g, const refine::Engine_State& st, int phase, int entry);
void Contribution_More_Changed(Contribution_Page& g);
// OK: every page read; a page whose shown reals cannot be read refuses the whole OK.
Apply_Result Apply_Contribution(const Contribution_Form& f, refine::Engine_State& st);

} // namespace orvex
