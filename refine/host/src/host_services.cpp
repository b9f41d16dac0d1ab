// Boxes, the stop-request file, the run clock and the random seed.
#include "refine/host/host_services.hpp"

#include <atomic>
#include <ctime>
#include <fstream>
#include <system_error>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/random_source.hpp"
#include "math/units.hpp"
#include "math/regular_file.hpp"

namespace refine {

// Routes the run's messages to a host's dialog box or to the message lines, polls a file for stop
// requests, and supplies clock texts and random seeds. The box functions prefer the box in
// Host_Services and otherwise fall back on Message_Interface. Check_Stop_Request joins the parts:
// it finds the request file through the install places, reads it, and either shows a message or
// moves the cycle counter. Run_Clock carries the state between timing calls, and its optional
// callbacks replace the system clocks.
void Write_Message_Ints(const Message_Interface& m, const Host_Services& h, std::string_view text, int ival,
                        float rval, int mode) {
    Write_Message_Ints(m, text, ival, rval, mode, h.ints_layout);
}

// A non-zero flag ends the run by throwing Fatal_Stop, but only after the box has been shown; with
// flag 0 the call returns once the box does. Without a host box the overload on the message
// interface takes over, flag included.
void Stop_Warning_Message(const Message_Interface& m, const Host_Services& h, std::string_view text, int flag) {
    if (!h.message_box) {
        Stop_Warning_Message(m, text, flag);
        return;
    }
    h.message_box(Tessera::trim_view(text), "Stop/Warning Box", Box_Icon::Stop);
    if (flag != 0) throw Fatal_Stop(Tessera::trim(text));
}

void Show_Error_Box(const Message_Interface& m, const Host_Services& h, std::string_view text,
                    std::string_view title) {
    // The host's box wins over the interface's own; when neither is set the text becomes a plain
    // message line and the title is dropped.
    const auto& box = h.message_box ? h.message_box : m.message_box;
    if (!box) {
        Write_Message_Line(m, text);
        return;
    }
    const std::string_view t = Tessera::trim_view(title);
    box(Tessera::trim_view(text), t.empty() ? std::string_view("Error Message") : t, Box_Icon::Exclamation);
}

std::filesystem::path Stop_Request_File(const Install_Places& places) {
    return Install_File("corvalin.tmp", places);
}

// A missing, unreadable or empty file counts as no request, so polling needs no file to exist.
// Only the first line is looked at, and the file is left in place.
Stop_Request Read_Stop_Request(const std::filesystem::path& file) {
    // Only a plain file is read: a pipe put there would hold the run.
    std::ifstream in;
    std::string line, why;
    if (!Tessera::open_input_file(file.string(), in, why) || !std::getline(in, line)) return Stop_Request::None;
    // getline keeps the carriage return of a CRLF file, which would defeat the exact comparisons
    // below.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blanks on either side are dropped, so "  CORVALIN STOP REQUIRED " still matches; letter case
    // must agree.
    const std::string t = Tessera::trim(Tessera::adjustl(Tessera::fixed(line, 256)));
    if (t == "CORVALIN STOP REQUIRED") return Stop_Request::Stop;
    if (t == "CORVALIN FINISH REQUIRED") return Stop_Request::Finish;
    return Stop_Request::None;
}

void Check_Stop_Request(const Message_Interface& m, const Host_Services& h, int& cycle, int ncy) {
    if (!h.reads_stop_requests) return;
    switch (Read_Stop_Request(Stop_Request_File(h.places))) {
    case Stop_Request::Stop: Stop_Warning_Message(m, h, "CORVALIN INTERRUPTED", 0); break;
    // With ncy = 10 the counter becomes 11, past the last cycle, which the caller sees through the
    // reference.
    case Stop_Request::Finish: cycle = ncy + 1; break;
    case Stop_Request::None: break;
    }
}

namespace {

// Width and minimum digits are equal, so short values get leading zeros: digits(7, 2) gives "07".
std::string digits(int v, int w) { return Tessera::fmt_I(v, w, w); }

int host_utc_minutes() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
    long bias = 0;
    _get_timezone(&bias);
    // _get_timezone counts seconds west of UTC, hence the sign change: a bias of -3600 gives 60.
    // The tm_gmtoff of the other branch already counts east.
    return static_cast<int>(-bias / 60);
#else
    localtime_r(&now, &local);
    return static_cast<int>(local.tm_gmtoff / 60);
#endif
}

} // namespace

