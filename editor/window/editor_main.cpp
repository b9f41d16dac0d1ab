// The editor's main program: start-up, the main window and its event loop with the change watch after
// every event, the file commands, the runs, the viewers, help and About, and the exit.
#include "math/suite_version.hpp"
#include <chrono>
#include <ctime>
#include <filesystem>
#include <unistd.h>

#include "dialogs.hpp"
#include "main_resources.hpp"
#include "gk/application.hpp"
#include "gk/boxes.hpp"
#include "gk/choosers.hpp"
#include "gk/command.hpp"
#include "gk/dialogs.hpp"
#include "gk/editor.hpp"
#include "gk/events.hpp"
#include "gk/hardcopy.hpp"
#include "gk/help.hpp"
#include "gk/menus.hpp"
#include "gk/message_windows.hpp"
#include "gk/os.hpp"
#include "math/fortran_format.hpp"
#include "refine/data/data_file.hpp"
#include "orvex/job_names.hpp"
#include "orvex/menu_commands.hpp"
#include "orvex/runs.hpp"
#include "orvex_window.hpp"

#ifndef ORVEX_SHARE_DIR
// The build may set this folder itself. Editor_Main falls back on it when no help index is found
// in the share folder beside the program.
#define ORVEX_SHARE_DIR ""
#endif

