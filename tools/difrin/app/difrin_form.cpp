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
#include "gk/choosers.hpp"
#include "gk/command.hpp"
#include "gk/dialogs.hpp"
#include "gk/editor.hpp"
#include "gk/events.hpp"
#include "gk/grids.hpp"
#include "gk/menus.hpp"
#include "gk/message_windows.hpp"
#include "gk/resources.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/symmetry_error.hpp"

namespace {

namespace fs = std::filesystem;
namespace MW = TSML_Message_Windows;
using K = gk::Control_Kind;
using Difrin::Difrin_State;

enum Command : int {
    Cmd_Open = 40002, Cmd_Save = 40003, Cmd_New = 40004, Cmd_Close = 40005, Cmd_Save_As = 40006, Cmd_Print = 40007,
    Cmd_Exit = 40008, Cmd_Calculate = 40009, Cmd_Manual = 40011, Cmd_About = 40012, Cmd_View = 40013,
    Cmd_Template = 40014,
};
constexpr int Form = 102;
constexpr int Cell_Grid = 1004, Fwhm_Grid = 1018, Range_Grid = 1019, Super_Grid = 1028, Atom_Grid = 1034;
const int Inputs[] = {1002, 1013, 1004, 1037, 1031, 1028, 1033, 1034, 1017, 1014, 1015,
                      1018, 1019, 1023, 1038, 1039, 1042, 1044, 1045, 1036, 1046};
const int File_Items[] = {Cmd_Close, Cmd_Save, Cmd_Save_As, Cmd_Print, Cmd_Calculate};

gk::Control ctl(int n, K k, std::string text = {}, int frame = 0) {
    return gk::make_control(n, k, std::move(text), frame);
}

gk::Control grid(int n, int row_template, int rows, int frame) {
    gk::Control c = ctl(n, K::Grid, {}, frame);
    c.grid_template = row_template;
    c.grid_rows = rows;
    return c;
}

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
                  item("Save", Cmd_Save), item("Save as ...", Cmd_Save_As), item("Print", Cmd_Print), item("Exit", Cmd_Exit)};
    gk::Menu_Item help;
    help.text = "&Help";
    help.items = {item("About", Cmd_About), item("Manual", Cmd_Manual)};
    r.menus.push_back({30001, {file, item("Pattern Calculation", Cmd_Calculate), item("View Results", Cmd_View), help}});
    r.strings = {{Cmd_Open, "Open file"},   {Cmd_Save, "Save file"},           {Cmd_New, "New File"},
                 {Cmd_Close, "Close file"}, {Cmd_Print, "Print file"},         {Cmd_Exit, "Exit of the program"},
                 {Cmd_Calculate, "Pattern calculation"}, {Cmd_Manual, "Help"}};
    r.dialogs.push_back(row(101, {"a", "b", "c", "Alpha", "Beta", "Gamma"}, K::Real));
    r.dialogs.push_back(row(103, {"U", "V", "W", "X"}, K::Real));
    r.dialogs.push_back(row(104, {"T_min", "Step", "T_max"}, K::Real));
    r.dialogs.push_back(row(106, {"N1", "N2", "N3"}, K::Integer));
    gk::Dialog_Resource atoms{107, "atom", {ctl(1, K::Edit, "Label"), ctl(2, K::Edit, "Chem")}, 0};
    for (const char* c : {"x/a", "y/b", "z/c", "Biso", "Occ"}) {
        gk::Control x = ctl(int(atoms.controls.size()) + 1, K::Real, c);
        x.format = "(f10.5)";
        atoms.controls.push_back(x);
    }
    r.dialogs.push_back(atoms);
    gk::Control neutrons = ctl(1015, K::Radio, "Neutrons", 1011);
    neutrons.group = 1;
    gk::Control xrays = ctl(1014, K::Radio, "X-Rays", 1011);
    xrays.group = 1;
    xrays.checked = true;
    gk::Control count = ctl(1033, K::Spinner, {}, 1029);
    count.imin = 0;
    count.imax = 100000;
    const auto real = [&](int n, int frame) {
        gk::Control c = ctl(n, K::Real, {}, frame);
        c.format = "(f10.4)";
        return c;
    };
    r.dialogs.push_back(
        {Form,
         "",
         {ctl(1001, K::Group_Box, "Title"), ctl(1002, K::Edit, {}, 1001),
          ctl(1003, K::Group_Box, "Crystallographic parameters"), ctl(1012, K::Label, "Space Group:", 1003),
          ctl(1013, K::Edit, {}, 1003), grid(Cell_Grid, 101, 1, 1003),
          ctl(1011, K::Group_Box, "Instrumental parameters"), xrays, neutrons, ctl(1016, K::Label, "Wavelength:", 1011),
          real(1017, 1011), ctl(1020, K::Label, "FWHM:", 1011), grid(Fwhm_Grid, 103, 1, 1011),
          ctl(1021, K::Label, "Range:", 1011), grid(Range_Grid, 104, 1, 1011),
          ctl(1022, K::Label, "Background level:", 1011), real(1023, 1011), ctl(1024, K::Group_Box, "Size"),
          ctl(1025, K::Label, "Lorentzian:", 1024), real(1038, 1024), ctl(1026, K::Label, "Gaussian:", 1024),
          real(1039, 1024), ctl(1029, K::Group_Box, "Atoms Information"),
          ctl(1037, K::Check_Box, "Activate SuperCell calculations", 1029), ctl(1030, K::Label, "Random distortion:", 1029),
          real(1031, 1029), ctl(1027, K::Label, "SuperCell:", 1029), grid(Super_Grid, 106, 1, 1029),
          ctl(1032, K::Label, "Number of Atoms:", 1029), count, grid(Atom_Grid, 107, 5, 1029),
          ctl(1040, K::Group_Box, "Output Information"), ctl(1043, K::Label, "Work Directory:", 1040),
          ctl(1042, K::Edit, {}, 1040), ctl(1044, K::Push_Button, "Browse...", 1040),
          ctl(1041, K::Label, "Output Data File:", 1040), ctl(1045, K::Edit, {}, 1040),
          ctl(1036, K::Check_Box, "Save a list for all Atoms generated", 1040),
          ctl(1046, K::Check_Box, "Save a list of Reflections generated", 1040)}});
    return r;
}

