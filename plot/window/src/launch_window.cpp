// Launches from the main window.
#include "plot/launch_window.hpp"

#include <filesystem>

#include "gk/application.hpp"
#include "gk/choosers.hpp"
#include "gk/command.hpp"
#include "gk/dialogs.hpp"
#include "gk/events.hpp"
#include "plot/launch_commands.hpp"
#include "plot/window_calls.hpp"

namespace quintaro::window {

namespace {

void error_box(const Quintaro_State& s, std::string_view text) {
    if (s.dialogs.error_message) s.dialogs.error_message(text);
}

// ITO15 reads its input under one fixed name in the current folder.
bool copy_ito_input(const Quintaro_State& s, const std::string& file) {
    std::error_code ec;
    std::filesystem::copy_file(file, "ito_inp.dat", std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) error_box(s, "Cannot copy " + file + " to ito_inp.dat: " + ec.message());
    return !ec;
}

} // namespace

bool Start_Launch_Line(Quintaro_State& s, const Launch_Line& line) {
    if (!line.ok()) {
        error_box(s, line.error.empty() ? "Nothing to start" : line.error);
        return false;
    }
    gk::Run_Options o;
    o.wait = line.wait;
    std::vector<std::string> argv = line.argv;
    // a program of the install folder that is not there (a build tree, an install with bin/): the
    // program search finds it by its name
    const std::string suite = s.prefs.suite_directory.substr(0, s.prefs.suite_directory.find_last_not_of(' ') + 1);
    std::error_code ec;
    if (!suite.empty() && argv.front().rfind(suite, 0) == 0 && !std::filesystem::exists(argv.front(), ec))
        argv.front() = std::filesystem::path(argv.front()).filename().string();
    // the text editor of the preferences is not installed: the desktop's opener shows the file
    const auto editor = Split_Command_Text(s.prefs.text_editor);
    if (editor && !editor->empty() && argv.front() == editor->front() && gk::find_program(argv.front()).empty() &&
        argv.size() >= 2 && !gk::find_program("xdg-open").empty())
        argv = {"xdg-open", argv.back()};
    return gk::run_program(argv, o).status != gk::Run_Status::Not_Started;
}

bool Launch_Commands(Quintaro_State& s, int command) {
    if (!Is_Launch_Command(command)) return false;
    if (command == 40107 && s.prefs.use_internal_editor) return false;
    std::string chosen;
    if (const auto d = Launch_File_Dialog(command)) {
        if (!s.dialogs.select_file) return true;
        const auto f = s.dialogs.select_file(d->filter, d->title, "", false);
        if (!f || f->empty()) return true;
        chosen = *f;
        if (command == 40192 && !copy_ito_input(s, chosen)) return true;
    }
    Start_Launch_Line(s, Launch_Command(s, command, chosen));
    return true;
}

void Run_Indexing_Program(Quintaro_State& s, std::string_view format, std::string_view file) {
    if (format == "ItoFormat" && !copy_ito_input(s, std::string(file))) return;
    Start_Launch_Line(s, Indexing_Command(s, format, file));
}

void Install_Launch_Dialogs(Quintaro_State& s) {
    if (s.dialogs.select_file) return;
    s.dialogs.select_file = [](std::string_view filter, std::string_view title, std::string_view start,
                               bool save) -> std::optional<std::string> {
        std::string name(start);
        const int options = save ? gk::Save_File | gk::Ask_Replace : gk::Open_File | gk::Change_Folder;
        if (gk::file_chooser(options, filter, title, name) != 1 || name.empty()) return std::nullopt;
        return name;
    };
}

void Add_Run_Dialogs(gk::Resources& r) {
    using K = gk::Control_Kind;
    gk::Dialog_Resource d;
    d.number = 151;
    d.caption = "Sequential mode of Corvalin:";
    auto spin = [](int n, std::string start) {
        auto c = gk::make_control(n, K::Spinner, std::move(start));
        c.imin = 1;
        c.imax = 2147483647;
        return c;
    };
    d.controls = {gk::make_control(1408, K::Label, "Enter PCR filename :"), gk::make_control(1326, K::Edit),
                  gk::make_control(1400, K::Push_Button, "Select PCR file"),
                  gk::make_control(1409, K::Label, "Data file code [.ext] :"), gk::make_control(1407, K::Edit),
                  gk::make_control(1410, K::Label, "Enter first number :"), spin(1401, "1"),
                  gk::make_control(1411, K::Label, "Enter last number :"), spin(1402, "2"),
                  gk::make_control(1403, K::Check_Box, "Save PRF files"), gk::make_control(1404, K::Check_Box, "Save HKL files"),
                  gk::make_control(1405, K::Check_Box, "Save MIC/SIZ/STR files"),
                  gk::make_control(1406, K::Check_Box, "Save DIS files"),
                  gk::make_control(1710, K::Check_Box, "Generate CALC files"),
                  gk::make_control(1412, K::Label, "File with temperatures (if needed)"), gk::make_control(1674, K::Edit),
                  gk::make_control(1711, K::Push_Button, "Select Temperature file"),
                  gk::make_control(1736, K::Check_Box, "Generate Script for CV-Seq"),
                  gk::make_control(1, K::Default_Button, "OK"), gk::make_control(2, K::Push_Button, "Cancel")};
    r.dialogs.push_back(d);
}

std::optional<Sequential_Fields> Sequential_Dialog(Quintaro_State& s) {
    if (!gk::dialog_load(151)) return std::nullopt;
    gk::put_integer(1401, 1);
    gk::put_integer(1402, 2);
    gk::dialog_show(151, gk::Show_Mode::Semi_Modeless);
    std::optional<Sequential_Fields> fields;
    for (;;) {
        const gk::Message m = gk::wait_message();
        if (m.win != 151) continue;
        gk::dialog_select(151);
        if (m.type == gk::Close_Request || (m.type == gk::Push_Button && m.value1 == 2)) break;
        if (m.type != gk::Push_Button) continue;
        if (m.value1 == 1400 && s.dialogs.select_file) {
            if (auto f = s.dialogs.select_file("Input PCR File (*.pcr)|*.pcr|", "Select PCR file", "", false)) {
                const std::string name = f->substr(0, f->find_last_of('.') == std::string::npos ||
                                                                (f->find_last_of('/') != std::string::npos &&
                                                                 f->find_last_of('.') < f->find_last_of('/'))
                                                            ? f->size()
                                                            : f->find_last_of('.'));
                s.launch.SeqScriptName = Sequential_Script_Name(name, s.config.os_code);
                gk::dialog_select(151);
                gk::put_string(1326, name);
            }
        } else if (m.value1 == 1711 && s.dialogs.select_file) {
            if (auto f = s.dialogs.select_file("Input temp File |*.*|", "Select Temperature file", "", false)) {
                gk::dialog_select(151);
                gk::put_string(1674, f->substr(f->find_last_of("/\\") == std::string::npos ? 0 : f->find_last_of("/\\") + 1));
            }
        } else if (m.value1 == 1) {
            Sequential_Fields f;
            f.control_file = gk::get_string(1326);
            f.data_code = gk::get_string(1407);
            f.first = gk::get_integer(1401);
            f.last = gk::get_integer(1402);
            const int boxes[5] = {1403, 1404, 1405, 1406, 1710};
            for (int k = 0; k < 5; ++k) f.flags[static_cast<std::size_t>(k)] = gk::get_check(boxes[k]) != 0;
            f.temperature_file = gk::get_string(1674);
            f.script = gk::get_check(1736) != 0;
            fields = f;
            break;
        }
    }
    gk::dialog_unload(151);
    return fields;
}

bool Refinement_Commands(Quintaro_State& s, int command) {
    auto run = [&s](const Launch_Line& l) { return Start_Launch_Line(s, l); };
    if (command == 40135) {
        Set_Mode_None(s);
        Clear_Profiles(s);
        if (Run_Refinement_Program(s, run) == 0) Plot_ReMake(s);
        return true;
    }
    if (command != 40161) return false;
    const auto f = Sequential_Dialog(s);
    if (!f) return true;
    if (f->script) {
        // Without "Select PCR file" the script takes its name from the control-file field.
        const std::string name = !s.launch.SeqScriptName.empty() ? s.launch.SeqScriptName
                                                                  : Sequential_Script_Name(f->control_file, s.config.os_code);
        std::string error;
        if (!Write_Sequential_Script(name, *f, error)) error_box(s, error);
    }
    Start_Launch_Line(s, Sequential_Run_Command(s, *f));
    return true;
}

} // namespace quintaro::window
