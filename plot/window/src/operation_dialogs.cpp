// The dialogs of the profile operations and of the files written from the store: their resource tables,
// and the functions behind the file side's seams that show them and hand the field values back.
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "gk/choosers.hpp"
#include "gk/dialogs.hpp"
#include "gk/editor.hpp"
#include "gk/events.hpp"
#include "gk/grids.hpp"
#include "plot/operation_dialogs.hpp"
#include "plot/quintaro_window.hpp"

namespace quintaro::window {

namespace {

using K = gk::Control_Kind;

// Base of the builders below. The frame is the number of the group box that holds the control, 0
// by default.
gk::Control control(int number, K kind, std::string text = "", int frame = 0) {
    return gk::make_control(number, kind, std::move(text), frame);
}
// The format is a Fortran-style edit descriptor, and the initial text is written with matching
// decimals, as in "(f12.4)" with "0.0000". There is no frame argument, so a real field inside a
// group box gets its frame set after the control list is built.
gk::Control real(int number, std::string format, std::string text) {
    gk::Control c = control(number, K::Real, std::move(text));
    c.format = std::move(format);
    return c;
}
// Buttons with the same group number in one dialog exclude one another. The readers ask for the
// group through its first button and take the answer as the 1-based position of the checked one,
// so the order in the resource is part of the meaning.
gk::Control radio(int number, std::string text, int group, bool checked = false, int frame = 0) {
    gk::Control c = control(number, K::Radio, std::move(text), frame);
    c.group = group;
    c.checked = checked;
    return c;
}
void ok_cancel(gk::Dialog_Resource& d) {
    d.controls.push_back(control(Button_OK, K::Default_Button, "OK"));
    d.controls.push_back(control(Button_Cancel, K::Push_Button, "Cancel"));
}

// Shows a loaded dialog modally; true when OK closed it (the dialog stays selected for reading).
bool shown_ok(int dialog) {
    // The dialog is not unloaded here, because the caller still has to read its fields. The caller
    // unloads it after OK and after Cancel alike.
    gk::dialog_show(dialog, gk::Show_Mode::Modal);
    const int button = gk::dialog_result();
    gk::dialog_select(dialog);
    return button == Button_OK;
}

// Gives no value when the dialog can't be loaded, is cancelled or is closed, so a returned choice
// means OK was pressed.
std::optional<Smoothing_Choice> smoothing_dialog(bool fourier, bool single_mode) {
    if (!gk::dialog_load(Dlg_Smoothing)) return std::nullopt;
    gk::put_string(Lbl_Smooth_Points, fourier ? "No. points for Fourier window" : "Select order polynomial");
    // For a single profile the two targets are greyed. The resource has "First profile" checked,
    // so all_profiles then reads back as false.
    if (single_mode) {
        gk::field_state(Rad_Smooth_First, 0);
        gk::field_state(Rad_Smooth_All, 0);
    }
    // Without the Fourier window the spinner is greyed, and the number handed back is the one it
    // was loaded with, 5 in the resource.
    if (!fourier) gk::field_state(Spn_Smooth_Points, 0);
    // Its own loop: a new target enables or greys "Create a new smoothed profile".
    gk::message_enable(gk::Field_Changed, true);
    gk::dialog_show(Dlg_Smoothing, gk::Show_Mode::Semi_Modeless);
    std::optional<Smoothing_Choice> c;
    while (true) {
        const gk::Message m = gk::wait_message();
        // Messages for other windows are taken from the queue and dropped here, so the main window
        // does not react while this loop runs.
        if (m.win != Dlg_Smoothing) continue;
        if (m.type == gk::Close_Request) break;
        gk::dialog_select(Dlg_Smoothing);
        // Equal values mean that the field itself changed; different ones mean that the focus
        // moved from one field to another.
        if (m.type == gk::Field_Changed && m.value1 == m.value2 &&
            (m.value1 == Rad_Smooth_First || m.value1 == Rad_Smooth_All)) {
            // A new profile is offered for the first profile alone: position 1 gives state 1
            // (enabled), position 2 gives state 0 (greyed).
            gk::field_state(Chk_Smooth_New_Profile, gk::get_radio(Rad_Smooth_First) == 1 ? 1 : 0);
            continue;
        }
        if (m.type != gk::Push_Button || (m.value1 != Button_OK && m.value1 != Button_Cancel)) continue;
        if (m.value1 == Button_OK) {
            // The choice is created on OK and nowhere else; Cancel reaches the same break with it
            // still empty.
            c = Smoothing_Choice{};
            c->points = static_cast<int>(gk::get_integer(Spn_Smooth_Points));
            c->all_profiles = gk::get_radio(Rad_Smooth_First) == 2;
            c->new_profile = gk::get_check(Chk_Smooth_New_Profile) == 1;
            c->efficiency_file = gk::get_check(Chk_Smooth_Efficiency) == 1;
        }
        break;
    }
    // Field-change messages were switched on for this dialog, so the ways out of the loop must all
    // pass here. A return from inside the loop would leave them on and the dialog loaded.
    gk::message_enable(gk::Field_Changed, false);
    gk::dialog_unload(Dlg_Smoothing);
    return c;
}

// Dialog 141: ticks of rows that may be ticked, until OK or Cancel.
std::optional<std::vector<bool>> profiles_dialog(int mode, const std::vector<Profile_Row>& rows) {
    // The returned vector has the length and order of rows: entry 0 belongs to grid row 1. No
    // value means that the dialog failed to load, was cancelled or was closed.
    if (!gk::dialog_load(Dlg_Sum_Average)) return std::nullopt;
    gk::put_string(Lbl_Sum_Title, mode == 0 ? "Sum of profiles" : "Average of profiles");
    const int n = static_cast<int>(rows.size());
    gk::grid_rows(Grid_Sum_Profiles, n);
    for (int i = 1; i <= n; ++i) {
        // Grid rows count from 1 and the vector from 0, hence the i - 1 here and in the loops
        // below.
        const auto& r = rows[static_cast<std::size_t>(i - 1)];
        gk::grid_put_string(Grid_Sum_Profiles, 1, i, r.file_name);
        gk::grid_put_string(Grid_Sum_Profiles, 2, i, r.kind);
        gk::grid_put_integer(Grid_Sum_Profiles, 3, i, r.npts);
        gk::grid_put_check(Grid_Sum_Profiles, 4, i, 0);
        // The tick was set to 0 just before, so a locked row starts unticked, and "Select All"
        // below leaves it that way.
        if (r.locked) gk::grid_cell_state(Grid_Sum_Profiles, 4, i, 2);
    }
    gk::dialog_show(Dlg_Sum_Average, gk::Show_Mode::Semi_Modeless);
    std::optional<std::vector<bool>> ticks;
    while (true) {
        const gk::Message m = gk::wait_message();
        if (m.win != Dlg_Sum_Average) continue;
        if (m.type == gk::Close_Request) break;
        if (m.type != gk::Push_Button) continue;
        gk::dialog_select(Dlg_Sum_Average);
        if (m.value1 == Button_Sum_Select_All || m.value1 == Button_Sum_Deselect_All) {
            // Selecting skips the locked rows, while deselecting clears all of them. With three
            // rows of which the second is locked, "Select All" ticks rows 1 and 3.
            for (int i = 1; i <= n; ++i)
                if (m.value1 == Button_Sum_Deselect_All || !rows[static_cast<std::size_t>(i - 1)].locked)
                    gk::grid_put_check(Grid_Sum_Profiles, 4, i, m.value1 == Button_Sum_Select_All);
        } else if (m.value1 == Button_OK) {
            // OK with nothing ticked gives a vector full of false, not an empty optional, so the
            // caller can tell it from Cancel.
            ticks = std::vector<bool>(rows.size());
            for (int i = 1; i <= n; ++i)
                (*ticks)[static_cast<std::size_t>(i - 1)] = gk::grid_get_check(Grid_Sum_Profiles, 4, i) != 0;
            break;
        } else if (m.value1 == Button_Cancel) {
            break;
        }
    }
    gk::dialog_unload(Dlg_Sum_Average);
    return ticks;
}

// Both lists show the same entries and open on the first. The pair holds the 1-based positions in
// entries, A before B, so pressing OK at once gives {1, 1}; nothing here stops A and B from being
// the same.
std::optional<std::pair<int, int>> difference_dialog(const std::vector<std::string>& entries) {
    if (!gk::dialog_load(Dlg_Difference)) return std::nullopt;
    gk::put_items(Lst_Difference_A, entries, 1);
    gk::put_items(Lst_Difference_B, entries, 1);
    std::optional<std::pair<int, int>> ab;
    gk::dialog_show(Dlg_Difference, gk::Show_Mode::Modal);
    const int button = gk::dialog_result();
    gk::dialog_select(Dlg_Difference);
    if (button != Button_Cancel)
        ab = std::pair{gk::get_selection(Lst_Difference_A), gk::get_selection(Lst_Difference_B)};
    gk::dialog_unload(Dlg_Difference);
    return ab;
}

// Only the X limits are preset. Slope and intercept start from the zeros in the resource, which
// subtract no background unless the user types something.
std::optional<Xys_Window> xys_dialog(const Xys_Window& preset) {
    if (!gk::dialog_load(Dlg_Export_Xys)) return std::nullopt;
    gk::put_real(Fld_Xys_Xmin, preset.xmin);
    gk::put_real(Fld_Xys_Xmax, preset.xmax);
    std::optional<Xys_Window> w;
    // The values fill Xys_Window by position: lower limit, upper limit, slope, intercept.
    // Reordering its members would swap the fields without an error.
    if (shown_ok(Dlg_Export_Xys))
        w = Xys_Window{static_cast<float>(gk::get_real(Fld_Xys_Xmin)),
                       static_cast<float>(gk::get_real(Fld_Xys_Xmax)),
                       static_cast<float>(gk::get_real(Fld_Xys_Slope)),
                       static_cast<float>(gk::get_real(Fld_Xys_Intercept))};
    gk::dialog_unload(Dlg_Export_Xys);
    return w;
}

// There is no Cancel: the checked button alone decides. The resource checks "DO NOT correct", so
// leaving the dialog untouched gives false, as does a dialog that can't be loaded.
bool raw_dialog() {
    if (!gk::dialog_load(Dlg_Raw_Efficiency)) return false;
    gk::dialog_show(Dlg_Raw_Efficiency, gk::Show_Mode::Modal);
    gk::dialog_select(Dlg_Raw_Efficiency);
    const bool correct = gk::get_radio(Rad_Raw_Correct) == 1;
    gk::dialog_unload(Dlg_Raw_Efficiency);
    return correct;
}

// The argument is preset and result in one. It is written after OK and at no other time, so on
// false the caller's values are as they were.
bool ito_dialog(Ito_Inputs& in) {
    if (!gk::dialog_load(Dlg_Ito)) return false;
    gk::put_string(Fld_Ito_Title, in.title);
    gk::put_real(Fld_Ito_Wave, in.wave);
    gk::put_real(Fld_Ito_Zero, in.zero);
    const bool ok = shown_ok(Dlg_Ito);
    if (ok) {
        in.title = gk::get_string(Fld_Ito_Title);
        in.wave = static_cast<float>(gk::get_real(Fld_Ito_Wave));
        in.zero = static_cast<float>(gk::get_real(Fld_Ito_Zero));
    }
    gk::dialog_unload(Dlg_Ito);
    return ok;
}

bool treor_dialog(Treor_Inputs& in) {
    if (!gk::dialog_load(Dlg_Treor)) return false;
    gk::put_string(Fld_Treor_Title, in.title);
    // Spacing 1 is theta and 3 is d-spacing; any other value selects 2-theta, whose own code is 2.
    gk::put_radio(in.spacing == 3   ? Rad_Treor_D_Spacing
                  : in.spacing == 1 ? Rad_Treor_Theta
                                    : Rad_Treor_Two_Theta);
    gk::put_real(Fld_Treor_Cell_Edge, in.cell_edge_max);
    gk::put_real(Fld_Treor_Vol, in.vol_max);
    gk::put_real(Fld_Treor_Beta, in.beta_max);
    gk::put_real(Fld_Treor_Wave, in.wave);
    gk::put_real(Fld_Treor_Zero, in.zero);
    gk::put_real(Fld_Treor_Fom, in.fom);
    const bool ok = shown_ok(Dlg_Treor);
    if (ok) {
        in.title = gk::get_string(Fld_Treor_Title);
        // The position of the checked button is the spacing code itself, because the resource
        // lists theta, 2-theta, d-spacing in that order. A spacing of 3 checks the third button
        // and reads back as 3.
        in.spacing = gk::get_radio(Rad_Treor_Theta);
        in.cell_edge_max = static_cast<float>(gk::get_real(Fld_Treor_Cell_Edge));
        in.vol_max = static_cast<float>(gk::get_real(Fld_Treor_Vol));
        in.beta_max = static_cast<float>(gk::get_real(Fld_Treor_Beta));
        in.wave = static_cast<float>(gk::get_real(Fld_Treor_Wave));
        in.zero = static_cast<float>(gk::get_real(Fld_Treor_Zero));
        in.fom = static_cast<float>(gk::get_real(Fld_Treor_Fom));
    }
    gk::dialog_unload(Dlg_Treor);
    return ok;
}

// Works as the ITO and TREOR dialogs do: in fills the fields, and OK writes them back. Cancel or a
// failed load returns false and leaves in alone.
bool dicvol_dialog(Dicvol_Inputs& in) {
    if (!gk::dialog_load(Dlg_Dicvol)) return false;
    gk::put_string(Fld_Dicvol_Title, in.title);
    gk::put_integer(Fld_Dicvol_Lines, in.lines);
    gk::field_state(Rad_Dicvol_Theta, 0);
    gk::field_state(Rad_Dicvol_Q, 0);
    // Buttons in the order of ITYPE: theta, 2-theta, d-spacing, Q.
    constexpr int spacing[4] = {Rad_Dicvol_Theta, Rad_Dicvol_Two_Theta, Rad_Dicvol_D_Spacing, Rad_Dicvol_Q};
    // An itype outside 1 to 4 would index past the table, so it is skipped and the resource's
    // 2-theta button stays checked. An itype of 3 takes spacing[2], the d-spacing button.
    if (in.itype >= 1 && in.itype <= 4) gk::put_radio(spacing[in.itype - 1]);
    // The six check boxes have consecutive numbers from Chk_Dicvol_First_System, in the order of
    // in.systems: cubic, tetragonal, hexagonal, orthorhombic, monoclinic, triclinic.
    for (int k = 0; k < 6; ++k)
        gk::put_check(Chk_Dicvol_First_System + k, in.systems[static_cast<std::size_t>(k)] ? 1 : 0);
    // One table pairs each real field with the member it belongs to and serves both directions:
    // presetting before the dialog is shown and reading back after OK. A new real value needs an
    // entry here and one in the resource table.
    const std::pair<int, float*> reals[] = {{Fld_Dicvol_Amax, &in.amax},
                                            {Fld_Dicvol_Bmax, &in.bmax},
                                            {Fld_Dicvol_Cmax, &in.cmax},
                                            {Fld_Dicvol_Beta_Min, &in.bemin},
                                            {Fld_Dicvol_Beta_Max, &in.bemax},
                                            {Fld_Dicvol_Vol_Min, &in.volmin},
                                            {Fld_Dicvol_Vol_Max, &in.volmax},
                                            {Fld_Dicvol_Wave, &in.wave},
                                            {Fld_Dicvol_Mol_Weight, &in.poimol},
                                            {Fld_Dicvol_Density, &in.dens},
                                            {Fld_Dicvol_Density_Error, &in.delden},
                                            {Fld_Dicvol_Eps, &in.eps},
                                            {Fld_Dicvol_Fom, &in.fom}};
    for (const auto& [f, v] : reals) gk::put_real(f, *v);
    gk::put_integer(Fld_Dicvol_Impurities, in.n_imp);
    gk::put_check(Chk_Dicvol_Zero_Search, in.zero_search);
    gk::put_check(Chk_Dicvol_Zero_Refinement, in.zero_refinement);
    gk::put_check(Chk_Dicvol06, in.dicvol06_option);
    const bool ok = shown_ok(Dlg_Dicvol);
    if (ok) {
        in.title = gk::get_string(Fld_Dicvol_Title);
        in.lines = static_cast<int>(gk::get_integer(Fld_Dicvol_Lines));
        in.itype = gk::get_radio(Rad_Dicvol_Theta);
        for (int k = 0; k < 6; ++k)
            in.systems[static_cast<std::size_t>(k)] = gk::get_check(Chk_Dicvol_First_System + k) == 1;
        // The pointers lead straight into in, so this loop changes the caller's data and must stay
        // inside the OK branch.
        for (const auto& [f, v] : reals) *v = static_cast<float>(gk::get_real(f));
        in.n_imp = static_cast<int>(gk::get_integer(Fld_Dicvol_Impurities));
        in.zero_search = gk::get_check(Chk_Dicvol_Zero_Search) == 1;
        in.zero_refinement = gk::get_check(Chk_Dicvol_Zero_Refinement) == 1;
        in.dicvol06_option = gk::get_check(Chk_Dicvol06) == 1;
    }
    gk::dialog_unload(Dlg_Dicvol);
    return ok;
}

bool lattrek_dialog(Lattrek_Inputs& in) {
    if (!gk::dialog_load(Dlg_Lattrek)) return false;
    // The two arrays run in parallel: texts[k] is shown in fields[k] and read back from it. A new
    // entry must go to the same place in both, and the count of 7 in the two loops must follow.
    std::string* texts[] = {&in.title, &in.lattice, &in.cell, &in.tolerance, &in.k_range, &in.k_divisions, &in.wavelength};
    constexpr int fields[] = {Fld_Lattrek_Title,     Fld_Lattrek_Lattice, Fld_Lattrek_Cell,
                              Fld_Lattrek_Tolerance, Fld_Lattrek_K_Range, Fld_Lattrek_K_Divisions,
                              Fld_Lattrek_Wavelength};
    for (int k = 0; k < 7; ++k) gk::put_string(fields[k], *texts[k]);
    const bool ok = shown_ok(Dlg_Lattrek);
    if (ok) {
        for (int k = 0; k < 7; ++k) *texts[k] = gk::get_string(fields[k], 80);
        // Output is the position of the checked button: 1 short, 2 long, 3 none. Neither it nor
        // the special k-vector tick is preset from in; both are just read back.
        in.output = gk::get_radio(Rad_Lattrek_Short);
        in.commensurate = gk::get_check(Chk_Lattrek_Special_K) == 1;
    }
    gk::dialog_unload(Dlg_Lattrek);
    return ok;
}

// Dialog 159 stays open between the actions: each call shows the rows, waits for a button and reads
// the grid back.
Shift_Action shift_dialog(std::vector<Shift_Row>& rows) {
    // The grid gets its row count when the dialog is loaded, and later calls only refill it. The
    // caller therefore has to pass the same number of rows for as long as the dialog stays open.
    const int n = static_cast<int>(rows.size());
    auto fill = [&] {
        for (int i = 1; i <= n; ++i) {
            const auto& r = rows[static_cast<std::size_t>(i - 1)];
            gk::grid_put_string(Grid_Shifts, 1, i, r.file_name);
            gk::grid_put_check(Grid_Shifts, 2, i, r.selected ? 1 : 0);
            gk::grid_put_real(Grid_Shifts, 3, i, r.shift);
            gk::grid_put_real(Grid_Shifts, 4, i, r.mult);
        }
    };
    // Whether the dialog is loaded tells a first call from a later one. A later call refills the
    // grid from rows, and that is how changes made by the caller between two calls become visible.
    if (!gk::dialog_loaded(Dlg_Multiply_Shift)) {
        if (!gk::dialog_load(Dlg_Multiply_Shift)) return {};
        gk::grid_rows(Grid_Shifts, n);
        fill();
        gk::dialog_show(Dlg_Multiply_Shift, gk::Show_Mode::Semi_Modeless);
    } else {
        gk::dialog_select(Dlg_Multiply_Shift);
        fill();
    }
    while (true) {
        const gk::Message m = gk::wait_message();
        if (m.win != Dlg_Multiply_Shift) continue;
        // The action starts as Close with value 0, so the close request can return it as it is and
        // the Close button needs no more than a break.
        Shift_Action a{Shift_Action::Close, 0.0f};
        if (m.type == gk::Close_Request) {
            gk::dialog_unload(Dlg_Multiply_Shift);
            return a;
        }
        if (m.type != gk::Push_Button) continue;
        gk::dialog_select(Dlg_Multiply_Shift);
        // The grid is read back for any button, before the action is worked out. What the user
        // typed thus reaches rows and survives the refill on the next call.
        for (int i = 1; i <= n; ++i) {
            auto& r = rows[static_cast<std::size_t>(i - 1)];
            r.selected = gk::grid_get_check(Grid_Shifts, 2, i) != 0;
            r.shift = static_cast<float>(gk::grid_get_real(Grid_Shifts, 3, i));
            r.mult = static_cast<float>(gk::grid_get_real(Grid_Shifts, 4, i));
        }
        // The buttons are only reported here. Ticking the rows, setting shifts or scaling is up to
        // the caller; the set and normalize actions carry the number from their field, the others
        // 0.
        switch (m.value1) {
        case Button_Shift_Select_All:
            a.kind = Shift_Action::Select_All;
            break;
        case Button_Shift_Deselect_All:
            a.kind = Shift_Action::Deselect_All;
            break;
        case Button_Set_Shift:
            a = {Shift_Action::Set_Shift, static_cast<float>(gk::get_real(Fld_Set_Shift))};
            break;
        case Button_Set_Mult:
            a = {Shift_Action::Set_Mult, static_cast<float>(gk::get_real(Fld_Set_Mult))};
            break;
        case Button_Normalize_Max:
            a = {Shift_Action::Normalize, static_cast<float>(gk::get_real(Fld_Normalize_Max))};
            break;
        case Button_Save_Shifts:
            a.kind = Shift_Action::Save;
            break;
        case Button_Shift_Apply:
            a.kind = Shift_Action::Apply;
            break;
        case Button_Shift_Close:
            break;
        // This continues the while loop: an unknown button returns nothing and the dialog goes on
        // waiting.
        default: continue;
        }
        // Close ends the dialog, and so does Apply when no row is selected. With at least one row
        // ticked, Apply returns and leaves the dialog loaded for the next call. In both cases the
        // kind returned is still Apply.
        const bool ends = a.kind == Shift_Action::Close ||
                          (a.kind == Shift_Action::Apply && std::none_of(rows.begin(), rows.end(), [](const Shift_Row& r) { return r.selected; }));
        if (ends) gk::dialog_unload(Dlg_Multiply_Shift);
        return a;
    }
}

// The instrument lists of dialog 180 by group and type (the powder list as the facility orders it).
const std::vector<std::string>& instrument_list(int group, int type) {
    // Static lists, so the references handed out stay valid after the call.
    static const std::vector<std::string> powder{"RK1", "RK2", "RK3", "RK5", "RL3", "RL5"}, sxtal{"RK7", "RL2"}, none;
    // Group 1 alone has instruments: type 2 gives the single-crystal list, any other type the
    // powder list. Other groups get the empty list.
    if (group == 1) return type == 2 ? sxtal : powder;
    return none;
}
// Two type names for each of the four groups; the blank second name of the last group keeps the
// lists equally long.
const std::vector<std::string>& type_list(int group) {
    static const std::vector<std::vector<std::string>> types{
        {"Powder Diffractometers", "Single-crystal Diffractometers"},
        {"Large-scale structure Diffractometers", "Reflectometers"},
        {"Time of Flight Spectrometers", "High-resolution Spectometers"},
        {"Three-axis Spectrometers", " "}};
    // The clamp keeps the index inside the table: a group of 0 gives the first list, a group of 7
    // the fourth.
    return types[static_cast<std::size_t>(std::clamp(group, 1, 4) - 1)];
}

// Returns the chosen instrument name, or an empty string when the dialog can't be loaded, is
// cancelled or is closed.
std::string instrument_dialog() {
    if (!gk::dialog_load(Dlg_Instrument)) return "";
    gk::put_items(Lst_Instrument_Group,
                  {"Diffraction (DIF)", "Large Scale Structures (LSS)", "Time of Flight (TOF / HR)",
                   "Triple Axis (TAS)"},
                  1);
    // The first fill uses group 1 and type 1, which matches the first entry selected in the lists
    // above.
    gk::put_items(Lst_Instrument_Type, type_list(1), 1);
    gk::put_items(Lst_Instrument_Name, instrument_list(1, 1), 1);
    gk::message_enable(gk::Field_Changed, true);
    gk::dialog_show(Dlg_Instrument, gk::Show_Mode::Semi_Modeless);
    std::string result;
    while (true) {
        const gk::Message m = gk::wait_message();
        if (m.win != Dlg_Instrument) continue;
        if (m.type == gk::Close_Request) break;
        gk::dialog_select(Dlg_Instrument);
        // A new choice in a list (not the focus moving on) refills the lists below it.
        if (m.type == gk::Field_Changed && m.value1 == m.value2 &&
            (m.value1 == Lst_Instrument_Group || m.value1 == Lst_Instrument_Type)) {
            const int group = gk::get_selection(Lst_Instrument_Group);
            // A new group refills the types and selects the first one before the type is read, so
            // the names never follow a type of the old group. Going from group 1, type 2 to group
            // 2 reads type 1 and empties the name list.
            if (m.value1 == Lst_Instrument_Group) gk::put_items(Lst_Instrument_Type, type_list(group), 1);
            const int type = gk::get_selection(Lst_Instrument_Type);
            // Group 4, type 2 is the blank entry; choosing it leaves the name list as it is.
            if (!(group == 4 && type == 2))
                gk::put_items(Lst_Instrument_Name, instrument_list(group, type), 1);
            continue;
        }
        if (m.type != gk::Push_Button) continue;
        // At most four characters are kept; the names in the lists have three and pass whole.
        if (m.value1 == Button_OK) result = gk::get_selection_text(Lst_Instrument_Name).substr(0, 4);
        if (m.value1 == Button_OK || m.value1 == Button_Cancel) break;
    }
    gk::message_enable(gk::Field_Changed, false);
    gk::dialog_unload(Dlg_Instrument);
    return result;
}

// Lets the user pick an instrument, a range of numors and the Fetchel options. A value comes back
// after OK only; the defaults of the choice supply the first Fetchel file name.
std::optional<Numor_Range_Choice> numor_range_dialog() {
    if (!gk::dialog_load(Dlg_Numor_Range)) return std::nullopt;
    Numor_Range_Choice c;
    // The instrument is read back as text, not as a position, so the order of this list can change
    // freely.
    gk::put_items(Lst_Numor_Instrument, {"RK2", "RL3", "RK3", "RK5", "RK1", "RL5"}, 1);
    gk::put_string(Fld_Fetchel_Name, c.fetchel_name);
    gk::dialog_show(Dlg_Numor_Range, gk::Show_Mode::Semi_Modeless);
    // The smallest and largest numbers over every browse of this showing.
    int low = 999999, high = 0;
    bool ok = false;
    while (true) {
        const gk::Message m = gk::wait_message();
        if (m.win != Dlg_Numor_Range) continue;
        if (m.type == gk::Close_Request) break;
        if (m.type != gk::Push_Button) continue;
        gk::dialog_select(Dlg_Numor_Range);
        if (m.value1 == Button_Numor_Directory) {
            std::string folder = gk::get_string(Fld_Numor_Directory);
            // Cancelling the chooser leaves the directory and the two numbers as they were.
            if (gk::folder_chooser("Select Data Directory", folder) != 1) continue;
            gk::put_string(Fld_Numor_Directory, folder);
            std::error_code ec;
            // With the error code form, a folder that can't be opened gives an empty range instead
            // of an exception.
            for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
                // A file counts by the number at the start of its first six characters, so it
                // can't exceed 999999, the starting value of low. The names 012345.dat and
                // 012350.dat give 12345 and 12350.
                const std::string name = e.path().filename().string().substr(0, 6);
                char* end = nullptr;
                const long v = std::strtol(name.c_str(), &end, 10);
                // Skips names that don't begin with a number, such as readme, and negative ones.
                // Digits followed by letters do count: 1234ab gives 1234.
                if (end == name.c_str() || v < 0 || v > 2147483647L) continue;
                low = std::min<long>(low, v);
                high = std::max<long>(high, v);
            }
            // Low and high are not reset between browses, so a second folder can widen the range
            // shown but not narrow it.
            gk::put_integer(Fld_Numor_First, low);
            gk::put_integer(Fld_Numor_Last, high);
        } else if (m.value1 == Button_Fetchel_Directory) {
            std::string folder = gk::get_string(Fld_Fetchel_Directory);
            if (gk::folder_chooser("Select Directory to store dat files and Fetchel input file", folder) == 1) {
                gk::put_string(Fld_Fetchel_Directory, folder);
                c.fetchel_directory = folder;
            }
        } else if (m.value1 == Button_OK || m.value1 == Button_Cancel) {
            ok = m.value1 == Button_OK;
            break;
        }
    }
    std::optional<Numor_Range_Choice> out;
    if (ok) {
        c.instrument = gk::get_selection_text(Lst_Numor_Instrument);
        c.directory = gk::get_string(Fld_Numor_Directory);
        c.first = static_cast<int>(gk::get_integer(Fld_Numor_First));
        c.last = static_cast<int>(gk::get_integer(Fld_Numor_Last));
        // The second button of its group is "Compressed", hence the test for 2.
        c.compressed = gk::get_radio(Rad_Numor_Uncompressed) == 2;
        c.fetchel_only = gk::get_check(Chk_Fetchel_Only) == 1;
        // Saving only the Fetchel file implies saving it, so the first flag is set even when its
        // own box is not ticked.
        c.fetchel_file = gk::get_check(Chk_Fetchel_File) == 1 || c.fetchel_only;
        c.fetchel_name = gk::get_string(Fld_Fetchel_Name);
        c.monitor = static_cast<float>(gk::get_real(Fld_Fetchel_Monitor));
        // 1 stands for X, Y, Sigma and 2 for the Inst=5 format, by the order of the buttons in the
        // resource.
        c.data_format = gk::get_radio(Rad_Numor_Xysigma);
        c.code_file_on = gk::get_check(Chk_Code_File) == 1;
        c.code_file = gk::get_string(Fld_Code_File);
        c.temperature_label = gk::get_check(Chk_Temperature_Label) == 1;
        // 1 keeps the numors separate, 2 adds blocks, 3 adds them into a single file and 4 adds
        // those within a temperature range.
        c.adding = gk::get_radio(Rad_Add_None);
        c.block = static_cast<int>(gk::get_integer(Spn_Block));
        c.delta_t = static_cast<float>(gk::get_real(Fld_Delta_T));
        out = c;
    }
    gk::dialog_unload(Dlg_Numor_Range);
    return out;
}

} // namespace