std::string trim(std::string_view s) {
    const auto a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string_view::npos ? std::string() : std::string(s.substr(a, b - a + 1));
}

std::string current_folder() {
    std::error_code ec;
    return fs::current_path(ec).string();
}

struct Program {
    Difrin_State s;

    void show_messages() {
        for (const auto& m : s.messages) MW::Error_Message_Stop(m);
        s.messages.clear();
    }

    void fail(const std::string& text) {
        Difrin::Error_Message(s, text);
        show_messages();
    }

    void enable_all(bool on) {
        gk::dialog_select(Form);
        for (int c : File_Items) gk::menu_enable(c, on);
        for (int f : Inputs) gk::field_state(f, on ? gk::Enabled : gk::Disabled);
    }

    void supercell_fields(bool on) {
        for (int f : {1031, 1028, 1036}) gk::field_state(f, on ? gk::Enabled : gk::Disabled);
    }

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

    void show_values() {
        enable_all(true);
        gk::window_file(0, s.input_file);
        const auto& c = s.conditions;
        gk::put_string(1002, c.title);
        gk::put_string(1013, s.group.HM_Symbol.trimmed());
        for (int i = 0; i < 3; ++i) {
            gk::grid_put_real(Cell_Grid, i + 1, 1, s.cell.Lengths[std::size_t(i)]);
            gk::grid_put_real(Cell_Grid, i + 4, 1, s.cell.Angles[std::size_t(i)]);
        }
        gk::put_check(1037, s.supercell ? 1 : 0);
        supercell_fields(s.supercell);
        if (s.supercell) {
            gk::put_real(1031, s.box_side);
            gk::grid_put_integer(Super_Grid, 1, 1, s.N1);
            gk::grid_put_integer(Super_Grid, 2, 1, s.N2);
            gk::grid_put_integer(Super_Grid, 3, 1, s.N3);
        }
        const int n = TSML_Atoms::Atom_Count(s.atoms_read);
        gk::put_integer(1033, n);
        atom_rows(n, 5);
        for (int i = 1; i <= n; ++i) {
            const auto& a = s.atoms_read.Atoms[std::size_t(i - 1)];
            gk::grid_put_string(Atom_Grid, 1, i, a.Label.trimmed());
            gk::grid_put_string(Atom_Grid, 2, i, a.Chem_Symbol.trimmed());
            for (int k = 0; k < 3; ++k) gk::grid_put_real(Atom_Grid, 3 + k, i, a.X[std::size_t(k)]);
            gk::grid_put_real(Atom_Grid, 6, i, a.Biso);
            gk::grid_put_real(Atom_Grid, 7, i, a.Occ);
        }
        gk::put_real(1017, c.lambda);
        gk::put_radio(c.radiation == 0 ? 1014 : 1015);
        const float uvwx[4] = {c.U, c.V, c.W, c.X};
        for (int i = 0; i < 4; ++i) gk::grid_put_real(Fwhm_Grid, i + 1, 1, uvwx[i]);
        gk::grid_put_real(Range_Grid, 1, 1, c.thmin);
        gk::grid_put_real(Range_Grid, 2, 1, c.step);
        gk::grid_put_real(Range_Grid, 3, 1, c.thmax);
        gk::put_real(1023, c.bkg);
        gk::put_real(1038, c.Ls);
        gk::put_real(1039, c.Gs);
        gk::put_string(1042, current_folder());
        std::string out = trim(s.output_data_file);
        if (out.empty() && !trim(s.job_name).empty()) out = trim(s.job_name) + "_difrin.dat";
        gk::put_string(1045, out);
        gk::put_check(1036, s.save_atoms ? 1 : 0);
        gk::put_check(1046, s.reflection_list ? 1 : 0);
    }

