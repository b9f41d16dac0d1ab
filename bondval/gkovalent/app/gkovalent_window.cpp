// gKovalent's window: the resources (menu 30001, dialog 101 with its grids' row templates 102-104, the
// running notice 105 and the operator list 107), the exchange between dialog 101 and the input model, and
// the event loop with every menu command and button.
#include "gkovalent_window.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "gk/application.hpp"
#include "gk/boxes.hpp"
#include "gk/choosers.hpp"
#include "gk/os.hpp"
#include "gk/command.hpp"
#include "gk/dialogs.hpp"
#include "gk/editor.hpp"
#include "gk/events.hpp"
#include "gk/grids.hpp"
#include "gk/help.hpp"
#include "gk/resources.hpp"
#include "math/file_names.hpp"
#include "math/fortran_format.hpp"
#include "math/messages.hpp"
#include "resources.hpp"

namespace gKovalent {

namespace fs = std::filesystem;

namespace {

using K = gk::Control_Kind;

// Each filter is a description and a pattern, both closed by a bar. The .tsl filter serves opening
// and saving, the .cif one only the import.
const char* const Filter_Tsl = "Kovalent Input File|*.tsl|";
const char* const Filter_Cif = "Kovalent Input File|*.cif|";
const char* const Chooser_Title = "Kovalent GU-Interface";

gk::Control ctl(int n, K k, std::string text = {}, int width = 0) { return gk::make_sized(n, k, std::move(text), width); }
const auto radio = gk::make_radio;
const auto grid = gk::make_grid;
// The form's spinners count the rows of their grids: lowering one drops rows, so the wheel never turns it.
gk::Control spinner(int n, long long hi) {
    gk::Control c = gk::make_spinner(n, 0, hi);
    c.wheel = false;
    return c;
}

const auto item = gk::make_menu_item;
const auto separator = gk::make_separator;
const auto popup = gk::make_popup;

// Builds the menu, the row templates and the dialogs as plain data. Run_GKovalent installs the
// result before it opens the window, which refers to Menu_Main and Main by number.
gk::Resources resources() {
    gk::Resources r;
    gk::Menu_Resource menu{Menu_Main, {}};
    menu.items = {popup("&File", {item("New", Cmd_New), item("Open...", Cmd_Open), item("Import CIF", Cmd_Import),
                                  separator(), item("Save", Cmd_Save), item("Save as ...", Cmd_Save_As), separator(),
                                  item("Exit", Cmd_Exit_File)}),
                  item("Run", Cmd_Run), item("Run-VESTA", Cmd_Vesta),
                  popup("Results", {item("BVS Files", Cmd_Bvs), item("Restraints File", Cmd_Restraints),
                                    item("Summary File", Cmd_Summary)}),
                  item("Help", Cmd_Help), item("Exit", Cmd_Exit)};
    r.menus.push_back(menu);
    r.strings[Cmd_View] = "View results of Kovalent calculations";
    r.strings[Cmd_Edit_Input] = "Edit current input file";

    // A row template holds a single edit field, so a grid has one column and a row is one whole
    // line of text. That is why the exchange below reads and writes column 1 only.
    r.dialogs.push_back(
        {Atom_Row,
         "Atom row",
         {ctl(Row_Text, K::Edit, "Write as follows: Label  Spec.   x/a    y/b   z/c   Biso   Occ", 50)},
         10000});
    r.dialogs.push_back({Parameter_Row,
                         "Parameter row",
                         {ctl(Row_Text, K::Edit, "\"C-A, d0, B0\" as: FE+3 O-2 1.760 0.37", 55)},
                         15});
    r.dialogs.push_back(
        {Viewer_Row, "Viewer row", {ctl(Row_Text, K::Edit, "Ex: conn Fe O 0.0 2.4", 40)}, 15});

    gk::Dialog_Resource d{Main, "", {}};
    d.controls = {
        ctl(Lbl_Code, K::Label, "Code of files:"),
        ctl(Fld_Code, K::Edit, "", 30),
        ctl(Lbl_Working_Dir, K::Label, "Working Directory:"),
        ctl(Fld_Working_Dir, K::Edit, "", 60),
        ctl(Button_Browse, K::Push_Button, "Browse..."),
        ctl(Lbl_Restraints_File, K::Label, "Restraints File:"),
        ctl(Fld_Restraints_File, K::Edit, "", 40),
        ctl(Lbl_Title, K::Label, "Title:"),
        [] {
            // the file keeps 80 characters of the title: the field takes no more
            gk::Control c = ctl(Fld_Title, K::Edit, "", 60);
            c.max_chars = 80;
            return c;
        }(),
        ctl(Grp_Symmetry, K::Group_Box, ""),
        ctl(Lbl_Space_Group, K::Label, "SpaceGroup (HM or Hall symbol):"),
        ctl(Fld_Space_Group, K::Edit, "", 30),
        ctl(Lbl_Or, K::Label, "or"),
        ctl(Chk_Operators, K::Check_Box, "List of Symmetry Operators"),
        ctl(Button_View_Operators, K::Push_Button, "View List"),
        ctl(Lbl_Cell, K::Label, "Cell parameters: (Sigmas are optional)"),
        ctl(Fld_Cell, K::Edit, "", 60),
        ctl(Chk_Distances, K::Check_Box, "Distances Output"),
        ctl(Chk_Restraints, K::Check_Box, "Restraints output    D_max, Angl_min:"),
        ctl(Fld_Restraint_Limits, K::Edit, "", 20),
        ctl(Lbl_Atom_Count, K::Label, "Number of Atoms:"),
        spinner(Atom_Count_Field, 450000),
        ctl(Lbl_Dmax, K::Label, "Dmax (Dist, Angl)"),
        ctl(Fld_Dmax, K::Edit, "", 20),
        ctl(Lbl_Tolerance, K::Label, "Tolerance(%)"),
        ctl(Fld_Tolerance, K::Edit, "", 10),
        ctl(Lbl_Atom_Example, K::Label,
            "Example of atom string:    Fe-a      Fe+3     0.2311(2)     0.00     0.1234(2)     0.45(1)      "
            "0.5"),
        grid(Atom_Grid, Atom_Row, 5),
        ctl(Lbl_Map_Example, K::Label,
            "Example for BVS/BVEL Map:   50      50      70      Li+1    8.0/10.0    0.2/2.4"),
        radio(Rad_BVS_Map, "Bond-Valence Map", 1, false),
        radio(Rad_BVEL_Map, "BV-Energy-Landscape Map", 1, false),
        radio(Rad_No_Map, "No Map", 1, true),
        ctl(Lbl_Map_Divisions, K::Label, "Number of Divisions along x,y,z, Atom Species, Drmax & delta"),
        ctl(Fld_Map, K::Edit, "", 60),
        ctl(Chk_Soft_BVS, K::Check_Box, "softBVS"),
        radio(Rad_No_Ascii_Map, "No ASCII Map output", 2, true),
        radio(Rad_Xyz_Energy, "x,y,z,Energy Format", 2, false),
        radio(Rad_Mistrale_Map, "Mistrale Format", 2, false),
        ctl(Chk_Percolation, K::Check_Box, "Percolation,   Max. Energy:"),
        ctl(Fld_Max_Energy, K::Edit, "", 10),
        ctl(Lbl_BV_Count, K::Label, "Number of user-given Bond-Valence parameters"),
        spinner(BV_Count_Field, 15),
        grid(BV_Grid, Parameter_Row, 7),
        ctl(Lbl_Viewer_Count, K::Label, "Number of PRX/VESTA commands"),
        spinner(Viewer_Count_Field, 15),
        grid(Viewer_Grid, Viewer_Row, 7),
    };
    r.dialogs.push_back(d);
    r.dialogs.push_back({Running,
                         "Running program Kovalent",
                         {ctl(Lbl_Notice, K::Label, "The program   Kovalent   is running")}});
    // Made ahead of the dialog because its height is set after ctl has returned the control.
    gk::Control list = ctl(Fld_Operator_List, K::Text, "", 60);
    list.lines = 12;
    r.dialogs.push_back(
        {Operators,
         "Symmetry Operators",
         {ctl(Lbl_Notice, K::Label, "List of Symmetry Operators (user-defined Space Group)"), list,
          ctl(Button_OK, K::Default_Button, "OK"), ctl(Button_Cancel, K::Push_Button, "Cancel")}});
    return r;
}

// Row label: the prefix and the number as a free-format integer.
std::string row_label(const char* prefix, int i) { return prefix + Tessera::list_directed(i); }

// Ties a spinner to its grid and to the list of the model that holds the rows. The pointer to
// member lets one loop serve the three lists, as m.*(g.texts).
struct Grid_Use {
    int spinner, grid, rows_when_empty;
    const char* label;
    std::vector<std::string> Input_Model::*texts;
    const char* what; // the rows, in the question before some are dropped
};
// The order matters: Collect_Input_Dialog picks its message about undefined cells by the same
// index, atoms first, then parameters, then viewer commands.
const Grid_Use Grids[3] = {{Atom_Count_Field, Atom_Grid, 3, "Atom #", &Input_Model::Atoms, "atoms"},
                           {BV_Count_Field, BV_Grid, 2, "BVSpar #", &Input_Model::BV_Parameters, "bond-valence parameters"},
                           {Viewer_Count_Field, Viewer_Grid, 2, "Prx # ", &Input_Model::Viewer_Commands, "PRX/VESTA commands"}};

// A count lowered below rows that hold lines asks first; No puts the count back to the rows shown.
bool may_drop_rows(const Grid_Use& g, int n) {
    // A disabled grid stands for a count of zero, so the rows it still shows are not data and no
    // question is needed.
    if (gk::field_state_of(g.grid) == gk::Disabled) return true;
    const int rows = gk::grid_row_count(g.grid);
    if (gk::confirm_fewer_grid_rows(g.grid, rows, n, g.what, "Kovalent GUI-Interface")) return true;
    // The spinner already shows the refused number when this runs; without this line it would
    // disagree with the grid.
    gk::put_integer(g.spinner, rows);
    return false;
}

// The spinners and grids follow a file of more lines than the usual 15.
void widen(const Grid_Use& g, int count) {
    // Raises the upper limit of the two small spinners, so a file with 20 parameters gets the
    // range 0 to 20. It has to come before the count is put in. The atom spinner keeps its own
    // limit.
    if (g.spinner != Atom_Count_Field && count > 15) gk::range_integer(g.spinner, 0, count);
}

// Gives an empty string, not an exception, when the system cannot tell the current folder.
std::string current_folder() {
    std::error_code ec;
    return fs::current_path(ec).string();
}

// A folder that cannot be entered is passed over silently and the current one stays; an empty name
// does nothing.
void change_folder(const std::string& folder) {
    std::error_code ec;
    if (!folder.empty()) fs::current_path(folder, ec);
}

} // namespace

// Copies the model into the form, the reverse of Collect_Input_Dialog. The put calls name a field
// but no dialog, so the dialog must be selected first: Operators for its list, then Main, which is
// still selected at the end.
void Fill_Input_Dialog(const Input_Model& m, const Run_State& run) {
    // The operator list is written here, well before the user asks to see it, so its dialog has to
    // be loaded already; a second load is avoided on later fills.
    if (!gk::dialog_loaded(Operators)) gk::dialog_load(Operators);
    gk::dialog_select(Operators);
    gk::put_string(Fld_Operator_List, Operator_List_Text(m, run));
    gk::dialog_select(Main);
    gk::put_string(Fld_Code, run.Input_Code);
    gk::put_string(Fld_Restraints_File, m.Restraints_File);
    gk::put_check(Chk_Operators, m.Operators_Given ? 1 : 0);
    gk::put_string(Fld_Working_Dir, current_folder());
    gk::put_string(Fld_Title, m.Title);
    gk::put_string(Fld_Space_Group, m.Space_Group);
    gk::put_string(Fld_Cell, m.Cell);
    gk::put_string(Fld_Tolerance, m.Tolerance);
    gk::put_string(Fld_Dmax, m.Distance_Limits);
    gk::put_string(Fld_Restraint_Limits, m.Restraint_Limits);
    gk::put_string(Fld_Max_Energy, m.Max_Energy);
    gk::put_check(Chk_Distances, m.Distances);
    gk::put_check(Chk_Restraints, m.Restraints);
    gk::put_check(Chk_Soft_BVS, m.Soft_BVS);
    gk::put_check(Chk_Percolation, m.Percolation);
    // A value outside 1 to 3 leaves the radio group as it stands. The same holds for the output
    // format below.
    if (m.Map_Type >= 1 && m.Map_Type <= 3)
        gk::put_radio(m.Map_Type == 1 ? Rad_BVS_Map : m.Map_Type == 2 ? Rad_BVEL_Map : Rad_No_Map);
    if (m.Map_Output >= 1 && m.Map_Output <= 3)
        gk::put_radio(m.Map_Output == 1   ? Rad_No_Ascii_Map
                      : m.Map_Output == 2 ? Rad_Xyz_Energy
                                          : Rad_Mistrale_Map);
    for (const Grid_Use& g : Grids) {
        const auto& texts = m.*(g.texts);
        // The atom count is a field of its own in the model and may differ from the number of
        // lines held; the other two counts are the sizes of their lists.
        const int count = g.spinner == Atom_Count_Field ? m.Atom_Count : int(texts.size());
        widen(g, count);
        gk::put_integer(g.spinner, count);
        // At zero the grid is only disabled and keeps its rows on show; the enabled state is what
        // tells the other functions that its rows count.
        if (count == 0) {
            gk::field_state(g.grid, gk::Disabled);
        } else {
            if (gk::field_state_of(g.grid) == gk::Disabled) gk::field_state(g.grid, gk::Enabled);
            gk::grid_rows(g.grid, count);
            for (int i = 1; i <= count; ++i) {
                gk::grid_row_label(g.grid, i, row_label(g.label, i));
                // With a count of 5 and 3 lines held, rows 4 and 5 are blanked, so no text of an
                // earlier file stays in them.
                gk::grid_put_string(g.grid, 1, i, i <= int(texts.size()) ? texts[std::size_t(i - 1)] : std::string());
            }
        }
        if (g.grid == Atom_Grid) gk::put_string(Fld_Map, m.Map_Text);
    }
}

// Copies the form into the model. A failed check reports its message and sets Check_Failed but
// does not stop the reading, so one pass reports all the problems it finds and the model still
// takes the other fields.
void Collect_Input_Dialog(Input_Model& m, Run_State& run, const Message_Sink& messages) {
    gk::dialog_select(Main);
    // Cleared at the start because the lambda below only sets it; a failure of the previous pass
    // would otherwise block every later save and run.
    m.Check_Failed = false;
    const auto fail = [&](const std::string& text) {
        messages.Error(text);
        m.Check_Failed = true;
    };
    // Cuts the text to the width given, so a code of 160 characters keeps its first 150. Shorter
    // text is not padded.
    const auto text = [](int field, std::size_t width) {
        std::string s = gk::get_string(field);
        if (s.size() > width) s.resize(width);
        return s;
    };
    run.Input_Code = text(Fld_Code, 150);
    if (run.Input_Code.find_first_not_of(' ') == std::string::npos) fail("Codefil is not defined");
    m.Restraints_File = text(Fld_Restraints_File, 130);
    m.Working_Dir = text(Fld_Working_Dir, 256);
    // Reading the form also moves the process to the folder typed in it. Names without a path,
    // such as the one target() builds from a bare code, and the folder handed to Kovalent then
    // follow that field. A blank field stays where it is.
    if (m.Working_Dir.find_first_not_of(' ') != std::string::npos) change_folder(m.Working_Dir);
    m.Title = text(Fld_Title, 80);
    // With an operator list the symbol is neither read nor required, and the model keeps the one
    // it had.
    if (!m.Operators_Given) {
        m.Space_Group = text(Fld_Space_Group, 80);
        if (m.Space_Group.find_first_not_of(' ') == std::string::npos) fail("Space Group is not defined");
    }
    m.Cell = text(Fld_Cell, 130);
    m.Tolerance = text(Fld_Tolerance, 130);
    m.Distance_Limits = text(Fld_Dmax, 130);
    m.Restraint_Limits = text(Fld_Restraint_Limits, 130);
    m.Distances = gk::get_check(Chk_Distances);
    m.Restraints = gk::get_check(Chk_Restraints);
    m.Soft_BVS = gk::get_check(Chk_Soft_BVS);
    m.Percolation = gk::get_check(Chk_Percolation);
    m.Max_Energy = text(Fld_Max_Energy, 130);
    // The group is read through its first button and gives the position of the one chosen, counted
    // from 1. Fill_Input_Dialog sets the buttons by the same numbers, so their order in the dialog
    // must not change.
    m.Map_Type = gk::get_radio(Rad_BVS_Map);
    m.Map_Output = gk::get_radio(Rad_No_Ascii_Map);
    const char* const missing[3] = {"Maybe some cells of the Atom information lines are not defined",
                                    "Maybe some cells of the BVS parameters grids are not defined",
                                    "Maybe some cells of the PRX commands grids are not defined"};
    for (int k = 0; k < 3; ++k) {
        const Grid_Use& g = Grids[k];
        const int count = int(gk::get_integer(g.spinner));
        if (g.spinner == Atom_Count_Field) m.Atom_Count = count;
        auto& texts = m.*(g.texts);
        // The atom list skips this branch and ends empty through the assignment below, where a
        // count of zero gives no lines.
        if (g.spinner != Atom_Count_Field && count <= 0) {
            texts.clear();
        } else {
            // The list is first filled with blanks up to the count, so it has that size even if
            // the loop stops early. The maximum keeps a negative count from turning into a huge
            // unsigned size.
            texts.assign(std::size_t(std::max(count, 0)), std::string());
            const int rows = gk::grid_row_count(g.grid);
            for (int i = 1; i <= count; ++i) {
                if (i > rows) {
                    fail(missing[k]);
                    break;
                }
                texts[std::size_t(i - 1)] = gk::grid_get_string(g.grid, 1, i);
            }
        }
        if (g.grid == Atom_Grid) m.Map_Text = text(Fld_Map, 130);
    }
}

// Fits a grid to its spinner after a change. The control is looked up among the three spinners, so
// a change in another field of the form finds no match and does nothing.
void Resize_Input_Grids(Input_Model& m, int control) {
    for (const Grid_Use& g : Grids) {
        if (g.spinner != control) continue;
        gk::dialog_select(Main);
        const int n = int(gk::get_integer(control));
        // Asked before anything is altered: a refusal leaves both the model and the grid as they
        // were.
        if (!may_drop_rows(g, n)) return;
        if (control != Atom_Count_Field) (m.*(g.texts)).resize(std::size_t(std::max(n, 0)));
        // A count of zero does not empty the grid: it is set to the few rows of rows_when_empty
        // and disabled, the state may_drop_rows tests when the count rises again.
        if (n <= 0) {
            gk::grid_rows(g.grid, g.rows_when_empty);
            gk::field_state(g.grid, gk::Disabled);
            return;
        }
        (m.*(g.texts)).assign(std::size_t(n), std::string());
        if (gk::field_state_of(g.grid) == gk::Disabled) gk::field_state(g.grid, gk::Enabled);
        gk::grid_rows(g.grid, n);
        for (int i = 1; i <= n; ++i)
            gk::grid_row_label(g.grid, i, control == Viewer_Count_Field ? "Prx #" + Tessera::fmt_I(i, 2)
                                                                        : row_label(g.label, i));
        return;
    }
}

namespace {

// Holds what lasts between two messages of the window: the model, the run settings and what is
// known of the file on disk. Commands pass data from the form to the model by collect, from the
// model to the file by write_input, and back to the form by load_input_file.
struct Program {
    Input_Model model;
    Run_State run;
    std::string own_folder;
    Message_Sink messages;
    std::string saved; // the form as last loaded or saved
    // The input file as read whole or written last, and its stamp then: no other file is written over
    // without a name asked for, nor this one after another program changed it without a question.
    std::string read_file;
    gk::os::File_Stamp read_stamp;

