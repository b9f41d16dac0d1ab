// The run driver: one refinement run from the control file to the closed listings, the only place
// where the run's stages are put in order. Both programs (window and console) call it once per run;
// what differs between them comes in through the Run_Host record.
#pragma once

#include "math/suite_version.hpp"
#include <optional>
#include <string>
#include <string_view>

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

// The lines of the listings' head (before the date) and the screen lines of the start and the end.
std::string Listing_Head_Lines();
std::string Screen_Date_Line(std::string_view label, const Date_Time_Text& d);

} // namespace refine
