// Difrin's window: dialog 102 as the form of the main window, menu 30001, the field logic, the transfer
// between the form and the program state, and the menu commands.
#include "difrin_form.hpp"

#include <filesystem>
#include <string>
#include <system_error>

#include "difrin/calculation_run.hpp"
#include "difrin/difrin_state.hpp"
#include "difrin/input_file.hpp"
#include "gk/application.hpp"
#include "gk/boxes.hpp"
#include "gk/choosers.hpp"
#include "gk/command.hpp"
#include "gk/dialogs.hpp"
#include "gk/editor.hpp"
#include "gk/events.hpp"
#include "gk/grids.hpp"
#include "gk/help.hpp"
#include "gk/menus.hpp"
#include "gk/message_windows.hpp"
#include "gk/resources.hpp"
#include "math/file_names.hpp"
#include "resources.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/symmetry_error.hpp"

namespace {

namespace fs = std::filesystem;
namespace MW = TSML_Message_Windows;
using K = gk::Control_Kind;
using Difrin::Difrin_State;

using namespace Difrin::window;

// The controls that enable_all switches together. Labels and group boxes are not listed, so their
// state never changes.
const int Inputs[] = {Fld_Title,           Fld_Group,          Cell_Grid,     Chk_Supercell,   Fld_Distortion,
                      Super_Grid,          Spin_Atom_Count,    Atom_Grid,     Fld_Wavelength,  Rad_Xrays,
                      Rad_Neutrons,        Fwhm_Grid,          Range_Grid,    Fld_Background,  Fld_Lorentzian,
                      Fld_Gaussian,        Fld_Work_Directory, Button_Browse, Fld_Output_File, Chk_Save_Atoms,
                      Chk_Save_Reflections};
// Commands that need an open form. New, Template, Open, View and Exit are left out and stay usable
// while the form is disabled.
const int File_Items[] = {Cmd_Close, Cmd_Save, Cmd_Save_As, Cmd_Calculate};

gk::Control ctl(int n, K k, std::string text = {}, int frame = 0) {
    return gk::make_control(n, k, std::move(text), frame);
}

// The row template is the number of a dialog made by row(), or of the atom row, whose controls
// become the grid's columns.
gk::Control grid(int n, int row_template, int rows, int frame) {
    gk::Control c = ctl(n, K::Grid, {}, frame);
    c.grid_template = row_template;
    c.grid_rows = rows;
    return c;
}

// Controls are numbered from 1 in the order of the names, and the grid calls below address columns
// by these numbers: in the cell row "a" is column 1 and "Gamma" column 6.
gk::Dialog_Resource row(int number, const std::vector<std::string>& columns, K kind, std::string format = "(f10.4)") {
    gk::Dialog_Resource d{number, "row", {}, 0};
    int i = 1;
    for (const auto& c : columns) {
        gk::Control x = ctl(i++, kind, c);
        x.format = format;
        x.width = 10;
        d.controls.push_back(x);
    }
    return d;
}

const auto item = gk::make_menu_item;

gk::Resources resources() {
    gk::Resources r;
    gk::Menu_Item file;
    file.text = "&File";
    file.items = {item("New", Cmd_New), item("Template", Cmd_Template), item("Open", Cmd_Open), item("Close", Cmd_Close),
                  item("Save", Cmd_Save), item("Save as ...", Cmd_Save_As), item("Exit", Cmd_Exit)};
    gk::Menu_Item help;
    help.text = "&Help";
    help.items = {item("About", Cmd_About), item("Manual", Cmd_Manual)};
    r.menus.push_back(
        {Menu_Main,
         {file, item("Pattern Calculation", Cmd_Calculate), item("View Results", Cmd_View), help}});
    r.strings = {{Cmd_Open, "Open file"},   {Cmd_Save, "Save file"},           {Cmd_New, "New File"},
                 {Cmd_Close, "Close file"},         {Cmd_Exit, "Exit of the program"},
                 {Cmd_Calculate, "Pattern calculation"}, {Cmd_Manual, "Help"}};
    r.dialogs.push_back(row(Cell_Row, {"a", "b", "c", "Alpha", "Beta", "Gamma"}, K::Real));
    r.dialogs.push_back(row(Fwhm_Row, {"U", "V", "W", "X"}, K::Real));
    r.dialogs.push_back(row(Range_Row, {"T_min", "Step", "T_max"}, K::Real));
    r.dialogs.push_back(row(Super_Row, {"N1", "N2", "N3"}, K::Integer));
    gk::Dialog_Resource atoms{
        Atom_Row, "atom", {ctl(Col_Label, K::Edit, "Label"), ctl(Col_Chem, K::Edit, "Chem")}, 0};
    // Numbering goes on after the two text columns: "x/a" gets 3 and "Occ" gets 7. show_values,
    // read_values and atom_rows rely on these seven positions.
    for (const char* c : {"x/a", "y/b", "z/c", "Biso", "Occ"}) {
        gk::Control x = ctl(int(atoms.controls.size()) + 1, K::Real, c);
        x.format = "(f10.5)";
        atoms.controls.push_back(x);
    }
    r.dialogs.push_back(atoms);
    // Both radio buttons carry group 1, which makes them alternatives; X-rays is the initial
    // choice, as in new_calculation.
    gk::Control neutrons = ctl(Rad_Neutrons, K::Radio, "Neutrons", Grp_Instrument);
    neutrons.group = 1;
    gk::Control xrays = ctl(Rad_Xrays, K::Radio, "X-Rays", Grp_Instrument);
    xrays.group = 1;
    xrays.checked = true;
    gk::Control count = ctl(Spin_Atom_Count, K::Spinner, {}, Grp_Atoms);
    count.imin = 0;
    count.imax = 100000;
    count.wheel = false; // lowering it drops atoms
    const auto real = [&](int n, int frame) {
        gk::Control c = ctl(n, K::Real, {}, frame);
        c.format = "(f10.4)";
        return c;
    };
    r.dialogs.push_back(
        {Form,
         "",
         {ctl(Grp_Title, K::Group_Box, "Title"),
          ctl(Fld_Title, K::Edit, {}, Grp_Title),
          ctl(Grp_Crystal, K::Group_Box, "Crystallographic parameters"),
          ctl(Lbl_Group, K::Label, "Space Group:", Grp_Crystal),
          ctl(Fld_Group, K::Edit, {}, Grp_Crystal),
          grid(Cell_Grid, Cell_Row, 1, Grp_Crystal),
          ctl(Grp_Instrument, K::Group_Box, "Instrumental parameters"),
          xrays,
          neutrons,
          ctl(Lbl_Wavelength, K::Label, "Wavelength:", Grp_Instrument),
          real(Fld_Wavelength, Grp_Instrument),
          ctl(Lbl_Fwhm, K::Label, "FWHM:", Grp_Instrument),
          grid(Fwhm_Grid, Fwhm_Row, 1, Grp_Instrument),
          ctl(Lbl_Range, K::Label, "Range:", Grp_Instrument),
          grid(Range_Grid, Range_Row, 1, Grp_Instrument),
          ctl(Lbl_Background, K::Label, "Background level:", Grp_Instrument),
          real(Fld_Background, Grp_Instrument),
          ctl(Grp_Size, K::Group_Box, "Size"),
          ctl(Lbl_Lorentzian, K::Label, "Lorentzian:", Grp_Size),
          real(Fld_Lorentzian, Grp_Size),
          ctl(Lbl_Gaussian, K::Label, "Gaussian:", Grp_Size),
          real(Fld_Gaussian, Grp_Size),
          ctl(Grp_Atoms, K::Group_Box, "Atoms Information"),
          ctl(Chk_Supercell, K::Check_Box, "Activate SuperCell calculations", Grp_Atoms),
          ctl(Lbl_Distortion, K::Label, "Random distortion:", Grp_Atoms),
          real(Fld_Distortion, Grp_Atoms),
          ctl(Lbl_Supercell, K::Label, "SuperCell:", Grp_Atoms),
          grid(Super_Grid, Super_Row, 1, Grp_Atoms),
          ctl(Lbl_Atom_Count, K::Label, "Number of Atoms:", Grp_Atoms),
          count,
          grid(Atom_Grid, Atom_Row, 5, Grp_Atoms),
          ctl(Grp_Output, K::Group_Box, "Output Information"),
          ctl(Lbl_Work_Directory, K::Label, "Work Directory:", Grp_Output),
          ctl(Fld_Work_Directory, K::Edit, {}, Grp_Output),
          ctl(Button_Browse, K::Push_Button, "Browse...", Grp_Output),
          ctl(Lbl_Output_File, K::Label, "Output Data File:", Grp_Output),
          ctl(Fld_Output_File, K::Edit, {}, Grp_Output),
          ctl(Chk_Save_Atoms, K::Check_Box, "Save a list for all Atoms generated", Grp_Output),
          ctl(Chk_Save_Reflections, K::Check_Box, "Save a list of Reflections generated", Grp_Output)}});
    return r;
}

// Strips blanks at both ends but no tabs. For "  ab " a is 2 and b is 3, so two characters are
// kept; a text of blanks gives an empty string.
std::string trim(std::string_view s) {
    const auto a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string_view::npos ? std::string() : std::string(s.substr(a, b - a + 1));
}

// The error_code overload does not throw; on failure the path, and so the text, is empty.
std::string current_folder() {
    std::error_code ec;
    return fs::current_path(ec).string();
}

// The running program: the state s, and the form as its editable copy. show_values carries s into
// the form, read_values carries the form back with its checks, and save and calculate start from
// read_values. Edits are found by comparing the form's contents with the snapshot in saved, so
// whatever fills the form as a fresh starting point must end with mark_saved.
struct Program {
    Difrin_State s;
    std::string saved; // the form as last shown from a file or saved
    int atom_count = 0; // the atoms the grid holds for the count shown