    // Call it after the form has been filled, since it takes the contents as they are now; may_end
    // hands them to the question about saving.
    void mark_saved() { saved = gk::dialog_contents(Main); }

    // Name of the input file: the code without its outer blanks plus the extension, so "  fe2o3 "
    // gives "fe2o3.tsl". For a blank code the search finds nothing, the minimum turns that into
    // the whole length, and only ".tsl" is left.
    std::string target() const {
        std::string code = run.Input_Code;
        code.erase(0, std::min(code.find_first_not_of(' '), code.size()));
        while (!code.empty() && code.back() == ' ') code.pop_back();
        return code + ".tsl";
    }
    // Name and stamp are taken together, and only after a successful read or write; a stamp taken
    // at another time would make may_write compare the wrong state of the file.
    void took_target() {
        read_file = target();
        read_stamp = gk::os::file_stamp(read_file);
    }
    // Before the form is written to the input file: false when the user cancelled.
    bool may_write() {
        const std::string t = target();
        // The stamp kept is handed over only if the target is still the file read or written last;
        // for another name an empty stamp goes instead. A request for a name goes on to the
        // chooser below.
        switch (gk::save_check(t, t == read_file ? read_stamp : gk::os::File_Stamp{}, "Kovalent GUI-Interface")) {
        case gk::Save_Check::Write: return true;
        case gk::Save_Check::Cancel: return false;
        case gk::Save_Check::Ask_Name: break;
        }
        return choose_save_name();
    }
    // True only when a name was chosen. That name is then stored in the run settings, so the next
    // call of target() is built from it; a cancel leaves the settings alone.
    bool choose_save_name() {
        std::string name = target();
        gk::file_chooser(gk::Save_File | gk::Ask_Replace | gk::Change_Folder, Filter_Tsl, Chooser_Title, name, nullptr, 150);
        gk::dialog_select(Main);
        if (gk::dialog_result() != 1) return false;
        Set_Input_Name(run, name);
        return true;
    }
    bool write_input() {
        // The write is tried only once allowed, and the stamp is renewed only when it succeeded,
        // so a refused or failed write leaves the record of the file as it was.
        if (!may_write() || !Write_Input_Tsl(model, run, messages)) return false;
        took_target();
        return true;
    }