Date_Time_Text Date_Time_Of(const TSML_Host_System::Local_Date_Time& w, int utc_minutes) {
    Date_Time_Text d;
    // For 7 March 2024, 09:05:02.045, date is "20240307" padded to 10 characters and time is
    // "090502.045".
    d.date = Tessera::fixed(digits(w.year, 4) + digits(w.month, 2) + digits(w.day, 2), 10);
    d.time = digits(w.hour, 2) + digits(w.minute, 2) + digits(w.second, 2) + "." + digits(w.millisecond, 3);
    d.text = Tessera::fixed("    Date: " + digits(w.day, 2) + "/" + digits(w.month, 2) + "/" + digits(w.year, 4) +
                                "  Time: " + digits(w.hour, 2) + ":" + digits(w.minute, 2) + ":" +
                                digits(w.second, 2) + "." + digits(w.millisecond, 3),
                            70);
    // The order is that of Fortran's DATE_AND_TIME values, with the UTC offset in fourth place.
    d.values = {w.year, w.month, w.day, utc_minutes, w.hour, w.minute, w.second, w.millisecond};
    return d;
}

Date_Time_Text Write_Date_Time(Run_Clock& c) {
    const auto when = c.calendar ? c.calendar() : TSML_Host_System::Current_Date_Time();
    c.Last = Date_Time_Of(when, c.utc_offset ? c.utc_offset() : host_utc_minutes());
    return c.Last;
}

// Mode 1 stores the start and mode 2 reports the steady-clock time since then, so mode 1 must come
// first. Mode 2 leaves the start alone, so a later report measures from the same point; other
// modes do nothing.
void Report_CPU_Time(const Message_Interface& m, Run_Clock& c, int mode, const Run_Streams& io) {
    const auto now = c.ticks ? c.ticks() : std::chrono::steady_clock::now();
    if (mode == 1) {
        c.Elapsed_Start = now;
        return;
    }
    if (mode != 2) return;
    // An interval of 90 s prints as 90.000 seconds and 1.500 minutes.
    const float t = static_cast<float>(std::chrono::duration<double>(now - c.Elapsed_Start).count());
    const std::string seconds = "              CPU Time:" + Tessera::fmt_F(t, 10, 3) + " seconds";
    const std::string minutes = std::string(23, ' ') + Tessera::fmt_F(t / 60.0f, 10, 3) + " minutes";
    Write_Message_Line(m, "");
    Write_Message_Line(m, "");
    Write_Message_Line(m, seconds);
    for (const Run_Stream& listing : {io.out, io.sum}) {
        listing.write("");
        listing.write(" ");
        listing.write(seconds);
    }
    Write_Message_Line(m, minutes);
    for (const Run_Stream& listing : {io.out, io.sum}) listing.write(minutes);
}

// An empty seed or a leading zero asks for a clock seed, so {0, 5} ignores its 5. Otherwise the
// first two values are used and a lone {7} becomes {7, 0}.
void Set_Random_Seed(std::span<const int> seed) {
    if (seed.empty() || seed[0] == 0) {
        // The two clocks advance together, so their exclusive or can repeat between two calls; a count of
        // the calls, mixed in through a bijective mix, makes every call's reading another one.
        static std::atomic<unsigned long long> calls{0};
        unsigned long long n =
            static_cast<unsigned long long>(std::chrono::system_clock::now().time_since_epoch().count()) ^
            (static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) << 32);
        n += 0x9E3779B97F4A7C15ULL * ++calls;
        // Xor-shifts and multiplications by odd constants can be undone modulo 2^64, so different
        // inputs stay different here.
        n = (n ^ (n >> 30)) * 0xBF58476D1CE4E5B9ULL;
        n = (n ^ (n >> 27)) * 0x94D049BB133111EBULL;
        n ^= n >> 31;
        // Two non-zero halves of the clock reading.
        const int a = static_cast<int>(n & 0x7fffffffULL) | 1;
        // Bits 31 to 61 go here and bits 0 to 30 into a; the mask keeps both non-negative, and
        // setting the lowest bit rules out zero.
        const int b = static_cast<int>((n >> 31) & 0x7fffffffULL) | 1;
        const std::array<int, 2> s{a, b};
        TSML_Random::Put_Random_Seed(s);
        return;
    }
    const std::array<int, 2> s{seed[0], seed.size() > 1 ? seed[1] : 0};
    TSML_Random::Put_Random_Seed(s);
}

} // namespace refine
