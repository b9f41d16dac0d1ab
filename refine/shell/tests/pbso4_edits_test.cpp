// The editor's edits on the refined PbSO4 control file: a phase copied and the copy deleted gives the
// same control file, and the pattern copied refines both patterns to the single pattern's agreement.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "console_main.hpp"
#include "refine/controlfile/control_file.hpp"
#include "refine/setup/control_file_setup.hpp"
#include "refine/state/editor_services.hpp"
#include "refine/state/messages.hpp"

namespace {

using namespace refine;
namespace fs = std::filesystem;

struct Folder {
    fs::path old = fs::current_path();
    fs::path dir = fs::temp_directory_path() / ("wcrvk_pbso4_edits_" + std::to_string(getpid()));
    Folder() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const auto& e : fs::directory_iterator(fs::path(TESSERA_SOURCE_DIR) / "examples" / "pbso4"))
            fs::copy_file(e.path(), dir / e.path().filename());
        fs::current_path(dir);
    }
    ~Folder() {
        fs::current_path(old);
        fs::remove_all(dir);
    }
};

// crvk on a job, keeping each pattern's Rwp of the run.
std::vector<float> refine_job(const std::string& code) {
    std::istringstream in;
    std::ostringstream out;
    Console_Program c;
    c.in = &in;
    c.out = &out;
    std::vector<float> rwp;
    c.run = [&](Engine_State& st, Run_Host& h) {
        const int r = Run_Refinement(st, h, 0, 0);
        for (int p = 1; p <= st.Ctl.Num_Patterns; ++p) rwp.push_back(st.Pat.Rwp(p));
        return r;
    };
    EXPECT_EQ(Console_Main({code}, c), 0) << out.str();
    return rwp;
}

std::unique_ptr<Engine_State> read_job(const std::string& code) {
    auto st = Make_Engine_State();
    Capture_Messages quiet;
    st->Msg = quiet.iface();
    Job_Code(st->Pat) = code;
    std::ifstream f(code + ".pcr");
    std::stringstream text;
    text << f.rdbuf();
    Line_Source src = Line_Source::From_Text(text.str(), code + ".pcr");
    Read_Control_File(*st, src);
    EXPECT_EQ(TSML_Text_Tools::FindFMT_Status.Err_Code, 0);
    return st;
}

TEST(Pbso4Edits, PhaseCopyAndDeleteAndPatternCopyKeepTheResults) {
    Folder f;
    const std::vector<float> one = refine_job("pbso4");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_NEAR(one[0], 9.70f, 0.01f);

    auto a = read_job("pbso4");
    auto b = read_job("pbso4");
    ASSERT_TRUE(Copy_Phase(*b, 1));
    b->Ctl.NPHASE = 2;
    ASSERT_TRUE(Delete_Phase(*b, 2));
    b->Ctl.NPHASE = 1;
    EXPECT_EQ(Control_File_Text(*b), Control_File_Text(*a));

    ASSERT_TRUE(Copy_Pattern(*b, 1));
    b->Ctl.Num_Patterns = 2;
    // The copy reads its own file: a second pattern naming the same bank file would read the next bank.
    ASSERT_EQ(b->Pat.Dat_File(2).trimmed() + b->Pat.Dat_Ext(2).trimmed(), "PBSO4.XRA");
    fs::copy_file("PBSO4.XRA", "PBSO4B.XRA");
    b->Pat.Dat_File(2) = "PBSO4B";
    std::ofstream("twice.pcr") << Control_File_Text(*b);
    // Both jobs go on from the refined control file: the copied pattern refines as the original does.
    const std::vector<float> again = refine_job("pbso4");
    const std::vector<float> two = refine_job("twice");
    ASSERT_EQ(two.size(), 2u);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_NEAR(again[0], one[0], 0.01f); // the refined file starts at the converged fit
    EXPECT_NEAR(two[0], again[0], 0.02f);
    EXPECT_NEAR(two[1], again[0], 0.02f);
}

} // namespace
