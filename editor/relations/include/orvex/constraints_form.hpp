// The constraints dialog (129): the linear constraints of a model as lists of codewords sharing a
// parameter number, one list per codeword group, edited on a copy of the codewords. OK writes the copy
// back and renumbers the parameters once; Cancel leaves the model as it was.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "orvex/codewords.hpp"
#include "orvex/dialog_buttons.hpp"
#include "orvex/form_result.hpp"
#include "refine/state/engine_state.hpp"

namespace orvex {

// Dialog 129 (its tab pages and controls) and the parameter chooser 246, under the numbers of their
// resource tables.
enum Constraints_Resource : int {
    Dlg_Constraints = 129,
    Dlg_Constraint_Parameter = 246,
    Page_Glb = 279,
    Page_Xl = 285,
    Page_Par = 284,
    Page_Nvk = 281,
};
enum Constraints_Control : int {
    Lbl_Constraints_Title = 1007, // also the chooser's title
    Lbl_Constraint_Factor = 1010,
    Cmb_Constraint_Parameter = 1046,
    Tab_Constraint_Groups = 1443,
    Fld_Constraint_Factor = 1444,
    Tree_Nvk = 1445,
    Tree_Glb = 1446,
    Tree_Par = 1447,
    Tree_Xl = 1448,
    Button_New_Constraint = 1449,
    Button_Modify_Constraint = 1453,
    Button_Add_Constraint = 1454,
    Button_Delete_Constraint = 1455,
};

// The four groups in the order of the tabs 279, 285, 284, 281.
enum Constraint_Group : int { Glb_Group = 0, Xl_Group = 1, Par_Group = 2, Nvk_Group = 3 };
extern const std::array<int, 4> Constraint_Tab_Pages;
extern const std::array<int, 4> Constraint_Trees;
extern const std::array<const char*, 4> Constraint_Tab_Captions;

// One codeword of the model: where it lives, its name and its (edited) value.
struct Code_Slot {
    int group = 0;       // Constraint_Group
    int a = 0, b = 0, c = 0; // glb (slot, pattern); xl (atom, column, phase); par (phase, slot, pattern); nvk (phase, vector, component)
    std::string name;    // trimmed
    float code = 0.0f;
};

struct Constraint_Entry {
    int head = -1;          // index into Constraints_Form::codes of the head's codeword
    int number = 0;         // the shared parameter number
    std::string label;      // head item text
    std::vector<int> terms; // indices into codes
    std::vector<std::string> term_texts;
};

struct Constraints_Form {
    std::vector<Code_Slot> codes;
    std::array<std::vector<Constraint_Entry>, 4> lists;
    std::array<std::vector<std::string>, 4> names; // the combo box 1046 of each group
    std::vector<std::string> nampar;                // engine names of parameters 1..P (index 0 unused)
    int P = 0;
    bool nvk_tab = false; // tab 281 available
    bool changed = false;
};

// A tree item: constraint (1-based) and term (0: the head).
struct Constraint_Item {
    int constraint = 0;
    int term = 0;
};

// Head and term texts: name in 29 (27) columns, then "Factor:" and the multiplier as f12.4.
std::string Constraint_Head_Text(const std::string& name, float m, bool composed = false);
std::string Constraint_Term_Text(const std::string& name, float m, bool composed = false);

// Opening: the conversion (Nvk halved first where -k was added), the names, the copy and the lists.
// No refined parameter: "Nor refinable parameters were found!" in result.
Constraints_Form Open_Constraints(refine::Engine_State& st, Apply_Result& result);
// The lists of one group built from the copy.
void Build_Constraint_List(Constraints_Form& f, int group);

// The multiplier shown for a chosen name (1.0 when it carries none).
float Constraint_Factor_Of(const Constraints_Form& f, int group, const std::string& name);
// New: a constraint headed by the named parameter; its codeword takes the factor shown.
Apply_Result Constraints_New(Constraints_Form& f, int group, const std::string& name, float factor);
// Add: the named parameter joins constraint i with the factor.
Apply_Result Constraints_Add(Constraints_Form& f, int group, Constraint_Item item, const std::string& name,
                             float factor);
// Modify: the multiplier of the item's parameter.
Apply_Result Constraints_Modify(Constraints_Form& f, int group, Constraint_Item item, float factor);
// Delete: the item's parameter becomes 1.0 (refined on its own); a head removes its constraint, a term
// its term (the last term removes the constraint).
Apply_Result Constraints_Delete(Constraints_Form& f, int group, Constraint_Item item);

// OK: when changed, the copy goes into the model and the conversion runs once (Nvk halved first).
Apply_Result Apply_Constraints(const Constraints_Form& f, refine::Engine_State& st);

} // namespace orvex
