// Pages of the refinement-parameter hub whose whole contract is known here: micro-absorption of a
// pattern (132), propagation vectors of a phase (170), and the provisional profile (200) and
// integrated-intensity (194) pages, a grid of field pairs over the profile slots the engine names for
// the phase in the pattern. Each page is read whole into its form before anything is stored: a cell
// that cannot be read stores nothing and keeps the page open.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "orvex/codewords.hpp"
#include "orvex/form_result.hpp"
#include "refine/state/engine_state.hpp"

namespace orvex {

// A grid cell as read back from the layer: nullopt when its text is not a number.
using Cell_Value = std::optional<float>;

struct Field_Row {
    std::string label;
    Cell_Value value;
    float code = 0.0f; // the codeword as the model holds it
    bool ticked = false;
    std::string state = "fixed";
};
// A model value and its codeword as a grid pair: the state and the box follow the code.
Field_Row Field_Row_Of(const refine::Engine_State& st, float value, float code);

struct Micro_Absorption_Form {
    int pattern = 0;
    std::string title;
    bool active = false;          // 1344
    std::vector<Field_Row> cells; // P0, Cp, Tau in one row "Coefficients"
};
Micro_Absorption_Form Fill_Micro_Absorption(const refine::Engine_State& st, int pattern);
// Refine All (true) or Fix All (false), only while the grid is enabled.
void Refine_All(std::vector<Field_Row>& cells, bool refine);
Apply_Result Apply_Micro_Absorption(const Micro_Absorption_Form& f, refine::Engine_State& st);

struct Propagation_Vectors_Form {
    int phase = 0;
    std::string title;
    int count = 0;      // 1347, halved when -k is added
    bool minus_k = false; // 1348
    std::vector<std::array<Field_Row, 3>> vectors; // grid 1349, "Vec #" rows
};
Propagation_Vectors_Form Fill_Propagation_Vectors(const refine::Engine_State& st, int phase);
// Spinner 1347 changed: the grid takes that many rows (new rows from the model, zero beyond it).
void Propagation_Count_Changed(Propagation_Vectors_Form& f, const refine::Engine_State& st, int count);
Apply_Result Apply_Propagation_Vectors(const Propagation_Vectors_Form& f, refine::Engine_State& st);

struct Profile_Page_Form {
    int phase = 0, pattern = 0;
    bool integrated = false; // dialog 194, else 200
    std::string title;
    std::string help_page;
    std::vector<int> slots;  // profile slot of each row
    std::vector<Field_Row> rows;
    // Rows whose value is shown only: the metric coefficients of 1/d^2 come from the phase's cell, which
    // the writer saves; their Ref boxes are the cell's codes.
    std::vector<bool> value_shown_only;
};
Profile_Page_Form Fill_Profile_Page(const refine::Engine_State& st, int phase, int pattern);
Apply_Result Apply_Profile_Page(const Profile_Page_Form& f, refine::Engine_State& st);

} // namespace orvex
