// The size and strain page (198) as a form model: the phase's formulation (Str), its strain and size
// models and their coefficients in one pattern. The quartic-form and spherical-harmonic columns are
// the engine's own coefficients of the class (names and profile slots); a class change keeps each
// coefficient with its name. OK reads the whole page first; a page that cannot be stored stores nothing.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "orvex/param_pages.hpp"

namespace orvex {

// Combo 1413 by option: Str 0, 1, 2, -1, 3.
extern const std::array<int, 5> Str_Options;
// Combo 1392 by option (15 Laue classes of the quartic form) and combo 1393 (11 options, 8 models).
extern const std::array<int, 15> Quartic_Strain_Models;
extern const std::array<const char*, 15> Quartic_Strain_Classes;
extern const std::array<int, 11> Harmonic_Size_Models;
extern const std::array<const char*, 11> Harmonic_Size_Classes;

struct Size_Rule {
    std::array<std::optional<int>, 5> n; // n1 .. n5
    Field_Row size;                       // profile slot 50 + r
};

struct Coefficient_Column {
    std::string name;
    int slot = 0;
};
// The engine's coefficients of a quartic-strain model or a size-harmonic model (empty for none).
std::vector<Coefficient_Column> Strain_Quartic_Columns(int strain_model);
std::vector<Coefficient_Column> Size_Harmonic_Columns(int size_model);

struct Microstructure_Form {
    int phase = 0, pattern = 0;
    std::string title, help_page = "dialog_refphapatmicrostruct.htm";
    int str = 0;        // as read
    int str_option = 1; // 1413; 0 when Str has no option here (kept)
    std::array<Field_Row, 3> str123;   // grid 1385
    bool xi_enabled = false;
    Field_Row xi;                      // grid 1414, slot 33
    int strain_option = 1;             // 1310: None, Axial Vector, Additional/General, Quartic form
    std::array<Cell_Value, 3> axial;   // grid 1247
    std::array<Field_Row, 12> general; // slots 21-32 (the first five are the additional parameters)
    int quartic_option = 1;            // 1392
    std::map<std::string, Field_Row> quartic; // by coefficient name
    int size_option = 1;               // 1255: None, Platelets Vector, Rules, Spherical Harmonic
    std::array<Cell_Value, 3> platelet; // grid 1294
    std::array<Size_Rule, 9> rules;    // grid 1387
    int harmonic_option = 1;           // 1393
    std::map<std::string, Field_Row> harmonic;
    std::array<Field_Row, 6> general_size; // grid 1394, slots 51-56
    bool general_size_enabled = false;     // tab 286
};

Microstructure_Form Fill_Microstructure(const refine::Engine_State& st, int phase, int pattern);
// The columns the quartic and harmonic grids show for the chosen classes, in the engine's order.
std::vector<Coefficient_Column> Quartic_Columns(const Microstructure_Form& f);
std::vector<Coefficient_Column> Harmonic_Columns(const Microstructure_Form& f);
// The number of strain values of grid 1398: 5 additional parameters (Str 0) or the 12 general ones.
int General_Strain_Count(const Microstructure_Form& f);
// A class chosen: names new to the form start at the model's value of their slot.
void Microstructure_Quartic_Chosen(Microstructure_Form& f, const refine::Engine_State& st, int option);
void Microstructure_Harmonic_Chosen(Microstructure_Form& f, const refine::Engine_State& st, int option);
void Microstructure_Str_Chosen(Microstructure_Form& f, int option);
// Refine All / Fix All on the strain tab or the size tab.
void Microstructure_All(Microstructure_Form& f, bool strain_tab, bool refine);
Apply_Result Apply_Microstructure(const Microstructure_Form& f, refine::Engine_State& st);

} // namespace orvex