    void mark_saved() { saved = gk::dialog_contents(Form); }

    // Before the form is closed or the program ends: an edited form asks first; false keeps it.
    bool may_close() {
        // Answer 1 lets the form go only if the save succeeds: a field that fails its check, a
        // cancelled chooser or a failed write all return false and keep the form. Answer 2 drops
        // the edits.
        switch (gk::ask_to_save(Form, saved, "Powder Pattern Calculator")) {
        case 1: return save(false);
        case 2: return true;
        default: return false;
        }
    }

    // The file Save writes without asking: the .tsl the user opened or chose, never another one of
    // the job's name (a CIF's job would replace its .tsl).
    bool saves_in_place() const {
        // With job "abc" the input file "abc.tsl" is written in place, while "abc.cif" leads to
        // the chooser. An empty job name, as after New, also leads there.
        const std::string job = trim(s.job_name);
        return !job.empty() && trim(s.input_file) == job + ".tsl";
    }

    // The list is emptied after showing, so a message does not come up again at the next call.
    void show_messages() {
        for (const auto& m : s.messages) MW::Error_Message_Stop(m);
        s.messages.clear();
    }

    // Returns nothing, hence the "return fail(...), false" form in read_values: the comma operator
    // runs the report first and then yields false.
    void fail(const std::string& text) {
        Difrin::Error_Message(s, text);
        show_messages();
    }

