// Pages of a pattern in the refinement-parameter hub: the instrumental parameters (131), the background
// points (127) with the import of a background file, and the background coefficients (128). Every page
// is read whole into its form first; a cell that cannot be read stores nothing and keeps the page open.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "orvex/background_file.hpp"
#include "orvex/param_pages.hpp"

namespace orvex {

struct Instrument_Form {
    int pattern = 0;
    int uni = 0;
    bool thermal = false;           // Uni 1 with Npr 10: the lower grid 1416 too
    std::string title;
    std::string group_text;         // 1345
    std::array<std::string, 4> captions;
    std::string format;             // upper grid
    bool bank_box_read_only = false; // column 8
    std::array<Field_Row, 4> upper;
    std::array<Field_Row, 5> lower; // Zerot, Dtt1t, Dtt2t, x-cross, Width
    int height = 70;
    std::string help_page;
};
inline constexpr const char* Thermal_Tof_Text = "T.O.F. (TOF vs D_Spacing, epithermal and thermal with crossover)";
Instrument_Form Fill_Instrument(const refine::Engine_State& st, int pattern);
// The fourth pair of the page is the wavelength (2theta or Q data), else the bank angle.
bool Instrument_Has_Wavelength(const Instrument_Form& f);
// Refine All (true) or Fix All (false): every readable value cell of both grids.
void Instrument_Refine_All(Instrument_Form& f, bool refine);
Apply_Result Apply_Instrument(const Instrument_Form& f, refine::Engine_State& st);

inline constexpr int Min_Spline_Points = 6;

struct Background_Point {
    Cell_Value position;
    Field_Row height;
};

struct Background_Points_Form {
    int pattern = 0;
    std::string title;
    bool linear = true;   // 1198, else 1199
    int count = 0;        // 1200
    std::vector<Background_Point> rows;
};
Background_Points_Form Fill_Background_Points(const refine::Engine_State& st, int pattern);
// Spinner 1200: rows follow the count (new rows from the model's slots, zero beyond them).
void Background_Count_Changed(Background_Points_Form& f, const refine::Engine_State& st, int count);
// The interpolation chosen; a message when the points are too few (the choice is then not taken).
std::string Background_Interpolation_Chosen(Background_Points_Form& f, bool linear);
void Background_Refine_All(Background_Points_Form& f, bool refine);
Apply_Result Apply_Background_Points(const Background_Points_Form& f, refine::Engine_State& st);

// The import lands in the page only (the model changes on OK).
void Background_Imported(Background_Points_Form& f, const refine::Engine_State& st, const Bgr_Import& imp);

struct Coefficient_Grid {
    int grid = 0;                  // 1042, 1106, 1197
    bool enabled = false;
    std::vector<std::string> row_labels;
    std::vector<std::string> captions; // of value columns
    std::vector<int> params;       // background parameter number of each cell (slot 13 + k)
    std::vector<Field_Row> cells;  // six per row
    int read_only_from = 0;        // first value column (1-based) that is read-only; 0 none
};
struct Background_Coefficients_Form {
    int pattern = 0;
    int nba = 0;
    std::string title;
    std::string group_1202 = "Debye Polynomial", group_1203 = "Background Polynomial";
    std::vector<Coefficient_Grid> grids;
};
Background_Coefficients_Form Fill_Background_Coefficients(const refine::Engine_State& st, int pattern);
// Refine All and Fix All show the model's values again with the state.
void Background_Coefficients_All(Background_Coefficients_Form& f, const refine::Engine_State& st, bool refine);
Apply_Result Apply_Background_Coefficients(const Background_Coefficients_Form& f, refine::Engine_State& st);

// Which background page a pattern's Nba opens: points, coefficients, or none (Fourier filtering).
enum class Background_Page { None, Points, Coefficients };
Background_Page Background_Page_Of(int nba);

} // namespace orvex
