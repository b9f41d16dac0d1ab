// The run driver: one refinement run from the control file to the closed listings, the only place
// where the run's stages are put in order. Both programs (window and console) call it once per run;
// what differs between them comes in through the Run_Host record.
#pragma once

#include "math/suite_version.hpp"
#include <optional>
#include <string>
#include <string_view>

#include "math/output_file.hpp"
#include "refine/host/host_services.hpp"
#include "refine/host/run_files.hpp"
#include "refine/state/engine_state.hpp"
#include "refine/final/final_output.hpp"

namespace refine {

// The program line of the listings' head and of the console banner: 58 columns between the boxes.
inline constexpr std::string_view Program_Line = "** PROGRAM Corvalin.2k (Version " TESSERA_SUITE_VERSION ") **";

// The run's services beside the engine state: its files' names and streams, its clock (tests inject
// both clocks) and the host's boxes and layouts. One record lives for the whole process.
struct Run_Host {
    Run_Files files;
    Run_Streams streams;
    Run_Clock clock;
    Host_Services host;
};

// One run. read_new 1 reads the job code's ".new" control file, anything else the ".pcr" file;
// plot_request goes to the control-file reader unchanged. Returns the cycles' status: 0, or 1 after
// an abnormal end of the cycles (the listings then end without final output). A failing stage ends
// the run with Fatal_Stop; the caller flushes and closes the units and exits non-zero.
int Run_Refinement(Engine_State& st, Run_Host& h, int read_new, std::optional<int> plot_request = std::nullopt);

// The lock of a job in its folder (job_code: the control file's path without extension) for as long as
// this lives: one run of the job at a time, a second run or series refused meanwhile. A series holds it
// for its whole length, so that no other run comes between two of its runs; each of them takes it again.
struct Job_Lock {
    explicit Job_Lock(std::string_view job_code);
    ~Job_Lock();
    Job_Lock(const Job_Lock&) = delete;
    Job_Lock& operator=(const Job_Lock&) = delete;
    std::string path;
    bool held = false;
    std::string refusal;          // not held: the line that says why, for the screen
    Tessera::Job_Holder previous; // the record of the one that held it before this process
};

// The lines of the listings' head (before the date) and the screen lines of the start and the end.
std::string Listing_Head_Lines();
std::string Screen_Date_Line(std::string_view label, const Date_Time_Text& d);

} // namespace refine
