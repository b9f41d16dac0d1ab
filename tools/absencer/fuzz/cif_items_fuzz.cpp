// The CIF items Absencer reads: the reflection loop's start and the wavelength and cell-setting values.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "absencer/absencer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::stringstream in(std::string(reinterpret_cast<const char*>(data), size));
    Absencer::Find_Cif_Reflection_Loop(in);
    (void)Absencer::Read_Cif_Item(in, "wave");
    (void)Absencer::Read_Cif_Item(in, "symmetry");
    return 0;
}
