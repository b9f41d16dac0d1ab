// Arbitrary pattern blocks for their readers and writers: bytes 0 to 3 give the header items of two
// patterns (kind of pattern and run, background model or points, excluded regions, scattering
// entries); the rest is the text. Nothing may crash, overrun or index storage past its limits; blocks
// that read are written.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "refine/controlfile/blocks.hpp"

namespace {
refine::Refinement_Dims dims() {
    refine::Refinement_Dims d;
    d.NPATT = 2;
    d.NPHT = 2;
    d.IBACP = 20;
    d.IEXCL = 4;
    d.N_SPE = 3;
    d.NATS = 4;
    d.MPAR = 120;
    d.NCONST = 2;
    d.N_EQ = 4;
    return d;
}
// One state for the run, built in LLVMFuzzerInitialize so that the per-input limit measures the input;
// the stores these blocks read and write start afresh for every input.
std::unique_ptr<refine::Engine_State> st;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    st = refine::Make_Engine_State(dims());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace refine;
    if (size < 4) return 0;
    const Refinement_Dims d = dims();
    st->Pat = Pattern_Store{};
    st->Pat.size_fixed(d);
    st->Ctl = Run_Control{};
    st->PP.Irf.clear();
    auto& C = st->Ctl;
    auto& P = st->Pat;
    static const int unis[] = {0, 1, 2, 0, 10, 3, 0, 1};
    C.Num_Patterns = 1 + (data[0] & 1);
    C.SINGLE_FORM = C.Num_Patterns == 1 && (data[0] & 2);
    C.ICRYG = (data[0] & 4) ? 1 : 0;
    C.NPHASE = 1;
    for (int n = 1; n <= C.Num_Patterns; ++n) {
        const std::uint8_t b = data[n];
        P.Uni(n) = unis[b % 8];
        P.Job(n) = static_cast<int>((b / 8) % 9) - 4;
        P.Npr_Patt(n) = (b & 64) ? 10 : 7;
        const int nba = static_cast<int>(data[3] % 32) - 8; // -8 .. 23: past the point limit too
        P.Nba(n) = nba < 0 ? -nba : nba;
        P.Nba_Sign(n) = nba < 0 ? -1 : 1;
        P.BKG_NOPTS(n) = to_l4((P.Nba(n) == 1 && nba > 0) || ((P.Nba(n) == 2 || P.Nba(n) == 3) && nba < 0));
        P.Nex(n) = (data[3] / 32) % 6;
        P.Nsc(n) = static_cast<int>((b / 128) ? (data[3] % 7) : -(data[3] % 5));
        P.INT_FLAG(n) = to_l4(P.Uni(n) == 10 && (data[0] & 8));
    }
    const std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
    auto src = Line_Source::From_Text(text, "fuzz.pcr");
    Pcr_Reader r(*st, src);
    bool ok = true;
    for (int n = 1; ok && n <= C.Num_Patterns; ++n) ok = Read_Pattern_Conditions(r, n);
    ok = ok && Read_Cycle_And_Ranges(r) && Read_Refined_Count(r);
    for (int n = 1; ok && n <= C.Num_Patterns; ++n) ok = Read_Global_Parameters(r, n);
    ok = ok && Read_Plot_Range(r);
    if (ok) {
        Pcr_Writer w(*st);
        for (int n = 1; n <= C.Num_Patterns; ++n) Write_Pattern_Conditions(w, n);
        Write_Cycle_And_Ranges(w);
        Write_Refined_Count(w);
        for (int n = 1; n <= C.Num_Patterns; ++n) Write_Global_Parameters(w, n);
        Write_Plot_Range(w);
    }
    return 0;
}
