// libFuzzer target: arbitrary bytes as a binary map container, read from memory; whatever the counts
// declare, the reader stops at the bytes there are.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "structfiles/bin_map_file.hpp"

using namespace TSML_Structure_Files;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 200000) return 0;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size), std::ios::binary);
    Bin_Map_File m;
    bool ok = false;
    Read_Bin_Map_File(m, in, ok);
    if (ok && m.Map.size() > size) __builtin_trap();
    return 0;
}
