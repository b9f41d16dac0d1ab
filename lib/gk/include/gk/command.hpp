// Starting other programs, always from an argument vector and never through a shell. A command line
// in the programs' form (program, then arguments; arguments holding blanks in double quotes) is split
// by the layer itself, so a name holding blanks, quotes, ';', '$( )' or '*' reaches the program as one
// argument and runs nothing else. A bare program name is looked up in the folders of program_folders(),
// then in PATH.
#pragma once

#include <optional>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gk {

// Splits at blanks outside double quotes; inside quotes "" or \" gives one quote. nullopt for an
// unmatched quote.
std::optional<std::vector<std::string>> split_command_line(std::string_view line);

struct Run_Options {
    bool hidden = false;  // standard output and error to a log file in the temporary folder, input /dev/null
    bool wait = false;
    int timeout_ms = 0;   // with wait: ends the program (terminate, then kill after 2 s); 0 none
    std::string folder;   // working folder of the program ("" the caller's)
    bool error_box = true; // a failure to start shows the layer's error box
    // With hidden and wait: each line of the program's output as it comes (Run_Result::output is then
    // empty).
    std::function<void(const std::string& line)> output;
    // With wait: the program can be stopped from the windows. The window stop_window (a text window
    // showing the run, or 0 for none) gets a "Stop" button for the wait; Stop ends the program, and
    // closing any of the program's windows asks stop_question first (Yes ends it; the close of another
    // window than stop_window is then handed on as usual, No drops it). Ending is SIGTERM, the
    // programs' own clean stop; the result then says Signalled or the program's exit status.
    bool stoppable = false;
    int stop_window = 0;
    std::string stop_question = "The program is still running. Stop it?";
};

enum class Run_Status {
    Started,    // not waited for
    Exited,     // exit_code holds its status
    Signalled,  // ended by signal `signal`
    Timed_Out,  // ended by the layer after the time-out
    Not_Started // bad line, empty, not found or not executable; message says why
};

struct Run_Result {
    Run_Status status = Run_Status::Not_Started;
    int exit_code = -1;
    int signal = 0;
    int pid = 0;
    std::string output;   // hidden and waited for, without an output handler: what the program wrote
                          // (a hidden run leaves no file: its log goes when the run ends)
    std::string message;  // why it was not started
    bool stopped = false; // the user stopped it from the windows (stoppable runs)
    bool ok() const { return status == Run_Status::Started || (status == Run_Status::Exited && exit_code == 0); }
};

// Why a waited run did not end well, for the user: "" when it did (or was not waited for); else "<who>
// ended with exit status N", "<who> was ended by signal N", "<who> was ended after its time limit", "The
// run was stopped" (the user stopped it), or why it could not be started; then the last lines the program
// wrote (a banner's lines left out), where the result kept them (a hidden run without an output handler):
// a program's own message says what to mend.
std::string run_end_text(const Run_Result& r, std::string_view who);

Run_Result run_command(std::string_view line, const Run_Options& options = {});
Run_Result run_program(const std::vector<std::string>& argv, const Run_Options& options = {});
// Where the suite's programs are looked for, in order: the running program's own folder; for a program
// of a build tree, that build's bin/, refine/console/, corvalin/ and tools/; the install folder
// ($CORVALIN/bin, then $CORVALIN); the install prefix's bin/.
std::vector<std::string> program_folders();
// The path a program name resolves to: a name with a '/' as it is, a bare name in program_folders()
// and then PATH ("" when not found).
std::string find_program(std::string_view name);

} // namespace gk
