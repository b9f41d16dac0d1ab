// Scalora's control-file reader: any bytes give settings or a message, never a crash.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "scalora/scalora.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    Scalora::Reduction_Options opt;
    std::ostringstream screen;
    Scalora::Read_Control_File(in, "fuzz.scl", opt, screen);
    return 0;
}
