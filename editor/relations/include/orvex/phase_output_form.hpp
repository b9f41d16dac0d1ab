// The phase page (328) of the output-options dialog as a form: graphics files (1523), overlapped peaks
// (1513), distances and bond valences (1524) and the atom-list file (1522). As on the other pages, a
// phase's items are rewritten on OK only when the user changed that phase's cells in the grid showing
// them, so values the grids cannot show survive.
#pragma once

#include <array>
#include <string>

#include "orvex/form_result.hpp"
#include "refine/state/engine_state.hpp"

namespace orvex {

inline constexpr int Output_Max_Phases = 16;
inline constexpr int Output_Max_Ions = 16; // names per phase and kind the model holds
using Phase_Ticks = std::array<bool, Output_Max_Phases>;

extern const std::array<const char*, 2> Output_1523_Rows;
extern const char* const Output_1513_Row;
extern const std::array<const char*, 3> Output_1522_Rows;
extern const std::array<const char*, 7> Output_1524_Columns; // then "Cation" and "Anion" columns

// One phase row of the distance grid; it keeps names beyond the shown columns, so a rebuild of the
// grid after a count changed loses nothing typed.
struct Distance_Output_Row {
    bool gc = false, bvs = false;
    float dist = 0, ang = 0, tolerance = 0;
    int cations = 0, anions = 0;
    std::array<std::string, Output_Max_Ions> cation_names{}, anion_names{};
    bool operator==(const Distance_Output_Row&) const = default;
};

struct Phase_Output_Form {
    int phases = 0;
    bool any_atoms = false; // some phase has atoms: tabs 318 and 317 and their store
    bool tab250 = false;    // some phase has Jbt 2
    Phase_Ticks magnetic_profile{}; // Jbt 2: the overlapped-peaks cell counts
    std::array<Phase_Ticks, 2> g1523{};
    Phase_Ticks g1513{};
    std::array<Phase_Ticks, 3> g1522{};
    Phase_Ticks g1522_enabled{}; // not with a distance calculation (Jdi 3 or 4) on opening
    std::array<Distance_Output_Row, Output_Max_Phases> rows{};
    int cations = 0, anions = 0; // C and A: ion columns of the distance grid
    // Which phases the user changed, per grid: 0 = 1523, 1 = 1513, 2 = 1524, 3 = 1522.
    std::array<Phase_Ticks, 4> touched{};
};

Phase_Output_Form Fill_Phase_Output(const refine::Engine_State& st);
// A click in 1523, 1513 or 1522 that stayed in one cell: row and phase (1-based), the new tick.
void Phase_Output_Clicked(Phase_Output_Form& f, int grid, int row, int phase, bool ticked);
// The user changed phase row `phase` of the distance grid to `row`; the ion columns follow the
// largest counts (counts are kept as typed: OK refuses those above the model's limit).
void Distance_Row_Changed(Phase_Output_Form& f, int phase, const Distance_Output_Row& row);
// Whether a cell of the distance grid can be edited (column 1-based, as the grid shows them).
bool Distance_Cell_Editable(const Phase_Output_Form& f, int phase, int column);
// OK: the store rules of the page. Refuses ion counts above 16 naming the phase row, storing nothing.
Apply_Result Apply_Phase_Output(const Phase_Output_Form& f, refine::Engine_State& st);

} // namespace orvex
