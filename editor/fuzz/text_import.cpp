// libFuzzer target over the plain-text structure importer: any bytes read as a structure file. An
// accepted file gives one phase of at most the editor's atoms with finite numbers; a refused one names
// the file and gives no model.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "orvex/importers.hpp"

namespace {

std::vector<std::string> lines_of(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> v(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') v.emplace_back();
        else v.back() += static_cast<char>(data[i]);
    }
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> lines = lines_of(data, size);
    orvex::Import_Result r = orvex::Import_Text_Lines(lines, "fuzz.txt");
    if (!r.ok) {
        if (r.st || r.message.find("fuzz.txt") == std::string::npos) std::abort();
        return 0;
    }
    const auto& st = *r.st;
    if (st.Ctl.NPHASE != 1 || st.Ph.Nat(1) < 0 || st.Ph.Nat(1) > st.Dims.NATS) std::abort();
    for (int i = 1; i <= st.Ph.Nat(1); ++i)
        for (int c = 1; c <= 5; ++c)
            if (!std::isfinite(st.At.Atom_Par(i, c))) std::abort();
    return 0;
}
