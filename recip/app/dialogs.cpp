// The settings dialogs: cells, space group, resolution and wavelength, XYZ limits and the zone axis. Each
// is loaded, filled from the state, shown modal and, after OK, read back and checked; a refused entry
// keeps the old values with a message.
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "cell/crystal_cell.hpp"
#include "gk/dialogs.hpp"
#include "gk/grids.hpp"
#include "math/number_scanning.hpp"
#include "math/fortran_format.hpp"
#include "orbika/recip_frame.hpp"
#include "program.hpp"
#include "resources.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/symmetry_error.hpp"

namespace orbika {
namespace {

// The numbers of a text (blanks or commas separate); false when a word is no finite number.
bool Numbers(const std::string& text, std::vector<double>& values) {
    // Emptied first, so one vector can serve several texts in turn. After a false return it still
    // holds the words read before the bad one, so callers test the result before the size.
    values.clear();
    std::string t = text;
    // With commas and tabs turned into blanks the scan knows one separator, and runs of them count
    // as one: "5.4,,6.1" gives two numbers, not an empty third.
    for (char& c : t)
        if (c == ',' || c == '\t') c = ' ';
    std::size_t i = 0;
    while (i < t.size()) {
        if (t[i] == ' ') {
            ++i;
            continue;
        }
        // The last word has no blank after it, so find gives npos and the minimum with the text's
        // size ends the word there.
        const std::size_t j = std::min(t.find(' ', i), t.size());
        const std::string word = t.substr(i, j - i);
        double v = 0.0;
        if (TSML_Text_Tools::Read_Number_Word(word, v) != TSML_Text_Tools::Number_Word::number) return false;
        values.push_back(v);
        i = j;
    }
    return true;
}

bool Blank(const std::string& t) { return t.find_first_not_of(' ') == std::string::npos; }

// Set_Cell from six numbers; false (the library's text shown) when it refuses them.
bool Make_Cell(const std::vector<double>& v, Cell_Type& cell) {
    // Reads v[0] to v[5] unchecked, so the caller must have made sure of six numbers. The cell is
    // written in place before the checks below, so a refused one may be left changed and the
    // caller has to put the old one back.
    TSML_Crystal_Metrics::Set_Cell(Vec3{static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])},
                                   Vec3{static_cast<float>(v[3]), static_cast<float>(v[4]), static_cast<float>(v[5])},
                                   cell);
    // The library's verdict is copied first; the checks below only add refusals, and the first
    // reason found is the one shown.
    bool bad = TSML_Crystal_Metrics::Err_Cell.Err_Flag;
    std::string why = TSML_Crystal_Metrics::Err_Cell.message();
    // a length that is not positive gives no cell, whatever the matrices say
    for (int i = 0; i < 3 && !bad; ++i)
        if (!(v[static_cast<std::size_t>(i)] > 0.0) || !std::isfinite(static_cast<float>(v[static_cast<std::size_t>(i)]))) {
            // Also reached by a length such as 1e39, which is finite as a double but not as the
            // float the cell stores.
            bad = true;
            why = "Bad cell parameters";
        }
    // an angle of 180 degrees or more (or below 0) closes no cell, though its cosine would pass
    for (int i = 3; i < 6 && !bad; ++i)
        if (v[static_cast<std::size_t>(i)] < 0.0 || v[static_cast<std::size_t>(i)] >= 180.0) {
            bad = true;
            why = "Bad cell parameters";
        }
    // Angles can each be in range and still not close a cell together: 120, 120, 120 lie flat with
    // volume 0, and 30, 30, 90 make the squared volume negative. Written as a negated "greater
    // than", the test refuses a NaN volume too.
    if (!bad && !(cell.Volume > 0.0f && std::isfinite(cell.Volume))) {
        bad = true;
        why = "Bad cell parameters";
    }
    if (bad) Show_Error(why.empty() ? std::string("Bad cell parameters") : why);
    return !bad;
}

// Rebuilds cell_axes, which is derived from the cells and must follow each change to them. The
// clamp keeps the span within 0 to 3 cells whatever n_cells holds.
void Recip_Cells(Orbika_State& s) {
    Orbika::Recip_Cell_3D(std::span<const Cell_Type>(s.cells.data(), static_cast<std::size_t>(std::clamp(s.n_cells, 0, 3))),
                          s.cell_axes);
}

} // namespace

// The six fields take 3 x 11 + 3 x 10 = 63 characters. Dialog_Cell parses this same text again
// after OK, so even an untouched field comes back rounded to 5 decimals for lengths and 3 for
// angles.
std::string Cell_Text(const Cell_Type& cell) {
    std::string t;
    for (int i = 0; i < 3; ++i) t += Tessera::fmt_F(cell.Lengths[i], 11, 5);
    for (int i = 0; i < 3; ++i) t += Tessera::fmt_F(cell.Angles[i], 10, 3);
    return t.substr(0, 80);
}

