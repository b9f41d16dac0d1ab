// Launches from the main window.
#include "plot/launch_window.hpp"

#include <filesystem>

#include "gk/command.hpp"
#include "plot/launch_commands.hpp"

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
    return gk::run_program(line.argv, o).status != gk::Run_Status::Not_Started;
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

} // namespace quintaro::window
