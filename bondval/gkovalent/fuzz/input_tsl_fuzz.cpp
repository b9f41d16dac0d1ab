// gKovalent's reader of its TSL input file over random files; what it reads is written back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_scratch.hpp"
#include "gkovalent/input_model.hpp"

// Saves the bytes as one scratch .tsl file, reads it with silent message boxes and, when it is
// accepted, builds the output lines and drops them. The unnamed stream closes at the end of its
// statement, so the bytes are flushed before the read.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string base =
        fuzz_support::Scratch_Path("tessera_fuzz_gkovalent").string();
    std::ofstream(base + ".tsl", std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    gKovalent::Input_Model m;
    gKovalent::Run_State r;
    r.Input_Code = base;
    const gKovalent::Message_Sink quiet{[](const std::string&) {}, [](const std::string&) {}};
    if (gKovalent::Read_Input_Tsl(m, r, quiet)) {
        const auto lines = gKovalent::Input_Tsl_Lines(m);
        (void)lines;
    }
    return 0;
}