    // Switches everything in the two lists regardless of the supercell box and the atom count.
    // After enabling, callers must disable the dependent fields again, as show_values and
    // new_calculation do.
    void enable_all(bool on) {
        gk::dialog_select(Form);
        for (int c : File_Items) gk::menu_enable(c, on);
        for (int f : Inputs) gk::field_state(f, on ? gk::Enabled : gk::Disabled);
    }

    // The list of generated atoms belongs to the supercell calculation, so its check box follows
    // the same switch as the distortion and the dimensions.
    void supercell_fields(bool on) {
        for (int f : {Fld_Distortion, Super_Grid, Chk_Save_Atoms})
            gk::field_state(f, on ? gk::Enabled : gk::Disabled);
    }

    // Gives the grid at least shown rows but makes only the first n editable. With n = 3 and shown
    // = 5 rows 1 to 3 are enabled and 4 and 5 read-only; with n = 12 all 12 rows are enabled. For
    // n = 0 the grid is only disabled and keeps its row count.
    void atom_rows(int n, int shown) {
        if (n == 0) {
            gk::field_state(Atom_Grid, gk::Disabled);
            return;
        }
        gk::field_state(Atom_Grid, gk::Enabled);
        const int rows = std::max(n, shown);
        gk::grid_rows(Atom_Grid, rows);
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= 7; ++c) gk::grid_cell_state(Atom_Grid, c, r, r <= n ? gk::Enabled : gk::Read_Only_State);
    }

