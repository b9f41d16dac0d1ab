// The hkl-shift page (199) as a form model: shifts in use (Sol), the three shifts of the phase in the
// pattern, and the shift model: an axis vector, rules on the Miller indices, or the general formulation
// by Laue class whose D2 and D4 coefficients are the engine's own (names and profile slots). A class
// change keeps each coefficient with its name. OK reads the whole page first.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "orvex/atom_page_resources.hpp"
#include "orvex/microstructure_form.hpp"

namespace orvex {

extern const std::array<int, 15> Shift_Laue_Models;        // ModS by option of combo 1284
extern const std::array<const char*, 15> Shift_Laue_Classes;

// The engine's coefficients of a general-formulation class (empty for other codes).
std::vector<Coefficient_Column> Shift_Laue_Columns(int mods);

struct Shift_Rule {
    std::array<std::optional<int>, 5> n;
    Field_Row shift; // profile slot 63 + r
};

struct Hkl_Shift_Form {
    int phase = 0, pattern = 0;
    std::string title, help_page = "dialog_refphapatshifts.htm";
    bool in_use = false;             // 1386
    std::array<Field_Row, 3> shifts; // slots 38-40
    int tab = Page_Hkl_Axis;         // 130 axis vector, 207 rules, 261 general formulation
    bool tabs_enabled = false;
    std::array<Cell_Value, 3> axis;
    std::array<Shift_Rule, 10> rules;
    int laue_option = 1;
    std::map<std::string, Field_Row> general;
};

Hkl_Shift_Form Fill_Hkl_Shifts(const refine::Engine_State& st, int phase, int pattern);
std::vector<Coefficient_Column> Hkl_Shift_Columns(const Hkl_Shift_Form& f);
void Hkl_Shift_Laue_Chosen(Hkl_Shift_Form& f, const refine::Engine_State& st, int option);
void Hkl_Shift_In_Use(Hkl_Shift_Form& f, bool ticked);
void Hkl_Shift_All(Hkl_Shift_Form& f, bool refine);
Apply_Result Apply_Hkl_Shifts(const Hkl_Shift_Form& f, refine::Engine_State& st);

} // namespace orvex
