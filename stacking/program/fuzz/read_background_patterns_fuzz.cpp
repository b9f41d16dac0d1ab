// Background-pattern files and reflection lists of any content: the reader reports or reads, never
// reads past a line or an array. The input splits at the first byte 0 into the pattern file and the list.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_scratch.hpp"
#include "stacking/program/background_patterns.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path dir = [] {
        auto d = fuzz_support::Scratch_Path("bgr_fuzz");
        std::filesystem::create_directories(d);
        return d;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto cut = text.find('\0');
    const std::string pattern = text.substr(0, cut), list = cut == std::string::npos ? std::string() : text.substr(cut + 1);
    std::ofstream((dir / "b.dat").string(), std::ios::binary) << pattern;
    std::ofstream((dir / "b.hkl").string(), std::ios::binary) << list;
    auto st = lamellor::make_program_state();
    auto& x = st->model.experimental;
    x.n_bgr_patterns = 1;
    x.bgr_patt_file[0] = (dir / "b.dat").string();
    x.bgr_hkl_file[0] = cut == std::string::npos ? std::string() : (dir / "b.hkl").string();
    lamellor::Background_Patterns b;
    std::string message;
    lamellor::Read_Background_Patterns(*st, 64, b, message);
    return 0;
}