namespace orvex::window {

namespace W = TSML_Message_Windows;

namespace {

constexpr const char* Pcr_Filter = "Corvalin Input File|*.pcr|";
constexpr const char* Pcr_Title = "Corvalin Files (PCR)";
constexpr const char* Under_Construction = "Sorry! This option is under construction!";

// An empty text shows no box, so callers such as save() and command_reload() pass on the message
// of a result without testing it first.
void error_box(const std::string& text) {
    if (!text.empty()) W::Error_Message_Stop(text);
}

// The box leaves its answer in the layer's dialog result, which is read at once, before another
// box can replace it. Any answer but 1 counts as no.
bool ask(const std::string& question) {
    W::Question_Message(question);
    return gk::dialog_result() == 1;
}

} // namespace

Editor::Editor() = default;

// Writes the bar from the session as it stands, so it has to be called again after a step that
// changes the job's name or its counts. The clock shows the time of the call and stands still
// until the next one. Window 0 is left selected, so code that goes on to the main dialog's
// controls must select Dlg_Main again, as the Expose branch of the event loop does.
void Editor::refresh_status_bar() {
    gk::select_window(0);
    gk::window_file(0, session.job.empty() ? std::string() : session.job + ".pcr");
    std::string job = session.job.empty() ? " " : session.job;
    if (session.Aut_Switched_On)
        job += "   (Aut 0 in the file: automatic numbering switched on, Save asks which to write)";
    gk::status_text(1, job);
    gk::status_text(2, "Profiles: " + Tessera::fmt_I(session.st->Ctl.Num_Patterns, 2) + "   ");
    gk::status_text(3, "Phases: " + Tessera::fmt_I(session.st->Ctl.NPHASE, 2));
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    ::localtime_r(&now, &t);
    // I2.2: "08:07:03", never " 8: 7: 3"
    gk::status_text(4, Tessera::fmt_I(t.tm_mday, 2, 2) + "/" + Tessera::fmt_I(t.tm_mon + 1, 2, 2) + "/" +
                           Tessera::fmt_I(t.tm_year + 1900, 4));
    gk::status_text(5, Tessera::fmt_I(t.tm_hour, 2, 2) + ":" + Tessera::fmt_I(t.tm_min, 2, 2) + ":" +
                           Tessera::fmt_I(t.tm_sec, 2, 2));
}

// The .png is tried first, so it hides a .bmp of the same job.
void Editor::show_job_picture() {
    if (session.job.empty()) return;
    for (const char* ext : {".png", ".bmp"}) {
        const std::string p = session.job + ext;
        if (gk::os::file_exists(p)) {
            gk::dialog_select(Dlg_Main);
            gk::put_image(Pic_Main_Job, p);
            return;
        }
    }
}

// Clears the field when the installed picture is missing, so that the picture of the last job does
// not stay on screen after New or Close.
void Editor::default_picture() {
    gk::dialog_select(Dlg_Main);
    const std::string image = settings.install_folder + "/orvex_job.png";
    if (gk::os::file_exists(image)) gk::put_image(Pic_Main_Job, image);
    else gk::clear_field(Pic_Main_Job);
}

// Switches the view items as one block, whether or not their files exist. Where a job has files on
// disk, update_view_menu() must come after this call to narrow them down; in the other order,
// items without a file would be switched on again.
void Editor::set_file_menu_state(bool on) {
    gk::select_window(0);
    for (int cmd : {Cmd_Close, Cmd_Save, Cmd_Save_As, Cmd_Reload, Cmd_Print, Cmd_View_Pcr, Cmd_View_Out,
                    Cmd_Run_Refinement})
        gk::menu_enable(cmd, on);
    for (const auto& v : View_Items()) gk::menu_enable(v.command, on);
    gk::menu_enable(Cmd_View_Unsaved, on);
}

void Editor::set_main_buttons_state(bool on) {
    gk::dialog_select(Dlg_Main);
    for (int b : {Button_Main_General, Button_Main_Patterns, Button_Main_Phases, Button_Main_Refinement,
                  Button_Main_Constraints, Button_Main_Relations, Button_Main_Output})
        gk::field_state(b, on ? gk::Enabled : gk::Disabled);
}

// Lists the folder once and tests each view item against that list. The pattern also brings in
// neighbours: for the job "lab" it lists "lab2.out" too, so the choice is left to
// Choose_View_File, and an empty answer greys the item. view_job_file() chooses in the same way,
// so item and file agree while the folder stays the same.
void Editor::update_view_menu() {
    if (session.job.empty()) return;
    const auto names = gk::os::list_folder(Folder_Of(session.job), Name_Of(session.job) + "*");
    for (const auto& v : View_Items())
        gk::menu_enable(v.command, !Choose_View_File(names, Name_Of(session.job), v.ext).empty());
}

void Editor::job_loaded() {
    set_main_buttons_state(true);
    set_file_menu_state(true);
    update_view_menu();
    refresh_status_bar();
    show_job_picture();
}

// Reads the job named in session.job, which the caller sets beforehand. keep_aut_off is an answer
// given for the job read before, so it is cleared first; otherwise that No would be applied to the
// next job without asking. When the read fails, the buttons and menus stay as they were.
bool Editor::load() {
    keep_aut_off = false;
    const File_Result r = Load_Control_File(session);
    if (!r.ok) {
        error_box(r.message);
        refresh_status_bar();
        return false;
    }
    job_loaded();
    return true;
}

// Returns the name as chosen, or an empty string when the user cancels or refuses to replace a
// file. Callers test for the empty string before they touch the session.
std::string Editor::choose_pcr(int mode) {
    std::string name = settings.last_folder.empty() ? std::string() : settings.last_folder + "/";
    // a Save As starts beside this job (the last folder may be another job's)
    if (mode == gk::Save_File && !session.job.empty())
        name = Folder_Of(session.job).empty() ? std::string() : Folder_Of(session.job) + "/";
    if (mode == gk::Open_File) name += "*.pcr";
    if (gk::file_chooser(mode, Pcr_Filter, Pcr_Title, name) != 1) return {};
    // A Save writes <name>.pcr whatever extension was typed: a file of that name already there is
    // replaced only when the user says so.
    std::error_code ec;
    // Typing "lab.txt" looks for "lab.pcr"; the name returned is still the typed one.
    if (const std::string written = Cut_Extension(name) + ".pcr"; mode == gk::Save_File && std::filesystem::exists(written, ec)) {
        if (gk::message_box(gk::Box_Buttons::Yes_No, gk::Box_Icon::Question, 2,
                            written + " already exists.\rDo you want to replace it?", Pcr_Title) != 1)
            return {};
    }
    return name;
}

// The result tells settle_changes() and run_refinement() whether they may go on. It is false for a
// cancelled question as well as for a failed write, so the edits are not dropped in either case.
bool Editor::save() {
    // the job's file is written over only when it is the file read (and unchanged since, or the user
    // agrees); an imported or new job beside someone's file asks for a name
    const File_Stamp& read = session.File_Snapshot;
    // A job without a name has no file to compare, so a name is asked for straight away. Otherwise
    // the stamp held since the file was read goes to the layer's check, which can stop the save,
    // ask for a name or let the write go on.
    const gk::Save_Check check =
        session.job.empty() ? gk::Save_Check::Ask_Name
                            : gk::save_check(session.control_file(),
                                             gk::os::File_Stamp{read.exists, read.size, read.modified_ns}, "Orvex");
    if (check == gk::Save_Check::Cancel) return false;
    if (check == gk::Save_Check::Ask_Name) {
        const std::string path = choose_pcr(gk::Save_File);
        if (path.empty()) return false;
        session.job = Cut_Extension(path);
        // The model holds the job's name as well, so it is changed together with session.job and
        // before the write.
        refine::Job_Code(session.st->Pat) = Name_Of(session.job);
    }
    const File_Result r = write_with_aut([this] { return Save_Control_File(session); });
    error_box(r.message);
    refresh_status_bar();
    return r.ok;
}

// Save and Save As both write through here, so they share one question. The flag is cleared once
// the user has answered, and keep_aut_off carries the answer on: after a No, this save and the
// later ones go through Save_Keeping_Aut_0 until load() clears it.
File_Result Editor::write_with_aut(const std::function<File_Result()>& f) {
    if (session.Aut_Switched_On) {
        // Button 2 is No; any other answer saves with Aut 1.
        keep_aut_off = gk::message_box(gk::Box_Buttons::Yes_No, gk::Box_Icon::Question, 1,
                                       "The file has Aut 0 (codes numbered by hand); the editor numbers them "
                                       "itself (Aut 1).\rSave the job with Aut 1? No keeps Aut 0.",
                                       "Orvex") == 2;
        session.Aut_Switched_On = false;
    }
    if (!keep_aut_off) return f();
    return Save_Keeping_Aut_0(session, f);
}

// True means that the caller may replace or drop the model, so it has to be called before the
// model is touched. An unchanged model gives true without a question.
bool Editor::settle_changes() {
    if (!Model_Changed(session)) return true;
    const int answer = gk::message_box(gk::Box_Buttons::Save_Discard_Cancel, gk::Box_Icon::Question, 1,
                                       "The job " + (session.job.empty() ? std::string("(no name)") : Name_Of(session.job)) +
                                           " was changed since it was read or saved.\rSave the changes?",
                                       "Orvex");
    // A save that fails or is cancelled counts as Cancel: the caller stops and the edits stay in
    // the session.
    if (answer == 1) return save();
    return answer == 2; // Discard goes on, Cancel keeps the job
}

// A new job has no files to look for, so this does not go through job_loaded(): the view items are
// not matched against a folder, and the default picture takes the place of the last job's.
void Editor::command_new() {
    if (!settle_changes()) return;
    New_Control_File(session);
    set_main_buttons_state(true);
    set_file_menu_state(true);
    refresh_status_bar();
    default_picture();
}

// The order keeps the present job when the user cancels: changes are settled first, then a file is
// chosen, and session.job is set only when there is a path. It must be set before load(), which
// takes the name from it.
void Editor::command_open() {
    if (!settle_changes()) return;
    const std::string path = choose_pcr(gk::Open_File);
    if (path.empty()) return;
    settings.last_folder = Folder_Of(path);
    session.job = Cut_Extension(path);
    load();
}

// Buttons and menu items go off only after the changes are settled, so Cancel leaves the job open
// and usable.
void Editor::command_close() {
    if (!settle_changes()) return;
    Close_Control_File(session);
    set_main_buttons_state(false);
    set_file_menu_state(false);
    refresh_status_bar();
    default_picture();
}

void Editor::command_save_as() {
    const std::string path = choose_pcr(gk::Save_File);
    if (path.empty()) return; // cancelled: nothing is written
    settings.last_folder = Folder_Of(path);
    // The lambda holds path by reference, which is sound because write_with_aut() finishes with it
    // before this method returns.
    error_box(write_with_aut([this, &path] { return Save_Control_File_As(session, path); }).message);
    refresh_status_bar();
}

void Editor::command_reload() {
    // reading the file again drops the edits: they are saved, discarded or kept as Open asks
    if (!settle_changes()) return;
    // If the user has just chosen Save, the file read here is the one that was written a moment
    // ago. Unlike load(), this path leaves the main buttons and the picture as they are.
    const File_Result r = Reload_Control_File(session);
    error_box(r.message);
    if (r.ok) {
        set_file_menu_state(true);
        update_view_menu();
    }
    refresh_status_bar();
}

// There are two ways in. A named job is saved first if it has unsaved edits, so that the program
// works on what the editor shows; without a name, the user picks a file and it is run as it stands
// on disk. Results come back into the editor only through the reload offered at the end.
void Editor::run_refinement() {
    std::string run = session.job;
    if (run.empty()) {
        std::string name;
        if (gk::file_chooser(gk::Open_File, Pcr_Filter, Pcr_Title, name) != 1) return;
        run = Cut_Extension(name);
    } else if (!session.File_Saved && !save()) {
        return;
    }
    std::string data;
    // The model can tell which data file is needed only for its own job. A file picked above has
    // not been read into the session, so nothing is asked for it. Cancelling this chooser leaves
    // data empty, and the plan is made all the same.
    if (run == session.job && Needs_Data_File(*session.st, run, [](const std::string& f) { return gk::os::file_exists(f); })) {
        std::string name = Folder_Of(run);
        if (gk::file_chooser(gk::Open_File, refine::Data_File_Chooser_Filter, "Corvalin Files (DAT, INT, etc)",
                             name) == 1)
            data = name;
    }
    // A refusal ends the run here, before a window is opened for its output.
    const Run_Plan plan = Plan_Refinement_Run(settings, run, data);
    if (!plan.refused.empty()) {
        error_box(plan.refused);
        return;
    }
    gk::Run_Options o;
    // The code below reads how the run ended and offers to reload its file, so it has to wait for
    // the end.
    o.wait = true;
    o.hidden = true;
    o.folder = plan.folder;
    // the run's messages (cycles, agreement factors, the end) in a window as they come; it stays
    // until the user closes it
    gk::Window_Options w;
    // front() on an empty vector is undefined, hence the test and the general name in its place.
    w.title = "Run of " + (plan.argv.empty() ? std::string("the refinement program") : plan.argv.front()) + " on " + run;
    w.width = gk::screen_width() / 2;
    w.height = gk::screen_height() / 2;
    const int shown = gk::text_window_open(w);
    // The window's number is captured by value, so the lines go to the run's window whichever
    // window is selected meanwhile.
    o.output = [shown](const std::string& line) { gk::text_window_append(shown, line); };
    // Stop in the run's window, and a close of a window asks: the program's own stop (SIGTERM) keeps
    // the previous results
    o.stoppable = true;
    o.stop_window = shown;
    o.stop_question = w.title + " is still running. Stop it? (The previous results are kept.)";
    const gk::Run_Result r = gk::run_program(plan.argv, o);
    gk::select_window(0);
    if (r.status == gk::Run_Status::Not_Started) return; // the layer's box said why; nothing to reload
    // An empty text means that there is nothing to report. A stop asked for by the user is shown
    // as information, any other reported end as an error.
    std::string end = gk::run_end_text(r, "The refinement program");
    if (!end.empty() && r.stopped) end += ": the control file and the results of the previous run are kept";
    if (!end.empty() && r.stopped) W::Information_Message(end);
    else if (!end.empty()) error_box(end);
    if (!r.ok()) return; // a run that failed rewrote nothing to reload
    if (ask("Re-load PCR File?")) {
        // A file picked in the chooser becomes the job only now, after a run that ended well and a
        // yes, because load() reads by session.job.
        if (run != session.job) session.job = run;
        load();
    }
}

void Editor::start_program(const std::vector<std::string>& argv) {
    gk::Run_Options o;
    o.hidden = true;
    o.folder = Folder_Of(session.job);
    gk::run_program(argv, o);
}

// Returns only when the user has finished with the file: the viewer is modal and the external
// editor is waited for. view_unsaved() relies on this, since it deletes its file straight
// afterwards.
void Editor::show_file(const std::string& path) {
    if (settings.external_editor.empty()) {
        gk::view_file_modal(path, "External Orvex Text Editor");
        return;
    }
    gk::Run_Options o;
    o.wait = true;
    gk::run_program({settings.external_editor, path}, o);
}

void Editor::view_job_file(const char* ext) {
    const auto names = gk::os::list_folder(Folder_Of(session.job), Name_Of(session.job) + "*");
    const std::string name = Choose_View_File(names, Name_Of(session.job), ext);
    if (name.empty()) {
        W::Information_Message("No file " + Name_Of(session.job) + "." + ext + " in " + Folder_Of(session.job));
        return;
    }
    const std::string folder = Folder_Of(session.job);
    // The listed names carry no folder, so it is put back in front. A job without a folder uses
    // the bare name, because a leading "/" would point to the root.
    show_file(folder.empty() ? name : folder + "/" + name);
}

// The result's message has two uses: on success it is the path of the file written, on failure the
// text of the error.
void Editor::view_unsaved() {
    const File_Result r = Write_Unsaved_View(session);
    if (!r.ok) {
        error_box(r.message);
        return;
    }
    show_file(r.message);
    gk::os::delete_file(r.message);
}

void Editor::print_job_file() {
    std::string name = Folder_Of(session.job);
    if (gk::file_chooser(gk::Open_File, "Corvalin Files|*.pcr;*.out|", "Print Corvalin Files", name) != 1) return;
    // The pages go to a PostScript file of the temporary folder: the job's folder is not written.
    std::error_code ec;
    std::string ps = (std::filesystem::temp_directory_path(ec) / ("orvex-print-" + Name_Of(Cut_Extension(name)) + "-XXXXXX.ps")).string();
    // mkstemps creates the file and replaces the six X in place, so ps holds the real name
    // afterwards. The 3 is the length of ".ps", the part after the X; a change of that ending
    // needs a change of the number.
    const int fd = ::mkstemps(ps.data(), 3);
    if (fd < 0) {
        error_box("No temporary file for the printed pages of " + name);
        return;
    }
    ::close(fd);
    // The file already exists, empty and closed, and is now written by name. It stays on disk, as
    // the message tells the user where to find the pages.
    if (gk::print_text_file(name, ps)) W::Information_Message("The pages of " + name + " are in " + ps);
    else error_box("The file " + name + " could not be printed");
}

void Editor::help(const std::string& page) { gk::help_open(settings.help_folder + page); }

// The fields are filled between load and show, and the main dialog is selected again once this one
// is unloaded.
void Editor::about() {
    gk::dialog_load(Dlg_About);
    gk::put_string(Lbl_About_Version, "Orvex (version " TESSERA_SUITE_VERSION ")");
    gk::field_colour(Lbl_About_Version, 255, -1);
    gk::put_string(Lbl_About_Date, "Apr-2005");
    gk::field_colour(Lbl_About_Date, 191 * 65536, -1);
    gk::dialog_show(Dlg_About, gk::Show_Mode::Modal);
    gk::dialog_unload(Dlg_About);
    gk::dialog_select(Dlg_Main);
}

// Called once at start-up; a second call would insert the further tools again.
void Editor::build_user_tools_menu() {
    gk::select_window(0);
    const auto& tools = settings.tools;
    // No tools: the layer's popups carry no number, so the item "Empty" is greyed in its place.
    if (tools.empty()) {
        gk::menu_enable(First_Tool_Command, false);
        return;
    }
    // The first tool takes over the item already in the menu and the others are inserted with
    // their own commands. With three tools, tools[0] renames the item, then i = 2 and 3 insert
    // tools[1] and tools[2]. Tools beyond Max_Menu_Tools get no item.
    gk::menu_text(First_Tool_Command, tools[0].label);
    const int n = std::min<int>(static_cast<int>(tools.size()), Max_Menu_Tools);
    for (int i = 2; i <= n; ++i) gk::menu_insert(First_Tool_Command, Tool_Command(i), tools[std::size_t(i - 1)].label);
}

// One menu command; false ends the program.
bool Editor::command(int cmd) {
    switch (cmd) {
    case Cmd_New: command_new(); break;
    case Cmd_Open: command_open(); break;
    case Cmd_Close: command_close(); break;
    case Cmd_Save: save(); break;
    case Cmd_Save_As: command_save_as(); break;
    case Cmd_Reload: command_reload(); break;
    case Cmd_Print: print_job_file(); break;
    case Cmd_Menu_Exit:
    // settle_changes() gives true when the editor may close, while this method gives false to end
    // the program, hence the negation.
    case Cmd_Exit: return !settle_changes();
    case Cmd_View_Unsaved: view_unsaved(); break;
    case Cmd_Tarvel:
    case Cmd_Moment: W::Information_Message(Under_Construction); break;
    case Cmd_Modalist: start_program({"gModalist"}); break;
    case Cmd_Mistrale: start_program({"mistrale"}); break;
    case Cmd_Run_Refinement:
        run_refinement();
        // The run may have written new result files, so the view items are matched with the folder
        // again.
        update_view_menu();
        break;
    case Cmd_Import_Cif:
        Import_Structure_File(*this, Import_Kind::Cif);
        Template_Dialog(*this, true);
        break;
    case Cmd_Import_Shelx:
        Import_Structure_File(*this, Import_Kind::Shelx);
        Template_Dialog(*this, true);
        break;
    case Cmd_Template:
        if (settle_changes()) Template_Dialog(*this, false);
        break;
    case Cmd_Resolution_Template: Resolution_File_Dialog(*this); break;
    case Cmd_Manual: help("index.htm"); break;
    case Cmd_About: about(); break;
    default:
        // The view commands have no case of their own: they are found in the table that also
        // drives the menu states.
        for (const auto& v : View_Items())
            if (v.command == cmd) view_job_file(v.ext);
        break;
    }
    // Reached after every case that breaks out of the switch, not only after the default one. No
    // matching tool, or one with an empty command line, starts nothing.
    if (const User_Tool* t = Tool_For_Command(settings, cmd); t != nullptr && !t->command_line.empty()) {
        gk::Run_Options o;
        o.hidden = true;
        o.folder = Folder_Of(session.job);
        gk::run_command(t->command_line, o);
    }
    return true;
}

void Editor::main_button(int button) {
    switch (button) {
    case Button_Main_General: General_Dialog(*this); break;
    case Button_Main_Refinement: Dialog_Refinement_Params(*this); break;
    case Button_Main_Patterns: Patterns_Dialog(*this); break;
    case Button_Main_Phases: Phases_Dialog(*this); break;
    case Button_Main_Constraints: Constraints_Dialog(*this); break;
    case Button_Main_Relations: Relations_Dialog(*this); break;
    case Button_Main_Output: Output_Options_Dialog(*this); break;
    case Button_Main_Help: help("dialog_main.htm"); break;
    default: break;
    }
    // The dialogs select windows of their own, so the main dialog is made current again for the
    // next event.
    gk::dialog_select(Dlg_Main);
    if (button == Button_Main_Patterns || button == Button_Main_Phases) refresh_status_bar();
}

// The order of the start-up matters. The resources are installed before window_open() refers to
// their menu, toolbar and dialog, and the main dialog is there before its controls are set. A job
// from the command line is read last, when the window can already show an error.
int Editor_Main(int argc, char** argv) {
    Editor e;
    const std::string cwd = gk::os::current_folder();
    const Command_Line_Job cl = Read_Command_Line(argc - 1, argv + 1, cwd);
    e.session.job = cl.job;
    const std::string home = gk::os::variable("HOME");
    // The installed share folder beside the program, else the source tree's (a build that was not installed).
    std::string share = gk::os::program_folder() + "/../share/orvex";
    if (!gk::os::file_exists(share + "/orvex_htman/index.htm")) share = ORVEX_SHARE_DIR;
    e.settings = Read_Settings_File(gk::os::variable("CORVALIN"), home, share);
    gk::Resources resources = Orvex_Resources();
    // Mistrale is not part of the suite: its button only where the program is installed
    if (gk::find_program("mistrale").empty())
        for (auto& bar : resources.toolbars)
            std::erase_if(bar.buttons, [](const auto& b) { return b.command == Cmd_Mistrale; });
    gk::install_resources(resources);
    gk::Window_Options w;
    w.title = "Editor of PCR Files";
    w.x = 15;
    w.y = 15;
    w.menu = Menu_Main;
    w.toolbars = {Toolbar_Main};
    // Five widths, for the five parts that refresh_status_bar() writes.
    w.status_parts = {6400, 900, 900, 900, 900};
    w.client_dialog = Dlg_Main;
    gk::window_open(w);
    gk::dialog_select(Dlg_Main);
    gk::put_string(Lbl_Main_Banner, "Tessera suite: control-file editor     ");
    e.default_picture();
    e.refresh_status_bar();
    e.build_user_tools_menu();
    // Everything is switched off before the job is read, because load() switches it on again for a
    // job that could be read. The other way round, a loaded job would be left with dead buttons.
    e.set_file_menu_state(false);
    e.set_main_buttons_state(false);
    for (const auto& m : e.settings.warnings) W::Information_Message(m);
    error_box(cl.message);
    if (!e.session.job.empty()) e.load();
    gk::dialog_select(Dlg_Main);
    while (true) {
        const gk::Message m = gk::wait_message();
        bool go_on = true;
        switch (m.type) {
        case gk::Menu_Select: go_on = e.command(m.value1); break;
        case gk::Push_Button:
            if (m.win == Dlg_Main) e.main_button(m.value1);
            break;
        case gk::Expose:
        case gk::Resize:
            e.refresh_status_bar();
            e.show_job_picture();
            gk::dialog_select(Dlg_Main);
            break;
        case gk::Close_Request:
            // Window 0 is the main window, and closing it ends the program unless the user
            // cancels. Another window is simply closed, if it still exists.
            if (m.win == 0) go_on = !e.settle_changes();
            else if (gk::window_exists(m.win)) gk::window_close(m.win); // a run's window, the help
            break;
        default: break;
        }
        if (!go_on) break;
        // The file is checked after each event that does not end the program. If it has changed on
        // disk the user is asked about reading it again, with an added warning when the model has
        // edits that would be lost. A no keeps the model as it is.
        if (Check_External_Change(e.session) &&
            ask(Model_Changed(e.session) ? std::string(External_Change_Question) + Reload_Drops_Edits
                                         : std::string(External_Change_Question)))
            e.load();
    }
    // Settings that cannot be written are reported, but the program still ends with 0.
    const std::string failed = Write_Settings_File(e.settings, home, gk::os::current_folder());
    if (!failed.empty()) W::Information_Message(failed);
    return 0;
}

} // namespace orvex::window
