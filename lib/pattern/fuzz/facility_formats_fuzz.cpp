// libFuzzer target: arbitrary bytes read by the older facility format readers (old RK1, HRPT, NLS); the first byte chooses the reader.
#include "pattern/facility_formats.hpp"
#include "reader_fuzz.hpp"

using namespace TSML_Diffraction_Patterns;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return Reader_Fuzz::read_with_one_of(data, size, {Read_Pattern_Old_RK1, Read_Pattern_Hrpt, Read_Pattern_Nls});
}
