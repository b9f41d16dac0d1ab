// libFuzzer target: arbitrary bytes read by the UXD reader.
#include "pattern/uxd_files.hpp"
#include "reader_fuzz.hpp"

using namespace TSML_Diffraction_Patterns;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > Reader_Fuzz::Max_Input) return 0;
    auto in = Reader_Fuzz::stream_of(data, size);
    Diffraction_Pattern p;
    Read_Pattern_Socabim(in, p);
    Reader_Fuzz::check(p);
    return 0;
}
