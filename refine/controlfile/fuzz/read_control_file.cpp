// Arbitrary control files for the reading driver: truncated files, huge counts, stray tokens. Nothing
// may crash, hang, overrun or index storage past a limit; a file that reads is written back. One state
// serves every input, so each read must also start from a clean reset.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "fuzz_scratch.hpp"
#include "magnetic/magnetic_database.hpp"
#include "refine/controlfile/control_file.hpp"
#include "refine/setup/control_file_setup.hpp"

namespace {
// Built once in LLVMFuzzerInitialize, so that the per-input limit measures the input.
std::unique_ptr<refine::Engine_State> st;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    using namespace refine;
    // What a magnetic phase reads once per process: the installed data base, found before CORVALIN
    // names the folder below.
    (void)TSML_Mag_Database::Installed_Magnetic_Database();
    // Small dynamic limits through a dimensions file of the fuzzer's own, so a read stays cheap.
    const auto dir = fuzz_support::Scratch_Path("tessera_fuzz_cf");
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "corvalin.dim") << "MaxPOINT = 200 !\nMaxREFLX = 100 !\nMaxPARAM = 60 !\nMaxOVERL = 20 !\n";
    ::setenv("CORVALIN", dir.c_str(), 1);
    Refinement_Dims d;
    d.NPATT = 4;
    d.NPHT = 3;
    d.NATS = 12;
    d.MPAR = 120;
    d.NCONST = 4;
    d.N_EQ = 8;
    st = Make_Engine_State(d);
    st->Run.Pcr_Listing_File.clear();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace refine;
    Job_Code(st->Pat) = "fuzz";
    st->Pat.Dat_File(1) = "fuzz";
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto src = Line_Source::From_Text(text, "fuzz.pcr");
    try {
        Read_Control_File(*st, src);
    } catch (const Fatal_Stop&) {
        return 0; // a stop of the run (a cell the cell module refuses, an allocation failure)
    }
    if (TSML_Text_Tools::FindFMT_Status.Err_Code == 0) (void)Control_File_Text(*st);
    return 0;
}
