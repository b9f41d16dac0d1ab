// libFuzzer target: arbitrary bytes read by the facility instrument file readers (RK2, RM2, RK1); the first byte chooses the reader.
#include "pattern/instrument_files.hpp"
#include "reader_fuzz.hpp"

using namespace TSML_Diffraction_Patterns;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return Reader_Fuzz::read_with_one_of(data, size, {Read_Pattern_RK2, Read_Pattern_RM2, Read_Pattern_RK1});
}
