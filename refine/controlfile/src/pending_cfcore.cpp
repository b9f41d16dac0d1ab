// Stand-ins for the blocks and services of other engine work items that the control-file core calls,
// until their owners land: a reader refuses the block (naming it, the file and the line), a writer
// writes nothing; the state services do the least the driver needs.
#include <string>

#include "refine/controlfile/blocks.hpp"
#include "refine/state/forward_calls.hpp"

namespace refine {

bool Read_Phase_Header(Pcr_Reader& r, int p, int&) {
    return Block_Not_Built(r, "Phase header of phase " + std::to_string(p));
}
void Write_Phase_Header(Pcr_Writer&, int) {}
bool Read_Phase_Symmetry(Pcr_Reader& r, int p) {
    return Block_Not_Built(r, "Symmetry lines of phase " + std::to_string(p));
}
void Write_Phase_Symmetry(Pcr_Writer&, int) {}


} // namespace refine
