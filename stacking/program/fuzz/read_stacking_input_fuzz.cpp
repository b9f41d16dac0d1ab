// Mutated input files: the reader reports or reads, never reads past a line or an array; a file it
// accepts is written and read again.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "stacking/program/input_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto st = lamellor::make_program_state();
    std::ostringstream screen;
    st->screen = &screen;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!lamellor::Read_Stacking_Input_Text(*st, text, "fuzz.lamr")) return 0;
    auto engine = stacking::make_engine_state();
    lamellor::Load_Engine_State(*st, *engine);
    std::ostringstream out;
    if (lamellor::Write_Stacking_Input(*st, *engine, out)) {
        auto again = lamellor::make_program_state();
        again->screen = &screen;
        lamellor::Read_Stacking_Input_Text(*again, out.str(), "written.lamr");
    }
    return 0;
}