    // Fills the whole form from s. It enables everything first, then narrows that down by the
    // supercell flag and the atom count, and takes the snapshot last so that the freshly filled
    // form does not count as edited.
    void show_values() {
        enable_all(true);
        gk::window_file(0, s.input_file);
        const auto& c = s.conditions;
        gk::put_string(Fld_Title, c.title);
        gk::put_string(Fld_Group, s.group.HM_Symbol.trimmed());
        // One pass fills two halves of the row: lengths go to columns 1 to 3 and angles to columns
        // 4 to 6.
        for (int i = 0; i < 3; ++i) {
            gk::grid_put_real(Cell_Grid, i + 1, 1, s.cell.Lengths[std::size_t(i)]);
            gk::grid_put_real(Cell_Grid, i + 4, 1, s.cell.Angles[std::size_t(i)]);
        }
        gk::put_check(Chk_Supercell, s.supercell ? 1 : 0);
        supercell_fields(s.supercell);
        if (s.supercell) {
            gk::put_real(Fld_Distortion, s.box_side);
            gk::grid_put_integer(Super_Grid, 1, 1, s.N1);
            gk::grid_put_integer(Super_Grid, 2, 1, s.N2);
            gk::grid_put_integer(Super_Grid, 3, 1, s.N3);
        }
        const int n = TSML_Atoms::Atom_Count(s.atoms_read);
        gk::put_integer(Spin_Atom_Count, n);
        // Kept equal to the spinner, because field_change compares the next count with this number
        // to tell whether atoms would be dropped.
        atom_count = n;
        // The rows must exist before the loop writes into them, one for each atom.
        atom_rows(n, 5);
        for (int i = 1; i <= n; ++i) {
            const auto& a = s.atoms_read.Atoms[std::size_t(i - 1)];
            gk::grid_put_string(Atom_Grid, 1, i, a.Label.trimmed());
            gk::grid_put_string(Atom_Grid, 2, i, a.Chem_Symbol.trimmed());
            for (int k = 0; k < 3; ++k) gk::grid_put_real(Atom_Grid, 3 + k, i, a.X[std::size_t(k)]);
            gk::grid_put_real(Atom_Grid, 6, i, a.Biso);
            gk::grid_put_real(Atom_Grid, 7, i, a.Occ);
        }
        gk::put_real(Fld_Wavelength, c.lambda);
        // Radiation 0 stands for X-rays and any other value selects neutrons; read_values stores 0
        // or 1.
        gk::put_radio(c.radiation == 0 ? Rad_Xrays : Rad_Neutrons);
        const float uvwx[4] = {c.U, c.V, c.W, c.X};
        for (int i = 0; i < 4; ++i) gk::grid_put_real(Fwhm_Grid, i + 1, 1, uvwx[i]);
        gk::grid_put_real(Range_Grid, 1, 1, c.thmin);
        gk::grid_put_real(Range_Grid, 2, 1, c.step);
        gk::grid_put_real(Range_Grid, 3, 1, c.thmax);
        gk::put_real(Fld_Background, c.bkg);
        gk::put_real(Fld_Lorentzian, c.Ls);
        gk::put_real(Fld_Gaussian, c.Gs);
        gk::put_string(Fld_Work_Directory, current_folder());
        std::string out = trim(s.output_data_file);
        // A proposal for the field only: job "abc" gives "abc_difrin.dat". The state takes the
        // name when read_values runs.
        if (out.empty() && !trim(s.job_name).empty()) out = trim(s.job_name) + "_difrin.dat";
        gk::put_string(Fld_Output_File, out);
        gk::put_check(Chk_Save_Atoms, s.save_atoms ? 1 : 0);
        gk::put_check(Chk_Save_Reflections, s.reflection_list ? 1 : 0);
        mark_saved();
    }

