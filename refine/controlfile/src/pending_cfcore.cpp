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
bool Read_Phase_Header(Pcr_Reader& r, int p, int&) {
    return Block_Not_Built(r, "Phase header of phase " + std::to_string(p));
}
void Write_Phase_Header(Pcr_Writer&, int) {}
bool Read_Phase_Symmetry(Pcr_Reader& r, int p) {
    return Block_Not_Built(r, "Symmetry lines of phase " + std::to_string(p));
}
void Write_Phase_Symmetry(Pcr_Writer&, int) {}
bool Read_Atoms_Block(Pcr_Reader& r, int p, int) { return Block_Not_Built(r, "Atoms of phase " + std::to_string(p)); }
void Write_Atoms_Block(Pcr_Writer&, int) {}
bool Read_Profile_Block(Pcr_Reader& r, int p) {
    return Block_Not_Built(r, "Profile block of phase " + std::to_string(p));
}
void Write_Profile_Block(Pcr_Writer&, int, int) {}

void Reset_Refinement_State(Engine_State& st) {
    auto& P = st.Pat;
    for (int n = 1; n <= st.Dims.NPATT; ++n) {
        P.Job(n) = 2, P.Npr_Patt(n) = 7, P.Ioc(n) = 1, P.Prf(n) = 1, P.Patt_Flag(n) = 1;
    }
    st.Ctl.NXT = 1;
    st.Ctl.NCY = 1;
}
void Get_Codeword(Engine_State& st) { st.Ctl.Codes_Split = false; }

} // namespace refine