    void load_input_file() {
        // Marked here as well as at the end, because the two early returns below leave the form
        // unfilled and it still needs a state to compare with.
        mark_saved();
        if (run.Input_Path.find_first_not_of(' ') == std::string::npos) return;
        std::error_code ec;
        if (!fs::exists(run.Input_Path + ".tsl", ec)) {
            messages.Error("Operation Cancelled: File does not exist");
            return;
        }
        // Forgotten before the read, so a file that fails to read does not count as read. A later
        // save then passes an empty stamp, since target() is never an empty name.
        read_file.clear();
        if (Read_Input_Tsl(model, run, messages)) took_target();
        // The count has to follow the lines just read, because Fill_Input_Dialog sizes the atom
        // grid by it and not by the list.
        model.Atom_Count = int(model.Atoms.size());
        Fill_Input_Dialog(model, run);
        gk::window_file(0, run.Input_Path + ".tsl");
        mark_saved();
    }

    bool save() {
        // The form must reach the model before the model is written. If the checks fail or the
        // write is refused, the form still counts as edited.
        if (!collect() || !write_input()) return false;
        mark_saved();
        return true;
    }

    // Exit or the close box: an edited form asks first; false keeps the window.
    bool may_end() {
        gk::dialog_select(Main);
        switch (gk::ask_to_save(Main, saved, "Kovalent GUI-Interface")) {
        // Choosing to save ends the program only if the save went through; a failed check or a
        // cancelled chooser keeps the window open.
        case 1: return save();
        case 2: return true;
        default: return false;
        }
    }

