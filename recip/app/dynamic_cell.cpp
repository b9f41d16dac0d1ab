// The dynamic cell dialog (115): the first cell changed by sliders under the constraints of its crystal
// system, the view keeping its orientation. The arithmetic is the core's (orbika/dynamic_cell.hpp).
#include <algorithm>
#include <cmath>

#include "cell/crystal_cell.hpp"
#include "gk/dialogs.hpp"
#include "orbika/dynamic_cell.hpp"
#include "orbika/recip_frame.hpp"
#include "orbika/view_3d.hpp"
#include "program.hpp"
#include "resources.hpp"
#include "symmetry/construction.hpp"

namespace orbika {
namespace {

// Turns changes in the dialog into a new first cell and matching axes for the view. Opening the
// dialog copies the cell into s.dyncell_values and s.dyncell_reference, then sets which fields the
// crystal system leaves free. A slider move writes its number into the fields and then takes the
// same path as a changed group: Dyncell_Get_Dialog_Values reads the fields back, ties them by
// system, builds the cell and turns its axes. Arrays of six hold three lengths, then three angles.
// The dialog has to be selected again after calls that may have selected another one.
constexpr int Fine_Box[6] = {1507, 1508, 1510, 1509, 1511, 1512};
constexpr int Left_Label[6] = {1513, 1514, 1516, 1515, 1518, 1517};
constexpr int Right_Label[6] = {1524, 1523, 1522, 1521, 1520, 1519};
// What the sliders span: +-50 %, fine +-5 % for lengths and +-25 % for angles.
const char* Range_Text(int p, bool fine) { return !fine ? "50%" : p < 3 ? "5%" : "25%"; }

// Strips blanks at both ends: "  P 21 " gives "P 21", and a text of blanks gives an empty one.
// Group symbols are compared in this form, since padding would otherwise look like a newly typed
// group.
std::string Trim(std::string t) {
    while (!t.empty() && t.back() == ' ') t.pop_back();
    const std::size_t b = t.find_first_not_of(' ');
    return b == std::string::npos ? std::string() : t.substr(b);
}

Orbika::Cell_System System(const Orbika_State& s) { return Orbika::System_Of(s.dyncell_system, s.spg.Hexagonal); }

void Range_Labels(int p, bool fine) {
    gk::put_string(Left_Label[p], std::string("-") + Range_Text(p, fine));
    gk::put_string(Right_Label[p], std::string("+") + Range_Text(p, fine));
}

Orbika::Cell_Values Cell_Values_Of(const Cell_Type& c) {
    return {c.Lengths[0], c.Lengths[1], c.Lengths[2], c.Angles[0], c.Angles[1], c.Angles[2]};
}

void Put_Values(const std::array<float, 6>& v) {
    for (int i = 0; i < 6; ++i) gk::put_real(Fld_Dyn_Value + i, static_cast<double>(v[static_cast<std::size_t>(i)]));
}

// The cell the library accepts, or false with its text.
bool Build_Cell(const Orbika::Cell_Values& v, Cell_Type& cell, std::string& why) {
    // The library reports through a shared error flag, so an earlier failure has to be cleared or
    // it would reject a good cell.
    TSML_Crystal_Metrics::Err_Cell.reset();
    Cell_Type c;
    TSML_Crystal_Metrics::Set_Cell(Vec3{v[0], v[1], v[2]}, Vec3{v[3], v[4], v[5]}, c);
    // The negated comparison also refuses a NaN volume. The result stays in a local until it
    // passes, so on failure the caller's cell is untouched and can refill the fields.
    if (TSML_Crystal_Metrics::Err_Cell.Err_Flag || !(c.Volume > 0.0f) || !std::isfinite(c.Volume)) {
        why = TSML_Crystal_Metrics::Err_Cell.Err_Flag ? TSML_Crystal_Metrics::Err_Cell.message() : "Bad cell parameters";
        return false;
    }
    cell = c;
    return true;
}

void Slider_Handler(Orbika_State& s, int p) {
    gk::dialog_select(Dlg_Dynamic_Cell);
    const Orbika::Slider_Effect e = Orbika::Slider_Action(System(s), p);
    if (e.sets[static_cast<std::size_t>(p)]) {
        const std::size_t u = static_cast<std::size_t>(p);
        const int pos = gk::get_trackbar(Trk_Dyn_Slider + p);
        const float v = Orbika::Slider_Value(p, s.dyncell_reference[u], pos, s.dyncell_divisor[u]);
        for (int q = 0; q < 6; ++q) {
            if (!e.sets[static_cast<std::size_t>(q)]) continue;
            s.dyncell_values[static_cast<std::size_t>(q)] = v;
            // The field must hold the new number before the call at the end of this handler, which
            // reads the six fields back and would otherwise restore the old value.
            gk::put_real(Fld_Dyn_Value + q, static_cast<double>(v));
            if (q != p) gk::put_trackbar(Trk_Dyn_Slider + q, pos);
        }
    }
    Dyncell_Get_Dialog_Values(s);
}

void Fine_Handler(Orbika_State& s, int p) {
    gk::dialog_select(Dlg_Dynamic_Cell);
    const std::size_t u = static_cast<std::size_t>(p);
    // The present value becomes the new reference and the slider returns to 0, so a change of
    // range does not make the value jump: the next move is measured from here with the new
    // divisor.
    s.dyncell_reference[u] = s.dyncell_values[u];
    gk::put_trackbar(Trk_Dyn_Slider + p, 0);
    const bool fine = gk::get_check(Fine_Box[p]) == 1;
    s.dyncell_divisor[u] = Orbika::Slider_Divisor(p, fine);
    Range_Labels(p, fine);
}

} // namespace

void Dyncell_Put_Dialog_Values(Orbika_State& s) {
    gk::dialog_select(Dlg_Dynamic_Cell);
    gk::put_string(Fld_Dyn_Group, Trim(s.spg.HM_Symbol.str()));
    Put_Values(Cell_Values_Of(s.cells[0]));
}

void Dyncell_Init_Values(Orbika_State& s) {
    gk::dialog_select(Dlg_Dynamic_Cell);
    for (int p = 0; p < 6; ++p) {
        Range_Labels(p, false);
        gk::put_check(Fine_Box[p], 0);
        // Unticked box, 50% labels and divisor 100 belong together as the coarse state.
        // Fine_Handler later changes divisor and labels together too.
        s.dyncell_divisor[static_cast<std::size_t>(p)] = 100.0f;
    }
    s.dyncell_system = s.spg.Crystal_System.str();
    Dyncell_Put_Dialog_Values(s);
    s.dyncell_values = Cell_Values_Of(s.cells[0]);
    s.dyncell_reference = s.dyncell_values;
}

void Dyncell_Config_Dialog(Orbika_State& s) {
    gk::dialog_select(Dlg_Dynamic_Cell);
    gk::put_string(Fld_Dyn_Group, Trim(s.spg.HM_Symbol.str()));
    s.dyncell_system = s.spg.Crystal_System.str();
    for (int p = 0; p < 6; ++p) {
        // Sliders and boxes first get the state of a parameter that is not free; the last loop
        // gives state 1 to the free ones. With system Other the early return leaves them as set
        // here.
        gk::field_state(Trk_Dyn_Slider + p, 0);
        gk::field_state(Fine_Box[p], 2);
    }
    const Orbika::Cell_System sys = System(s);
    Orbika::Tie_Values(sys, s.dyncell_values);
    if (sys == Orbika::Cell_System::Other) return; // the value fields keep their states
    const std::array<bool, 6> free = Orbika::Free_Parameters(sys);
    for (int p = 0; p < 6; ++p) {
        const bool f = free[static_cast<std::size_t>(p)];
        gk::field_state(Fld_Dyn_Value + p, f ? 1 : 2);
        if (f) {
            gk::field_state(Trk_Dyn_Slider + p, 1);
            gk::field_state(Fine_Box[p], 1);
        }
    }
}

void Dyncell_Get_Dialog_Values(Orbika_State& s) {
    // Set_SpaceGroup writes straight into s.spg, so a full copy is kept to put back when the
    // symbol is refused.
    const TSML_Symmetry::SpaceGroup_Type saved = s.spg;
    gk::dialog_select(Dlg_Dynamic_Cell);
    const std::string text = Trim(gk::get_string(Fld_Dyn_Group, 80));
    // An empty field or the present symbol leaves the group alone, so slider moves do not set it
    // up anew each time.
    if (!text.empty() && text != Trim(s.spg.HM_Symbol.str())) {
        TSML_Symmetry::Err_Symmetry.reset();
        TSML_Symmetry::Set_SpaceGroup(text, s.spg);
        if (TSML_Symmetry::Err_Symmetry.Err_Flag) {
            Show_Error(TSML_Symmetry::Err_Symmetry.message());
            s.spg = saved;
        } else {
            Write_Spgr_Statusbar(s.spg);
        }
        gk::dialog_select(Dlg_Dynamic_Cell);
    }
    s.dyncell_system = s.spg.Crystal_System.str();
    for (int p = 0; p < 6; ++p) {
        // Cleared for each field, or one unreadable number would make the fields after it keep
        // their old values as well.
        gk::dialog_error_clear();
        const double v = gk::get_real(Fld_Dyn_Value + p);
        // a value that does not read, or lies beyond the field's range, keeps the old one
        const auto& r = Orbika::Value_Ranges[static_cast<std::size_t>(p)];
        if (!gk::dialog_error() && std::isfinite(v) && v >= r[0] && v <= r[1])
            s.dyncell_values[static_cast<std::size_t>(p)] = static_cast<float>(v);
    }
    Orbika::Tie_Values(System(s), s.dyncell_values);
    std::string why;
    if (!Build_Cell(s.dyncell_values, s.cells[0], why)) {
        // the previous cell comes back, in the fields too
        Show_Error(why);
        s.dyncell_values = Cell_Values_Of(s.cells[0]);
        gk::dialog_select(Dlg_Dynamic_Cell);
        Put_Values(s.dyncell_values);
        return;
    }
    // the view keeps its orientation: the new axes turned as the drawn and the reference ones were
    const bool placed = s.n_cells >= 1;
    // Both rotations have to be taken before Recip_Cell_3D rewrites s.cell_axes. With no cell
    // placed yet there are no axes to compare, and rot_matrix serves for both.
    const Mat3 view = placed ? Orbika::Rotation_Of_Axes(s.cell_axes.axes[0], s.cell_axes.cart_to_hkl) : s.rot_matrix;
    const Mat3 drawn = placed ? Orbika::Rotation_Of_Axes(s.cell_axes.axes_rot[0], s.cell_axes.cart_to_hkl) : s.rot_matrix;
    if (!placed) s.n_cells = 1;
    Orbika::Recip_Cell_3D(std::span<const Cell_Type>(s.cells.data(), static_cast<std::size_t>(std::clamp(s.n_cells, 1, 3))),
                          s.cell_axes);
    for (int j = 0; j < 4; ++j) {
        // A copy, because both results are built from the unturned vector while axes[0] is
        // overwritten below. Each result is matrix times column vector: (1, 0, 0) gives the first
        // column of view.
        const Vec3 v = s.cell_axes.axes[0][static_cast<std::size_t>(j)];
        Vec3 a{}, b{};
        for (int i = 0; i < 3; ++i)
            for (int m = 0; m < 3; ++m) {
                a[i] += view[i][m] * v[m];
                b[i] += drawn[i][m] * v[m];
            }
        s.cell_axes.axes[0][static_cast<std::size_t>(j)] = a;
        s.cell_axes.axes_rot[0][static_cast<std::size_t>(j)] = b;
    }
    s.rot_matrix = view;
    Write_Cell_Statusbar(s.cells[0]);
}

void Dialog_Dynamic_Cell(Orbika_State& s) {
    // An open dialog is only shown again; loading the values anew would reset the references and
    // the fine boxes.
    if (gk::dialog_loaded(Dlg_Dynamic_Cell)) {
        gk::dialog_show(Dlg_Dynamic_Cell, gk::Show_Mode::Modeless);
        return;
    }
    if (!gk::dialog_load(Dlg_Dynamic_Cell)) return;
    Dyncell_Init_Values(s);
    Dyncell_Config_Dialog(s);
    gk::dialog_show(Dlg_Dynamic_Cell, gk::Show_Mode::Modeless);
}

void Dynamic_Cell_Field(Orbika_State& s, int field) {
    if (!gk::dialog_loaded(Dlg_Dynamic_Cell)) return;
    if (field == Fld_Dyn_Group) {
        // The group is read first, since the set of free parameters configured next follows from
        // the new crystal system.
        Dyncell_Get_Dialog_Values(s);
        Dyncell_Config_Dialog(s);
    } else if (field >= Trk_Dyn_Slider && field < Trk_Dyn_Slider + 6) {
        Slider_Handler(s, field - Trk_Dyn_Slider);
    } else {
        for (int p = 0; p < 6; ++p)
            if (field == Fine_Box[p]) Fine_Handler(s, p);
    }
}

} // namespace orbika