    // The form into the state; false (Program state 1, after the box) at the first field that fails.
    bool read_values() {
        // Values go into s as they are read, so after a failure s holds the new values of the
        // fields before the failing one and the old values of those after it.
        gk::dialog_select(Form);
        auto& c = s.conditions;
        c.title = gk::get_string(Fld_Title).substr(0, 140);
        const std::string symbol = trim(gk::get_string(Fld_Group));
        TSML_Symmetry::Set_SpaceGroup(symbol, s.group);
        // A symbol counts as read only if no error is flagged and the group has at least one
        // operation. The library's own message is preferred, with the general text as fallback.
        if (TSML_Symmetry::Err_Symmetry.Err_Flag || s.group.Multiplicity < 1) {
            const std::string why = trim(TSML_Symmetry::Err_Symmetry.message());
            fail(why.empty() ? "Problems reading the space group symbol!" : why);
            return false;
        }
        // Clears what earlier reads may have left, so that the tests below speak for this pass.
        // Each test follows a group of reads and covers the group, not a single field.
        gk::dialog_error_clear();
        TSML_Math3D::Vec3 len{}, ang{};
        for (int i = 0; i < 3; ++i) {
            len[std::size_t(i)] = float(gk::grid_get_real(Cell_Grid, i + 1, 1));
            ang[std::size_t(i)] = float(gk::grid_get_real(Cell_Grid, i + 4, 1));
        }
        if (gk::dialog_error()) return fail("Problems reading cell parameters!"), false;
        // Reached only after the six numbers were read without error, so the cell in s is not
        // rebuilt from unreadable input.
        TSML_Crystal_Metrics::Set_Cell(len, ang, s.cell);
        s.supercell = gk::get_check(Chk_Supercell) == 1;
        // With the box off the distortion and the dimensions are not read: s keeps its former
        // values, and text left in the disabled fields cannot fail the check.
        if (s.supercell) {
            s.box_side = float(gk::get_real(Fld_Distortion));
            if (gk::dialog_error()) return fail("Problem reading Random distortion parameter!"), false;
            s.N1 = int(gk::grid_get_integer(Super_Grid, 1, 1));
            s.N2 = int(gk::grid_get_integer(Super_Grid, 2, 1));
            s.N3 = int(gk::grid_get_integer(Super_Grid, 3, 1));
            if (gk::dialog_error()) return fail("Problem reading the SuperCell dimensions!"), false;
        }
        const int n = int(gk::get_integer(Spin_Atom_Count));
        if (n <= 0) return fail("No atoms was defined!"), false;
        // The list gets its n entries before the loop fills them; grid rows count from 1 and Atoms
        // from 0.
        TSML_Atoms::Allocate_Atom_List(n, s.atoms_read);
        for (int i = 1; i <= n; ++i) {
            auto& a = s.atoms_read.Atoms[std::size_t(i - 1)];
            // Labels are cut to 20 characters and chemical symbols to 2 before they are stored;
            // the scattering factor symbol is taken from the cut symbol.
            a.Label = gk::grid_get_string(Atom_Grid, 1, i).substr(0, 20);
            a.Chem_Symbol = gk::grid_get_string(Atom_Grid, 2, i).substr(0, 2);
            a.Sfac_Symbol = a.Chem_Symbol.trimmed();
            for (int k = 0; k < 3; ++k) a.X[std::size_t(k)] = float(gk::grid_get_real(Atom_Grid, 3 + k, i));
            a.Biso = float(gk::grid_get_real(Atom_Grid, 6, i));
            a.Occ = float(gk::grid_get_real(Atom_Grid, 7, i));
            // Tested for each atom, so reading stops at the first bad row. A label of blanks is
            // refused just like an unreadable number.
            if (gk::dialog_error() || trim(a.Label.str()).empty()) return fail("Problem reading atoms parameters!"), false;
        }
        c.lambda = float(gk::get_real(Fld_Wavelength));
        if (gk::dialog_error()) return fail("Problem reading wavelength value!"), false;
        c.radiation = gk::get_radio(Rad_Xrays) == 1 ? 0 : 1;
        c.U = float(gk::grid_get_real(Fwhm_Grid, 1, 1));
        c.V = float(gk::grid_get_real(Fwhm_Grid, 2, 1));
        c.W = float(gk::grid_get_real(Fwhm_Grid, 3, 1));
        c.X = float(gk::grid_get_real(Fwhm_Grid, 4, 1));
        if (gk::dialog_error()) return fail("Problem reading UVW, X parameters!"), false;
        // The range is held in locals until it passes the check, so a refused range leaves the
        // three stored values as they were.
        const float lo = float(gk::grid_get_real(Range_Grid, 1, 1)), st = float(gk::grid_get_real(Range_Grid, 2, 1)),
                    hi = float(gk::grid_get_real(Range_Grid, 3, 1));
        if (gk::dialog_error() || !Difrin::Two_Theta_Range_Is_Valid(lo, st, hi)) return fail(Difrin::Bad_Range_Message), false;
        c.thmin = lo, c.step = st, c.thmax = hi;
        // Sin(theta)/lambda depends on both the angle and the wavelength, so this must follow the
        // storing of lambda and of the range.
        Difrin::Update_Max_Sin_Theta_Over_Lambda(c);
        c.bkg = float(gk::get_real(Fld_Background));
        if (gk::dialog_error()) return fail("Problem reading Background level!"), false;
        c.Ls = float(gk::get_real(Fld_Lorentzian));
        c.Gs = float(gk::get_real(Fld_Gaussian));
        if (gk::dialog_error()) return fail("Problem reading Lorentzian/Gaussian size parameter!"), false;
        s.work_directory = trim(gk::get_string(Fld_Work_Directory));
        if (!s.work_directory.empty()) {
            std::error_code ec;
            // Changes the current directory of the whole process, so relative names used
            // afterwards, such as the output file and the .powder file, refer to it.
            fs::current_path(s.work_directory, ec);
            s.work_directory.clear();  // the files now go to the current folder
        }
        // The 80 character cut comes before the suffix is added. An empty field with job "abc"
        // becomes "abc_difrin" and then "abc_difrin.dat"; a typed "run1.dat" stays as it is.
        std::string out = trim(gk::get_string(Fld_Output_File)).substr(0, 80);
        if (out.empty()) out = trim(s.job_name) + "_difrin";
        if (out.find(".dat") == std::string::npos) out += ".dat";
        s.output_data_file = out;
        // Without a supercell the box is disabled and its value is not taken over.
        if (s.supercell) s.save_atoms = gk::get_check(Chk_Save_Atoms) == 1;
        s.reflection_list = gk::get_check(Chk_Save_Reflections) == 1;
        return true;
    }

