// The time-of-flight look-up table: a bank block written for two phases' listed reflections matches its
// golden file (rows strictly increasing in d, the second phase's smaller d left out, the cross-over
// profile's shift and a class shift), and, with its row count put in, reads back through the
// resolution-file reader.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "final_fixture.hpp"
#include "refine/data/irf_file.hpp"
#include "refine/final/final_writers.hpp"

namespace {

constexpr int Unit = 41;

struct Refl {
    int ph;
    float d, var, gam, alpha, beta, pos;
    int special = 0;
};

std::string golden_path() { return std::string(TESSERA_SOURCE_DIR) + "/refine/final/tests/data/tof_irf_file.irf"; }

// One bank of pattern 1, the reflections handed over as the listing would.
std::string write_block(Final_Test::Listing_Units& u, bool flagged) {
    auto& st = *u.st;
    auto& P = st.Pat;
    P.Uni(1) = 1;
    P.Res(1) = 0;
    P.Tof_Table_Flag(1) = flagged ? refine::L_True : refine::L_False;
    P.THMIN(1) = 1000.0f;
    P.STEP(1) = 2.5f;
    P.THMAX(1) = 19997.5f;
    P.Glb_Par(1, 1) = -5.25f;
    P.Glb_Par(2, 1) = 6200.125f;
    P.Glb_Par(3, 1) = -1.2f;
    P.Bank_2Theta(1) = 145.0f;
    st.PP.Npr(1, 1) = 9;
    st.PP.Npr(2, 1) = 10;
    st.PP.Prof_Par(1, 100, 1) = 0.7f; // the class shift of the special reflection (ICOD 97)
    const std::vector<Refl> refl = {
        {1, 1.0f, 40.5f, 2.25f, 0.125f, 0.0625f, 6194.0f},
        {1, 1.0005f, 40.6f, 2.26f, 0.125f, 0.0625f, 6197.0f}, // within 0.001 of the row before
        {1, 1.5f, 80.75f, 3.5f, 0.0975f, 0.0425f, 9290.0f},
        {1, 2.0f, 130.0f, 4.75f, 0.0875f, 0.03f, 12390.0f, 1},
        {2, 1.8f, 110.0f, 4.0f, 0.09f, 0.035f, 11150.0f},     // second phase, below the last row
        {2, 2.5f, 190.25f, 6.0f, 0.05f, 0.02f, 15512.5f},
    };
    for (std::size_t k = 1; k <= refl.size(); ++k) {
        const Refl& r = refl[k - 1];
        auto& D = st.Dyn;
        D.REFS(int(k), 4, 1) = r.d;
        D.HALFG(int(k), 1) = r.var;
        D.HALFL(int(k), 1) = r.gam;
        D.REFS(int(k), 5, 1) = r.alpha;
        D.REFS(int(k), 6, 1) = r.beta;
        D.SPEC_REF(int(k), 1) = r.special;
        D.ICOD(int(k), 1) = r.special ? 97 : 0;
    }
    const std::string path = u.dir.file("TOF_irf_file.irf");
    Tessera::open_unit(Unit, path, Tessera::Unit_Action::Stream);
    refine::Write_Tof_Table_Head(st, Unit);
    refine::Write_Tof_Table_Bank(st, Unit, 1);
    for (std::size_t k = 1; k <= refl.size(); ++k) refine::Write_Tof_Table_Row(st, refl[k - 1].ph, 1, int(k), refl[k - 1].pos);
    refine::Write_Tof_Table_End(st, Unit, 1);
    Tessera::close_unit(Unit);
    return Test_Support::File_Text(path);
}

TEST(TofResolutionFile, BankBlockMatchesGoldenAndReadsBack) {
    Final_Test::Listing_Units u(2);
    const std::string text = write_block(u, true);
    if (std::getenv("TESSERA_UPDATE_GOLDEN")) std::ofstream(golden_path(), std::ios::binary) << text;
    EXPECT_EQ(text, Test_Support::File_Text(golden_path()));

    // The user's edit: the row count in the table header, the NPOINTS line removed.
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) {
        if (l.rfind("NPOINTS", 0) == 0) continue;
        if (l.rfind("LIST_SIG_GAM_ALF_BET_SHIFT", 0) == 0) l = "LIST_SIG_GAM_ALF_BET_SHIFT    4";
        lines.push_back(l);
    }
    Final_Test::Listing_Units v(1);
    auto& st = *v.st;
    st.Pat.Uni(1) = 1;
    st.Pat.Res(1) = 5;
    refine::Irf_Line_Source src = refine::Irf_Lines_Of(lines, "TOF_irf_file.irf");
    refine::Read_Irf_Title(st, src);
    refine::Read_Irf_Block(st, 1, src);
    const auto& P = st.Pat;
    EXPECT_EQ(P.NPOINTS(1), 4);
    EXPECT_EQ(P.Npr_Patt(1), 9);
    EXPECT_FLOAT_EQ(P.Zero_i(1), -5.25f);
    EXPECT_FLOAT_EQ(P.Dtt1_i(1), 6200.125f);
    EXPECT_FLOAT_EQ(P.IRF_TWOTH(1), 145.0f);
    const float rows[4][6] = {{1.0f, 40.5f, 2.25f, 0.125f, 0.0625f, 0.0f},
                              {1.5f, 80.75f, 3.5f, 0.0975f, 0.0425f, 0.0f},
                              {2.0f, 130.0f, 4.75f, 0.0875f, 0.03f, 0.7f},
                              {2.5f, 190.25f, 6.0f, 0.05f, 0.02f, 15512.5f - 6200.125f * 2.5f}};
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 6; ++c) EXPECT_NEAR(P.Irf_Table(i + 1, c + 1, 1), rows[i][c], 1e-4) << i << " " << c;
}

// The file as the run writes it, the word NPOINTS still in the table header, reads back the same.
TEST(TofResolutionFile, ReadsBackAsWritten) {
    Final_Test::Listing_Units u(2);
    const std::string text = write_block(u, true);
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    Final_Test::Listing_Units v(1);
    auto& st = *v.st;
    st.Pat.Uni(1) = 1;
    st.Pat.Res(1) = 5;
    refine::Irf_Line_Source src = refine::Irf_Lines_Of(lines, "TOF_irf_file.irf");
    refine::Read_Irf_Title(st, src);
    refine::Read_Irf_Block(st, 1, src);
    const auto& P = st.Pat;
    EXPECT_EQ(P.NPOINTS(1), 4);
    EXPECT_NE(P.Irf_SigGam_Table(1), 0);
    EXPECT_NE(P.Irf_AlfBet_Table(1), 0);
    EXPECT_NEAR(P.Irf_Table(3, 2, 1), 130.0f, 1e-4);
    EXPECT_NEAR(P.Irf_Table(4, 5, 1), 0.02f, 1e-5);
    EXPECT_FLOAT_EQ(P.Dtt1_i(1), 6200.125f);
}

TEST(TofResolutionFile, UnflaggedPatternHasHeaderAndNoRows) {
    Final_Test::Listing_Units u(2);
    const std::string text = write_block(u, false);
    EXPECT_NE(text.find("LIST_SIG_GAM_ALF_BET_SHIFT"), std::string::npos);
    EXPECT_NE(text.find("NPOINTS     0   <- Remove this line"), std::string::npos);
    EXPECT_EQ(text.find("     1.00000"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 4), "END\n");
}

} // namespace
