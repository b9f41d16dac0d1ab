// gModalist's window: the resources (menu 30001, toolbar 30101, dialog 101 with the row templates 102 and
// 103 of its grids), the exchange between dialog 101 and the input state, and the event loop.
#include "gmodalist_window.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "gk/application.hpp"
#include "gk/boxes.hpp"
#include "gk/choosers.hpp"
#include "gk/command.hpp"
#include "gk/dialogs.hpp"
#include "gk/editor.hpp"
#include "gk/events.hpp"
#include "gk/grids.hpp"
#include "gk/help.hpp"
#include "gk/os.hpp"
#include "gk/resources.hpp"
#include "math/file_names.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/text_basics.hpp"
#include "resources.hpp"

namespace gModalist {

namespace fs = std::filesystem;

namespace {

using K = gk::Control_Kind;

const char* const Filter = "Modalist Input File|*.smb|";
const char* const Chooser_Title = "Modalist Gui Interface";

gk::Control ctl(int n, K k, std::string text = {}, int width = 0) { return gk::make_sized(n, k, std::move(text), width); }

// Width and format belong together: f9.5 has nine places, five of them decimals, so -99.99999 just
// fits.
gk::Control real_cell(int n, std::string caption) {
    gk::Control c = ctl(n, K::Real, std::move(caption), 9);
    c.format = "(f9.5)";
    return c;
}

gk::Control radio(int n, std::string text, bool on) { return gk::make_radio(n, std::move(text), 1, on); }
const auto check = gk::make_check;
const auto grid = gk::make_grid;

const auto item = gk::make_menu_item;
const auto separator = gk::make_separator;
const auto popup = gk::make_popup;

// Menu, toolbar and strings are tied together by the command numbers: a menu item and a button
// with the same number send the same command, and Program::dispatch needs one case for both. A new
// command needs its number here and a case there.
gk::Resources resources() {
    gk::Resources r;
    gk::Menu_Resource menu{Menu_Main, {}};
    menu.items = {popup("File", {item("New", Cmd_New), item("Open...", Cmd_Open), separator(), item("Save", Cmd_Save),
                                 item("Save as ...", Cmd_Save_As), separator(), item("Exit", Cmd_Exit_File)}),
                  item("Run", Cmd_Run),
                  popup("Results", {item("MDL Files", Cmd_Mdl), item("CV Files", Cmd_Cv)}),
                  item("Help", Cmd_Help), item("Exit", Cmd_Exit)};
    r.menus.push_back(menu);
    r.toolbars.push_back({Toolbar_Main,
                          {{Cmd_New, {}},
                           {Cmd_Open, {}},
                           {Cmd_Save, {}},
                           {Cmd_Save_As, {}},
                           {0, {}},
                           {Cmd_Run, {}},
                           {Cmd_View, {}},
                           {0, {}},
                           {Cmd_Help, {}},
                           {Cmd_Edit_Input, {}},
                           {0, {}},
                           {Cmd_Exit, {}}}});
    // These texts are keyed by command number and cover the commands that have a toolbar button.
    r.strings[Cmd_New] = "New Data";
    r.strings[Cmd_Open] = "Open File";
    r.strings[Cmd_Save] = "Save data on File";
    r.strings[Cmd_Save_As] = "Save Data File as...";
    r.strings[Cmd_Run] = "Run Modalist program";
    r.strings[Cmd_View] = "View results of Modalist calculations";
    r.strings[Cmd_Help] = "Help";
    r.strings[Cmd_Edit_Input] = "Edit current input file";
    r.strings[Cmd_Exit] = "Quit of program";

    // The row templates are referred to by number from the grids of the main dialog. The order of
    // the cells in a template fixes the column numbers, from 1, that the fill and read functions
    // use.
    r.dialogs.push_back({Kvec_Row,
                         "K-vector row",
                         {real_cell(Col_First, ""), real_cell(Col_Second, ""), real_cell(Col_Third, "")},
                         1});
    // The width of 4 agrees with the four characters Read_Input_Dialog keeps of a symbol.
    gk::Control symbol = ctl(Col_First, K::Edit, "Symbol", 4);
    r.dialogs.push_back(
        {Atom_Row,
         "Atom row",
         {symbol, real_cell(Col_Second, "x/a"), real_cell(Col_Third, "y/a"), real_cell(Col_Atom_Z, "z/a")},
         24});

    gk::Dialog_Resource d{Main, "", {}};
    gk::Control atoms = grid(Atom_Grid, Atom_Row, 3);
    // The upper limit is the capacity the count is also clamped to when the form is read.
    gk::Control count = gk::make_spinner(Atom_Count_Field, 0, Max_Atoms, "0");
    count.wheel = false; // lowering it drops atoms
    d.controls = {
        ctl(Pic_Banner, K::Picture,
            "Modalist: irreducible representations of space groups and basis functions of polar "
            "and axial vector properties"),
        ctl(Lbl_Code, K::Label, "Code of files:"),
        ctl(Fld_Code, K::Edit, "", 20),
        ctl(Lbl_Working_Dir, K::Label, "Working Directory:"),
        ctl(Fld_Working_Dir, K::Edit, "", 55),
        ctl(Button_Browse, K::Default_Button, "Browse..."),
        ctl(Grp_Structure, K::Group_Box, ""),
        ctl(Lbl_Title, K::Label, "Title:"),
        [] {
            // the file's 80-column record holds "TITLE " and 74 characters: the field takes no more
            gk::Control c = ctl(Fld_Title, K::Edit, "", 75);
            c.max_chars = 74;
            return c;
        }(),
        ctl(Lbl_Group, K::Label, "SpaceGroup (HM/Hall symbols) or generators separated by \";\""),
        ctl(Fld_Group, K::Edit, "", 50),
        grid(Kvec_Grid, Kvec_Row, 1),
        ctl(Lbl_Bz_Label, K::Label, "Brillouin Zone Label:"),
        ctl(Fld_Bz_Label, K::Edit, "", 2),
        radio(Rad_Polar, "Polar Vector", true),
        radio(Rad_Axial, "Axial Vector", false),
        check(Chk_Full_Pir, "Full Physically Irreps (PIR)", false),
        check(Chk_Extended_Pir, "Extended Little Group (PIR)", false),
        ctl(Lbl_Atom_Count, K::Label, "Number of Atoms:"),
        count,
        check(Chk_Sublattices, "Explicit Sublattices", false),
        check(Chk_Atoms_In_Cell, "Atoms in unit cell", false),
        atoms,
        check(Chk_Short_Output, "Short Output", true),
    };
    r.dialogs.push_back(d);
    return r;
}

std::string row_label(int i) { return "Atom #" + Tessera::list_directed(i); }

// Shortens only; text that already fits comes back unchanged, without padding.
std::string cut(std::string s, std::size_t n) {
    if (s.size() > n) s.resize(n);
    return s;
}

// True for empty text as well as for spaces; a tab counts as content.
bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// The error code form does not throw: if the folder cannot be determined, the result is an empty
// string.
std::string current_folder() {
    std::error_code ec;
    return fs::current_path(ec).string();
}

// Sets the number of rows and then labels each of them, since rows added by a higher count need
// their labels too. A grid disabled for a count of 0 is enabled first.
void show_atom_rows(int n) {
    if (gk::field_state_of(Atom_Grid) == gk::Disabled) gk::field_state(Atom_Grid, gk::Enabled);
    gk::grid_rows(Atom_Grid, n);
    for (int i = 1; i <= n; ++i) gk::grid_row_label(Atom_Grid, i, row_label(i));
}

} // namespace

// Writes the input state into the form, the reverse of Read_Input_Dialog. It works on the main
// dialog, which must be selected before a field is touched.
void Fill_Input_Dialog(const Input_State& s, Run_State& run) {
    gk::dialog_select(Main);
    gk::put_string(Fld_Code, run.Code_Of_Files);
    // The folder shown is the one the process is in, whatever Working_Dir held before, because
    // relative file names are resolved against it.
    run.Working_Dir = current_folder();
    gk::put_string(Fld_Working_Dir, run.Working_Dir);
    gk::put_string(Fld_Title, s.Smb_Title);
    gk::put_string(Fld_Group, s.Smb_Group_Text);
    gk::grid_row_label(Kvec_Grid, 1, "K-Vector");
    for (int c = 1; c <= 3; ++c) gk::grid_put_real(Kvec_Grid, c, 1, s.Smb_Kvec[std::size_t(c - 1)], "(f9.5)");
    gk::put_string(Fld_Bz_Label, s.Smb_Bz_Label);
    gk::put_radio(s.Smb_Polar == 1 ? Rad_Polar : Rad_Axial);
    gk::put_check(Chk_Full_Pir, s.Smb_Full_Pir);
    gk::put_check(Chk_Extended_Pir, s.Smb_Extended_Pir);
    gk::put_check(Chk_Short_Output, s.Smb_Short_Output);
    gk::put_integer(Atom_Count_Field, s.Smb_Num_Atoms);
    gk::put_check(Chk_Atoms_In_Cell, s.Smb_Atoms_In_Cell);
    gk::put_check(Chk_Sublattices, s.Smb_Sublattices);
    // Without atoms there are no rows to fill, and the disabled grid tells Atoms_Count_Changed
    // that no atoms can be lost.
    if (s.Smb_Num_Atoms == 0) {
        gk::field_state(Atom_Grid, gk::Disabled);
        return;
    }
    show_atom_rows(s.Smb_Num_Atoms);
    for (int i = 1; i <= s.Smb_Num_Atoms; ++i) {
        // Atoms are stored from index 0, while grid rows and columns count from 1.
        const Smb_Atom& a = s.Smb_Atoms[std::size_t(i - 1)];
        // Trailing blanks are dropped: in "Fe  " the last letter is at 1, so two characters are
        // kept. For a symbol of blanks only, the search gives npos, and npos + 1 wraps to 0, which
        // yields empty text.
        gk::grid_put_string(Atom_Grid, 1, i, a.Symbol.substr(0, a.Symbol.find_last_not_of(' ') + 1));
        gk::grid_put_real(Atom_Grid, 2, i, a.X, "(f9.5)");
        gk::grid_put_real(Atom_Grid, 3, i, a.Y, "(f9.5)");
        gk::grid_put_real(Atom_Grid, 4, i, a.Z, "(f9.5)");
    }
}

// Reads the whole form even after an error, so the user gets a message for each failed check in
// one pass. The state is overwritten along the way; callers must look at Input_Error before they
// use it.
void Read_Input_Dialog(Input_State& s, Run_State& run, const Message_Sink& messages) {
    gk::dialog_select(Main);
    // Cleared on each call, or an earlier failed reading would block all later ones.
    s.Input_Error = 0;
    const auto fail = [&](const std::string& text) {
        messages.Error(text);
        s.Input_Error = -1;
    };
    // The dialog error flag is cleared ahead of a group of fields and asked after it, so that a
    // bad number is reported under the group it belongs to.
    gk::dialog_error_clear();
    run.Code_Of_Files = cut(gk::get_string(Fld_Code), 150);
    if (blank(run.Code_Of_Files)) fail("Codefil isn't defined, please enter a code for files!");
    run.Working_Dir = cut(gk::get_string(Fld_Working_Dir), 150);
    if (!blank(run.Working_Dir)) {
        std::error_code ec;
        fs::current_path(run.Working_Dir, ec);
        // This is reported without setting Input_Error: the reading still counts as good, and the
        // process stays in the folder it was in.
        if (ec) messages.Error("The working directory " + run.Working_Dir + " cannot be entered: " + ec.message());
    }
    s.Smb_Title = cut(gk::get_string(Fld_Title), 80);
    s.Smb_Group_Text = cut(gk::get_string(Fld_Group), 80);
    if (blank(s.Smb_Group_Text)) fail("Space Group isn't defined");
    gk::dialog_error_clear();
    for (int c = 1; c <= 3; ++c) s.Smb_Kvec[std::size_t(c - 1)] = float(gk::grid_get_real(Kvec_Grid, c, 1));
    if (gk::dialog_error()) fail("K-Vector isn't defined");
    gk::dialog_error_clear();
    // typed letters become capitals
    s.Smb_Bz_Label = TSML_Text_Tools::Upper_Case(cut(gk::get_string(Fld_Bz_Label), 2));
    // The capitals go back into the field so that the form shows what is stored.
    gk::put_string(Fld_Bz_Label, s.Smb_Bz_Label);
    if (blank(s.Smb_Bz_Label)) fail("Brillouin zone isn't defined");
    // The stored label has two characters, "X" becoming "X ". The padding comes after the field is
    // written, so the form does not show it.
    s.Smb_Bz_Label.resize(2, ' ');
    s.Smb_Polar = gk::get_radio(Rad_Polar) == 1 ? 1 : 0;
    s.Smb_Full_Pir = gk::get_check(Chk_Full_Pir);
    s.Smb_Extended_Pir = gk::get_check(Chk_Extended_Pir);
    s.Smb_Short_Output = gk::get_check(Chk_Short_Output);
    gk::dialog_error_clear();
    s.Smb_Atoms_In_Cell = gk::get_check(Chk_Atoms_In_Cell);
    s.Smb_Sublattices = gk::get_check(Chk_Sublattices);
    // The count bounds the index into Smb_Atoms in the loop below, so a value outside 0 to
    // Max_Atoms is brought to the nearer limit.
    s.Smb_Num_Atoms = std::clamp(int(gk::get_integer(Atom_Count_Field)), 0, Max_Atoms);
    int no_symbol = 0;
    for (int i = 1; i <= s.Smb_Num_Atoms; ++i) {
        Smb_Atom& a = s.Smb_Atoms[std::size_t(i - 1)];
        a.Symbol = cut(gk::grid_get_string(Atom_Grid, 1, i), 4);
        a.X = float(gk::grid_get_real(Atom_Grid, 2, i));
        a.Y = float(gk::grid_get_real(Atom_Grid, 3, i));
        a.Z = float(gk::grid_get_real(Atom_Grid, 4, i));
        // Only the first row without a symbol is kept, which gives one message however many are
        // blank.
        if (blank(a.Symbol) && no_symbol == 0) no_symbol = i;
    }
    // Cell errors matter only when there are atoms; the flag was cleared after the k-vector, so an
    // error there is not reported twice.
    if (s.Smb_Num_Atoms >= 1 && gk::dialog_error()) fail("Maybe some cells on Atoms informations aren't defined");
    // a blank symbol would be written as a line that neither this program nor Modalist reads back
    if (no_symbol > 0) fail("Atom " + std::to_string(no_symbol) + " has no symbol");
}

// Keeps the number of grid rows in step with the count field. Changes of other fields arrive here
// too and are ignored.
void Atoms_Count_Changed(int field) {
    if (field != Atom_Count_Field) return;
    gk::dialog_select(Main);
    const int n = int(gk::get_integer(Atom_Count_Field));
    // a count lowered below atoms the grid holds asks first; No puts it back
    if (gk::field_state_of(Atom_Grid) != gk::Disabled) {
        // The rows of an enabled grid are the previous count, which is what the question compares
        // with and what a refusal restores. A disabled grid holds no atoms to lose, so nothing is
        // asked.
        const int rows = gk::grid_row_count(Atom_Grid);
        if (!gk::confirm_fewer_grid_rows(Atom_Grid, rows, n, "atoms", Chooser_Title)) {
            gk::put_integer(Atom_Count_Field, rows);
            return;
        }
    }
    if (n <= 0) {
        // Back to three rows, the number the grid is created with, before it is disabled.
        gk::grid_rows(Atom_Grid, 3);
        gk::field_state(Atom_Grid, gk::Disabled);
        return;
    }
    show_atom_rows(std::min(n, Max_Atoms));
}

namespace {

// One session of the window. A file name chosen by the user or given on the command line arrives
// in run.Code_Path, which load reads from; writing goes by run.Code_Of_Files, which comes from the
// form. Where a chooser picks the name to write, the path is therefore copied into the code first.
struct Program {
    Input_State state;
    Run_State run;
    std::string own_folder;
    Message_Sink messages;
    std::string open_name; // kept between Opens
    std::string saved;     // the form as last loaded, saved or run
    // The .smb read whole or written last, and its stamp then: Save writes over no other file without
    // a name asked for, nor over this one changed on disk without a question.
    std::string read_file;
    gk::os::File_Stamp read_stamp;

