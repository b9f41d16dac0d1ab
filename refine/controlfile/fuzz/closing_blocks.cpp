// Arbitrary soft-constraint, limit, search, single-crystal and linear-restraint lines: byte 0 picks
// Cry and the number of limit entries, byte 1 the counts of distance, angle and moment constraints and
// of linear restraints; the rest is the text. Nothing may crash or write past a table; blocks that
// read are written.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "refine/controlfile/blocks.hpp"
#include "refine/state/array_allocation.hpp"

namespace {
// Built once in LLVMFuzzerInitialize, so that the per-input limit measures the input.
std::unique_ptr<refine::Engine_State> st;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    refine::Refinement_Dims d;
    d.NPATT = 1;
    d.NPHT = 2;
    d.NATS = 4;
    d.MPAR = 120;
    d.MaxPARAM = 12;
    d.NCONST = 3;
    d.N_EQ = 4;
    d.N_LINC = 3;
    st = refine::Make_Engine_State(d);
    refine::Allocate_Refinement_Arrays(*st);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace refine;
    if (size < 2) return 0;
    static const int cry_of[] = {0, 2, 3, 4};
    auto& C = st->Ctl;
    C.ICRYG = cry_of[data[0] % 4];
    C.NRELL = (data[0] / 4) % 4;
    C.MAXS = 12;
    C.NLIN = (data[1] / 64) % 4;
    st->Ph.Nat(1) = 2;
    st->Ph.Isy(1) = (data[0] & 0x80) != 0 ? -2 : 0;
    st->At.Atom_Label(1) = "Fe1";
    st->At.Atom_Label(2) = "O1";
    st->Ph.Dis(1) = data[1] % 4;
    st->Ph.Ang(1) = (data[1] / 4) % 4;
    st->Ph.Mom(1) = (data[1] / 16) % 4;
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    auto src = Line_Source::From_Text(text, "fuzz.pcr");
    Pcr_Reader r(*st, src);
    bool ok = Read_Soft_Constraints(r, 1) && (C.NRELL == 0 || Read_Parameter_Limits(r));
    if (ok && C.ICRYG == 2) ok = Read_MonteCarlo_Block(r);
    if (ok && C.ICRYG == 3) ok = Read_Annealing_Block(r);
    if (ok && C.ICRYG == 4) ok = Read_SX_Calc_Block(r);
    if (ok && C.NLIN > 0) ok = Read_Linear_Restraints(r);
    if (!ok) return 0;
    Pcr_Writer w(*st);
    Write_Soft_Constraints(w, 1);
    if (C.NRELL != 0) Write_Parameter_Limits(w);
    if (C.ICRYG == 2) Write_MonteCarlo_Block(w);
    if (C.ICRYG == 3) Write_Annealing_Block(w);
    if (C.ICRYG == 4) Write_SX_Calc_Block(w);
    if (C.NLIN > 0) Write_Linear_Restraints(w);
    return 0;
}
