// Fetchel's option parse and instruction-file reader over arbitrary texts.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "fetchel/retrieval_settings.hpp"

// Feeds the input bytes through both entry points: first as an instruction file, at most 64 runs
// into one settings record so that kept fields carry over, then whole as a single option text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ostringstream screen;
    Fetchel::Retrieval_Settings s;
    std::istringstream in(text);
    Fetchel::Instruction_Reader r{&in};
    int runs = 0;
    while (auto run = Fetchel::Next_Instruction_Run(r)) {
        if (++runs > 64) break;
        Fetchel::Read_Command_Options(*run, s, screen);
    }
    Fetchel::Read_Command_Options(text, s, screen);
    return 0;
}