    // The snapshot is the text of the form itself, not the state, so it has to be taken after the
    // form has been filled.
    void mark_saved() { saved = gk::dialog_contents(Main); }

    // Name and stamp are recorded together; save relies on the stamp belonging to read_file.
    void took(const std::string& file) {
        read_file = file;
        read_stamp = gk::os::file_stamp(file);
    }

    void load() {
        if (blank(run.Code_Path)) return;
        // Forgotten before the attempt, so that after a failed load no file counts as read and
        // Save has to check its target afresh.
        read_file.clear();
        if (Load_Smb_File(state, run, messages)) {
            took(Tessera::trim_both(run.Code_Path) + ".smb");
            Fill_Input_Dialog(state, run);
            gk::window_file(0, run.Code_Path + ".smb");
        }
        // Also done after a failed load: whatever the form shows at this point counts as unedited.
        mark_saved();
    }

    // Returns true only when the file has been written; an invalid form, a cancelled question and
    // a failed write all give false. Run and the exit question rely on this to stop.
    bool save() {
        if (!read_dialog()) return false;
        const std::string target = Tessera::trim_both(run.Code_Of_Files) + ".smb";
        // The recorded stamp applies only to the file last read or written. For another target an
        // empty stamp is passed, so an existing file there is not mistaken for the known one.
        switch (gk::save_check(target, target == read_file ? read_stamp : gk::os::File_Stamp{}, Chooser_Title)) {
        case gk::Save_Check::Write: break;
        case gk::Save_Check::Cancel: return false;
        case gk::Save_Check::Ask_Name: {
            std::string name = target;
            gk::file_chooser(gk::Save_File | gk::Ask_Replace | gk::Change_Folder, Filter, Chooser_Title, name, nullptr, 150);
            // The main dialog is selected again after the chooser, since later field access goes
            // to the selected dialog.
            gk::dialog_select(Main);
            if (gk::dialog_result() != 1) return false;
            Set_Code_From_Chosen_Name(run, name);
            run.Code_Of_Files = run.Code_Path;
            break;
        }
        }
        // A failed write leaves the recorded file, its stamp and the snapshot as they were, so the
        // form still counts as edited.
        if (!Write_Smb_File(state, run, run.Code_Of_Files, messages)) return false;
        took(Tessera::trim_both(run.Code_Of_Files) + ".smb");
        gk::window_file(0, run.Code_Of_Files + ".smb");
        mark_saved();
        return true;
    }

