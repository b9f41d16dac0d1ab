// Stand-ins for the instruction lines and the single-crystal sets until the branch that declares them
// has landed; they read nothing that belongs to another block.
#if !__has_include("refine/state/forward_calls.hpp")
#include "pending_cfpattern.hpp"

#include <string>

namespace refine {

namespace {
bool not_built(Pcr_Reader& r, const std::string& block) {
    std::string file = r.src.name().empty() ? std::string("the control file") : r.src.name();
    return r.fail({" " + block + ": not read by this build of the program",
                   " => Please check " + file + " at line: " + std::to_string(r.src.line_count())});
}
} // namespace

bool Read_Vary_Lines(Pcr_Reader& r, int n) {
    std::string l;
    for (;;) {
        if (!r.text_line(l)) return true;
        if (!l.empty() && l[0] == '!') continue;
        break;
    }
    if (l.find("VARY") != std::string::npos || l.find("FIX") != std::string::npos)
        return not_built(r, "VARY/FIX instruction lines of pattern " + std::to_string(n));
    r.unread();
    return true;
}
void Write_Vary_Lines(Pcr_Writer&, int) {}
bool Read_Laue_Sets(Pcr_Reader& r, int n) {
    return not_built(r, "Single-crystal and Laue sets of pattern " + std::to_string(n));
}
void Write_Laue_Sets(Pcr_Writer&, int) {}

} // namespace refine
#endif
