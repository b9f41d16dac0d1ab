// libFuzzer target: an instrument definition file read into the current instrument; after a reading the
// efficiency table has the shape the record states, and the keyword form of what was read reads again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fuzz_scratch.hpp"
#include "numors/instrument_definition.hpp"
#include "numors/instrument_files.hpp"

using namespace TSML_Numors;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 200000) return 0;
    static const std::string path =
        fuzz_support::Scratch_Path("tessera_fuzz_instrument").string();
    std::ofstream(path, std::ios::binary) << std::string_view(reinterpret_cast<const char*>(data), size);
    Reset_Instrument_State();
    Reset_Numor_Error();
    Read_Current_Instrm(path);
    const auto& a = Current_Instrm.Alphas;
    if (a.allocated() && a.v.size() != static_cast<std::size_t>(a.rows) * static_cast<std::size_t>(a.cols))
        __builtin_trap();
    if (!Err_Numors.Err_Flag && Current_Instrm.Horiz_Pixels <= 64 && Current_Instrm.Vert_Pixels <= 64) {
        std::ostringstream out;
        Write_Current_Instrm(out, true);
        std::ofstream(path, std::ios::binary) << out.str();
        Read_Current_Instrm(path);
    }
    return 0;
}
