// The console refinement program crvk: the command line or the keyboard dialogue chooses the job, the
// data file and where the messages go, then one run per problem through the run driver. The program's
// streams and its run are handed in, so that tests drive it in-process with a fake run or a fixed clock.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "refine/run/console_messages.hpp"
#include "refine/run/run_driver.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// The job code and data file that the command line names.
struct Console_Names {
    std::string job_code;  // control-file name without its extension (folders kept)
    std::string data_file; // data-file name without its extension; the job code when none is named
    std::string data_ext;  // the data file's extension with its dot; blank when none is known
    std::string rest;      // what follows the second name, left-adjusted
};

// The arguments joined into one text: an argument holding a blank is quoted. Nothing is cut.
std::string Join_Arguments(const std::vector<std::string>& args);
// The two names and the rest of a joined text (a quoted name keeps its blanks); the extension is cut
// from the file-name component only, so "../ex/abc" stays whole.
Console_Names Split_Command_Line(const std::string& text);

struct Console_Program {
    std::istream* in = nullptr;   // keyboard; nullptr: std::cin
    std::ostream* out = nullptr;  // screen; nullptr: std::cout
    // The stop's report goes here as well; nullptr: to std::cerr when the screen is std::cout and the
    // error stream is another file (`crvk job > log` still shows why the run stopped).
    std::ostream* err = nullptr;
    Run_Host host;                // files, clock (tests inject it) and host services of every run
    Console_Messages messages;    // Message_Unit: 6 the screen, 34 the log file
    // One run of the problem in the state; empty: Run_Refinement reading the ".pcr" file.
    std::function<int(Engine_State&, Run_Host&)> run;
    // The program's own run: the last run's state is left to the end of the process, which returns its
    // memory in one step, instead of being taken down array by array (a millisecond of a short run).
    bool state_left_to_exit = false;
};

// The program: 0 after the normal end (" => END"), 1 after a fatal stop (the units flushed and
// closed), a blank interactive code, a name that does not fit, or a log file that cannot be opened.
int Console_Main(const std::vector<std::string>& args, Console_Program& p);

} // namespace refine