    // The form into the state; false (Program state 1, after the box) at the first field that fails.
    bool read_values() {
        gk::dialog_select(Form);
        auto& c = s.conditions;
        c.title = gk::get_string(1002).substr(0, 140);
        const std::string symbol = trim(gk::get_string(1013));
        TSML_Symmetry::Set_SpaceGroup(symbol, s.group);
        if (TSML_Symmetry::Err_Symmetry.Err_Flag || s.group.Multiplicity < 1) {
            const std::string why = trim(TSML_Symmetry::Err_Symmetry.message());
            fail(why.empty() ? "Problems reading the space group symbol!" : why);
            return false;
        }
        gk::dialog_error_clear();
        TSML_Math3D::Vec3 len{}, ang{};
        for (int i = 0; i < 3; ++i) {
            len[std::size_t(i)] = float(gk::grid_get_real(Cell_Grid, i + 1, 1));
            ang[std::size_t(i)] = float(gk::grid_get_real(Cell_Grid, i + 4, 1));
        }
        if (gk::dialog_error()) return fail("Problems reading cell parameters!"), false;
        TSML_Crystal_Metrics::Set_Cell(len, ang, s.cell);
        s.supercell = gk::get_check(1037) == 1;
        if (s.supercell) {
            s.box_side = float(gk::get_real(1031));
            if (gk::dialog_error()) return fail("Problem reading Random distortion parameter!"), false;
            s.N1 = int(gk::grid_get_integer(Super_Grid, 1, 1));
            s.N2 = int(gk::grid_get_integer(Super_Grid, 2, 1));
            s.N3 = int(gk::grid_get_integer(Super_Grid, 3, 1));
            if (gk::dialog_error()) return fail("Problem reading the SuperCell dimensions!"), false;
        }
        const int n = int(gk::get_integer(1033));
        if (n <= 0) return fail("No atoms was defined!"), false;
        TSML_Atoms::Allocate_Atom_List(n, s.atoms_read);
        for (int i = 1; i <= n; ++i) {
            auto& a = s.atoms_read.Atoms[std::size_t(i - 1)];
            a.Label = gk::grid_get_string(Atom_Grid, 1, i).substr(0, 20);
            a.Chem_Symbol = gk::grid_get_string(Atom_Grid, 2, i).substr(0, 2);
            a.Sfac_Symbol = a.Chem_Symbol.trimmed();
            for (int k = 0; k < 3; ++k) a.X[std::size_t(k)] = float(gk::grid_get_real(Atom_Grid, 3 + k, i));
            a.Biso = float(gk::grid_get_real(Atom_Grid, 6, i));
            a.Occ = float(gk::grid_get_real(Atom_Grid, 7, i));
            if (gk::dialog_error() || trim(a.Label.str()).empty()) return fail("Problem reading atoms parameters!"), false;
        }
        c.lambda = float(gk::get_real(1017));
        if (gk::dialog_error()) return fail("Problem reading wavelength value!"), false;
        c.radiation = gk::get_radio(1014) == 1 ? 0 : 1;
        c.U = float(gk::grid_get_real(Fwhm_Grid, 1, 1));
        c.V = float(gk::grid_get_real(Fwhm_Grid, 2, 1));
        c.W = float(gk::grid_get_real(Fwhm_Grid, 3, 1));
        c.X = float(gk::grid_get_real(Fwhm_Grid, 4, 1));
        if (gk::dialog_error()) return fail("Problem reading UVW, X parameters!"), false;
        const float lo = float(gk::grid_get_real(Range_Grid, 1, 1)), st = float(gk::grid_get_real(Range_Grid, 2, 1)),
                    hi = float(gk::grid_get_real(Range_Grid, 3, 1));
        if (gk::dialog_error() || !Difrin::Two_Theta_Range_Is_Valid(lo, st, hi)) return fail(Difrin::Bad_Range_Message), false;
        c.thmin = lo, c.step = st, c.thmax = hi;
        Difrin::Update_Max_Sin_Theta_Over_Lambda(c);
        c.bkg = float(gk::get_real(1023));
        if (gk::dialog_error()) return fail("Problem reading Background level!"), false;
        c.Ls = float(gk::get_real(1038));
        c.Gs = float(gk::get_real(1039));
        if (gk::dialog_error()) return fail("Problem reading Lorentzian/Gaussian size parameter!"), false;
        s.work_directory = trim(gk::get_string(1042));
        if (!s.work_directory.empty()) {
            std::error_code ec;
            fs::current_path(s.work_directory, ec);
            s.work_directory.clear();  // the files now go to the current folder
        }
        std::string out = trim(gk::get_string(1045)).substr(0, 80);
        if (out.empty()) out = trim(s.job_name) + "_difrin";
        if (out.find(".dat") == std::string::npos) out += ".dat";
        s.output_data_file = out;
        if (s.supercell) s.save_atoms = gk::get_check(1036) == 1;
        s.reflection_list = gk::get_check(1046) == 1;
        return true;
    }

