// Directory test through std::filesystem (names may end in "/" or, from older inputs, "\"), and the
// local date and time with milliseconds from the system clock.
#include "math/host_system.hpp"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/units.hpp"

namespace TSML_Host_System {

// Any failure to query the path counts as "no such directory", since the error_code overload does
// not throw for it.
bool Directory_Exists(std::string_view name) {
    std::string dir = Tessera::trim(name);
    if (dir.empty()) return false;
    const bool had_separator = dir.back() == '/' || dir.back() == '\\';
    while (!dir.empty() && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
    // A name made only of separators has been stripped to nothing and stands for the root, so "//"
    // is tested as "/", while "data/" is tested as "data".
    if (dir.empty() && had_separator) dir = "/";
    std::error_code ec;
    return std::filesystem::is_directory(std::filesystem::path(dir), ec);
}

Local_Date_Time Current_Date_Time() {
    using namespace std::chrono;
    // The clock is read once, so the seconds and the milliseconds belong to the same instant.
    const auto now = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&secs, &tm);
    Local_Date_Time t;
    // std::tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    t.millisecond = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    return t;
}

void Date_Time_Line(std::ostream* unit, std::string* text) {
    // Either target may be null; with both null the clock is not even read.
    if (unit == nullptr && text == nullptr) return;
    Date_Time_Line(Current_Date_Time(), unit, text);
}

namespace {

// Day before month, zero-padded: "05/03/2024  Time: 09:07:02.045".
std::string date_and_time(const Local_Date_Time& when) {
    using Tessera::fmt_I;
    return fmt_I(when.day, 2, 2) + "/" + fmt_I(when.month, 2, 2) + "/" + fmt_I(when.year, 4) + "  Time: " +
           fmt_I(when.hour, 2, 2) + ":" + fmt_I(when.minute, 2, 2) + ":" + fmt_I(when.second, 2, 2) + "." +
           fmt_I(when.millisecond, 3, 3);
}

// A record the unit refuses goes to unit 6 instead; the result of that second write is ignored.
void put_record(int unit, std::string_view record) {
    if (Tessera::write_record(unit, record) != 0) Tessera::write_record(6, record);
}

} // namespace

void Date_Time_Line(const Local_Date_Time& when, std::ostream* unit, std::string* text) {
    const std::string stamp = date_and_time(when);
    if (unit != nullptr) *unit << "\n => Date: " << stamp << "\n" << std::flush;
    if (text != nullptr) Tessera::assign_fixed(*text, "#   Date: " + stamp);
}

void Date_Time_Line(int unit, std::string* text) { Date_Time_Line(Current_Date_Time(), unit, text); }

// Unlike the stream form, this one has no way to leave out the unit; only text is optional.
void Date_Time_Line(const Local_Date_Time& when, int unit, std::string* text) {
    const std::string stamp = date_and_time(when);
    put_record(unit, "");
    put_record(unit, " => Date: " + stamp);
    Tessera::flush_unit(unit);
    // Unit 6 is flushed as well because put_record may have diverted the records there.
    Tessera::flush_unit(6);
    if (text != nullptr) Tessera::assign_fixed(*text, "#   Date: " + stamp);
}

} // namespace TSML_Host_System