    // Exit or the close box: an edited form asks first; false keeps the window.
    bool may_end() {
        // Answer 1 saves first, and a save that fails or is cancelled keeps the window open with
        // the edits. Answer 2 leaves without saving; any other answer stays.
        switch (gk::ask_to_save(Main, saved, Chooser_Title)) {
        case 1: return save();
        case 2: return true;
        default: return false;
        }
    }

    bool select_input_file() {
        gk::file_chooser(gk::Open_File | gk::Offer_Create | gk::Change_Folder, Filter, Chooser_Title, open_name, nullptr,
                         250);
        if (gk::dialog_result() != 1) return false;
        Set_Code_From_Chosen_Name(run, open_name);
        return true;
    }

    // Writes the state, not the form, so the caller has to read the dialog first. It does not go
    // through save_check, as the chooser is opened with Ask_Replace.
    void save_as() {
        std::string name;
        gk::file_chooser(gk::Save_File | gk::Ask_Replace | gk::Change_Folder, Filter, Chooser_Title, name, nullptr, 150);
        if (gk::dialog_result() != 1) return;
        Set_Code_From_Chosen_Name(run, name);
        run.Code_Of_Files = run.Code_Path;
        if (Write_Smb_File(state, run, run.Code_Of_Files, messages)) {
            took(Tessera::trim_both(run.Code_Of_Files) + ".smb");
            gk::window_file(0, run.Code_Of_Files + ".smb");
            mark_saved();
        }
    }