// Returns 0 once OK is pressed, even if an entry was refused with a message, and -1 on cancel or
// when the dialog does not load. A blank field leaves its cell alone.
int Dialog_Cell(Orbika_State& s) {
    if (!gk::dialog_load(Dlg_Cell)) return -1;
    gk::put_string(Fld_Cell_1, Cell_Text(s.cells[0]));
    // Needed because Make_Cell works directly on the cell in the state.
    const Cell_Type saved = s.cells[0];
    if (s.n_cells > 1) gk::put_string(Fld_Cell_2, Cell_Text(s.cells[1]));
    if (s.n_cells > 2) gk::put_string(Fld_Cell_3, Cell_Text(s.cells[2]));
    gk::dialog_show(Dlg_Cell, gk::Show_Mode::Modal);
    gk::dialog_select(Dlg_Cell); // a modeless dialog may have been current meanwhile
    int status = -1;
    if (gk::dialog_result() == Button_OK) {
        status = 0;
        const bool multiple = gk::get_check(Chk_Multiple_Cells) == 1;
        const std::string first = gk::get_string(Fld_Cell_1);
        const std::string second = gk::get_string(Fld_Cell_2), third = gk::get_string(Fld_Cell_3);
        std::vector<double> v;
        if (!Blank(first)) {
            if (!Numbers(first, v) || v.size() != 6) Show_Error("6 real numbers should be given for the cell parameters");
            else if (!Make_Cell(v, s.cells[0])) s.cells[0] = saved;
        }
        if (multiple) {
            // A third cell with a blank second text is taken only if a second cell is already
            // held, which then stays as it was.
            if (Blank(second) && !Blank(third) && s.n_cells < 2) {
                Show_Error("Cell parameters (2) are needed before (3)");
            } else {
                const std::string* texts[2] = {&second, &third};
                for (int c = 1; c <= 2; ++c) {
                    const std::string& t = *texts[c - 1];
                    if (Blank(t) || !Numbers(t, v) || v.size() != 6) continue; // skipped without a word
                    if (!Make_Cell(v, s.cells[static_cast<std::size_t>(c)])) s.cells[static_cast<std::size_t>(c)] = saved;
                    // Index 1 gives a count of 2, index 2 a count of 3; the maximum keeps a count
                    // of 3 when only the second cell is entered again.
                    s.n_cells = std::max(s.n_cells, c + 1);
                }
            }
        }
    }
    Recip_Cells(s);
    Write_Cell_Statusbar(s.cells[0]);
    gk::dialog_unload(Dlg_Cell);
    return status;
}

// As in Dialog_Cell, 0 means OK was pressed, not that the symbol was accepted; a blank text keeps
// the present group.
int Dialog_Spacegroup(Orbika_State& s) {
    if (!gk::dialog_load(Dlg_Space_Group)) return -1;
    gk::put_string(Fld_Space_Group, s.spg.HM_Symbol.str());
    const TSML_Symmetry::SpaceGroup_Type saved = s.spg;
    gk::dialog_show(Dlg_Space_Group, gk::Show_Mode::Modal);
    gk::dialog_select(Dlg_Space_Group); // a modeless dialog may have been current meanwhile
    int status = -1;
    if (gk::dialog_result() == Button_OK) {
        status = 0;
        std::string text = gk::get_string(Fld_Space_Group, 30);
        const std::size_t b = text.find_first_not_of(' ');
        if (b != std::string::npos) {
            // Trims the ends only, since blanks inside a symbol separate its parts: " P 21/c " has
            // b = 1 and its last character at 6, so 6 characters remain.
            text = text.substr(b, text.find_last_not_of(' ') - b + 1);
            // The error state is shared, so a flag left by an earlier call would otherwise refuse
            // a good symbol.
            TSML_Symmetry::Err_Symmetry.reset();
            TSML_Symmetry::Set_SpaceGroup(text, s.spg);
            if (TSML_Symmetry::Err_Symmetry.Err_Flag) {
                Show_Error(TSML_Symmetry::Err_Symmetry.message());
                s.spg = saved;
            }
        }
    }
    Write_Spgr_Statusbar(s.spg);
    gk::dialog_unload(Dlg_Space_Group);
    return status;
}

