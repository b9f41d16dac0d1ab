// Scalora's reflection readers: the first byte chooses the format code (0 to 9), the rest is the file.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "cell/crystal_cell.hpp"
#include "scalora/scalora.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Scalora::Reduction_Options opt;
    opt.format_code = data[0] % 10;
    opt.cell_given = opt.wave_given = true;
    opt.wavelength = 1.0f;
    TSML_Crystal_Metrics::Set_Cell({5.0f, 6.0f, 7.0f}, {90.0f, 100.0f, 90.0f}, opt.cell);
    std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    Scalora::Reflection_Table t;
    std::ostringstream screen;
    if (Scalora::Read_Reflection_File(in, "fuzz.hkl", opt, t, screen)) Scalora::Sort_Reflections(t);
    return 0;
}
