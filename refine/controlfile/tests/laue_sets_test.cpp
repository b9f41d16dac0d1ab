// The single-crystal and Laue set lines of a Uni 10 pattern: the set line and file names (comments
// skipped and counted), the spectrum, absorption and efficiency models, the instruction words of the
// VARY and FIX lines, the refusals, and a written group that reads back to the same state.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "refine/controlfile/blocks.hpp"
#include "refine/controlfile/pcr_io.hpp"
#include "read_support.hpp"
#include "scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace refine;

struct Sets : ::testing::Test {
    Test_Support::Scratch_Dir dir{"laue_sets"};
    fs::path old = fs::current_path();
    std::unique_ptr<Engine_State> st = Make_Engine_State(read_support::Corpus_Dims());
    void SetUp() override {
        fs::current_path(dir.path());
        for (const char* f : {"a.int", "b.int", "flux.dat"}) std::ofstream(f) << "x\n";
        st->Ctl.Num_Patterns = 1;
        st->Pat.Uni(1) = 10;
        st->Pat.Job(1) = 1;
    }
    void TearDown() override { fs::current_path(old); }
    bool read(const std::string& text) {
        TSML_Text_Tools::Init_FindFMT(0);
        TSML_Text_Tools::FindFMT_Status.Err_Code = 0;
        auto src = Line_Source::From_Text(text, "test.pcr");
        Pcr_Reader r(*st, src);
        return Read_Laue_Sets(r, 1);
    }
    std::string write() {
        Pcr_Writer w(*st);
        Write_Laue_Sets(w, 1);
        return w.out;
    }
};

TEST_F(Sets, Monochromatic_Sets) {
    ASSERT_TRUE(read("  2 0 0 0 0.0 0.8 0.0\n! first set\na.int\n# second\nb.int\n")) << read_support::Status_Text();
    const auto& P = st->Pat;
    EXPECT_EQ(P.LAUE_NSETS(1), 2);
    EXPECT_FLOAT_EQ(P.STL_DELTA(1), 0.01f);
    ASSERT_EQ(P.LAUE_FILES(1).size(), 2u);
    EXPECT_EQ(Tessera::trim(P.LAUE_FILES(1)[1].text), "b.int");
    const std::string w = write();
    EXPECT_NE(w.find("!   Information about Monochromatic multiphasic single crystals"), std::string::npos) << w;
    EXPECT_NE(w.find("     a.int\n     b.int\n"), std::string::npos) << w;
}

TEST_F(Sets, Histogram_Spectrum_Instructions_And_Round_Trip) {
    st->Pat.VARY_FLAG(1) = L_True;
    st->Pat.VARY_LINE(1) = "VARY flux_300 eff_12 multiphase";
    st->Pat.FIX_FLAG(1) = L_True;
    st->Pat.FIX_LINE(1) = "FIX abs_4";
    std::string text = "  1 5 1 1 0.0 0.8 0.02\na.int\n";
    for (int j = 1; j <= 5; ++j) text += " " + std::to_string(0.5 + 0.5 * j) + " " + std::to_string(10 * j) + " 0.0\n";
    text += " 1 2 3 4\n 0 0 0 0\n";
    for (int k = 0; k < 4; ++k) text += " 0.1 0.2 0.3 0.4 0.5 0.6\n";
    text += " 1 2 3 4 5 6\n 7 8 9 10 11 12\n";
    ASSERT_TRUE(read(text)) << read_support::Status_Text();
    auto& P = st->Pat;
    EXPECT_FLOAT_EQ(P.LAMBDA_MIN(1), 1.0f);
    EXPECT_FLOAT_EQ(P.LAMBDA_MAX(1), 3.0f);
    EXPECT_FLOAT_EQ(P.Glb_Par(45, 1), 50.0f);
    EXPECT_FLOAT_EQ(P.Glb_Mult(41, 1), 1.0f);
    EXPECT_FLOAT_EQ(P.Glb_Mult(300, 1), 1.0f);  // flux_300 frees every slot up to 300
    EXPECT_FLOAT_EQ(P.Glb_Mult(11, 1), 1.0f);   // eff_12 frees 1..11 only
    EXPECT_FLOAT_EQ(P.Glb_Mult(12, 1), 0.0f);
    EXPECT_FLOAT_EQ(P.Glb_Mult(19, 1), 0.0f);   // FIX abs_4: horizontal 4..12 fixed
    EXPECT_FLOAT_EQ(P.Glb_Mult(32, 1), 0.0f);   // vertical 4..12 fixed
    EXPECT_NE(P.MULTIPHASE(1), 0);
    const std::string w = write();
    EXPECT_NE(w.find("!   Information about Laue patterns"), std::string::npos) << w;
    // The written group reads back to the same values.
    const auto before = P.Glb_Par;
    auto again = Make_Engine_State(read_support::Corpus_Dims());
    std::swap(st, again);
    SetUp();
    st->Pat.VARY_FLAG(1) = L_True;
    st->Pat.VARY_LINE(1) = "VARY flux_300 eff_12 multiphase";
    st->Pat.FIX_FLAG(1) = L_True;
    st->Pat.FIX_LINE(1) = "FIX abs_4";
    // Write_Vary_Lines wrote the instruction lines; the reader takes them as the control file does.
    ASSERT_TRUE(read(w)) << read_support::Status_Text() << "\n" << w;
    for (int k = 1; k <= 45; ++k) EXPECT_FLOAT_EQ(st->Pat.Glb_Par(k, 1), before(k, 1)) << k;
    EXPECT_EQ(write(), w);
}

