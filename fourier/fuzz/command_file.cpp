// Fuzz target: the command file reader and the completion of its atoms. Lines that would open files
// ("file", and "four" with a density file) are dropped so that the target reads nothing but its input.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "fourier/command_file.hpp"
#include "fourier/fourier_driver.hpp"
#include "math/text_basics.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream raw(std::string(reinterpret_cast<const char*>(data), size));
    std::string text, line;
    while (std::getline(raw, line)) {
        const std::string low = TSML_Text_Tools::Lower_Case(line);
        const auto p = low.find_first_not_of(' ');
        if (p != std::string::npos && (low.compare(p, 4, "file") == 0 || low.find("mem") != std::string::npos)) continue;
        text += line + "\n";
    }
    std::istringstream in(text);
    std::ostringstream sink;
    Fourier::Fourier_State st;
    Fourier::Init_Fourier_State(st);
    st.Screen = st.Listing = &sink;
    st.Command_In = &in;
    st.Input_File = "fuzz.inp";
    Fourier::Read_Command_File(st);
    return 0;
}
