// libFuzzer target: arbitrary bytes read by the UDF and XRDML readers; the first byte chooses the reader.
#include "pattern/udf_xrdml_files.hpp"
#include "reader_fuzz.hpp"

using namespace TSML_Diffraction_Patterns;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > Reader_Fuzz::Max_Input) return 0;
    auto in = Reader_Fuzz::stream_of(data + 1, size - 1);
    Diffraction_Pattern p;
    switch (data[0] % 2) {
    case 0: Read_Pattern_Udf(in, p); break;
    default: Read_Pattern_Xrdml(in, p); break;
    }
    Reader_Fuzz::check(p);
    return 0;
}
