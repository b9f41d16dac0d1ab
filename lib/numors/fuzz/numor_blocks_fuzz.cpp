// libFuzzer target: arbitrary bytes as numor lines; every block of every kind is read by its reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "numors/numor_blocks.hpp"

using namespace TSML_Numors;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 300000) return 0;
    Numor_Lines lines = Numor_Lines_From_Text(std::string_view(reinterpret_cast<const char*>(data), size));
    // Fills the shared Block_Counts, which bounds the loop below, so it has to run before any
    // block is looked up.
    Count_Numor_Blocks(lines);
    Read_Numor_Header(lines);
    // Kinds and blocks are numbered from 1, but Block_Counts is indexed from 0, hence k - 1.
    for (int k = 1; k <= 7; ++k)
        for (int i = 1; i <= Block_Counts[static_cast<std::size_t>(k - 1)]; ++i) {
            // The last argument selects the first (1) or last (2) line of the block; the readers
            // take both as their range.
            int s = Block_Line(k, i, 1), e = Block_Line(k, i, 2), a = 0, b = 0;
            std::string text;
            std::array<int, 6> six{};
            switch (k) {
            case Block_R: Block_Reader_R(lines, s, e, a, b); break;
            case Block_A: Block_Reader_A(lines, s, e, a, text, 0); break;
            case Block_S: Block_Reader_S(lines, s, e, six); break;
            case Block_F: Block_Reader_F(lines, s, e); break;
            case Block_I: Block_Reader_I(lines, s, e); break;
            case Block_J: Block_Reader_J(lines, s, e); break;
            default: Block_Reader_V(lines, s, e); break;
            }
            // Block_Reals and N_Block_Reals are shared state left by the F reader, and they must
            // agree even after a malformed block.
            if (k == Block_F && static_cast<int>(Block_Reals.size()) != N_Block_Reals) __builtin_trap();
        }
    return 0;
}