// Appends the resource tables that the functions above load by number. Texts and checked flags
// given here are the starting state of whatever a function doesn't preset itself, so changing one
// can change what a dialog returns when the user touches nothing.
void Add_Operation_Dialogs(gk::Resources& r) {
    gk::Dialog_Resource d140;
    d140.number = Dlg_Smoothing;
    d140.caption = "Smoothing / filtering";
    auto points = control(Spn_Smooth_Points, K::Spinner, "5");
    points.imin = 1, points.imax = 250;
    d140.controls = {control(Lbl_Smooth_Points, K::Label),
                     points,
                     control(Grp_Smooth_Apply, K::Group_Box, "Apply over"),
                     radio(Rad_Smooth_First, "First profile", 1, true, Grp_Smooth_Apply),
                     radio(Rad_Smooth_All, "All profiles", 1, false, Grp_Smooth_Apply),
                     control(Chk_Smooth_New_Profile, K::Check_Box, "Create a new smoothed profile"),
                     control(Chk_Smooth_Efficiency, K::Check_Box, "Efficiency file: Raw/Smoothed")};
    ok_cancel(d140);
    r.dialogs.push_back(d140);

    // Dialog 141 and its row template 7141 (142 is the sort dialog): name, kind, points, tick.
    gk::Dialog_Resource row;
    row.number = Row_Sum_Average;
    row.row_limit = Max_Profiles;
    // The control numbers 1 to 4 in this template are the column numbers that profiles_dialog uses
    // to fill and read the grid.
    auto name = control(1, K::Read_Only, "File name");
    name.width = 40;
    auto npts = control(3, K::Integer, "Points");
    // Raises the upper limit to the largest 32-bit integer, so that it does not restrict the point
    // counts.
    npts.imax = 2147483647;
    row.controls = {name, control(2, K::Read_Only, "Kind"), npts, control(4, K::Check_Box, "Use")};
    r.dialogs.push_back(row);
    gk::Dialog_Resource d141;
    d141.number = Dlg_Sum_Average;
    d141.caption = "Summation/Average of profiles";
    auto grid = control(Grid_Sum_Profiles, K::Grid);
    // Ties the grid to its row template by number; the two must agree or the grid has no columns
    // to match.
    grid.grid_template = Row_Sum_Average;
    d141.controls = {control(Lbl_Sum_Title, K::Label, "Label"), grid,
                     control(Button_Sum_Select_All, K::Push_Button, "Selec. All"),
                     control(Button_Sum_Deselect_All, K::Push_Button, "Deselec. All")};
    ok_cancel(d141);
    r.dialogs.push_back(d141);

    gk::Dialog_Resource d139;
    d139.number = Dlg_Difference;
    d139.caption = "Difference of profiles";
    // The option lists are empty here and are filled with the profile entries when the dialog is
    // shown.
    d139.controls = {
        control(Lbl_Difference_A, K::Label, "Profile A"), control(Lst_Difference_A, K::Option_List),
        control(Lbl_Difference_B, K::Label, "Profile B"), control(Lst_Difference_B, K::Option_List)};
    ok_cancel(d139);
    r.dialogs.push_back(d139);

    gk::Dialog_Resource d183;
    d183.number = Dlg_Export_Xys;
    d183.caption = "Export Data as *.xys";
    d183.controls = {control(Lbl_Xys_Xmin, K::Label, "Xmin"),
                     real(Fld_Xys_Xmin, "(f12.4)", "0.0000"),
                     control(Lbl_Xys_Xmax, K::Label, "Xmax"),
                     real(Fld_Xys_Xmax, "(f12.4)", "0.0000"),
                     control(Grp_Xys_Background, K::Group_Box, "Subtract a linear background"),
                     control(Lbl_Xys_Background, K::Label, "Backg=  A  *  X  +  B", Grp_Xys_Background),
                     real(Fld_Xys_Slope, "(f12.6)", "0.000000"),
                     real(Fld_Xys_Intercept, "(f12.4)", "0.0000")};
    // Positions 6 and 7 are the slope and the intercept, counted from 0. They are set by position,
    // so a control inserted before them means changing these indices.
    d183.controls[6].frame = d183.controls[7].frame = Grp_Xys_Background;
    ok_cancel(d183);
    r.dialogs.push_back(d183);

    gk::Dialog_Resource d158;
    d158.number = Dlg_Raw_Efficiency;
    d158.caption = "Raw Data (Efficiency Correction)";
    // This dialog has an OK button of its own and no Cancel, so ok_cancel is not used. "Correct"
    // must stay the first button, since raw_dialog tests for position 1.
    d158.controls = {radio(Rad_Raw_Correct, "Correct for Efficiency", 1),
                     radio(Rad_Raw_No_Correction, "DO NOT correct for Efficiency", 1, true),
                     control(Button_OK, K::Default_Button, "OK")};
    r.dialogs.push_back(d158);

    gk::Dialog_Resource d167;
    d167.number = Dlg_Ito;
    d167.caption = "Input parameters for ITO";
    d167.controls = {
        control(Lbl_Ito_Title, K::Label, "Title"),          control(Fld_Ito_Title, K::Edit),
        control(Lbl_Ito_Wave, K::Label, "Wavelength (A):"), real(Fld_Ito_Wave, "(f10.5)", "1.54060"),
        control(Lbl_Ito_Zero, K::Label, "zero shift:"),     real(Fld_Ito_Zero, "(f10.5)", "0.00000")};
    ok_cancel(d167);
    r.dialogs.push_back(d167);

    gk::Dialog_Resource d168;
    d168.number = Dlg_Treor;
    d168.caption = "Input paramaters for TREOR";
    d168.controls = {control(Lbl_Treor_Title, K::Label, "Title"),
                     control(Fld_Treor_Title, K::Edit),
                     radio(Rad_Treor_Theta, "Theta Bragg (\u00ba)", 1),
                     radio(Rad_Treor_Two_Theta, "2Theta angle (\u00ba)", 1, true),
                     radio(Rad_Treor_D_Spacing, "d- spacing (A)", 1),
                     control(Lbl_Treor_Cell_Edge, K::Label, "Cell edge max (A):"),
                     real(Fld_Treor_Cell_Edge, "(f10.3)", "20.000"),
                     control(Lbl_Treor_Vol, K::Label, "Vol_max (A**3):"),
                     real(Fld_Treor_Vol, "(f10.1)", "1500.0"),
                     control(Lbl_Treor_Beta, K::Label, "Beta_max (\u00ba):"),
                     real(Fld_Treor_Beta, "(f10.2)", "125.00"),
                     control(Lbl_Treor_Wave, K::Label, "Wavelength (A):"),
                     real(Fld_Treor_Wave, "(f10.5)", "1.54060"),
                     control(Lbl_Treor_Zero, K::Label, "Zero shift:"),
                     real(Fld_Treor_Zero, "(f10.5)", "0.00000"),
                     control(Lbl_Treor_Fom, K::Label, "F.O.M.:"),
                     real(Fld_Treor_Fom, "(f10.2)", "10.00")};
    ok_cancel(d168);
    r.dialogs.push_back(d168);

    gk::Dialog_Resource d150;
    d150.number = Dlg_Dicvol;
    d150.caption = "Input parameters for DICVOL";
    auto lines = control(Fld_Dicvol_Lines, K::Integer, "0");
    lines.imin = 1, lines.imax = Max_Points_List;
    auto impurities = control(Fld_Dicvol_Impurities, K::Integer, "0");
    // Negative counts are allowed, as the label's example of 3 or -3 shows.
    impurities.imin = -100, impurities.imax = 100;
    d150.controls = {control(Lbl_Dicvol_Title, K::Label, "Title"),
                     control(Fld_Dicvol_Title, K::Edit),
                     control(Lbl_Dicvol_Lines, K::Label, "# of lines used"),
                     lines,
                     radio(Rad_Dicvol_Theta, "Theta Bragg", 1),
                     radio(Rad_Dicvol_Two_Theta, "2-theta angle", 1, true),
                     radio(Rad_Dicvol_D_Spacing, "d-spacing", 1),
                     radio(Rad_Dicvol_Q, "Q specified", 1)};
    const char* systems[] = {"Cubic", "Tetragonal", "Hexagonal", "Orthorhombic", "Monoclinic", "Triclinic"};
    for (int k = 0; k < 6; ++k) {
        auto c = control(Chk_Dicvol_First_System + k, K::Check_Box, systems[k]);
        // The first four systems, cubic to orthorhombic, start ticked. dicvol_dialog overwrites
        // these ticks from its inputs before the dialog is shown.
        c.checked = k < 4;
        d150.controls.push_back(c);
    }
    const std::pair<int, const char*> reals[] = {{Fld_Dicvol_Amax, "Amax (A)"},
                                                 {Fld_Dicvol_Bmax, "Bmax (A)"},
                                                 {Fld_Dicvol_Cmax, "Cmax (A)"},
                                                 {Fld_Dicvol_Beta_Min, "BEmin (o)"},
                                                 {Fld_Dicvol_Beta_Max, "BEmax (o)"},
                                                 {Fld_Dicvol_Vol_Min, "VOLmin (A3)"},
                                                 {Fld_Dicvol_Vol_Max, "VOLmax (A3)"},
                                                 {Fld_Dicvol_Wave, "Wavelength (A)"},
                                                 {Fld_Dicvol_Mol_Weight, "Mol. weight (g)"},
                                                 {Fld_Dicvol_Density, "Density (g/cm3)"},
                                                 {Fld_Dicvol_Density_Error, "Density error"},
                                                 {Fld_Dicvol_Eps, "Data absolute error (EPS)"},
                                                 {Fld_Dicvol_Fom, "Lower figure of merit (FOM)"}};
    // Labels take consecutive numbers from Lbl_Dicvol_First_Value: 13 for the values in the table
    // and one more for the impurity lines. The numbers at offsets 0 to 13 must therefore stay free
    // of other controls in this dialog.
    int label = Lbl_Dicvol_First_Value;
    for (const auto& [f, text] : reals) {
        d150.controls.push_back(control(label++, K::Label, text));
        d150.controls.push_back(real(f, "(f10.4)", "0.0000"));
    }
    d150.controls.push_back(control(label++, K::Label, "# Max. impurity lines (eg. 3 or -3)"));
    d150.controls.push_back(impurities);
    d150.controls.push_back(control(Chk_Dicvol_Zero_Search, K::Check_Box, "A priori search of zero shift"));
    auto zero = control(Chk_Dicvol_Zero_Refinement, K::Check_Box, "Zero shift refinement");
    zero.checked = true;
    d150.controls.push_back(zero);
    d150.controls.push_back(control(Chk_Dicvol06, K::Check_Box, "DicVOL06 option"));
    ok_cancel(d150);
    r.dialogs.push_back(d150);

    gk::Dialog_Resource d164;
    d164.number = Dlg_Lattrek;
    d164.caption = "Input parameters for LATTREK";
    const std::pair<int, const char*> texts[] = {{Fld_Lattrek_Title, "Title"},
                                                 {Fld_Lattrek_Lattice, "Lattice Type"},
                                                 {Fld_Lattrek_Cell, "Cell Parameters"},
                                                 {Fld_Lattrek_Tolerance, "Tolerance (TOF/2theta)"},
                                                 {Fld_Lattrek_K_Range, "K range (kxmin,kxmax, ...)"},
                                                 {Fld_Lattrek_K_Divisions, "Number of Points (Na* Nb* Nc*)"},
                                                 {Fld_Lattrek_Wavelength, "Wavelength (CW) / Dtt1(TOF)"}};
    // The counter is used again for this dialog's seven labels, so it has to be set anew before
    // the loop.
    label = Lbl_Lattrek_First;
    for (const auto& [f, text] : texts) {
        d164.controls.push_back(control(label++, K::Label, text));
        auto e = control(f, K::Edit);
        e.width = 60;
        d164.controls.push_back(e);
    }
    // lattrek_dialog reads the group through the first button, which makes short 1, long 2 and
    // none 3.
    d164.controls.push_back(radio(Rad_Lattrek_Short, "Short Output", 1));
    d164.controls.push_back(radio(Rad_Lattrek_Long, "Long Output", 1));
    d164.controls.push_back(radio(Rad_Lattrek_None, "No output of intermediate calculations", 1));
    d164.controls.push_back(control(Chk_Lattrek_Special_K, K::Check_Box, "Search only special k-vectors"));
    ok_cancel(d164);
    r.dialogs.push_back(d164);

    // Dialog 159 and its row template 160.
    gk::Dialog_Resource row159;
    row159.number = Row_Multiply_Shift;
    row159.row_limit = Max_Profiles;
    auto profile = control(1, K::Read_Only, "Profile");
    profile.width = 40;
    // Columns 1 to 4 are the ones shift_dialog reads and writes: name, tick, shift and multiplier.
    // Changing a number here means changing it there.
    row159.controls = {profile, control(2, K::Check_Box, "Selected"), real(3, "(f10.4)", "X shift"), real(4, "(f10.4)", "Y multiplier")};
    r.dialogs.push_back(row159);
    gk::Dialog_Resource d159;
    d159.number = Dlg_Multiply_Shift;
    d159.caption = "Multiply Y / Shift X";
    auto shifts = control(Grid_Shifts, K::Grid);
    shifts.grid_template = Row_Multiply_Shift;
    // The shift field starts at 0 and the multiplier at 1, the values that leave a pattern
    // unchanged. Apply and Close take the place of OK and Cancel because the dialog stays open
    // between actions.
    d159.controls = {
        control(Lbl_Multiply_Shift, K::Label, "Multiply-Y / Shift-X patterns by user given values"),
        shifts,
        real(Fld_Normalize_Max, "(f10.4)", "0.0000"),
        control(Button_Normalize_Max, K::Push_Button,
                "Set Y-Multipliers to normalize maxima to the given value"),
        real(Fld_Set_Shift, "(f10.4)", "0.0000"),
        control(Button_Set_Shift, K::Push_Button, "Set X-Shift"),
        real(Fld_Set_Mult, "(f10.4)", "1.0000"),
        control(Button_Set_Mult, K::Push_Button, "Set Y-Multiplier"),
        control(Button_Shift_Select_All, K::Push_Button, "Selec. All"),
        control(Button_Shift_Deselect_All, K::Push_Button, "Deselec. All"),
        control(Button_Save_Shifts, K::Push_Button, "Save Shifts/Mult"),
        control(Button_Shift_Apply, K::Default_Button, "Apply"),
        control(Button_Shift_Close, K::Push_Button, "Close")};
    r.dialogs.push_back(d159);

    gk::Dialog_Resource d180;
    d180.number = Dlg_Instrument;
    d180.caption = "QNF Instrument";
    // The three lists stay empty here; instrument_dialog fills them, since the types and names
    // depend on the group.
    d180.controls = {
        control(Lbl_Instrument_Group, K::Label, "Instrument Group:"), control(Lst_Instrument_Group, K::Combo),
        control(Lbl_Instrument_Type, K::Label, "Instrument Type:"),   control(Lst_Instrument_Type, K::Combo),
        control(Lbl_Instrument_Name, K::Label, "Instrument Name:"),   control(Lst_Instrument_Name, K::Combo)};
    ok_cancel(d180);
    r.dialogs.push_back(d180);

    gk::Dialog_Resource d182;
    d182.number = Dlg_Numor_Range;
    d182.caption = "QNF 2-axes Diffractometer and Numors";
    // Builds an integer field limited to the range from 0 to the largest 32-bit integer, the same
    // bounds that the folder scan in numor_range_dialog checks.
    auto numor = [&](int f, const char* text) {
        auto c = control(f, K::Integer, text);
        c.imin = 0, c.imax = 2147483647;
        return c;
    };
    auto block = control(Spn_Block, K::Spinner, "0");
    block.imin = 0, block.imax = 100000;
    // Three radio groups share this dialog: 1 for compression, 2 for the data format and 3 for the
    // way of adding. Each is read through its first button, so the order inside a group has to
    // stay as it is.
    d182.controls = {
        control(Lbl_Numor_Instrument, K::Label, "Instrument Name:"),
        control(Lst_Numor_Instrument, K::Combo),
        control(Lbl_Numor_Directory, K::Label, "Data Directory"),
        control(Fld_Numor_Directory, K::Edit),
        control(Button_Numor_Directory, K::Push_Button, ".Browse..."),
        control(Lbl_Numor_First, K::Label, "Initial Numor"),
        numor(Fld_Numor_First, "0"),
        control(Lbl_Numor_Last, K::Label, "Final Numor"),
        numor(Fld_Numor_Last, "0"),
        radio(Rad_Numor_Uncompressed, "Un-Compressed", 1, true),
        radio(Rad_Numor_Compressed, "Compressed", 1),
        control(Grp_Fetchel, K::Group_Box, "Items for running Fetchel for powder instruments"),
        control(Chk_Fetchel_File, K::Check_Box, "Save file to run Fetchel       File Name:", Grp_Fetchel),
        control(Fld_Fetchel_Name, K::Edit, "", Grp_Fetchel),
        control(Chk_Fetchel_Only, K::Check_Box, "Save only the Fetchel file", Grp_Fetchel),
        control(Lbl_Fetchel_Directory, K::Label, "Directory for saving input file for Fetchel and data files",
                Grp_Fetchel),
        control(Fld_Fetchel_Directory, K::Edit, "", Grp_Fetchel),
        control(Button_Fetchel_Directory, K::Push_Button, ".Browse..", Grp_Fetchel),
        control(Lbl_Fetchel_Monitor, K::Label, "Monitor for normalization in Fetchel", Grp_Fetchel),
        real(Fld_Fetchel_Monitor, "(f12.2)", "10000.00"),
        control(Lbl_Numor_Data_Format, K::Label, "Format of the data files", Grp_Fetchel),
        radio(Rad_Numor_Xysigma, "X,Y, Sigma", 2, true, Grp_Fetchel),
        radio(Rad_Numor_Inst5, "Inst=5 Format", 2, false, Grp_Fetchel),
        control(Chk_Code_File, K::Check_Box, "Prepend a CodeFile to names     Codefile:", Grp_Fetchel),
        control(Fld_Code_File, K::Edit, "", Grp_Fetchel),
        control(Chk_Temperature_Label, K::Check_Box,
                "Append the Temperature (in 0.01K) to the name of the files", Grp_Fetchel),
        radio(Rad_Add_None, "Save each Numor independently", 3, true, Grp_Fetchel),
        radio(Rad_Add_Blocks, "Add blocks of N Numors", 3, false, Grp_Fetchel),
        radio(Rad_Add_All, "Add Numors into a single file", 3, false, Grp_Fetchel),
        radio(Rad_Add_Temperature, "Adds Numors with temperatures within a range of +/- dT", 3, false,
              Grp_Fetchel),
        control(Lbl_Block, K::Label, "Number of numors in each block to be added:", Grp_Fetchel),
        block,
        control(Lbl_Delta_T, K::Label, "Temperature interval to add numors (in K)", Grp_Fetchel),
        real(Fld_Delta_T, "(f8.3)", "0.500")};
    // Positions 19 and 33, counted from 0, are the monitor and the temperature interval, built
    // without a frame. Adding or removing a control before them shifts both indices.
    d182.controls[19].frame = d182.controls[33].frame = Grp_Fetchel;
    // The block spinner was made before the list and copied into it, so its frame is set on the
    // copy, found by number and not by position.
    for (auto& c : d182.controls)
        if (c.number == Spn_Block) c.frame = Grp_Fetchel;
    ok_cancel(d182);
    r.dialogs.push_back(d182);
}

