// The engine's message interface: every line, prompt, stop and progress report of the engine goes
// through one caller-owned set of back ends (console, window, or the capturing one of the tests).
// A fatal stop is an exception carrying its text; the program's main closes the listings and exits 1.
#pragma once

#include <deque>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace refine {

struct Fatal_Stop : std::runtime_error {
    int status = 1;
    // The lines written just before the stop that say why (a reader's report), each ended; the console
    // puts them and the text on the error stream.
    std::string report;
    explicit Fatal_Stop(const std::string& text, int status_ = 1, std::string report_ = {})
        : std::runtime_error(text), status(status_), report(std::move(report_)) {}
};

// The layouts of the number-carrying lines: the window's and the console's.
enum class Ints_Layout {
    Window,  // " =>" + text, then I8, G14.6, or I8 "and " G14.6
    Console, // " =>" + " " + text, then I8, F16.4, or I8 " and " F16.4
};

enum class Box_Icon { Stop, Exclamation };

// Back ends. Each may be empty: an empty line back end drops the lines, an empty answer back end
// answers blank, an empty stop-request back end never asks to stop.
struct Message_Interface {
    // Receives the routed text (the routing rule of Write_Message_Line already applied).
    std::function<void(std::string_view)> line;
    std::function<std::string()> read_answer;
    std::function<bool()> stop_requested;
    std::function<void(std::string_view)> cpu_time;
    std::function<void(int pattern)> live_plot;
    // true: texts go to a file (leading blanks kept); false: to a window pane (leading blanks dropped).
    bool to_file = true;
    // The host's layout of number lines, so that every caller of Write_Message_Ints gets it.
    Ints_Layout ints_layout = Ints_Layout::Window;
    // The host's modal box with an OK button; empty: no boxes, the text goes out as a message line.
    std::function<void(std::string_view text, std::string_view title, Box_Icon icon)> message_box;
};

// A blank text gives an empty line; a text whose first or second character is "=" goes out without
// its trailing blanks; any other text becomes " => " + text without trailing blanks.
std::string Route_Message_Text(std::string_view text, bool to_file = true);

void Write_Message_Line(const Message_Interface& m, std::string_view text);

// The general real form of 14 characters with 6 significant digits: fixed point in 10 characters and
// four blanks for magnitudes (after rounding) from 0.1 below 1,000,000 and for zero, else 0.ddddddE+ee.
std::string General_Real_Text(float value);

// The line of Write_Message_Ints: a three-character prefix (" =>", or three blanks when the text has
// "=" in its first or second character), the text without trailing blanks, and by mode the integer,
// the real or both. The window's line loses its trailing blanks; the console's is written whole.
std::string Message_Ints_Line(std::string_view text, int ival, float rval, int mode, Ints_Layout layout);

// Writes that line on the back end as it stands (no second routing).
void Write_Message_Ints(const Message_Interface& m, std::string_view text, int ival, float rval, int mode,
                        Ints_Layout layout);
// The same in the interface's layout: mode 1 with the first integer (the text alone when there is
// none), each further one in another I8 field.
void Write_Message_Ints(const Message_Interface& m, std::string_view text, std::span<const int> values);
// flag 0: a warning line (the "Stop/Warning Box" with a stop icon on a host with boxes), then return;
// otherwise the same, then Fatal_Stop with the text.
void Stop_Warning_Message(const Message_Interface& m, std::string_view text, int flag);
// The report's lines as message lines, then the stop with text; the Fatal_Stop carries the lines as
// its report, for the console's error stream.
[[noreturn]] void Stop_With_Report(const Message_Interface& m, std::span<const std::string> report, std::string_view text);
// The report's lines, each without trailing blanks and ended.
std::string Stop_Report_Text(std::span<const std::string> report);
std::string Read_Answer_Line(const Message_Interface& m);
bool Check_Stop_Request(const Message_Interface& m);
void Report_CPU_Time(const Message_Interface& m, std::string_view text);
void Update_Live_Plot(const Message_Interface& m, int pattern);

// The test back end: keeps every routed line, answers from a queue (blank when it runs out).
struct Capture_Messages {
    std::vector<std::string> lines;
    std::deque<std::string> answers;
    bool stop = false;
    Message_Interface iface();
};

} // namespace refine
