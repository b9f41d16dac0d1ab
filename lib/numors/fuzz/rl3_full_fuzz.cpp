// libFuzzer target: arbitrary bytes read as a full RL3 numor, then listed.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>

#include "numors/rl3_numors.hpp"

using namespace TSML_Numors;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 300000) return 0;
    Numor_Lines lines = Numor_Lines_From_Text(std::string_view(reinterpret_cast<const char*>(data), size));
    Numor_RL3_Type r;
    Read_RL3_Numor_Full_Lines(lines, "fuzz", r);
    std::ostringstream out;
    Write_Numor_Info(r, out);
    return 0;
}
