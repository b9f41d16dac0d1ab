// libFuzzer target: arbitrary bytes read by the time-variable counting reader.
#include "pattern/variable_counting.hpp"
#include "reader_fuzz.hpp"

using namespace TSML_Diffraction_Patterns;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > Reader_Fuzz::Max_Input) return 0;
    auto in = Reader_Fuzz::stream_of(data, size);
    Diffraction_Pattern p;
    Read_Pattern_Time_Variable(in, p);
    Reader_Fuzz::check(p);
    return 0;
}