    // Replaces the whole state, including the job name, so the first Save of a new form asks for a
    // file.
    void new_calculation() {
        s = Difrin_State{};
        enable_all(true);
        // Undoes part of enable_all: the supercell box is about to be cleared and the atom count
        // set to 0, so these fields have nothing to hold yet.
        for (int f : {Fld_Distortion, Super_Grid, Atom_Grid}) gk::field_state(f, gk::Disabled);
        gk::put_string(Fld_Title, "");
        gk::put_string(Fld_Group, "");
        for (int i = 1; i <= 6; ++i) gk::grid_clear_cell(Cell_Grid, i, 1);
        gk::put_check(Chk_Supercell, 0);
        // One cell in each direction is the neutral supercell, ready for when the box is ticked.
        for (int i = 1; i <= 3; ++i) gk::grid_put_integer(Super_Grid, i, 1, 1);
        gk::put_string(Fld_Distortion, "");
        gk::put_integer(Spin_Atom_Count, 0);
        // Must be reset with the spinner; otherwise the next count would be compared with that of
        // the previous form.
        atom_count = 0;
        gk::put_string(Fld_Wavelength, "");
        gk::put_radio(Rad_Xrays);
        for (int i = 1; i <= 4; ++i) gk::grid_clear_cell(Fwhm_Grid, i, 1);
        for (int i = 1; i <= 3; ++i) gk::grid_clear_cell(Range_Grid, i, 1);
        for (int f : {Fld_Background, Fld_Lorentzian, Fld_Gaussian}) gk::put_string(f, "");
        gk::put_string(Fld_Work_Directory, current_folder());
        gk::put_string(Fld_Output_File, "");
        gk::put_check(Chk_Save_Atoms, 0);
        gk::put_check(Chk_Save_Reflections, 0);
        mark_saved();
    }

    // Reads into a copy of the state and moves it into s only on success. After a file that cannot
    // be read, the form and s still describe the earlier work, and only the messages are taken
    // over.
    void open_file() {
        std::string name = "*.tsl";
        gk::file_chooser(gk::Open_File | gk::Change_Folder, "Powder Pattern Calculation File|*.tsl;*.cif|",
                         "Powder Pattern Calculation", name);
        // a cancelled dialog changes nothing: the work of the form stays
        if (gk::dialog_result() != 1) return;
        Difrin_State next = s;
        // The folder is dropped from the name; the chooser is opened with Change_Folder, and the
        // reader then works with the bare name.
        next.input_file = fs::path(name).filename().string();
        next.job_name = TSML_Text_Tools::Job_Name_Of(next.input_file);
        // Forgets the previous job's output name, so that show_values can propose one from the new
        // job name.
        next.output_data_file.clear();
        Difrin::Read_Input_File(next);
        if (next.program_state != 0) {
            s.messages = next.messages;
            show_messages();
            return;
        }
        s = std::move(next);
        show_values();
    }

