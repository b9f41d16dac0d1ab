// Fuzz target: the reflections file under a form layout chosen by the first byte, then the ranges,
// the grid and, for small grids, the synthesis.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "fourier/command_file.hpp"
#include "fourier/density_synthesis.hpp"
#include "fourier/fourier_driver.hpp"
#include "fourier/reflection_data.hpp"

// Uses the first input byte to pick one of 36 command texts and reads the remaining bytes as
// reflections. The commands are read first, then the reflection stream is attached, and
// Check_Input_Data must pass before the synthesis runs.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char* layouts[] = {"", "form h k l fo fc ph\n", "form h k l a b\n", "form h k l fo sf fc ph\n",
                                    "form fo h k l\n", "form h k l fo fc ph a b sf\n"};
    // The remainder picks the layout and the quotient the map kind: byte 20 gives layout 2 (a b)
    // and kind 3 (patt fosq). From byte 36 on the choices repeat.
    const int layout = size ? data[0] % 6 : 0;
    const int kind = size ? (data[0] / 6) % 6 : 0;
    static const char* kinds[] = {"fobs", "fcal", "diff", "patt fosq", "patt fcsq", "fobs msf"};
    std::istringstream cmd(std::string("cell 3.1 3.3 3.2 90 101 90\nspgr P 21/c\nrefl sigm 1\nfour ") + kinds[kind] +
                           "\n" + layouts[layout]);
    // An empty input has no first byte to skip, and size - 1 would wrap round to a huge length.
    std::istringstream refl(size ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1) : std::string());
    std::ostringstream sink;
    Fourier::Fourier_State st;
    Fourier::Init_Fourier_State(st);
    st.Screen = st.Listing = &sink;
    st.Command_In = &cmd;
    Fourier::Read_Command_File(st);
    st.Refl_In = &refl;
    st.Refl_File_Given = true;
    st.Map_Point_Limit = 1 << 16;
    Fourier::Check_Input_Data(st);
    if (!st.Run_Failed) Fourier::Fourier_Synthesis(st);
    return 0;
}
