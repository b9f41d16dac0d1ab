// Absencer's keyword file over random files.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "absencer/absencer.hpp"
#include "fuzz_scratch.hpp"

// Writes the input bytes over one scratch .tsl file, whose name is made once per process, then
// reads it into fresh default settings with an empty sink, so no messages are delivered.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string name =
        fuzz_support::Scratch_Path("tessera_fuzz_absencer").string() + ".tsl";
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    Absencer::Run_Settings s;
    Absencer::Read_Keyword_File(name, s, {});
    return 0;
}