    // Writes the template and reads it back through the ordinary input reader, so the form shows
    // what the file gives. Messages are shown before the state is tested, so they appear even when
    // the form is filled.
    void template_file() {
        std::string name = "SrTiO3_Template.tsl";
        gk::file_chooser(gk::Save_File | gk::Ask_Replace | gk::Change_Folder, "TSL file|*.tsl;*.cif|",
                         "Saving Template for Powder Pattern Calculation", name);
        if (gk::dialog_result() != 1) return;
        s.input_file = fs::path(name).filename().string();
        s.job_name = TSML_Text_Tools::Job_Name_Of(s.input_file);
        s.output_data_file = trim(s.job_name) + "_difrin.dat";
        if (!Difrin::Write_Template_File(s, s.input_file)) return show_messages();
        Difrin::Read_Input_File(s);
        show_messages();
        if (s.program_state == 0) show_values();
    }

    // Returns true only when the file holds the form's values, which is what may_close relies on.
    // The order is: read and check the form, choose a name if needed, write, then take the
    // snapshot.
    bool save(bool as) {
        // the file on disk already holds what the form shows: nothing to write
        if (!as && saves_in_place() && gk::dialog_contents(Form) == saved) return true;
        if (!read_values()) return false;
        std::optional<std::string> chosen;
        if (as || !saves_in_place()) {
            // The proposed name is the job's .tsl, so a structure opened as "abc.cif" with job
            // "abc" is offered "abc.tsl". Without a job name the input file's name is offered.
            std::string name = trim(s.job_name).empty() ? trim(s.input_file) : trim(s.job_name) + ".tsl";
            gk::file_chooser(gk::Save_File | gk::Ask_Replace | gk::Change_Folder, "TSL file|*.tsl|",
                             "Powder Pattern Calculation", name);
            if (gk::dialog_result() != 1) return false;
            // Done only after the chooser was accepted; a cancelled one returns above with the job
            // name and the file on disk unchanged.
            s.job_name.clear();
            chosen = name;
        }
        const bool written = Difrin::Write_Input_File(s, chosen);
        if (chosen) gk::window_file(0, *chosen);
        show_messages();
        // After a failed write the old snapshot stays, so closing the form still counts the edits
        // as unsaved.
        if (written) mark_saved();
        return written;
    }

    // Works from the form as shown, saved or not. It takes no new snapshot, so a calculation does
    // not make an edited form count as saved.
    void calculate() {
        if (!read_values()) return;
        Difrin::Run_Pattern_Calculation(s);
        show_messages();
        if (s.program_state != 0) return;
        const std::string out = trim(s.output_data_file);
        std::error_code ec;
        // The run reported success, but the file is checked before another program is started on
        // it; an error while looking counts as not found.
        if (!fs::exists(out, ec)) return fail("Sorry, the file " + out + " was not found");
        gk::Run_Options o;
        // Not waiting lets the event loop go on while the started program shows the pattern.
        o.wait = false;
        gk::run_program({"quintaro", out}, o);
    }

    // Uses the job name in s and the current folder without reading the form: job "abc" opens
    // "abc.powder". A missing file gives only an information box and leaves the program state
    // alone.
    void view_results() {
        const std::string name = trim(s.job_name) + ".powder";
        std::error_code ec;
        if (!fs::exists(name, ec)) {
            MW::Information_Message("The file " + name + " does not exist!");
            return;
        }
        gk::Window_Options o;
        o.title = "Difrin Text Editor";
        gk::edit_file_until_closed(name, o);
    }

    void menu(int command) {
        switch (command) {
        case Cmd_New: new_calculation(); break;
        case Cmd_Template: template_file(); break;
        case Cmd_Open: open_file(); break;
        case Cmd_Close:
            if (!may_close()) return;
            // The order matters: new_calculation enables the fields while clearing them, so
            // disabling has to come second.
            new_calculation();
            enable_all(false);
            break;
        case Cmd_Save: save(false); break;
        case Cmd_Save_As: save(true); break;
        case Cmd_Exit:
            // The value -1 tells the loop in Run_Difrin to end; a refused close leaves the state
            // as it is, and the program runs on.
            if (may_close()) s.program_state = -1;
            break;
        case Cmd_Calculate: calculate(); break;
        case Cmd_View: view_results(); break;
        case Cmd_Manual: gk::manual_open("difrin"); break;
        case Cmd_About:
            gk::message_box(gk::Box_Buttons::Ok, gk::Box_Icon::Information, 1,
                            "Difrin: the powder pattern of a structure, from a .tsl or .cif file.\rManual: "
                            "difrin.md (Help > Manual).",
                            "About Difrin");
            break;
        default: break;
        }
    }