    void select_working_dir() {
        std::string folder = run.Working_Dir;
        gk::folder_chooser("Select Working Directory", folder, 150);
        if (gk::dialog_result() == 1) {
            run.Working_Dir = folder;
            std::error_code ec;
            fs::current_path(folder, ec);
        }
        gk::dialog_select(Main);
        // The field is written in either case; after a cancel it gets the folder it is to keep.
        gk::put_string(Fld_Working_Dir, run.Working_Dir);
    }

    // The name is the code plus the extension, for example "job" and "mdl" give "job.mdl", looked
    // up from the current folder. A missing file gives a message and no empty editor.
    void view_job_file(const std::string& extension) {
        std::string name = cut(run.Code_Of_Files, 150);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        name = cut(name + "." + extension, 80);
        std::error_code ec;
        if (!fs::exists(name, ec)) {
            messages.Info("The file " + name + " does not exist!");
            return;
        }
        gk::Window_Options o;
        o.title = "Modalist Text Editor";
        gk::edit_file_until_closed(name, o);
    }

    // False when Modalist could not be started or ended in error.
    bool run_modalist() {
        gk::cursor_shape(gk::Cursor::Busy);
        gk::Run_Options o;
        o.hidden = true;
        o.wait = true;
        // Started in the current folder, where save puts the .smb when the code has no path, so
        // that both programs resolve the name alike.
        o.folder = current_folder();
        // The two kinds of failure are told apart and reported below, so the toolkit's own error
        // box is turned off.
        o.error_box = false;
        const std::string program = Find_Modalist(own_folder);
        const gk::Run_Result r = gk::run_program(Modalist_Arguments(program, run), o);
        gk::cursor_shape(gk::Cursor::Arrow);
        if (r.status == gk::Run_Status::Not_Started) {
            messages.Error("The program " + program + " could not be started: " + r.message);
            return false;
        }
        // a run in error may leave an earlier run's report, which is not this run's
        if (!r.ok()) {
            messages.Error(gk::run_end_text(r, "Modalist"));
            return false;
        }
        return true;
    }