    void select_input_file() {
        std::string name;
        gk::file_chooser(gk::Open_File | gk::Offer_Create | gk::Change_Folder, Filter_Tsl, Chooser_Title, name, nullptr, 250);
        if (gk::dialog_result() != 1) return;
        Set_Input_Name(run, name);
    }

    void import_cif() {
        std::string name;
        gk::file_chooser(gk::Open_File | gk::Offer_Create | gk::Change_Folder, Filter_Cif, Chooser_Title, name, nullptr, 250);
        if (gk::dialog_result() != 1) {
            // An empty code is the sign to the caller that the import was cancelled, and it then
            // loads nothing.
            run.Input_Code.clear();
            return;
        }
        Set_Input_Name(run, name);
        // The form is not filled from here: the caller goes on to load_input_file, which looks for
        // the .tsl of this name on disk and reads that.
        Import_Cif_Structure(model, run, messages);
    }

    // The choice takes effect at once, as the current folder, and is also shown in the form, from
    // which the next collect reads it again.
    void select_working_directory() {
        model.Working_Dir.clear();
        std::string folder = current_folder();
        gk::folder_chooser("Select Working Directory", folder);
        if (gk::dialog_result() == 1) {
            change_folder(folder);
            model.Working_Dir = folder;
        }
        gk::dialog_select(Main);
        gk::put_string(Fld_Working_Dir, model.Working_Dir);
    }