// All or nothing: the three values are stored together or not at all, and 0 is returned only when
// they were stored.
int Dialog_Dmin(Orbika_State& s) {
    if (!gk::dialog_load(Dlg_Dmin)) return -1;
    gk::put_real(Fld_Dmin, s.d_min);
    gk::put_real(Fld_Dmax, s.d_max);
    gk::put_real(Fld_Wavelength, s.wavelength);
    const float old = s.d_min;
    gk::dialog_show(Dlg_Dmin, gk::Show_Mode::Modal);
    gk::dialog_select(Dlg_Dmin); // a modeless dialog may have been current meanwhile
    int status = -1;
    if (gk::dialog_result() == Button_OK) {
        gk::dialog_error_clear();
        const double d_min = gk::get_real(Fld_Dmin), d_max = gk::get_real(Fld_Dmax), lambda = gk::get_real(Fld_Wavelength);
        // The checks use the floats that will be stored. A D_Min of 1e-50 becomes 0 here, and
        // 1e-39 stays positive but its reciprocal, needed for the limits below, overflows.
        const float fmin = static_cast<float>(d_min), fmax = static_cast<float>(d_max), flambda = static_cast<float>(lambda);
        std::string why;
        if (gk::dialog_error() || !std::isfinite(fmin) || !std::isfinite(fmax) || !std::isfinite(flambda))
            why = "D_Min, D_Max and the Wavelength must be numbers";
        else if (!(fmin > 0.0f) || !std::isfinite(1.0f / fmin))
            why = "The resolution limit D_Min must be positive";
        else if (!(fmax > fmin))
            why = "D_Max must be larger than D_Min";
        else if (!(flambda > 0.0f))
            why = "The wavelength must be positive";
        if (!why.empty()) {
            Show_Error(why + "; the old values are kept");
        } else {
            status = 0;
            s.d_min = fmin;
            s.d_max = fmax;
            s.wavelength = flambda;
            // A smaller D_Min reaches further out, so the limits are reset to the new radius: from
            // 1.0 to 0.5 they become -2 to 2, replacing limits set by hand. A larger or equal
            // D_Min leaves them alone.
            if (s.d_min < old)
                for (auto& axis : s.xyz_limits) axis = {-1.0f / s.d_min, 1.0f / s.d_min};
        }
    }
    gk::dialog_unload(Dlg_Dmin);
    return status;
}

int Dialog_Limits_Xyz(Orbika_State& s) {
    if (!gk::dialog_load(Dlg_Limits_Xyz)) return -1;
    gk::grid_rows(Grid_Limits, 3);
    static const char* axes[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        gk::grid_row_label(Grid_Limits, i + 1, axes[i]);
        for (int j = 0; j < 2; ++j)
            gk::grid_put_real(Grid_Limits, j + 1, i + 1,
                              static_cast<double>(s.xyz_limits[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]));
    }
    gk::dialog_show(Dlg_Limits_Xyz, gk::Show_Mode::Modal);
    gk::dialog_select(Dlg_Limits_Xyz); // a modeless dialog may have been current meanwhile
    int status = -1;
    if (gk::dialog_result() == Button_OK) {
        if (gk::get_check(Chk_Default_Limits) == 1) {
            status = 0;
            // With D_Min 0.8 the default is -1.25 to 1.25 on each axis; without a positive D_Min
            // the radius is 1, which avoids a division by zero.
            const float r = s.d_min > 0.0f ? 1.0f / s.d_min : 1.0f;
            for (auto& axis : s.xyz_limits) axis = {-r, r};
        } else {
            gk::dialog_error_clear();
            // Filled apart from the state, so one bad entry among the six leaves all the old
            // limits in place.
            Orbika::Xyz_Limits limits{};
            bool ok = true;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 2; ++j) {
                    // The grid counts from 1 and takes the column first: limits[2][0], the lower Z
                    // limit, is column 1, row 3.
                    const float v = static_cast<float>(gk::grid_get_real(Grid_Limits, j + 1, i + 1));
                    if (!std::isfinite(v)) ok = false;
                    limits[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = v;
                }
            if (!ok || gk::dialog_error()) {
                Show_Error("The XYZ limits must be numbers; the old values are kept");
            } else {
                status = 0;
                s.xyz_limits = limits;
            }
        }
    }
    gk::dialog_unload(Dlg_Limits_Xyz);
    return status;
}

// Returns 0 when plane vectors were found, 1 when the axis was read but gave none, and -1 on
// cancel, a failed load or an unusable text, which leaves the state untouched.
int View_Zone_Axis(Orbika_State& s) {
    int status = -1;
    if (!gk::dialog_load(Dlg_Zone_Axis)) return status;
    gk::dialog_show(Dlg_Zone_Axis, gk::Show_Mode::Modal);
    gk::dialog_select(Dlg_Zone_Axis); // a modeless dialog may have been current meanwhile
    if (gk::dialog_result() == Button_OK) {
        const std::string text = gk::get_string(Fld_Zone_Axis, 40);
        std::vector<double> v;
        // room for four numbers; an axis component beyond a million is no lattice direction here
        if (!Blank(text) && Numbers(text, v) && v.size() >= 3 && v.size() <= 4 && std::fabs(v[0]) < 1e6 &&
            std::fabs(v[1]) < 1e6 && std::fabs(v[2]) < 1e6) {
            // The casts cut towards zero, so 1.9 counts as 1 and "0.5 0.5 0.5" becomes the null
            // vector, ending in status 1. The bound of a million keeps them within int.
            const Vec3i axis{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2])};
            TSML_Crystal_Metrics::Zone_Plane_Type zone;
            zone.Axis = axis;
            bool found = false;
            // the null vector has every plane and so none
            if (axis[0] != 0 || axis[1] != 0 || axis[2] != 0)
                TSML_Crystal_Metrics::Zone_Plane_Vectors(s.d_min, axis, s.cells[0], zone, found);
            zone.Axis = axis;
            // Stored even when no plane was found, so s.zone may change while view_dir does not;
            // only status 0 switches the view.
            s.zone = zone;
            if (found) {
                status = 0;
                s.view_dir = 4;
            } else {
                status = 1;
            }
        }
    }
    gk::dialog_unload(Dlg_Zone_Axis);
    return status;
}

} // namespace orbika
