// The stages later work builds, as the set-up meets them now: reports that write nothing, closing
// stages that change nothing, and integrated-data readers that stop the run with a clear text rather
// than leave a phase without the reflections its control file asked for.
#include "refine/setup/later_stages.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace refine {

void Report_Orbital_Form_Factors(Engine_State&, int, int) {}

} // namespace refine
