// The symmetry dialog (148) of a phase as a form model: the space-group symbol and the operator mode
// (generated from the symbol, user operators with magnetic and displacement matrices, basis functions),
// the operator, matrix and basis-function rows, and the rebuilt symmetry lines on OK.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "orvex/form_result.hpp"
#include "refine/state/engine_state.hpp"

namespace orvex {

extern const std::array<const char*, 14> Laue_Entries; // combo 1235
extern const std::array<const char*, 3> Operator_Modes; // combo 1236
// The combo entry (1..14) of a library Laue number (15 and 16, the m3 forms, are 13 and 14).
int Laue_Entry_Of_Library(int library_number);

// A magnetic or displacement matrix and its phase; `value_text` is the phase as the file (or the user)
// wrote it: written back as it stands while it still reads as `value`.
struct Matrix_Row {
    std::string text;
    std::optional<float> value;
    std::string value_text;
};

struct Symmetry_Form {
    int phase = 0, jbt = 0;
    std::string symbol;       // 1233
    std::string kept_symbol;  // at opening, for the change test of OK
    int mode = 1;             // 1236: 1 generated, 2 user, 3 basis functions
    bool auto_button = true;  // 1246
    bool tab_operators = true, tab_matrices = false, tab_irreps = false;
    bool operators_editable = false;
    int nsym = 0;             // 1234 (the multiplicity in mode 1)
    bool centric = false;     // 1238
    int laue_entry = 0;       // 1235
    std::vector<std::string> operators; // grid 1237, one per operator
    int magmat = 0, depmat = 0;
    std::vector<Matrix_Row> magnetic, displacement; // grids 1241, 1242
    int ireps = 0;            // 1250
    bool complex_basis = false; // 1252
    std::vector<std::string> basis; // grid 1243: rows Real, Imag, Real, ...
    int nbas = 0;             // 1251
    std::vector<int> indicators; // grid 1244 entries: 1 real, 2 imaginary
    // Time reversal (|Jbt| 10 or 15 with the magnetic symmetry following): one flag per operator, the
    // inversion's flag when the group is centric (check boxes of grid 1237 and 1248).
    bool time_reversal = false;
    std::vector<bool> reversed;
    bool inversion_reversed = false;
    std::string message;      // the library's message when the symbol cannot be built
    std::vector<std::string> numeric_lines; // Isy 1: the operators' lines as opened, for the change test of OK
};

// Rows of grid 1237: two operators per row.
int Operator_Rows(int nsym);
Symmetry_Form Fill_Symmetry(const refine::Engine_State& st, int phase, int jbt);
// The mode combo changed or "Symm.Op. Automatic": the pages refilled from the symbol (mode 1) or from
// the model (modes 2 and 3).
void Symmetry_Refill(Symmetry_Form& f, const refine::Engine_State& st);
// Counts of the spinners: the grids follow them.
void Symmetry_Counts_Changed(Symmetry_Form& f);
inline constexpr const char* Symmetry_Undefined_Message = "Symmetry Operators undefined";
Apply_Result Apply_Symmetry(const Symmetry_Form& f, refine::Engine_State& st);

} // namespace orvex
