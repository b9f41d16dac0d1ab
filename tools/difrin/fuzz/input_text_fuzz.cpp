// Difrin's input reader over arbitrary TSL texts: structure lines through the library, keyword lines
// through Difrin's own scan; nothing may crash, hang or read past a line.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "difrin/input_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Difrin::Difrin_State s;
    Difrin::Read_Input_Text(s, std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
