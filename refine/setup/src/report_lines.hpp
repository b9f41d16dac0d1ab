// Line writers shared by the head-of-listing reports: plain texts to the listing, the summary or both,
// and fixed-column records through a FORMAT text (every record it makes is written).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "refine/host/run_files.hpp"
#include "refine/state/engine_state.hpp"

namespace refine::report {

inline void out(int unit, std::string_view text) {
    Tessera::write_record(unit, text);
}
inline void listing(std::string_view text) {
    out(Run_Unit::Listing, text);
}
inline void summary(std::string_view text) {
    out(Run_Unit::Summary, text);
}
inline void both(std::string_view text) {
    listing(text);
    summary(text);
}

inline void out_f(int unit, std::string_view format, std::initializer_list<Tessera::Format_Value> values) {
    for (const auto& r : Tessera::write_format(format, values).records) out(unit, r);
}
inline void listing_f(std::string_view format, std::initializer_list<Tessera::Format_Value> values) {
    out_f(Run_Unit::Listing, format, values);
}
inline void both_f(std::string_view format, std::initializer_list<Tessera::Format_Value> values) {
    out_f(Run_Unit::Listing, format, values);
    out_f(Run_Unit::Summary, format, values);
}

// The run title as the reports show it: a leading "COMM" is left out, trailing blanks dropped.
inline std::string Title_Text(const Engine_State& st) {
    const std::string& t = st.Ctl.TITLE.str();
    return Tessera::trim(t.compare(0, 4, "COMM") == 0 ? t.substr(4) : t);
}

[[noreturn]] inline void stop(Engine_State& st, const std::string& text) {
    Stop_Warning_Message(st.Msg, text, 1);
    throw Fatal_Stop(text); // a stop with a flag always throws
}

// A line of an input file the set-up reads that does not give its values: " => <what> in <kind> file <name>,
// line <n>" in the listing and on the terminal, then the stop (status 1), as the pattern readers refuse.
[[noreturn]] inline void file_line_stop(Engine_State& st, std::string_view what, std::string_view kind,
                                        std::string_view name, int line) {
    const std::string text = " => " + std::string(what) + " in " + std::string(kind) + " file " + std::string(name) +
                             ", line " + std::to_string(line);
    listing(text);
    Write_Message_Line(st.Msg, text);
    const std::string stop = " Error reading the " + std::string(kind) + " file: " + std::string(name);
    Stop_Warning_Message(st.Msg, stop, 1);
    throw Fatal_Stop(stop); // Stop_Warning_Message with a flag always throws
}

} // namespace refine::report
