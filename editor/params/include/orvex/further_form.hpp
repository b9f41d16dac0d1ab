// The further-parameters page (172) as a form model: the phase's count and names, and the values of one
// pattern at profile slots 97 + i.
#pragma once

#include <string>
#include <vector>

#include "orvex/param_pages.hpp"

namespace orvex {

inline constexpr int Max_Further_Params = 100;

struct Further_Row {
    std::string name; // 14 characters
    Field_Row value;
};

struct Further_Form {
    int phase = 0, pattern = 0;
    std::string title;
    int count = 0;       // spinner 1274
    bool grid_enabled = false;
    int room = 0;        // slots the model holds after 97
    std::vector<Further_Row> rows; // rows beyond the count stay in the form
};

// The slots behind a phase's further parameters (from old_last + 1: `extra` slots of the phase, then
// the special reflections of every pattern) move by delta when the count changes; false when they
// would run past the profile slots.
bool Move_Further_Tail(refine::Engine_State& st, int phase, int old_last, int extra, int delta);

// "Parameter #" and the row number without blanks.
std::string Further_Row_Caption(int row);
Further_Form Fill_Further_Parameters(const refine::Engine_State& st, int phase, int pattern);
// The spinner: new rows are empty (their cells must be filled before OK).
void Further_Count_Changed(Further_Form& f, int count);
void Further_Refine_All(Further_Form& f, bool refine);
Apply_Result Apply_Further_Parameters(const Further_Form& f, refine::Engine_State& st);

} // namespace orvex
