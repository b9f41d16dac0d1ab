// libFuzzer target: arbitrary bytes read by the GSAS reader (constant wavelength, or time of flight with bank 1 to 3); the first byte chooses the reader.
#include "pattern/gsas_files.hpp"
#include "reader_fuzz.hpp"

using namespace TSML_Diffraction_Patterns;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > Reader_Fuzz::Max_Input) return 0;
    auto in = Reader_Fuzz::stream_of(data + 1, size - 1);
    Diffraction_Pattern p;
    switch (data[0] % 4) {
    case 0: Read_Pattern_Gsas(in, p); break;
    case 1: Read_Pattern_Gsas(in, p, "TOF "); break;
    case 2: Read_Pattern_Gsas(in, p, "TOF2"); break;
    default: Read_Pattern_Gsas(in, p, "TOF3"); break;
    }
    Reader_Fuzz::check(p);
    return 0;
}
