// libFuzzer target: the first byte chooses the instrument (RK7, RK8, RL1, RL2) and the header-only switch,
// the next four bytes an RL2 frame selection, the rest is the numor (RL2 through a file, as it is read).
// A numor reported as read has arrays of the sizes its record states.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_scratch.hpp"
#include "numors/sxtal_readers.hpp"

using namespace TSML_Numors;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5 || size > 300000) return 0;
    static const char* codes[4] = {"RK7", "RK8", "RL1", "RL2"};
    static const std::string path =
        fuzz_support::Scratch_Path("tessera_fuzz_sxtal").string();
    const int code = data[0] % 4;
    const bool header_only = (data[0] / 4) % 2 == 1;
    const std::string_view text(reinterpret_cast<const char*>(data + 5), size - 5);
    Numor_SXTAL_Type n;
    if (code < 3) {
        Header_Only_Scope scope(header_only);
        detail::Read_SXTAL_Lines(static_cast<detail::SXTAL_Code>(code), Numor_Lines_From_Text(text), "fuzz", n);
    } else {
        std::ofstream(path, std::ios::binary) << text;
        std::vector<int> frames;
        for (int k = 1; k <= 4; ++k) frames.push_back(static_cast<int>(data[k] % 16) - 2);
        if (data[0] & 8) Read_SXTAL_Numor(path, "RL2", n, header_only, frames);
        else Read_SXTAL_Numor(path, "RL2", n, header_only);
        Read_SXTAL_Numor(path, "RL2", n, false, std::vector<int>{2, 1}); // a second call on the open file
    }
    if (Header_Only) __builtin_trap();
    for (const Table2<float>* t : {&n.Counts, &n.Point_Params})
        if (t->allocated() && t->v.size() != static_cast<std::size_t>(t->rows) * static_cast<std::size_t>(t->cols))
            __builtin_trap();
    return 0;
}