// An instruction word whose count is not 1 or more is refused on its line with the word as written,
// where VARY flux_0 or flux_n freed nothing without a word and FIX abs_0 fixed the slot below.
TEST_F(Sets, Instruction_Counts_Below_One_Refused_On_Their_Line) {
    struct Case {
        const char* vary;
        const char* fix;
        const char* said;
    } cases[] = {
        {"VARY flux_0", nullptr,
         "VARY word flux_0 of pattern  1: the count after flux_ must be a whole number of 1 or more"},
        {"VARY flux_n", nullptr, "VARY word flux_n of pattern  1: the count after flux_"},
        {"VARY flux_2 eff_0", nullptr, "VARY word eff_0 of pattern  1: the count after eff_"},
        {"VARY abs_-3", nullptr, "VARY word abs_-3 of pattern  1: the count after abs_"},
        {"VARY flux_2", "FIX flux_0", "FIX word flux_0 of pattern  1: the count after flux_"},
        {nullptr, "FIX abs_0", "FIX word abs_0 of pattern  1: the count after abs_"},
    };
    for (const auto& c : cases) {
        std::string text = "  1 1 1 1 0.0 0.8 0.02\n! the file\na.int\n";
        if (c.vary) text += std::string(c.vary) + "\n";
        if (c.fix) text += std::string(c.fix) + "\n";
        text += " 0.8 3.2 2.0\n";
        for (int k = 0; k < 10; ++k) text += " 0 0 0 0 0 0\n";
        text += " 1 2 3 4\n 0 0 0 0\n";
        for (int k = 0; k < 4; ++k) text += " 0 0 0 0 0 0\n";
        text += " 0 0 0 0 0 0\n 0 0 0 0 0 0\n";
        st = Make_Engine_State(read_support::Corpus_Dims());
        SetUp();
        EXPECT_FALSE(read(text)) << c.said;
        const std::string said = read_support::Status_Text();
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        const char* line = c.vary && c.fix ? "line: 5" : "line: 4";
        EXPECT_NE(said.find(line), std::string::npos) << said;
    }
    // Counts of 1 or more read as before.
    st = Make_Engine_State(read_support::Corpus_Dims());
    SetUp();
    std::string text = "  1 1 0 0 0.0 0.8 0.02\na.int\nVARY flux_2\nFIX flux_2\n 0.8 3.2 2.0\n";
    for (int k = 0; k < 10; ++k) text += " 0 0 0 0 0 0\n";
    ASSERT_TRUE(read(text)) << read_support::Status_Text();
    EXPECT_FLOAT_EQ(st->Pat.Glb_Mult(41, 1), 1.0f);
    EXPECT_FLOAT_EQ(st->Pat.Glb_Mult(42, 1), 0.0f); // freed, then fixed from the second on
}

TEST_F(Sets, Refusals) {
    EXPECT_FALSE(read("  1 0 0 0 0.0 0.8 0.0\nmissing.int\n"));
    EXPECT_NE(read_support::Status_Text().find(" The LAUE reflection file: missing.int does not exist! -> Pattern#  1"),
              std::string::npos);
    EXPECT_FALSE(read("  1 261 0 0 0.0 0.8 0.0\na.int\n"));
    EXPECT_NE(read_support::Status_Text().find("Too many histogram points (261), maximum 260"), std::string::npos);
    EXPECT_FALSE(read("  1 2 0 0 0.0 0.8 0.0\na.int\nno keyword\n"));
    EXPECT_NE(read_support::Status_Text().find(" Error reading the name of Flux vs. wavelength histogram file of pattern   1"),
              std::string::npos);
    EXPECT_TRUE(read("  1 2 0 0 0.0 0.8 0.0\na.int\nW_HISTOGRAM  flux.dat\n")) << read_support::Status_Text();
    EXPECT_EQ(Tessera::trim(st->Pat.HIST_FILE(1).text), "flux.dat");
    EXPECT_FALSE(read("  0 0 0 0 0.0 0.8 0.0\n"));
}

} // namespace
