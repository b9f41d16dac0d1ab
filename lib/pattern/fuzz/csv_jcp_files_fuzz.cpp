// libFuzzer target: arbitrary bytes read by the CSV and JCP export readers; the first byte chooses the reader.
#include "pattern/csv_jcp_files.hpp"
#include "reader_fuzz.hpp"

using namespace TSML_Diffraction_Patterns;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return Reader_Fuzz::read_with_one_of(data, size, {[](std::istream& in, Diffraction_Pattern& p) { Read_Pattern_Csv(in, p); }, [](std::istream& in, Diffraction_Pattern& p) { Read_Pattern_Jcp(in, p); }});
}
