// libFuzzer target: arbitrary bytes read by the GSAS reader; the first byte chooses constant wavelength or
// time of flight with bank 1, 2 or 3.
#include "pattern/gsas_files.hpp"
#include "reader_fuzz.hpp"

using namespace TSML_Diffraction_Patterns;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return Reader_Fuzz::read_with_one_of(
        data, size,
        {[](std::istream& in, Diffraction_Pattern& p) { Read_Pattern_Gsas(in, p); },
         [](std::istream& in, Diffraction_Pattern& p) { Read_Pattern_Gsas(in, p, "TOF "); },
         [](std::istream& in, Diffraction_Pattern& p) { Read_Pattern_Gsas(in, p, "TOF2"); },
         [](std::istream& in, Diffraction_Pattern& p) { Read_Pattern_Gsas(in, p, "TOF3"); }});
}
