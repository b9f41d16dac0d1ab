// Stubs of the calls into later subsystems. A block reader whose lines this build cannot read stops
// the reading with a message naming the block, the control file and the line.
#include "refine/state/forward_calls.hpp"

#include <string>

#include "refine/controlfile/pcr_io.hpp"

namespace refine {

bool Block_Not_Built(Pcr_Reader& r, const std::string& block) {
    std::string file = r.src.name().empty() ? std::string("the control file") : r.src.name();
    return r.fail({" " + block + ": not read by this build of the program",
                   " => Please check " + file + " at line: " + std::to_string(r.src.line_count())});
}

namespace {

bool not_built(Pcr_Reader& r, const std::string& block) { return Block_Not_Built(r, block); }

std::string of_phase(int p) { return " of phase " + std::to_string(p); }
std::string of_pattern(int n) { return " of pattern " + std::to_string(n); }

} // namespace



bool Read_Spr_File(Pcr_Reader& r, int n) { return not_built(r, "Profile-intensity (.spr) file" + of_pattern(n)); }






} // namespace refine
