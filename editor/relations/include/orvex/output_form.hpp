// The output-options dialog (326): its frame, the general page (108) and the pattern page (327) as a
// form. A pattern's item is rewritten on OK only when the user changed that pattern's cells in the
// grid that shows it, so values the grids cannot show (Hkl -3, Prf -1, Ppl 1) survive.
#pragma once

#include <array>
#include <string>

#include "orvex/form_result.hpp"
#include "refine/state/engine_state.hpp"

namespace orvex {

inline constexpr int Output_Max_Patterns = 7;
using Pattern_Ticks = std::array<bool, Output_Max_Patterns>;

// Row labels of the pattern grids.
extern const std::array<const char*, 6> Output_1514_Rows;
extern const std::array<const char*, 2> Output_1517_Rows;
extern const std::array<const char*, 4> Output_1518_Rows;
extern const std::array<const char*, 5> Output_1519_Rows;
extern const std::array<const char*, 5> Output_1520_Rows;
extern const std::array<const char*, 2> Output_1521_Rows;
inline constexpr const char* Output_1519_Row1_Calculation = "h,k,l,mult,I_calc,2TH,d_hkl";

struct Output_Form {
    int patterns = 0;      // columns in use
    int pcr_item = 1;      // combo 1016, 0 none (a Pcr it has no entry for)
    bool classic_enabled = true, classic = false; // 1299
    bool rpa_summary = false, rpa_cif = false, sym = false; // 1019, 1020, 1018
    bool tab315 = true;    // tab 315 of 1552 available
    // Page 108.
    bool sho = false;
    int mat_item = 0;      // combo 1032, 0 as the resource sets it
    std::array<Pattern_Ticks, 6> g1514{};
    Pattern_Ticks g1515{}, g1515_enabled{}, g1516{};
    // Page 327.
    std::array<Pattern_Ticks, 2> g1517{};
    std::array<Pattern_Ticks, 4> g1518{};
    std::array<Pattern_Ticks, 5> g1519{};
    std::array<Pattern_Ticks, 5> g1520{};
    std::array<Pattern_Ticks, 2> g1521{};
    std::string label_1519_row1 = Output_1519_Rows[0];
    Pattern_Ticks g1525{}, g1526{};                       // column 1 of the pattern rows
    std::array<std::array<float, 2>, Output_Max_Patterns> limits{}; // columns 2 and 3 (both grids)
    // Which pattern columns (rows of 1525/1526) the user changed, per grid 1514 ... 1526.
    std::array<Pattern_Ticks, 13> touched{};
};

// Index of a grid (1514 ... 1526) in Output_Form::touched; -1 for another number.
int Output_Grid_Index(int grid);

Output_Form Fill_Output(const refine::Engine_State& st);
// A check box of the frame (1019, 1020, 1018, 1299) changed.
void Output_Box_Changed(Output_Form& f, int box, bool ticked);
// A click in grid `grid` that stayed in one cell: row (1-based) and pattern (1-based) of the cell, the
// new tick; the page's "M" rules follow (one choice per pattern, rows 5 and 6 of 1514, page 315).
void Output_Cell_Clicked(Output_Form& f, int grid, int row, int pattern, bool ticked);
// OK: the store rules of the three parts; patterns not touched in a grid keep that grid's items.
Apply_Result Apply_Output(const Output_Form& f, refine::Engine_State& st);

} // namespace orvex
