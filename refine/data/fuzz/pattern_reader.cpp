// Random data files read through the reader's dispatch under every format code of its table (and
// invalid ones), the code chosen by the first byte: patterns 1 and 2 read the same file in turn (the
// banks of one file), pattern 3 names another. Each read ends normally or with the reader's stop, the
// data file is closed after a stop and after pattern 2, the points stay within the column and the
// third pattern's column is never written.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "math/units.hpp"
#include "refine/data/data_file.hpp"
#include "refine/data/pattern_reader.hpp"
#include "reader_fuzz_support.hpp"

namespace {

constexpr int Codes[] = {0, 1, 2, 3, 4, -4, 5, 6, 7, 8, 9, 10, 11, -11, 12, 13, 14, -14, -1, 15};
constexpr const char* Extensions[] = {".dat", ".csv", ".udf", ".jcp", ".xrdml", ".gsa", ".xy", ""};

// Built once in LLVMFuzzerInitialize, so that the per-input limit measures the input.
std::optional<fuzz_support::Folder> folder_made;
decltype(fuzz_support::Small_Reader_State(3)) st;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder_made.emplace("tessera_fuzz_pattern_reader");
    st = fuzz_support::Small_Reader_State(3);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz_support::Folder& folder = *folder_made;
    constexpr int max_point = fuzz_support::Max_Point;
    if (size < 3) return 0;
    refine::Capture_Messages cap;
    st->Msg = cap.iface();
    const int code = Codes[data[0] % std::size(Codes)];
    const char* ext = Extensions[(data[1] >> 4) % std::size(Extensions)];
    const std::string stem = (folder.p / "pattern").string();
    {
        std::ofstream out(stem + (*ext ? ext : ".dat"), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 3), static_cast<std::streamsize>(size - 3));
    }
    auto& p = st->Pat;
    for (int k = 1; k <= 2; ++k) {
        p.Dat_File(k) = stem;
        p.Dat_Ext(k) = *ext ? ext : ".dat";
        p.Ins(k) = code;
        p.Ste(k) = data[1] % 4;
        p.Job(k) = (data[2] & 1) ? -1 : 0;
        p.Irf_Tof_Low(k) = (data[2] & 2) ? 2.0f : 0.0f;
        p.Irf_Tof_High(k) = (data[2] & 2) ? 5000.0f : 0.0f;
    }
    p.Dat_File(3) = stem + "_other";
    p.Keep_Data_File = false;
    refine::Close_Data_File();
    for (int i = 1; i <= max_point; ++i) st->Dyn.Y(i, 3) = -7.0f;
    for (int k = 1; k <= 2; ++k) {
        bool stopped = false;
        try {
            refine::Read_Pattern_Data(*st, k);
        } catch (const refine::Fatal_Stop&) {
            stopped = true;
        }
        if (stopped && Tessera::unit_connected(refine::Data_Unit)) std::abort();
        if (!stopped && (p.NPTS(k) < 2 || p.NPTS(k) > max_point)) std::abort();
        if (stopped) break;
    }
    if (Tessera::unit_connected(refine::Data_Unit)) std::abort(); // pattern 3 names another file
    for (int i = 1; i <= max_point; ++i)
        if (st->Dyn.Y(i, 3) != -7.0f) std::abort();
    return 0;
}
