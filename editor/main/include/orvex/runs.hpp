// The refinement run, the other programs and the viewing of job files, as plain decisions: the argument
// vector and working folder of a run, whether a data file must be asked for, which file a viewing item
// shows and which viewing items are enabled. The window part starts the programs through the layer's
// command runner and shows the files.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "orvex/job_files.hpp"
#include "orvex/settings.hpp"

namespace orvex {

struct Run_Plan {
    std::vector<std::string> argv; // program, run name[, data file]; no quotes
    std::string folder;            // the job's folder: the program's working folder
    std::string refused;           // why the run cannot be started on the data file chosen, else ""
};

// True when a classic-layout job with observed data has no <run>.dat, .int or .csv beside it, so the
// data-file dialog is shown.
bool Needs_Data_File(const refine::Engine_State& st, const std::string& run,
                     const std::function<bool(const std::string&)>& exists);
// The argv of the run: the program of the settings, the run's name (without folder and extension), and
// the data file chosen, when given, as the program finds it from the run's folder: the path below that
// folder, else the whole path, with its extension (the file refined is the file chosen).
Run_Plan Plan_Refinement_Run(const Editor_Settings& settings, const std::string& run, const std::string& data = {});

// The viewing items by extension, in the menu's table order.
struct View_Item {
    const char* ext;
    int command;
};
const std::vector<View_Item>& View_Items();
// The file a viewing item shows from the names in the job's folder (sorted): <job>.<ext> when present,
// else the first name matching <job>*.<ext> (case ignored), "" when none.
std::string Choose_View_File(const std::vector<std::string>& names, const std::string& job_name, const std::string& ext);

} // namespace orvex
