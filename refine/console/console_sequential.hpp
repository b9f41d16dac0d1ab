// crvk's sequential mode: the series request of the command line or the dialogue, the series log with
// its header, the copy table of the console build, then the series core of refine/run.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "refine/host/run_streams.hpp"
#include "refine/run/console_messages.hpp"
#include "refine/run/sequential_series.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// The series request "code data first last [five answers] [pause] [counter] [-temp file]" read as the
// console reads it: the answers one character each, the data file split at the first dot of its
// file-name component (".dat" without one). False, with the unread rest in *rest, when the two
// numbers after the code and the data file are missing or do not read.
bool Parse_Series_Request(const std::string& request, Sequential_Series& s, std::string* rest = nullptr);

// The data-file word of a series: the code before the first dot of its file-name component and the
// extension from that dot on (".dat" when there is none). A folder's dot never counts.
void Split_Series_Data_Name(const std::string& word, std::string& code, std::string& ext);

struct Sequential_Console {
    Engine_State& st;
    Console_Messages& messages;
    std::istream& in;
    std::ostream& out;
    std::function<int(Engine_State&)> run;                   // one refinement
    std::function<std::string(std::string_view prompt)> ask; // a question on the screen, its typed line
    Run_Stream log = Run_Streams{}.log;                      // the series log, <job code>.log
};

// The whole mode for a series request (blank: the dialogue). Returns 0 after a series that ran at
// least one file, 1 after a request error, a name that does not fit, a log that cannot be
// opened, or a series that found no data file. A series that stops (a failed run or copy) ends
// with Fatal_Stop after its report on the screen, the run's last message lines with it.
int Run_Sequential_Mode(const std::string& request, Sequential_Console& c);

} // namespace refine
