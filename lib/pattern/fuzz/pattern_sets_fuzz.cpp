// libFuzzer target: arbitrary bytes read as an ISIS multi-bank file; the first byte is the capacity (0..7).
#include <vector>

#include "pattern/pattern_sets.hpp"
#include "reader_fuzz.hpp"

using namespace TSML_Diffraction_Patterns;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > Reader_Fuzz::Max_Input) return 0;
    auto in = Reader_Fuzz::stream_of(data + 1, size - 1);
    std::vector<Diffraction_Pattern> ps(7);
    int count = data[0] % 8;
    Read_Pattern_Isis(in, ps, count);
    if (count < 0 || count > 7) __builtin_trap();
    if (!Err_Pattern.Err_Flag)
        for (int k = 0; k < count; ++k) Reader_Fuzz::check(ps[static_cast<std::size_t>(k)]);
    return 0;
}
