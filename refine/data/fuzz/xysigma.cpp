// Random X, Y, sigma files (and, by the first byte, variable counting time files) read as pattern 1 of
// a two-pattern run: the read ends normally or with the reader's stop, the data file is closed after
// a stop, the points stay within the column and the second pattern's column is never written.
#include <cmath>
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
// Built once in LLVMFuzzerInitialize, so that the per-input limit measures the input.
std::optional<fuzz_support::Folder> folder_made;
decltype(fuzz_support::Small_Reader_State(2)) st;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder_made.emplace("tessera_fuzz_xysigma");
    st = fuzz_support::Small_Reader_State(2);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz_support::Folder& folder = *folder_made;
    constexpr int max_point = fuzz_support::Max_Point;
    refine::Capture_Messages cap;
    st->Msg = cap.iface();
    const bool variable_time = size > 0 && (data[0] & 1) != 0;
    const std::string stem = (folder.p / "pattern").string();
    {
        std::ofstream out(stem + ".dat", std::ios::binary | std::ios::trunc);
        if (size > 1) out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    auto& p = st->Pat;
    p.Dat_File(1) = stem;
    p.Dat_Ext(1) = ".dat";
    p.Dat_File(2) = stem + "_other";
    p.Ins(1) = variable_time ? 11 : 10;
    p.Ste(1) = size > 2 ? data[1] % 4 : 0;
    p.Keep_Data_File = false;
    st->Dyn.TXV(1, 2) = -7.0f;
    bool stopped = false;
    try {
        refine::Read_Pattern_Data(*st, 1);
    } catch (const refine::Fatal_Stop&) {
        stopped = true;
    }
    if (Tessera::unit_connected(refine::Data_Unit)) std::abort(); // single file, so always closed
    if (!stopped && (p.NPTS(1) < 2 || p.NPTS(1) >= max_point + 1)) std::abort();
    if (st->Dyn.TXV(1, 2) != -7.0f) std::abort();
    return 0;
}