    void new_calculation() {
        s = Difrin_State{};
        enable_all(true);
        for (int f : {1031, 1028, Atom_Grid}) gk::field_state(f, gk::Disabled);
        gk::put_string(1002, "");
        gk::put_string(1013, "");
        for (int i = 1; i <= 6; ++i) gk::grid_clear_cell(Cell_Grid, i, 1);
        gk::put_check(1037, 0);
        for (int i = 1; i <= 3; ++i) gk::grid_put_integer(Super_Grid, i, 1, 1);
        gk::put_string(1031, "");
        gk::put_integer(1033, 0);
        gk::put_string(1017, "");
        gk::put_radio(1014);
        for (int i = 1; i <= 4; ++i) gk::grid_clear_cell(Fwhm_Grid, i, 1);
        for (int i = 1; i <= 3; ++i) gk::grid_clear_cell(Range_Grid, i, 1);
        for (int f : {1023, 1038, 1039}) gk::put_string(f, "");
        gk::put_string(1042, current_folder());
        gk::put_string(1045, "");
        gk::put_check(1036, 0);
        gk::put_check(1046, 0);
    }

    void open_file() {
        std::string name = "*.tsl";
        gk::file_chooser(gk::Open_File | gk::Change_Folder, "Powder Pattern Calculation File|*.tsl;*.cif|",
                         "Powder Pattern Calculation", name);
        // a cancelled dialog changes nothing: the work of the form stays
        if (gk::dialog_result() != 1) return;
        Difrin_State next = s;
        next.input_file = fs::path(name).filename().string();
        const auto dot = next.input_file.rfind('.');
        next.job_name = dot == std::string::npos ? next.input_file : next.input_file.substr(0, dot);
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

    void template_file() {
        std::string name = "SrTiO3_Template.tsl";
        gk::file_chooser(gk::Save_File | gk::Ask_Replace | gk::Change_Folder, "TSL file|*.tsl;*.cif|",
                         "Saving Template for Powder Pattern Calculation", name);
        if (gk::dialog_result() != 1) return;
        s.input_file = fs::path(name).filename().string();
        s.job_name = s.input_file.substr(0, s.input_file.find('.'));
        s.output_data_file = trim(s.job_name) + "_difrin.dat";
        if (!Difrin::Write_Template_File(s, s.input_file)) return show_messages();
        Difrin::Read_Input_File(s);
        show_messages();
        if (s.program_state == 0) show_values();
    }

    void save(bool as) {
        if (!read_values()) return;
        std::optional<std::string> chosen;
        if (as) {
            s.job_name.clear();
            std::string name = trim(s.input_file);
            gk::file_chooser(gk::Save_File | gk::Ask_Replace | gk::Change_Folder, "TSL file|*.tsl|",
                             "Powder Pattern Calculation", name);
            if (gk::dialog_result() != 1) return;
            chosen = name;
        }
        Difrin::Write_Input_File(s, chosen);
        if (chosen) gk::window_file(0, *chosen);
        show_messages();
    }

    void calculate() {
        if (!read_values()) return;
        Difrin::Run_Pattern_Calculation(s);
        show_messages();
        if (s.program_state != 0) return;
        const std::string out = trim(s.output_data_file);
        std::error_code ec;
        if (!fs::exists(out, ec)) return fail("Sorry, the file " + out + " was not found");
        gk::Run_Options o;
        o.wait = false;
        gk::run_program({"quintaro", out}, o);
    }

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
            if (!read_values()) return;
            Difrin::Write_Input_File(s);
            show_messages();
            new_calculation();
            enable_all(false);
            break;
        case Cmd_Save: save(false); break;
        case Cmd_Save_As: save(true); break;
        case Cmd_Exit: s.program_state = -1; break;
        case Cmd_Calculate: calculate(); break;
        case Cmd_View: view_results(); break;
        default: break;  // Print, About, Manual
        }
    }

    void field_change(int field) {
        gk::dialog_select(Form);
        switch (field) {
        case 1037: supercell_fields(gk::get_check(1037) == 1); break;
        case 1033: atom_rows(int(gk::get_integer(1033)), 9); break;
        case 1036: s.save_atoms = gk::get_check(1036) == 1; break;
        case 1046: s.reflection_list = gk::get_check(1046) == 1; break;
        default: break;
        }
    }
};

} // namespace