    void help() { gk::manual_open("modalist"); }

    bool read_dialog() {
        Read_Input_Dialog(state, run, messages);
        return state.Input_Error == 0;
    }

    // One message; false to leave the loop.
    bool dispatch(const gk::Message& msg) {
        // The results are opposite in sense: may_end says true to leave, dispatch says false to
        // end the loop.
        if (msg.type == gk::Close_Request) return !may_end();
        if (msg.type == gk::Menu_Select) {
            switch (msg.value1) {
            case Cmd_New:
                Reset_Input_Data(state, run);
                Fill_Input_Dialog(state, run);
                mark_saved();
                break;
            case Cmd_Open:
                Reset_Input_Data(state, run);
                if (select_input_file()) load();
                break;
            case Cmd_Save: save(); break;
            case Cmd_Save_As:
                // The form is read into the state first, because save_as writes the state; an
                // invalid form never reaches the chooser.
                if (read_dialog()) save_as();
                break;
            case Cmd_Run:
                // Each step depends on the one before: without a written file nothing is run,
                // since Modalist would read older input, and without a good run no report is
                // shown.
                if (save() && run_modalist()) view_job_file("mdl");
                break;
            case Cmd_Mdl:
            case Cmd_View: view_job_file("mdl"); break;
            case Cmd_Cv: view_job_file("cv"); break;
            // Opens the file on disk, not the contents of the form. Changes made there do not
            // enter the form by themselves, and they alter the stamp that Save compares.
            case Cmd_Edit_Input: view_job_file("smb"); break;
            case Cmd_Help: help(); break;
            case Cmd_Exit:
            case Cmd_Exit_File: return !may_end();
            default: break;
            }
        } else if (msg.type == gk::Push_Button) {
            // Any push button other than Button_Help opens the folder chooser, so a further button
            // needs its own test here.
            if (msg.value1 == Button_Help)
                help();
            else select_working_dir();
        } else if (msg.type == gk::Field_Changed && msg.win == Main) {
            Atoms_Count_Changed(msg.value1);
        }
        return true;
    }
};

} // namespace

int Run_GModalist(const std::vector<std::string>& args, const std::string& own_folder) {
    Program p;
    p.own_folder = own_folder;
    p.run.Os_Code = "LINU";
    p.run.Dir_Sep = '/';
    // the job's folder becomes the working folder: its files are written beside it
    if (!args.empty()) {
        // The argument is resolved before the folder changes, as a relative name refers to the
        // folder the program was started in.
        const auto file = TSML_Text_Tools::Command_Line_File_Of(args[0], current_folder());
        std::error_code ec;
        if (fs::is_directory(file.folder, ec)) {
            // Once the process is in the job's folder, the bare name is enough for the code. If
            // there is no such folder, the full path is passed on instead.
            fs::current_path(file.folder, ec);
            Get_Code_From_Command_Line(p.run, file.name);
        } else {
            Get_Code_From_Command_Line(p.run, file.path);
        }
    }
    // The window names its menu, toolbar and dialog by number, so the resources have to be
    // installed before it is opened.
    gk::install_resources(resources());
    gk::Window_Options o;
    o.title = "Modalist Gui Interface";
    o.x = 15;
    o.y = 15;
    o.menu = Menu_Main;
    o.toolbars = {Toolbar_Main};
    o.status_parts = {6000, 3000, 3000};
    o.client_dialog = Main;
    gk::window_open(o);
    // With the variable unset, Install_Dir keeps its value; a null pointer must not be assigned to
    // a string.
    if (const char* c = std::getenv("CORVALIN")) p.run.Install_Dir = c;
    p.load();
    // Without a file on the command line load returns at once and takes no snapshot. Taking it
    // here makes an untouched form count as unedited when the user leaves.
    p.mark_saved();
    // Turned on after the first load, so that filling the form does not send its own changes of
    // the atom count through Atoms_Count_Changed.
    gk::message_enable(gk::Field_Changed, true);
    // The work is done in the condition: one message is waited for and handled per turn, until
    // dispatch returns false.
    while (p.dispatch(gk::wait_message())) {
    }
    gk::message_enable(gk::Field_Changed, false);
    gk::window_close(0);
    return 0;
}

} // namespace gModalist
