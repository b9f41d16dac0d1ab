// Arbitrary data files for the raw-count re-read of data format -11: byte 0 picks the pattern's point
// count (0 to 63), the rest is the file's text. Nothing may crash, overrun or read past the pattern's
// points; the .bac and .sim lines of the re-read pattern are built as the final output would.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "refine/output/pattern_files.hpp"
#include "refine/state/array_allocation.hpp"

namespace {
// One state for every input (its allocation is the costly part), built once in LLVMFuzzerInitialize so
// that the per-input limit measures the input; the points are reset each time.
std::unique_ptr<refine::Engine_State> st;
refine::Capture_Messages cap;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    using namespace refine;
    Refinement_Dims d;
    d.MaxPOINT = 64;
    d.MaxREFLX = 8;
    d.MaxPARAM = 4;
    d.NPATT = 1;
    d.NPHT = 1;
    st = Make_Engine_State(d);
    st->Ctl.Num_Patterns = 1;
    Allocate_Refinement_Arrays(*st);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace refine;
    if (size < 1) return 0;
    st->Msg = cap.iface();
    cap.lines.clear();
    for (int i = 1; i <= 64; ++i) st->Dyn.Y(i, 1) = st->Dyn.VAR(i, 1) = 0.0f;
    const int npts = data[0] % 64;
    st->Pat.NPTS(1) = npts;
    st->Pat.Const_Step(1) = data[0] & 64 ? 1 : 0;
    for (int i = 1; i <= npts; ++i) {
        st->Dyn.TXV(i, 1) = 10.0f + 0.1f * float(i);
        st->Dyn.YC(i, 1) = 100.0f;
    }
    std::vector<std::string> records;
    std::string line;
    for (std::size_t k = 1; k < size; ++k) {
        if (data[k] == '\n') {
            records.push_back(line);
            line.clear();
        } else {
            line += char(data[k]);
        }
    }
    records.push_back(line);
    Reread_Raw_Counts(*st, 1, records, "fuzz.dat");
    for (int ppl : {2, 3, 4}) Background_File_Lines(*st, 1, ppl);
    Simulated_Pattern_Lines(*st, 1);
    return 0;
}
