// Absencer's reflection readers over random files; the first byte chooses the layout (SHELX, free
// format, CIF, powder), the rest is the file. The reflections read go through the good-reflection step.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "absencer/absencer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    Absencer::Run_Settings s;
    const int kind = data[0] % 4;
    s.Powder = kind == 3;
    s.Format = kind < 3 ? kind : 5;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    Absencer::Read_Reflections r;
    const Absencer::Message_Sink quiet{};
    if (Absencer::Read_Reflection_File(in, s, r, quiet)) Absencer::Decide_Good_Reflections(r, s);
    return 0;
}
