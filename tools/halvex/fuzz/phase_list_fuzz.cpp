// The buffer list of Halvex: any bytes give at most sixteen entries of at most 256 characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "halvex/halvex.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const Halvex::Phase_List l = Halvex::Read_Phase_List(in);
    if (l.entries.size() > static_cast<std::size_t>(Halvex::Max_Phases)) std::abort();
    for (const auto& e : l.entries)
        if (e.size() > static_cast<std::size_t>(Halvex::Max_Name_Length)) std::abort();
    return 0;
}