    // Keeps dependent fields in step with a changed control. The form is selected first because
    // the field calls act on the current dialog.
    void field_change(int field) {
        gk::dialog_select(Form);
        switch (field) {
        case Chk_Supercell:
            supercell_fields(gk::get_check(Chk_Supercell) == 1);
            break;
        case Spin_Atom_Count: {
            const int n = int(gk::get_integer(Spin_Atom_Count));
            // a count lowered below atoms the grid holds asks first; No puts it back
            if (!gk::confirm_fewer_grid_rows(Atom_Grid, atom_count, n, "atoms", "Powder Pattern Calculator")) {
                // Restores the count the grid still holds: going from 8 to 5 and answering No puts
                // 8 back and leaves the rows alone.
                gk::put_integer(Spin_Atom_Count, atom_count);
                break;
            }
            atom_count = n;
            // At least nine rows here, against five in show_values; those beyond n are read-only.
            atom_rows(n, 9);
            break;
        }
        case Chk_Save_Atoms:
            s.save_atoms = gk::get_check(Chk_Save_Atoms) == 1;
            break;
        case Chk_Save_Reflections:
            s.reflection_list = gk::get_check(Chk_Save_Reflections) == 1;
            break;
        default: break;
        }
    }
};

} // namespace

namespace Difrin_Window {

// Has to run before a window is opened with Menu_Main or Form, since those numbers refer to these
// resources.
void Install_Resources() { gk::install_resources(resources()); }

// Lends the caller's state to a temporary Program by swapping, which avoids copying it, and swaps
// it back at the end. The snapshot and atom count of that Program are lost with it.
void Show_Values_In_Dialog(Difrin_State& s) {
    Program p;
    std::swap(p.s, s);
    p.show_values();
    std::swap(p.s, s);
}

// The state is swapped back on failure too, so the caller sees the program state and the values
// read up to the failing field.
bool Read_Dialog_Values(Difrin_State& s) {
    Program p;
    std::swap(p.s, s);
    const bool ok = p.read_values();
    std::swap(p.s, s);
    return ok;
}

int Run_Difrin() {
    Install_Resources();
    gk::Window_Options o;
    o.title = "Powder Pattern Calculator";
    o.menu = Menu_Main;
    o.client_dialog = Form;
    gk::window_open(o);
    Program p;
    // The form starts disabled until New, Open or Template fills it; the snapshot taken next keeps
    // the untouched form from counting as edited.
    p.enable_all(false);
    p.mark_saved();
    gk::message_enable(gk::Field_Changed, true);
    for (;;) {
        const gk::Message m = gk::wait_message();
        if (m.type == gk::Close_Request) {
            if (p.may_close()) break;
            // Saving from may_close can fail and leave state 1. It is set back because open_file
            // copies s and calculate tests it, and a leftover 1 could pass for a new failure.
            if (p.s.program_state == 1) p.s.program_state = 0;
            continue;
        }
        if (m.type == gk::Menu_Select) {
            p.menu(m.value1);
            // Only the Exit command sets -1, after may_close has agreed, so nothing more is asked
            // here.
            if (p.s.program_state == -1) break;
            if (p.s.program_state == 1) p.s.program_state = 0;
        } else if (m.type == gk::Push_Button && m.value1 == Button_Browse) {
            std::string folder = current_folder();
            gk::folder_chooser("Selecting Work Directory for PowderPattern", folder);
            // A cancelled chooser puts the current folder into the field. An accepted one is only
            // shown there; read_values makes it the working directory later.
            if (gk::dialog_result() != 1) folder = current_folder();
            gk::dialog_select(Form);
            gk::put_string(Fld_Work_Directory, folder);
        } else if (m.type == gk::Field_Changed) {
            // a field left: its value is final; a check box reports itself
            p.field_change(m.value1);
        }
    }
    gk::message_enable(gk::Field_Changed, false);
    return 0;
}

} // namespace Difrin_Window
