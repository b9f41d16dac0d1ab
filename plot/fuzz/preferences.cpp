// Fuzz target: the preferences reader on any lines; whatever reads must write and read back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "plot/preferences.hpp"

// Input that the reader refuses ends the run early; only accepted preferences go through the round
// trip.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> lines;
    std::string l;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            lines.push_back(l);
            l.clear();
        } else {
            l += static_cast<char>(data[i]);
        }
    }
    if (!l.empty()) lines.push_back(l);
    quintaro::Quintaro_State s;
    bool error = true;
    std::string message;
    quintaro::Read_Preferences_Lines(lines, s.prefs, error, message);
    if (error) return 0;
    const auto written = quintaro::Preferences_Lines(s);
    // Starts from the first result rather than from defaults, so a preference that the written
    // lines do not carry keeps its value.
    quintaro::Preferences again = s.prefs;
    quintaro::Read_Preferences_Lines(written, again, error, message);
    quintaro::Quintaro_State t;
    t.prefs = again;
    // Compares the written lines instead of the structures; the reader must also accept its own
    // writer's output.
    if (error || quintaro::Preferences_Lines(t) != written) __builtin_trap();
    return 0;
}