namespace Difrin_Window {

void Install_Resources() { gk::install_resources(resources()); }

void Show_Values_In_Dialog(Difrin_State& s) {
    Program p;
    std::swap(p.s, s);
    p.show_values();
    std::swap(p.s, s);
}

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
    o.menu = 30001;
    o.client_dialog = Form;
    gk::window_open(o);
    Program p;
    p.enable_all(false);
    gk::message_enable(gk::Field_Changed, true);
    for (;;) {
        const gk::Message m = gk::wait_message();
        if (m.type == gk::Close_Request) break;
        if (m.type == gk::Menu_Select) {
            p.menu(m.value1);
            if (p.s.program_state == -1) break;
            if (p.s.program_state == 1) p.s.program_state = 0;
        } else if (m.type == gk::Push_Button && m.value1 == 1044) {
            std::string folder = current_folder();
            gk::folder_chooser("Selecting Work Directory for PowderPattern", folder);
            if (gk::dialog_result() != 1) folder = current_folder();
            gk::dialog_select(Form);
            gk::put_string(1042, folder);
        } else if (m.type == gk::Field_Changed) {
            // a field left: its value is final; a check box reports itself
            p.field_change(m.value1);
        }
    }
    gk::message_enable(gk::Field_Changed, false);
    return 0;
}

} // namespace Difrin_Window
