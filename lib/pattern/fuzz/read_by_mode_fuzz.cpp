// libFuzzer target: arbitrary bytes as a file read by mode word (the first byte picks the word and the
// name's extension), then written through the three writers and read back, and used as a background file.
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include "fuzz_scratch.hpp"
#include "pattern/background_file.hpp"
#include "pattern/pattern_writers.hpp"
#include "pattern/read_by_mode.hpp"
#include "reader_fuzz.hpp"

using namespace TSML_Diffraction_Patterns;

namespace {
constexpr std::array<const char*, 8> Modes{"XYSIGMA", "", "RM2", "GSAS", "PANALYTICAL", "SOCABIM", "DMC", "RK1"};
constexpr std::array<const char*, 4> Extensions{".dat", ".gr", ".xrdml", ".csv"};

std::string scratch(const char* what) {
    return fuzz_support::Scratch_Path("tessera_pattern_fuzz").string() + what;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > Reader_Fuzz::Max_Input) return 0;
    const std::uint8_t pick = data[0];
    const std::string file = scratch(Extensions[(pick >> 3) & 3]);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data + 1),
                                                static_cast<std::streamsize>(size - 1));
    Diffraction_Pattern p;
    Read_Pattern_File(file, p, Modes[pick & 7], nullptr, pick & 0x20);
    Reader_Fuzz::check(p);
    // The writers' round trip on patterns a fuzz step can afford (large ones are only slow, not different).
    if (!Err_Pattern.Err_Flag && p.npts >= 1 && p.npts <= 2000) {
        const std::string out = scratch(".out");
        Write_Pattern_File(out, p);
        Diffraction_Pattern q;
        Read_Pattern_File(out, q, "XYSIGMA");
        Reader_Fuzz::check(q);
        Write_Pattern_Instrm(out, p);
        Write_Pattern_Free_Format(out, p);
        std::remove(out.c_str());
        Read_Background_File(file, (pick & 0x40) ? "POL" : "INT", p);
    }
    std::remove(file.c_str());
    return 0;
}