    // A whole name, when given, replaces the one made of the code and the extension. Trailing
    // blanks are cut because the text may come from a field of the form, and they would make the
    // file test fail.
    void view_text_file(const std::string& extension, const std::string& whole_name = {}) {
        std::string name = whole_name.empty() ? run.Input_Code + "." + extension : whole_name;
        while (!name.empty() && name.back() == ' ') name.pop_back();
        std::error_code ec;
        if (!fs::exists(name, ec)) {
            messages.Info("The file " + name + " does not exist!");
            return;
        }
        gk::Window_Options o;
        o.title = "Kovalent Text Editor";
        o.status_parts = {100};
        gk::edit_file_until_closed(name, o);
    }

    // False when Kovalent could not be started or ended in error.
    bool run_kovalent() {
        gk::cursor_shape(gk::Cursor::Busy);
        gk::dialog_load(Running);
        gk::dialog_show(Running, gk::Show_Mode::Modeless);
        // Handles the waiting events so that the notice can be drawn before the call below waits
        // for the program to end.
        gk::process_pending();
        gk::Run_Options o;
        o.hidden = true;
        o.wait = true;
        o.folder = current_folder();
        // The failure is reported below through the program's own messages, so the box of
        // run_program would be a second one.
        o.error_box = false;
        const std::string program = Find_Kovalent(own_folder, run.Install_Dir);
        const gk::Run_Result r = gk::run_program({program, run.Input_Code}, o);
        // The notice, the selected dialog and the cursor are put right before the result is looked
        // at, so both error returns leave the window usable.
        gk::dialog_unload(Running);
        gk::dialog_select(Main);
        gk::cursor_shape(gk::Cursor::Arrow);
        if (r.status == gk::Run_Status::Not_Started) {
            messages.Error("The program " + program + " could not be started: " + r.message);
            return false;
        }
        // a run in error leaves the files of an earlier run, which are not this run's results
        if (!r.ok()) {
            messages.Error(gk::run_end_text(r, "Kovalent"));
            return false;
        }
        return true;
    }

