// Random resolution files read as pattern 1 of a two-pattern run, in every grammar (the first byte
// chooses Res and the abscissa unit, and whether the file goes through the unit or from memory):
// the read ends normally or with its stop, the unit is closed afterwards, a table never holds more
// rows than its capacity or a decreasing abscissa, and the second pattern is never written.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_scratch.hpp"
#include "math/units.hpp"
#include "refine/data/irf_file.hpp"
#include "refine/state/array_allocation.hpp"

namespace {
struct Folder {
    std::filesystem::path p =
        fuzz_support::Scratch_Path("tessera_fuzz_irf");
    Folder() { std::filesystem::create_directories(p); }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(p, ec);
    }
};
// Built once in LLVMFuzzerInitialize, so that the per-input limit measures the input.
std::optional<Folder> folder_made;
std::unique_ptr<refine::Engine_State> st;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder_made.emplace();
    refine::Refinement_Dims d;
    d.MaxPOINT = 16;
    d.MaxREFLX = 4;
    d.MaxPARAM = 3;
    d.MaxOVERL = 4;
    st = refine::Make_Engine_State(d);
    st->Ctl.Num_Patterns = 2;
    st->Ctl.NPHASE = 2;
    refine::Allocate_Refinement_Arrays(*st);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Folder& folder = *folder_made;
    if (size == 0) return 0;
    refine::Capture_Messages cap;
    st->Msg = cap.iface();
    static const int res_of[8] = {1, -1, 2, 3, 4, 8, 5, 6};
    auto& P = st->Pat;
    P.Res(1) = res_of[data[0] & 7];
    P.Uni(1) = (data[0] >> 3) & 3;
    P.Irf_File_Open = false;
    P.Irf_Table(1, 1, 2) = -7.0f;
    P.NPOINTS(2) = -7;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    bool stopped = false;
    try {
        if (data[0] & 0x80) {
            const std::string name = (folder.p / "res.irf").string();
            std::ofstream(name, std::ios::binary | std::ios::trunc) << text;
            P.Irf_File(1) = name;
            P.Irf_File(2) = name;
            P.Res(2) = 0; // the file is not handed on
            refine::Read_Irf_File(*st, 1);
        } else {
            std::vector<std::string> lines;
            std::size_t b = 0;
            for (std::size_t e; (e = text.find('\n', b)) != std::string::npos; b = e + 1)
                lines.push_back(text.substr(b, e - b));
            if (b < text.size()) lines.push_back(text.substr(b));
            auto src = refine::Irf_Lines_Of(lines, "fuzz");
            refine::Read_Irf_Title(*st, src);
            refine::Read_Irf_Block(*st, 1, src);
        }
    } catch (const refine::Fatal_Stop& e) {
        stopped = true;
        if (e.status == 0) std::abort();
    }
    if (Tessera::unit_connected(13) || P.Irf_File_Open) std::abort();
    if (P.Irf_Table(1, 1, 2) != -7.0f || P.NPOINTS(2) != -7) std::abort();
    if (!stopped && (P.Irf_SigGam_Table(1) || P.Irf_AlfBet_Table(1) || P.Irf_Shift_Table(1) || P.Res(1) == 4 ||
                     P.Res(1) == 8)) {
        const int n = P.NPOINTS(1);
        if (n > refine::Irf_Max_Rows) std::abort();
        for (int i = 2; i <= n; ++i)
            if (P.Irf_Table(i, 1, 1) < P.Irf_Table(i - 1, 1, 1)) std::abort();
    }
    return 0;
}
