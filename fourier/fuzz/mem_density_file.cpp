// Fuzz target: the maximum-entropy density file, its axis matrix and its expansion by symmetry.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "fourier/command_file.hpp"
#include "fourier/density_synthesis.hpp"
#include "fourier/fourier_driver.hpp"

// Feeds the input bytes to Read_Mem_Density under a fixed cell and group, which Read_Command_File
// must have set in the state first.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream cmd("cell 6 7 8 90 90 90\nspgr P m m m\n");
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream sink;
    Fourier::Fourier_State st;
    Fourier::Init_Fourier_State(st);
    st.Screen = st.Listing = &sink;
    st.Command_In = &cmd;
    Fourier::Read_Command_File(st);
    // 65536 points, about 40 along each axis of a cubic grid, bound the work one input can ask
    // for.
    st.Map_Point_Limit = 1 << 16;
    Fourier::Read_Mem_Density(st, in, "fuzz.mem");
    return 0;
}
