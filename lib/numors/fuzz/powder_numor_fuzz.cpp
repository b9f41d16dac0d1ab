// libFuzzer target: the first byte chooses the instrument (RK1, RK2, RK3, RK5, RL3) and the header-only
// switch, the rest is the numor; a numor reported as read has arrays of the sizes its record states.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "numors/powder_readers.hpp"

using namespace TSML_Numors;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 300000) return 0;
    static const char* codes[5] = {"RK1", "RK2", "RK3", "RK5", "RL3"};
    Numor_Lines lines = Numor_Lines_From_Text(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    Numor_Powder_Type n;
    Read_Powder_Numor_Lines(lines, "fuzz", codes[data[0] % 5], n, (data[0] / 5) % 2 == 1);
    if (Header_Only) __builtin_trap();
    if (!Err_Numors.Err_Flag && n.Counts.allocated() &&
        n.Counts.v.size() != static_cast<std::size_t>(n.Counts.rows) * static_cast<std::size_t>(n.Counts.cols))
        __builtin_trap();
    return 0;
}
