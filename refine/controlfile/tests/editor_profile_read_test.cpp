// The magnetic examples read alike in the editor's build and in the refinement build: the editor
// opens every file the console program takes, with the same symmetry, atoms and written text.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "refine/codes/reset.hpp"
#include "refine/controlfile/control_file.hpp"
#include "refine/setup/control_file_setup.hpp"
#include "refine/state/array_allocation.hpp"
#include "math/text_basics.hpp"
#include "read_support.hpp"
#include "refine/state/engine_state.hpp"
#include "scratch_dir.hpp"

using namespace refine;
using TSML_Text_Tools::FindFMT_Status;

namespace {

struct Read_Result {
    int code = 0;
    std::string messages;
    std::string written;
    std::unique_ptr<Engine_State> st;
};

Read_Result read_example(const std::string& stem, Build_Profile profile) {
    Read_Result out;
    auto d = read_support::Corpus_Dims();
    d.Profile = profile;
    out.st = Make_Engine_State(d);
    auto& st = *out.st;
    Allocate_Refinement_Arrays(st);
    st.Arrays_Allocated = true;
    Reset_Refinement_State(st);
    Job_Code(st.Pat) = stem;
    const std::string text = read_support::Slurp(std::string(TESSERA_SOURCE_DIR) + "/examples/magnetic/" + stem + ".pcr");
    Line_Source src = Line_Source::From_Text(text, stem + ".pcr");
    Read_Control_File(st, src);
    out.code = FindFMT_Status.Err_Code;
    out.messages = read_support::Status_Text();
    if (out.code == 0) out.written = Control_File_Text(st);
    return out;
}

} // namespace

TEST(EditorProfileRead, MagneticExamplesReadAsInTheRefinementBuild) {
    Test_Support::Scratch_Folder_Current here("cfeditor");
    // (stem, a Jbt -6 phase whose group comes from the magnetic-space-group lines)
    const std::vector<std::pair<std::string, bool>> cases = {
        {"nucmag_modes", true}, {"nucmag_modes_fit", true}, {"nucmag", false}, {"afm_k0", false},
        {"spiral", false},      {"flipping", false},
    };
    for (const auto& [stem, modes] : cases) {
        SCOPED_TRACE(stem);
        // The refinement build wants the data file the job names.
        for (const char* ext : {".dat", ".int"}) std::ofstream(stem + ext) << "data\n";
        std::istringstream lines(read_support::Slurp(std::string(TESSERA_SOURCE_DIR) + "/examples/magnetic/" + stem + ".pcr"));
        for (std::string l; std::getline(lines, l);)
            if (l.rfind("!File names of data", 0) == 0 && std::getline(lines, l))
                std::ofstream(Tessera::trim(l)) << "data\n";
        const auto run = read_example(stem, Build_Profile::Refinement);
        const auto ed = read_example(stem, Build_Profile::Editor);
        ASSERT_EQ(run.code, 0) << run.messages;
        ASSERT_EQ(ed.code, 0) << ed.messages;
        EXPECT_EQ(ed.st->Ctl.NPHASE, run.st->Ctl.NPHASE);
        for (int p = 1; p <= run.st->Ctl.NPHASE; ++p) {
            EXPECT_EQ(ed.st->Ph.SHUB_INPUT(p), run.st->Ph.SHUB_INPUT(p)) << p;
            EXPECT_EQ(ed.st->Ph.Nat(p), run.st->Ph.Nat(p)) << p;
        }
        if (modes) {
            EXPECT_TRUE(ed.st->Ph.SHUB_INPUT(1));
            // Same text back, the group lines included.
            EXPECT_EQ(ed.written, run.written);
            EXPECT_NE(ed.written.find("Transform to standard: a,b,c;0,0,0"), std::string::npos);
        }
    }
}

// A data file named without extension: the editor writes the name back as it stands while neither
// file is there (a simulation's data file is made later), and with the extension of the one found.
TEST(EditorProfileRead, DataFileWithoutExtensionWrittenBackAsItIsWhileMissing) {
    Test_Support::Scratch_Folder_Current here("cfeditor_ext");
    auto data_line = [](const std::string& written) {
        std::istringstream lines(written);
        for (std::string l; std::getline(lines, l);)
            if (l.rfind("!File names of data", 0) == 0 && std::getline(lines, l)) return Tessera::trim(l);
        return std::string("?");
    };
    std::remove("mno.dat");
    std::remove("mno.int");
    const auto none = read_example("mno", Build_Profile::Editor);
    ASSERT_EQ(none.code, 0) << none.messages;
    EXPECT_EQ(data_line(none.written), "mno");
    for (const char* ext : {".int", ".dat"}) {
        std::ofstream(std::string("mno") + ext) << "data\n";
        const auto found = read_example("mno", Build_Profile::Editor);
        ASSERT_EQ(found.code, 0) << found.messages;
        EXPECT_EQ(data_line(found.written), std::string("mno") + ext);
    }
}
