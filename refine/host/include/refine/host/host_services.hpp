// The host services of a run beside its message lines: the message boxes, the stop-request file read
// between cycles, the run clock with its time report and date text, and the random seed. Both builds
// share this code; what differs (boxes or none, stop file read or not, the layout of number lines)
// is in the Host_Services record that the build's back end hands over.
#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "math/host_system.hpp"
#include "refine/host/install_dir.hpp"
#include "refine/host/message_lines.hpp"
#include "refine/host/run_streams.hpp"
#include "refine/state/messages.hpp"

namespace refine {

// Box_Icon, the boxes and the number layout that every caller reaches through the message interface
// are in refine/state/messages.hpp; a host hands its boxes and layout to both records.
struct Host_Services {
    // A modal box with an OK button only; empty: the boxes of the message interface, if any, else the
    // text goes out as a message line.
    std::function<void(std::string_view text, std::string_view title, Box_Icon icon)> message_box;
    bool reads_stop_requests = false; // the windowed program reads the stop-request file between cycles
    Ints_Layout ints_layout = Ints_Layout::Window;
    Install_Places places = Install_Places::from_environment();
};

// Write_Message_Ints in the host's layout.
void Write_Message_Ints(const Message_Interface& m, const Host_Services& h, std::string_view text, int ival,
                        float rval, int mode);

// The "Stop/Warning Box" with a stop icon (or the message line), then Fatal_Stop when flag is not 0.
void Stop_Warning_Message(const Message_Interface& m, const Host_Services& h, std::string_view text, int flag);
// A box with an exclamation icon, titled "Error Message" or the given title; never stops.
void Show_Error_Box(const Message_Interface& m, const Host_Services& h, std::string_view text,
                    std::string_view title = {});

// The stop-request file corvalin.tmp of the install directory.
enum class Stop_Request { None, Stop, Finish };
std::filesystem::path Stop_Request_File(const Install_Places& places);
// Its first line, left-adjusted: "CORVALIN STOP REQUIRED" or "CORVALIN FINISH REQUIRED" exactly
// (trailing blanks ignored); anything else, a missing or unreadable file: no request.
Stop_Request Read_Stop_Request(const std::filesystem::path& file);
// After a cycle: a stop request holds the run in the box "CORVALIN INTERRUPTED" until OK; a finish
// request sets cycle to ncy + 1. The file is never written or removed. Hosts that do not read the
// file (the console) leave cycle alone.
void Check_Stop_Request(const Message_Interface& m, const Host_Services& h, int& cycle, int ncy);

// The host's date and time as Write_Date_Time gives them.
struct Date_Time_Text {
    std::string date;            // "YYYYMMDD" in 10 characters
    std::string time;            // "HHMMSS.sss"
    std::string text;            // "    Date: DD/MM/YYYY  Time: HH:MM:SS.sss" in 70 characters
    std::array<int, 8> values{}; // year, month, day, minutes from UTC, hours, minutes, seconds, milliseconds
};
Date_Time_Text Date_Time_Of(const TSML_Host_System::Local_Date_Time& when, int utc_minutes);

// The run clock: the elapsed time of the run and its date text. Tests inject both clocks.
struct Run_Clock {
    std::function<std::chrono::steady_clock::time_point()> ticks;      // empty: std::chrono::steady_clock
    std::function<TSML_Host_System::Local_Date_Time()> calendar;       // empty: the host's local time
    std::function<int()> utc_offset;                                   // minutes from UTC; empty: the host's
    std::chrono::steady_clock::time_point Elapsed_Start{};
    Date_Time_Text Last; // values of the last Write_Date_Time
};

Date_Time_Text Write_Date_Time(Run_Clock& c);

// Mode 1 starts the clock; mode 2 writes the elapsed time in seconds and minutes as message lines
// and on the listings (the streams out and sum); any other mode does nothing. The label says CPU time;
// the value is the run's elapsed time.
void Report_CPU_Time(const Message_Interface& m, Run_Clock& c, int mode, const Run_Streams& io = {});

// Seeds the generator of the random draws: with a first element 0 from the clock, otherwise with the
// two integers, so that a pair always gives the same draws.
void Set_Random_Seed(std::span<const int> seed);

} // namespace refine
