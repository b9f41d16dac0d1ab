// Random dimensions files: every limit read is usable (at least 1, MaxREFLX within the packing), the
// warnings come in pairs, and the report of whatever was read is 38 records.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "fuzz_scratch.hpp"
#include "refine/state/dim_file.hpp"

namespace {
// One folder per process, removed at exit.
struct Folder {
    std::filesystem::path p =
        fuzz_support::Scratch_Path("tessera_fuzz_dim");
    Folder() { std::filesystem::create_directories(p); }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(p, ec);
    }
};
// Made once in LLVMFuzzerInitialize, so that the per-input limit measures the input.
std::optional<Folder> folder;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder.emplace();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& dir = folder->p;
    {
        std::ofstream out(dir / "corvalin.dim", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    refine::Refinement_Dims d;
    refine::Capture_Messages cap;
    refine::Read_Dim_File(d, cap.iface(), "LIN", refine::Dim_File_Places{dir, std::string()});
    if (d.MaxPOINT < 1 || d.MaxREFLX < 1 || d.MaxREFLX > 46340 || d.MaxPARAM < 1 || d.MaxOVERL < 1) std::abort();
    if (cap.lines.size() % 2 != 0 || cap.lines.size() > 8) std::abort();
    std::ostringstream report;
    refine::Report_Array_Dimensions(report, d, static_cast<std::int64_t>(d.MaxPOINT) * d.MaxREFLX);
    std::size_t records = 0;
    for (char c : report.str()) records += c == '\n';
    if (records != 38) std::abort();
    return 0;
}
