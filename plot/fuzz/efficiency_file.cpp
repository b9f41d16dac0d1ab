// Fuzz target: the efficiency-file reader on any text, then the correction of a small store by it.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_scratch.hpp"
#include "plot/profile_ops.hpp"
#include "plot/profile_store.hpp"

// Parses the text in memory first, then writes the same bytes to a scratch file, because the
// correction takes a file name. The one profile it corrects has 16 equal points, and whatever the
// text holds, the correction must report status 0 and keep both array lengths.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built on the first input only; later inputs overwrite the same file.
    static const std::string file = [] {
        auto d = fuzz_support::Scratch_Path("fuzz_plot_eff");
        std::filesystem::create_directories(d);
        return (d / "f.eff").string();
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto lines = quintaro::Parse_Efficiency_Text(text, 64);
    if (lines.size() > 64) __builtin_trap();
    // The temporary stream closes at the end of this statement, so the text is on disk before it
    // is read.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    quintaro::Quintaro_State s;
    std::string m;
    auto* e = quintaro::Append_Profile(s.store, m);
    e->data.npts = 16;
    e->data.x.assign(16, 1.0f);
    e->data.y.assign(16, 2.0f);
    e->data.x_allocated = e->data.y_allocated = true;
    int status = 0;
    quintaro::Apply_Efficiency_File(s, file, status, m);
    if (status != 0 || e->data.x.size() != 16 || e->data.y.size() != 16) __builtin_trap();
    return 0;
}