// Puts the functions of this file behind the seams in s.dialogs, through which the file side
// reaches them. The lambdas capture nothing, so they depend on no object that could go away.
void Install_Operation_Dialogs(Quintaro_State& s) {
    auto& d = s.dialogs;
    d.select_file = [](std::string_view filter, std::string_view title, std::string_view def, bool save) -> std::optional<std::string> {
        // The default name is copied into a string of its own, because the chooser writes its
        // result into it.
        std::string name(def);
        const int options = save ? gk::Save_File : gk::Open_File;
        // An empty name counts as a cancel, so the caller never receives an empty path.
        if (gk::file_chooser(options, filter, title, name) != 1 || name.empty()) return std::nullopt;
        return name;
    };
    d.select_files = [](std::string_view filter, std::string_view title) -> std::optional<File_Selection> {
        std::string name;
        gk::File_Choice choice;
        // With several files the result is taken from choice, as a folder and a list of names, and
        // not from the single name.
        if (gk::file_chooser(gk::Open_File | gk::Multiple_Files, filter, title, name, &choice) != 1) return std::nullopt;
        return File_Selection{choice.folder, choice.names};
    };
    // From here on the functions are assigned directly, so their parameters and results must keep
    // fitting the types declared in s.dialogs.
    d.smoothing = smoothing_dialog;
    d.choose_profiles = profiles_dialog;
    d.choose_difference = difference_dialog;
    d.xys_window = xys_dialog;
    d.raw_efficiency = raw_dialog;
    d.ito = ito_dialog;
    d.treor = treor_dialog;
    d.dicvol = dicvol_dialog;
    d.lattrek = lattrek_dialog;
    d.shift_dialog = shift_dialog;
    d.numor_instrument = instrument_dialog;
    d.numor_range = numor_range_dialog;
    // The argument order changes here: the seam takes the title first, the viewer takes the file
    // first. Both are text, so a mix-up would still compile.
    d.view_text_file = [](std::string_view title, std::string_view file) { gk::view_file_modal(file, title); };
}

} // namespace quintaro::window
