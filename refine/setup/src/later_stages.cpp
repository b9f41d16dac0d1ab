// The stages later work builds, as the set-up meets them now: reports that write nothing, closing
// stages that change nothing, and integrated-data readers that stop the run with a clear text rather
// than leave a phase without the reflections its control file asked for.
#include "refine/setup/later_stages.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace refine {

namespace {

[[noreturn]] void not_built(Engine_State& st, const std::string& what) {
    Stop_Warning_Message(st.Msg, " => " + what + " are not read by this build of the program", 1);
    throw Fatal_Stop(what); // Stop_Warning_Message with a flag always throws
}

} // namespace

void Report_Orbital_Form_Factors(Engine_State&, int, int) {}

void Laue_Wavelength_Histogram(Engine_State& st) {
    not_built(st, "Laue wavelength histograms");
}

void Read_Laue_Intensities(Engine_State& st, int, int) {
    not_built(st, "Laue intensity files");
}

} // namespace refine
