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

} // namespace refine