    void run_vesta() {
        const std::vector<std::string> args = Vesta_Arguments(run);
        std::error_code ec;
        // The second argument is taken as the file to show, so Vesta_Arguments has to return at
        // least two entries, the program first.
        if (!fs::exists(args[1], ec)) {
            gk::message_box(gk::Box_Buttons::Ok, gk::Box_Icon::Information, 1,
                            "The file: " + args[1] + " does not exist!", "Info_Message");
            return;
        }
        gk::Run_Options o;
        // VESTA runs beside this window, which goes on taking commands; its result is not looked
        // at.
        o.wait = false;
        gk::run_program(args, o);
    }

    void help() { gk::manual_open("kovalent"); }

    bool collect() {
        Collect_Input_Dialog(model, run, messages);
        return !model.Check_Failed;
    }

    // Expects the form to be collected already. It does not go through may_write, because the
    // chooser is opened with the option to ask before replacing a file.
    void save_as() {
        // the name chosen is the one written (a cancelled chooser writes nothing)
        if (!choose_save_name()) return;
        if (Write_Input_Tsl(model, run, messages)) {
            took_target();
            // Shows the new code in the form. The contents are marked as saved only after this, or
            // the changed code field would count as an edit.
            Fill_Input_Dialog(model, run);
            mark_saved();
        }
    }

