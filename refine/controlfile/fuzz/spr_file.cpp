// Arbitrary profile-intensity files for the .spr reader: byte 0 picks Num_Ref; the rest is the file.
// Nothing may crash, hang or overrun; a file that reads has consistent points.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "refine/controlfile/spr_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int num_ref = data[0] % 64;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    const auto r = refine::Read_Spr_Points(in, "fuzz.spr", num_ref, 400);
    if (r.ok) {
        if (r.count < 0 || r.count > r.npoi || int(r.points.size()) != r.count) std::abort();
        for (const auto& p : r.points)
            if (p.nref < 1 || int(p.contrib.size()) != p.nref || p.pos_first < 1 || p.pos_last > 400) std::abort();
    }
    return 0;
}
