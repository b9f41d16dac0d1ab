// Launches from the main window.
#include "plot/launch_window.hpp"

#include <filesystem>

#include "gk/application.hpp"
#include "gk/choosers.hpp"
#include "gk/command.hpp"
#include "gk/dialogs.hpp"
#include "gk/events.hpp"
#include "gk/help.hpp"
#include "plot/launch_commands.hpp"
#include "plot/menu_commands.hpp"
#include "plot/window_calls.hpp"

namespace quintaro::window {

namespace {

// Turns menu commands into started programs. Launch_Commands and Refinement_Commands return true
// for a command they took and false for one left to the caller. The program runs through
// Run_Launch_Line, which repairs the program name before gk::run_program; Run_To_Success adds a
// check of how the run ended. File names come from s.dialogs.select_file, which
// Install_Launch_Dialogs fills if it is still empty. Add_Run_Dialogs describes the sequential
// dialog whose fields Sequential_Dialog reads, so the control numbers tie the two together.
void error_box(const Quintaro_State& s, std::string_view text) {
    if (s.dialogs.error_message) s.dialogs.error_message(text);
}

// ITO15 reads its input under one fixed name in the current folder.
bool copy_ito_input(const Quintaro_State& s, const std::string& file) {
    std::error_code ec;
    // The fixed name is often left from an earlier run, so without overwrite_existing the second
    // copy would fail. The overload with ec reports a failure there instead of throwing.
    std::filesystem::copy_file(file, "ito_inp.dat", std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) error_box(s, "Cannot copy " + file + " to ito_inp.dat: " + ec.message());
    return !ec;
}

} // namespace

// A program that started and then ended with an error still gives true; the end status is judged
// in Run_To_Success only.
bool Start_Launch_Line(Quintaro_State& s, const Launch_Line& line) {
    return Run_Launch_Line(s, line).status != gk::Run_Status::Not_Started;
}

// Works on its own copy of argv, since the program name may be replaced twice before the start:
// first by its bare name, then by the desktop's opener. A line that is not ok() gives a box and a
// default result, and no program is run.
gk::Run_Result Run_Launch_Line(Quintaro_State& s, const Launch_Line& line) {
    if (!line.ok()) {
        error_box(s, line.error.empty() ? "Nothing to start" : line.error);
        return {};
    }
    gk::Run_Options o;
    o.wait = line.wait;
    std::vector<std::string> argv = line.argv;
    // a program of the install folder that is not there (a build tree, an install with bin/): the
    // program search finds it by its name
    const std::string suite = s.prefs.suite_directory.substr(0, s.prefs.suite_directory.find_last_not_of(' ') + 1);
    std::error_code ec;
    // With suite "/opt/q", a missing "/opt/q/crvk" becomes "crvk". An all-blank directory is cut
    // to an empty text, and the empty() test is needed because an empty prefix would match every
    // path.
    if (!suite.empty() && argv.front().rfind(suite, 0) == 0 && !std::filesystem::exists(argv.front(), ec))
        argv.front() = std::filesystem::path(argv.front()).filename().string();
    // the text editor of the preferences is not installed: the desktop's opener shows the file
    const auto editor = Split_Command_Text(s.prefs.text_editor);
    // The opener replaces the editor only if there is an argument to show and xdg-open is found;
    // otherwise argv stays as it is. Only the last argument is handed on, so options of the editor
    // are dropped.
    if (editor && !editor->empty() && argv.front() == editor->front() && gk::find_program(argv.front()).empty() &&
        argv.size() >= 2 && !gk::find_program("xdg-open").empty())
        argv = {"xdg-open", argv.back()};
    return gk::run_program(argv, o);
}

// A run waited for that did its job: ended with status 0; else false after a box that says so.
bool Run_To_Success(Quintaro_State& s, const Launch_Line& line) {
    const gk::Run_Result r = Run_Launch_Line(s, line);
    if (r.status == gk::Run_Status::Not_Started) return false;
    if (r.ok()) return true;
    // The name is taken from the line as given, so the box names the requested program even if
    // Run_Launch_Line started it under another name.
    const std::string program = line.argv.empty() ? std::string("The program") : line.argv.front();
    error_box(s, gk::run_end_text(r, program) + (r.output.empty() ? ": " : "\n") + "no profile of it is shown");
    return false;
}

// A cancelled choice, a failed copy or a failed start still returns true, because the command was
// dealt with here. False means that the command starts no program or belongs to the internal
// editor.
bool Launch_Commands(Quintaro_State& s, int command) {
    // the Help menu's manuals
    if (command == cmd::Quintaro_News || command == cmd::Corvalin_Manual_Html || command == cmd::Prismel_Guide) {
        gk::manual_open(command == cmd::Quintaro_News ? "quintaro" : command == cmd::Prismel_Guide ? "prismel" : "crvk");
        return true;
    }
    if (!Is_Launch_Command(command)) return false;
    if (command == cmd::Text_Editor && s.prefs.use_internal_editor) return false;
    std::string chosen;
    // Only some commands ask for a file; for the others chosen stays empty and goes to
    // Launch_Command like that.
    if (const auto d = Launch_File_Dialog(command)) {
        if (!s.dialogs.select_file) return true;
        const auto f = s.dialogs.select_file(d->filter, d->title, "", false);
        if (!f || f->empty()) return true;
        chosen = *f;
        // The copy must be in place before the start, as ITO15 is not told the chosen name. After
        // a failed copy nothing is started, so it cannot read an older ito_inp.dat.
        if (command == cmd::Run_Ito && !copy_ito_input(s, chosen)) return true;
    }
    Start_Launch_Line(s, Launch_Command(s, command, chosen));
    return true;
}

// Called with the mode word and the file of a peak list just saved. The word must be exactly
// "ItoFormat" for the copy to be made.
void Run_Indexing_Program(Quintaro_State& s, std::string_view format, std::string_view file) {
    if (format == "ItoFormat" && !copy_ito_input(s, std::string(file))) return;
    Start_Launch_Line(s, Indexing_Command(s, format, file));
}

// A selector that is already set is kept, so a second call changes nothing.
void Install_Launch_Dialogs(Quintaro_State& s) {
    if (s.dialogs.select_file) return;
    s.dialogs.select_file = [](std::string_view filter, std::string_view title, std::string_view start,
                               bool save) -> std::optional<std::string> {
        std::string name(start);
        const int options = save ? gk::Save_File | gk::Ask_Replace : gk::Open_File | gk::Change_Folder;
        // name goes in as the proposed start and comes back as the choice. A result other than 1
        // or an empty name becomes nullopt, which the callers take as cancelled.
        if (gk::file_chooser(options, filter, title, name) != 1 || name.empty()) return std::nullopt;
        return name;
    };
}

void Add_Run_Dialogs(gk::Resources& r) {
    using K = gk::Control_Kind;
    gk::Dialog_Resource d;
    d.number = Dlg_Sequential;
    d.caption = "Sequential mode of Corvalin:";
    // Both number fields accept 1 up to 2147483647, the largest 32-bit signed integer, so f.first
    // and f.last fit an int.
    auto spin = [](int n, std::string start) {
        auto c = gk::make_control(n, K::Spinner, std::move(start));
        c.imin = 1;
        c.imax = 2147483647;
        return c;
    };
    d.controls = {gk::make_control(Lbl_Seq_Control_File, K::Label, "Enter PCR filename :"),
                  gk::make_control(Fld_Seq_Control_File, K::Edit),
                  gk::make_control(Button_Seq_Select_Pcr, K::Push_Button, "Select PCR file"),
                  gk::make_control(Lbl_Seq_Data_Code, K::Label, "Data file code [.ext] :"),
                  gk::make_control(Fld_Seq_Data_Code, K::Edit),
                  gk::make_control(Lbl_Seq_First, K::Label, "Enter first number :"),
                  spin(Spin_Seq_First, "1"),
                  gk::make_control(Lbl_Seq_Last, K::Label, "Enter last number :"),
                  spin(Spin_Seq_Last, "2"),
                  gk::make_control(Chk_Seq_Save_Prf, K::Check_Box, "Save PRF files"),
                  gk::make_control(Chk_Seq_Save_Hkl, K::Check_Box, "Save HKL files"),
                  gk::make_control(Chk_Seq_Save_Mic, K::Check_Box, "Save MIC/SIZ/STR files"),
                  gk::make_control(Chk_Seq_Save_Dis, K::Check_Box, "Save DIS files"),
                  gk::make_control(Chk_Seq_Calc_Files, K::Check_Box, "Generate CALC files"),
                  gk::make_control(Lbl_Seq_Temperatures, K::Label, "File with temperatures (if needed)"),
                  gk::make_control(Fld_Seq_Temperatures, K::Edit),
                  gk::make_control(Button_Seq_Select_Temperatures, K::Push_Button, "Select Temperature file"),
                  gk::make_control(Chk_Seq_Script, K::Check_Box, "Generate Script for CV-Seq"),
                  gk::make_control(Button_OK, K::Default_Button, "OK"),
                  gk::make_control(Button_Cancel, K::Push_Button, "Cancel")};
    r.dialogs.push_back(d);
}

// Runs its own message loop and returns the fields only after OK. A dialog that cannot be loaded,
// Cancel and closing the window all give nullopt.
std::optional<Sequential_Fields> Sequential_Dialog(Quintaro_State& s) {
    if (!gk::dialog_load(Dlg_Sequential)) return std::nullopt;
    gk::put_integer(Spin_Seq_First, 1);
    gk::put_integer(Spin_Seq_Last, 2);
    gk::dialog_show(Dlg_Sequential, gk::Show_Mode::Semi_Modeless);
    std::optional<Sequential_Fields> fields;
    for (;;) {
        const gk::Message m = gk::wait_message();
        // While the dialog is open, messages of other windows are taken from the queue and
        // dropped.
        if (m.win != Dlg_Sequential) continue;
        gk::dialog_select(Dlg_Sequential);
        if (m.type == gk::Close_Request || (m.type == gk::Push_Button && m.value1 == Button_Cancel)) break;
        if (m.type != gk::Push_Button) continue;
        if (m.value1 == Button_Seq_Select_Pcr && s.dialogs.select_file) {
            if (auto f = s.dialogs.select_file("Input PCR File (*.pcr)|*.pcr|", "Select PCR file", "", false)) {
                // A dot counts as the start of the extension only after the last slash:
                // "/data/lab6.pcr" gives "/data/lab6", while "/data/run.1/lab6" stays whole.
                const std::string name = f->substr(0, f->find_last_of('.') == std::string::npos ||
                                                                (f->find_last_of('/') != std::string::npos &&
                                                                 f->find_last_of('.') < f->find_last_of('/'))
                                                            ? f->size()
                                                            : f->find_last_of('.'));
                // Kept in s.launch and not in the returned fields; Refinement_Commands prefers it
                // to a name built from the control-file field.
                s.launch.SeqScriptName = Sequential_Script_Name(name, s.config.os_code);
                // The put and get calls name no dialog, so this one is selected again after the
                // file selector has been open.
                gk::dialog_select(Dlg_Sequential);
                gk::put_string(Fld_Seq_Control_File, name);
            }
        } else if (m.value1 == Button_Seq_Select_Temperatures && s.dialogs.select_file) {
            if (auto f = s.dialogs.select_file("Input temp File |*.*|", "Select Temperature file", "", false)) {
                gk::dialog_select(Dlg_Sequential);
                // Only the name without its folder is entered: "/data/temps.dat" gives
                // "temps.dat". Without a separator the text is taken from position 0.
                gk::put_string(
                    Fld_Seq_Temperatures,
                    f->substr(f->find_last_of("/\\") == std::string::npos ? 0 : f->find_last_of("/\\") + 1));
            }
        } else if (m.value1 == Button_OK) {
            Sequential_Fields f;
            f.control_file = gk::get_string(Fld_Seq_Control_File);
            f.data_code = gk::get_string(Fld_Seq_Data_Code);
            f.first = gk::get_integer(Spin_Seq_First);
            f.last = gk::get_integer(Spin_Seq_Last);
            // The order here fixes the meaning of flags[0] to flags[4]; the script box is kept
            // apart in f.script.
            const int boxes[5] = {Chk_Seq_Save_Prf, Chk_Seq_Save_Hkl, Chk_Seq_Save_Mic, Chk_Seq_Save_Dis,
                                  Chk_Seq_Calc_Files};
            for (int k = 0; k < 5; ++k) f.flags[static_cast<std::size_t>(k)] = gk::get_check(boxes[k]) != 0;
            f.temperature_file = gk::get_string(Fld_Seq_Temperatures);
            f.script = gk::get_check(Chk_Seq_Script) != 0;
            fields = f;
            break;
        }
    }
    gk::dialog_unload(Dlg_Sequential);
    return fields;
}

// Running Corvalin waits for the end and shows the result, while the sequential run is only
// started. A cancelled sequential dialog also counts as handled.
bool Refinement_Commands(Quintaro_State& s, int command) {
    // Handed to Run_Refinement_Program as its way to run a line, so a bad end status reaches it as
    // false after the box.
    auto run = [&s](const Launch_Line& l) { return Run_To_Success(s, l); };
    if (command == cmd::Run_Corvalin) {
        // The old mode and profiles go before the run, and the plot is made again only on result
        // 0, so a failed run does not bring up the earlier profiles as its result.
        Set_Mode_None(s);
        Clear_Profiles(s);
        if (Run_Refinement_Program(s, run) == 0) Plot_ReMake(s);
        return true;
    }
    if (command != cmd::Run_Sequential) return false;
    const auto f = Sequential_Dialog(s);
    if (!f) return true;
    if (f->script) {
        // Without "Select PCR file" the script takes its name from the control-file field.
        const std::string name = !s.launch.SeqScriptName.empty() ? s.launch.SeqScriptName
                                                                  : Sequential_Script_Name(f->control_file, s.config.os_code);
        std::string error;
        // A script that cannot be written is reported, and the sequential run below starts all the
        // same.
        if (!Write_Sequential_Script(name, *f, error)) error_box(s, error);
    }
    Start_Launch_Line(s, Sequential_Run_Command(s, *f));
    return true;
}

} // namespace quintaro::window