    // One message; false to leave the loop.
    bool dispatch(const gk::Message& msg) {
        // The two answers are opposite: may_end says true when the window may go, while dispatch
        // says false to leave the loop.
        if (msg.type == gk::Close_Request) return !may_end();
        if (msg.type == gk::Menu_Select) {
            switch (msg.value1) {
            case Cmd_Run:
                // a failed check keeps what the user typed; the file is reloaded after a good write and run
                if (collect() && write_input() && run_kovalent()) {
                    // Reached only if the checks, the write and the run all succeeded, so the
                    // results shown belong to the input just written.
                    view_text_file("bvs");
                    load_input_file();
                }
                break;
            case Cmd_Help: help(); break;
            case Cmd_Exit:
            case Cmd_Exit_File: return !may_end();
            case Cmd_New:
                Reset_Input_Model(model, run);
                Fill_Input_Dialog(model, run);
                mark_saved();
                break;
            case Cmd_Open:
                Reset_Input_Model(model, run);
                select_input_file();
                if (!run.Input_Code.empty()) load_input_file();
                break;
            case Cmd_Bvs:
            case Cmd_View: view_text_file("bvs"); break;
            case Cmd_Save: save(); break;
            case Cmd_Save_As:
                if (collect()) save_as();
                break;
            case Cmd_Restraints: view_text_file("", model.Restraints_File); break;
            case Cmd_Import:
                Reset_Input_Model(model, run);
                import_cif();
                if (!run.Input_Code.empty()) load_input_file();
                break;
            case Cmd_Summary: view_text_file("", run.Input_Code + "_sum.bvs"); break;
            case Cmd_Vesta:
                if (!run.Vesta_Path.empty()) run_vesta();
                else
                    gk::message_box(gk::Box_Buttons::Ok, gk::Box_Icon::Information, 1,
                                    "VESTA is not set up: add a line VESTA=<path of the VESTA program> to " +
                                        Settings_File_Name(),
                                    "Info_Message");
                break;
            case Cmd_Edit_Input: view_text_file("tsl"); break;
            default: break;
            }
        } else if (msg.type == gk::Push_Button) {
            if (msg.value1 == Button_Help)
                help();
            else if (msg.value1 == Button_View_Operators) {
                gk::dialog_load(Operators);
                gk::dialog_show(Operators, gk::Show_Mode::Modal);
                gk::dialog_select(Main);
            } else if (msg.value1 == Button_Browse) {
                select_working_directory();
            }
        } else if (msg.type == gk::Field_Changed && msg.win == Main) {
            // The message carries the number of the control, which Resize_Input_Grids compares
            // with the three spinners.
            Resize_Input_Grids(model, msg.value1);
        }
        return true;
    }
};

} // namespace

int Run_GKovalent(const std::vector<std::string>& args, const std::string& own_folder) {
    Program p;
    p.own_folder = own_folder;
    // the command-line file is the start folder's; its folder becomes the working one
    if (!args.empty()) {
        // The name is resolved against the start folder, so this has to come before the folder is
        // changed.
        const auto file = TSML_Text_Tools::Command_Line_File_Of(args[0], current_folder());
        // An argument without an extension is ignored, and the window opens as if none had been
        // given.
        if (!TSML_Text_Tools::Extension_Of_Path(file.name).empty()) {
            change_folder(file.folder);
            Set_Input_Name(p.run, file.name);
        }
    }
    // Has to precede window_open, whose options name the menu and the form by their numbers.
    gk::install_resources(resources());
    gk::Window_Options o;
    o.title = "Kovalent GUI-Interface";
    o.x = 15;
    o.y = 15;
    o.menu = Menu_Main;
    o.client_dialog = Main;
    gk::window_open(o);
    if (const char* c = std::getenv("CORVALIN")) p.run.Install_Dir = c;
    p.run.Os_Family = "LINU";
    p.run.Vesta_Path = Read_Vesta_Path(Settings_File_Name());
    // Needs the open window, since it reads and fills the form. Without a file name it only
    // records the form as it stands, as the state to compare with on exit.
    p.load_input_file();
    // Turned on after the first fill, so the spinners set by the loading above are not taken for
    // changes by the user.
    gk::message_enable(gk::Field_Changed, true);
    // All the work is done inside dispatch, one message at a time, until it returns false.
    while (p.dispatch(gk::wait_message())) {
    }
    gk::message_enable(gk::Field_Changed, false);
    return 0;
}

} // namespace gKovalent
