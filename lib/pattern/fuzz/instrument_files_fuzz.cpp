// libFuzzer target: arbitrary bytes read by the facility instrument file readers (RK2, RM2, RK1); the first byte chooses the reader.
#include "pattern/instrument_files.hpp"
#include "reader_fuzz.hpp"

using namespace TSML_Diffraction_Patterns;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > Reader_Fuzz::Max_Input) return 0;
    auto in = Reader_Fuzz::stream_of(data + 1, size - 1);
    Diffraction_Pattern p;
    switch (data[0] % 3) {
    case 0: Read_Pattern_RK2(in, p); break;
    case 1: Read_Pattern_RM2(in, p); break;
    default: Read_Pattern_RK1(in, p); break;
    }
    Reader_Fuzz::check(p);
    return 0;
}
