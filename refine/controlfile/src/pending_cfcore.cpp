// Stand-ins for the blocks and services of other engine work items that the control-file core calls,
// until their owners land: a reader refuses the block (naming it, the file and the line), a writer
// writes nothing; the state services do the least the driver needs.
#include <string>

#include "refine/codes/param_codes.hpp"
#include "refine/codes/reset.hpp"
#include "refine/controlfile/blocks.hpp"
#include "refine/state/forward_calls.hpp"

namespace refine {

bool Read_Pattern_Conditions(Pcr_Reader& r, int n) {
    return Block_Not_Built(r, "Pattern conditions of pattern " + std::to_string(n));
}
void Write_Pattern_Conditions(Pcr_Writer&, int) {}
bool Read_Cycle_And_Ranges(Pcr_Reader& r) { return Block_Not_Built(r, "Cycle and range lines"); }
void Write_Cycle_And_Ranges(Pcr_Writer&) {}
bool Read_Refined_Count(Pcr_Reader& r) { return Block_Not_Built(r, "Number of refined parameters"); }
void Write_Refined_Count(Pcr_Writer&) {}
bool Read_Plot_Range(Pcr_Reader& r) { return Block_Not_Built(r, "Plot range"); }
void Write_Plot_Range(Pcr_Writer&) {}
bool Read_Global_Parameters(Pcr_Reader& r, int n) {
    return Block_Not_Built(r, "Global parameters of pattern " + std::to_string(n));
}
void Write_Global_Parameters(Pcr_Writer&, int) {}

} // namespace refine
