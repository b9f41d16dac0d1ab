// libFuzzer target over the SHELX and CIF import paths on top of the library's readers: the first byte
// chooses the reader, the rest is the file. An accepted file gives one phase of at most the editor's
// atoms with finite positions; a refused one names the file and gives no model.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "orvex/importers.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const bool cif = (data[0] & 1) != 0;
    std::vector<std::string> lines(1);
    for (std::size_t i = 1; i < size; ++i) {
        if (data[i] == '\n') lines.emplace_back();
        else lines.back() += static_cast<char>(data[i]);
    }
    const std::string file = cif ? "fuzz.cif" : "fuzz.res";
    orvex::Import_Result r = cif ? orvex::Import_Cif_Lines(lines, file) : orvex::Import_Shelx_Lines(lines, file);
    if (!r.ok) {
        if (r.st || r.message.find(file) == std::string::npos) std::abort();
        return 0;
    }
    const auto& st = *r.st;
    if (st.Ctl.NPHASE != 1 || st.Ph.Nat(1) < 0 || st.Ph.Nat(1) > st.Dims.NATS) std::abort();
    for (int i = 1; i <= st.Ph.Nat(1); ++i)
        for (int c = 1; c <= 3; ++c)
            if (!std::isfinite(st.At.Atom_Par(i, c))) std::abort();
    return 0;
}
