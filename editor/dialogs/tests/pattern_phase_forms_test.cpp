// The patterns and phases dialogs and their sub-dialogs on the PbSO4 job and on jobs of three
// patterns and three phases made from it: navigation and enable rules, Add starting clean, Delete
// through the engine's services (compared with the engine's own operation after a save and a read),
// the profile-data, background-mode, excluded-region and contribution forms.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "orvex/job_files.hpp"
#include "orvex/pattern_forms.hpp"
#include "orvex/phase_forms.hpp"
#include "refine/state/editor_services.hpp"

using namespace orvex;
namespace fs = std::filesystem;

namespace {

struct Folder {
    fs::path path;
    Folder() {
        std::string t = (fs::temp_directory_path() / "orvex-forms-XXXXXX").string();
        path = ::mkdtemp(t.data());
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// The PbSO4 job copied into a folder and read.
struct Job {
    Folder f;
    Editor_Session s;
    explicit Job(const std::string& name = "pbso4") {
        const fs::path ex = fs::path(TESSERA_SOURCE_DIR) / "examples" / "pbso4";
        for (const auto& e : fs::directory_iterator(ex)) fs::copy_file(e.path(), f.path / e.path().filename());
        if (name != "pbso4") fs::rename(f.path / "pbso4.pcr", f.path / (name + ".pcr"));
        s.job = (f.path / name).string();
        EXPECT_TRUE(Load_Control_File(s).ok);
    }
    refine::Engine_State& st() { return *s.st; }
    void reload() { ASSERT_TRUE(Save_Control_File(s).ok); ASSERT_TRUE(Load_Control_File(s).ok); }
};

// Three patterns and three phases: copies of PbSO4's, told apart by weight, wavelength, name and
// cell, saved and read back.
void make_three(Job& j) {
    auto& st = j.st();
    ASSERT_TRUE(refine::Copy_Pattern(st, 1));
    st.Ctl.Num_Patterns = 2;
    ASSERT_TRUE(refine::Copy_Pattern(st, 1));
    st.Ctl.Num_Patterns = 3;
    for (int k = 1; k <= 3; ++k) {
        ASSERT_TRUE(k == 1 || refine::Copy_Phase(st, 1));
        st.Ctl.NPHASE = k;
        st.Ph.Phase_Name(k) = "Phase " + std::to_string(k);
        st.Pat.W_PAT(k) = 0.25f * static_cast<float>(k);
        st.Pat.Lambda1_2(1, k) = 1.0f + 0.25f * static_cast<float>(k);
    }
    for (int q = 1; q <= 3; ++q)
        for (int p = 1; p <= 3; ++p) st.PP.Contrib(q, p) = 1;
    st.Ctl.SINGLE_FORM = false;
    j.reload();
    ASSERT_EQ(st.Ctl.Num_Patterns, 3);
    ASSERT_EQ(st.Ctl.NPHASE, 3);
}

} // namespace

TEST(Patterns_Form, OpeningAndNavigation) {
    Job j;
    Patterns_Form f = Open_Patterns(j.st());
    EXPECT_EQ(f.current, 1);
    EXPECT_EQ(f.label, "Pattern: 1/1");
    EXPECT_FALSE(f.first || f.previous || f.next || f.last);
    EXPECT_TRUE(f.remove && f.add && f.sub_dialogs && f.background);
    // PbSO4 has an NPATT line: not the classic layout, the weight is editable.
    EXPECT_TRUE(f.weight_enabled);
    EXPECT_FLOAT_EQ(f.weight, 1.0f);

    j.st().Ctl.SINGLE_FORM = true;
    j.st().Ctl.ICRYG = 1;
    f = Open_Patterns(j.st());
    EXPECT_FALSE(f.weight_enabled);
    EXPECT_FALSE(f.background);
    // Add: the weight field opens, both patterns can be weighted, OK leaves the classic layout.
    f.weight = 0.3f;
    EXPECT_EQ(Patterns_Button(f, j.st(), 1138), "");
    EXPECT_EQ(f.current, 2);
    EXPECT_EQ(f.label, "Pattern: 2/2");
    EXPECT_TRUE(f.weight_enabled && f.first && f.previous && !f.next && !f.last);
    EXPECT_FLOAT_EQ(f.weight, 1.0f);
    EXPECT_FLOAT_EQ(j.st().Pat.W_PAT(1), 1.0f); // the disabled field stored nothing
    f.weight = 0.6f;
    Patterns_Button(f, j.st(), 1136);
    EXPECT_FLOAT_EQ(j.st().Pat.W_PAT(2), 0.6f);
    EXPECT_TRUE(f.next && f.last && !f.first);
    f.weight = 0.4f;
    Apply_Patterns(f, j.st());
    EXPECT_FLOAT_EQ(j.st().Pat.W_PAT(1), 0.4f);
    EXPECT_FALSE(j.st().Ctl.SINGLE_FORM);
}

TEST(Patterns_Form, AddStartsCleanAndStopsAtSeven) {
    Job j;
    auto& st = j.st();
    Patterns_Form f = Open_Patterns(st);
    // Stale items left behind a lowered count must not reach an added pattern.
    ASSERT_TRUE(refine::Copy_Pattern(st, 1));
    EXPECT_EQ(st.Pat.Nba(2), st.Pat.Nba(1));
    for (int n = 2; n <= 7; ++n) EXPECT_EQ(Patterns_Button(f, st, 1138), "");
    EXPECT_EQ(st.Ctl.Num_Patterns, 7);
    EXPECT_EQ(st.Pat.Nba(2), 0);
    EXPECT_EQ(st.Pat.Nex(2), 0);
    EXPECT_TRUE(st.Pat.Dat_File(2).blank());
    EXPECT_FLOAT_EQ(st.Pat.Glb_Mult(1, 2), 0.0f); // PbSO4's zero is refined (code 21)
    EXPECT_EQ(st.PP.Contrib(1, 2), 0);
    EXPECT_FLOAT_EQ(st.Pat.W_PAT(7), 1.0f);
    EXPECT_FALSE(f.add);
    EXPECT_NE(Patterns_Button(f, st, 1138), "");
    EXPECT_EQ(st.Ctl.Num_Patterns, 7);
    EXPECT_EQ(f.current, 7);
}

TEST(Patterns_Form, DeleteCases) {
    struct Case {
        int shown;
        int expect_current;
        int expect_weight_of; // the pattern whose weight is shown afterwards, numbered before the delete
    };
    // Deleting 2 shows the former 3 in place 2; deleting 3 shows the new last.
    for (const Case c : {Case{2, 2, 3}, Case{3, 2, 2}, Case{1, 1, 2}}) {
        Job j;
        make_three(j);
        auto& st = j.st();
        const float w = st.Pat.W_PAT(c.expect_weight_of);
        Patterns_Form f = Open_Patterns(st);
        while (f.current < c.shown) Patterns_Button(f, st, 1140);
        Patterns_Button(f, st, 1139);
        EXPECT_EQ(st.Ctl.Num_Patterns, 2) << c.shown;
        EXPECT_EQ(f.current, c.expect_current) << c.shown;
        EXPECT_FLOAT_EQ(f.weight, w) << c.shown;
        EXPECT_EQ(f.label, "Pattern: " + std::to_string(c.expect_current) + "/2");
    }
    // The only pattern: no pattern left, only Add, OK and Cancel.
    Job j;
    Patterns_Form f = Open_Patterns(j.st());
    Patterns_Button(f, j.st(), 1139);
    EXPECT_EQ(j.st().Ctl.Num_Patterns, 0);
    EXPECT_EQ(f.current, 0);
    EXPECT_FALSE(f.first || f.previous || f.remove || f.next || f.last || f.sub_dialogs || f.weight_enabled);
    EXPECT_TRUE(f.add);
    Patterns_Button(f, j.st(), 1138);
    EXPECT_TRUE(f.sub_dialogs && f.background && f.weight_enabled);
    EXPECT_FLOAT_EQ(f.weight, 1.0f);
}

// Deleting pattern 2 of 3 and phase 1 of 3 in the dialogs, saved and read, gives the state of the
// engine's own delete saved and read.
TEST(Patterns_Form, DeleteRoundTripEqualsTheEngine) {
    Job mine("mine"), theirs("theirs");
    make_three(mine);
    make_three(theirs);
    Patterns_Form f = Open_Patterns(mine.st());
    Patterns_Button(f, mine.st(), 1140);
    Patterns_Button(f, mine.st(), 1139);
    Phases_Form g = Open_Phases(mine.st());
    const std::string next_label = mine.st().At.Atom_Label(6).trimmed();
    Phases_Button(g, mine.st(), 1139);
    EXPECT_EQ(g.current, 1);
    EXPECT_EQ(g.name, "Phase 2");
    EXPECT_EQ(mine.st().At.Atom_Label(1).trimmed(), next_label);
    Apply_Phases(g, mine.st());
    mine.reload();

    ASSERT_TRUE(refine::Delete_Pattern(theirs.st(), 2));
    theirs.st().Ctl.Num_Patterns = 2;
    ASSERT_TRUE(refine::Delete_Phase(theirs.st(), 1));
    theirs.st().Ctl.NPHASE = 2;
    theirs.reload();
    std::vector<std::string> diff = refine::Differing_Stores(mine.st(), theirs.st());
    std::erase_if(diff, [](const std::string& n) { return n == "Dat_File"; }); // the job codes differ
    EXPECT_TRUE(diff.empty()) << ::testing::PrintToString(diff);
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(mine.st().Pat.W_PAT(k), theirs.st().Pat.W_PAT(k)) << k;
    EXPECT_EQ(mine.st().Ph.Nat(1), 5);
    EXPECT_EQ(mine.st().Ph.Phase_Name(2).trimmed(), "Phase 3");
}

TEST(Profile_Data_Form, FillAndApply) {
    Job j;
    auto& st = j.st();
    Profile_Data_Form f = Fill_Profile_Data(st, 1, j.s.job);
    EXPECT_EQ(f.title, "Profile Data Information: Pattern1");
    EXPECT_EQ(f.data_file, "PBSO4.XRA");
    EXPECT_EQ(f.default_ext, ".dat"); // pbso4.dat lies beside the job
    EXPECT_EQ(f.format_button, 1147); // GSAS, Ins 12
    EXPECT_EQ(f.radiation_button, 1153);
    EXPECT_EQ(f.anode_option, 4);     // 1.5405 lies within 1e-4 of Cu's 1.54059
    EXPECT_EQ(f.peak_option, 10);     // Npr 7
    EXPECT_EQ(f.variable_button, 1162);
    // Mo from the anode table, then back to the stored values with "User Defined".
    Profile_Anode_Changed(f, 5);
    EXPECT_FLOAT_EQ(f.lambda1, 0.70932f);
    EXPECT_FLOAT_EQ(f.lambda2, 0.71360f);
    EXPECT_FLOAT_EQ(f.ratio, 0.5f);
    Profile_Anode_Changed(f, 1);
    EXPECT_FLOAT_EQ(f.lambda1, 1.5405f);
    // A folder, a name, "." and two letters: name and extension apart.
    f.data_file = "/data/run.v2/scan.xy";
    f.peak_option = 14;
    Profile_Variable_Changed(f, st, 1163);
    EXPECT_FALSE(f.psd_enabled);
    EXPECT_EQ(f.min_label, "TOF_min:");
    const float psd = st.Pat.PSD(1);
    ASSERT_FALSE(Apply_Profile_Data(f, st).stay_open);
    EXPECT_EQ(st.Pat.Dat_File(1).trimmed(), "/data/run.v2/scan");
    EXPECT_EQ(st.Pat.Dat_Ext(1).trimmed(), ".xy");
    EXPECT_EQ(st.Pat.Uni(1), 1);
    EXPECT_FLOAT_EQ(st.Pat.PSD(1), psd);
    EXPECT_EQ(st.Pat.Npr_Patt(1), 13); // Ikeda-Carpenter
    // No "." in the folder's name: the extension is left as it was.
    f.data_file = "/data/plain";
    Apply_Profile_Data(f, st);
    EXPECT_EQ(st.Pat.Dat_File(1).trimmed(), "/data/plain");
    EXPECT_EQ(st.Pat.Dat_Ext(1).trimmed(), ".xy");
    EXPECT_EQ(Profile_Browse_Name(f, "chosen"), "chosen.dat");
    EXPECT_EQ(Profile_Browse_Name(f, "/data/run.d/chosen"), "/data/run.d/chosen.dat");
}

// The abscissa by its button; one the page has none for (Uni 3, Q) is chosen by none and kept by OK, its
// beam angle too.
TEST(Profile_Data_Form, AbscissaWithoutAButtonIsKept) {
    const std::pair<int, int> cases[] = {{0, 1162}, {1, 1163}, {2, 1164}, {3, 0}};
    for (const auto& [uni, button] : cases) {
        Job j;
        auto& st = j.st();
        st.Pat.Uni(1) = uni;
        st.Pat.PSD(1) = 12.5f;
        Profile_Data_Form f = Fill_Profile_Data(st, 1, j.s.job);
        EXPECT_EQ(f.variable_button, button) << uni;
        f.psd = 3.0f;
        ASSERT_FALSE(Apply_Profile_Data(f, st).stay_open);
        EXPECT_EQ(st.Pat.Uni(1), uni);
        EXPECT_FLOAT_EQ(st.Pat.PSD(1), uni == 0 ? 3.0f : 12.5f) << uni;
    }
}

TEST(Profile_Data_Form, RatioKeepsItsSignAndRunModeLocksWavelengths) {
    Job j;
    auto& st = j.st();
    st.Pat.UVW2_Flag(1) = 1; // the file said -0.5
    Profile_Data_Form f = Fill_Profile_Data(st, 1, j.s.job);
    EXPECT_FLOAT_EQ(f.ratio, 0.5f);
    Apply_Profile_Data(f, st);
    j.reload();
    EXPECT_EQ(st.Pat.UVW2_Flag(1), 1);
    EXPECT_FLOAT_EQ(st.Pat.Ratio(2, 1), 0.5f);

    st.Ctl.ICRYG = 1;
    f = Fill_Profile_Data(st, 1, j.s.job);
    EXPECT_FALSE(f.wavelengths_enabled);
    EXPECT_FALSE(f.wdt_enabled);
    f.lambda1 = 2.0f;
    f.wdt = 1.0f;
    const float wdt = st.Pat.Wdt(1);
    Apply_Profile_Data(f, st);
    EXPECT_FLOAT_EQ(st.Pat.Lambda1_2(1, 1), 1.5405f);
    EXPECT_FLOAT_EQ(st.Pat.Wdt(1), wdt);
}

TEST(Background_Mode_Form, ModesByNba) {
    struct Case {
        int nba;
        int open_button;
        int choose;
        int stored;
    };
    const Case cases[] = {
        {25, 1173, 1173, 25},   // linear points: the count stays
        {-4, 1181, 1175, -10},  // Fourier-cosine to cubic splines
        {-12, 1175, 1175, -12}, // splines keep their count
        {0, 1171, 1174, -2},    // Fourier filtering stores the window
        {-5, 0, 0, -5},         // the Chebyshev model has no button and is kept
        {-5, 0, 1175, -10},     // ... and is not taken for 5 spline points
        {3, 1173, 1172, 1},
    };
    for (const Case& c : cases) {
        Job j;
        auto& st = j.st();
        st.Pat.Nba(1) = c.nba;
        Background_Mode_Form f = Fill_Background_Mode(st, 1);
        EXPECT_EQ(f.button, c.open_button) << c.nba;
        Background_Mode_Chosen(f, c.choose);
        EXPECT_EQ(f.window_enabled, c.choose == 1174);
        EXPECT_EQ(f.file_enabled, c.choose == 1172);
        f.window = 12.5f;
        f.bkpos = 40.0f;
        Apply_Background_Mode(f, st);
        EXPECT_EQ(st.Pat.Nba(1), c.stored) << c.nba;
        EXPECT_FLOAT_EQ(st.Pat.Bkpos(1), 40.0f);
        if (c.stored == -2) EXPECT_FLOAT_EQ(st.Pat.FWINDOW(1), 12.5f);
    }
    EXPECT_EQ(Background_Browse_Name("back"), "back.bac");
    EXPECT_EQ(Background_Browse_Name("back.txt"), "back.txt");
    EXPECT_EQ(Background_Browse_Name("../run.d/back"), "../run.d/back.bac");
}

TEST(Excluded_Regions_Form, CountsAndUndefinedCells) {
    Job j;
    auto& st = j.st();
    Excluded_Regions_Form f = Fill_Excluded_Regions(st, 1);
    EXPECT_EQ(f.title, "Exclude Regions: Pattern1");
    ASSERT_EQ(f.count, 2);
    EXPECT_FLOAT_EQ(*f.rows[1][0], 158.41f);
    // A third, empty row refuses OK and stores nothing, not even the count.
    Excluded_Count_Changed(f, 3);
    EXPECT_FALSE(f.rows[2][0].has_value());
    const Apply_Result r = Apply_Excluded_Regions(f, st);
    EXPECT_TRUE(r.stay_open);
    EXPECT_EQ(r.messages, std::vector<std::string>{Excluded_Cells_Message});
    EXPECT_EQ(st.Pat.Nex(1), 2);
    // Up to 30 regions.
    Excluded_Count_Changed(f, 40);
    EXPECT_EQ(f.count, 30);
    for (int k = 0; k < 30; ++k) f.rows[std::size_t(k)] = {float(k), float(k) + 0.5f};
    ASSERT_FALSE(Apply_Excluded_Regions(f, st).stay_open);
    j.reload();
    EXPECT_EQ(st.Pat.Nex(1), 30);
    EXPECT_FLOAT_EQ(st.Pat.HighT(30, 1), 29.5f);
    // Count 0: Nex 0, the bounds stay.
    f = Fill_Excluded_Regions(st, 1);
    Excluded_Count_Changed(f, 0);
    Apply_Excluded_Regions(f, st);
    EXPECT_EQ(st.Pat.Nex(1), 0);
    EXPECT_FLOAT_EQ(st.Pat.HighT(30, 1), 29.5f);
}

TEST(Phases_Form, OpeningMovesAndCoefficients) {
    Job j;
    auto& st = j.st();
    st.PP.Contrib(1, 1) = 0;
    st.Ph.ATZ(1) = 0.0005f;
    Phases_Form f = Open_Phases(st);
    EXPECT_EQ(st.PP.Contrib(1, 1), 1); // one phase, one pattern
    EXPECT_EQ(f.title, "Phase Information: Phase 1");
    EXPECT_EQ(f.name, "PbSO4");
    EXPECT_EQ(f.entry, 1);
    EXPECT_TRUE(f.automatic);
    EXPECT_FALSE(f.atz_enabled);
    Apply_Phases(f, st);
    EXPECT_FLOAT_EQ(st.Ph.ATZ(1), 0.0f);
    // Add up to 12: the name typed on the shown phase is stored before the move.
    f.name = "Anglesite";
    for (int k = 2; k <= 12; ++k) EXPECT_EQ(Phases_Button(f, st, 1138), "");
    EXPECT_EQ(st.Ph.Phase_Name(1).trimmed(), "Anglesite");
    EXPECT_EQ(f.title, "Phase Information: Phase 12");
    EXPECT_EQ(f.entry, 1);
    EXPECT_EQ(st.Ph.Nat(12), 0);
    for (int k = 13; k <= 16; ++k) Phases_Button(f, st, 1138);
    EXPECT_FALSE(f.add);
    EXPECT_NE(Phases_Button(f, st, 1138), "");
    EXPECT_EQ(st.Ctl.NPHASE, 16);
    // A Jbt without an entry shows none and is kept by OK.
    st.Ph.Jbt(15) = 6;
    Phases_Button(f, st, 1137);
    EXPECT_EQ(f.entry, 0);
    Phases_Coefficient_Mode(f, st, false);
    EXPECT_TRUE(f.atz_enabled);
    f.atz = 12.5f;
    Apply_Phases(f, st);
    EXPECT_EQ(st.Ph.Jbt(15), 6);
    EXPECT_FLOAT_EQ(st.Ph.ATZ(15), 12.5f);
}

TEST(Phases_Form, DeleteCases) {
    for (int shown : {1, 3}) {
        Job j;
        make_three(j);
        auto& st = j.st();
        Phases_Form f = Open_Phases(st);
        while (f.current < shown) Phases_Button(f, st, 1140);
        Phases_Button(f, st, 1139);
        EXPECT_EQ(st.Ctl.NPHASE, 2);
        EXPECT_EQ(f.current, shown == 1 ? 1 : 2);
        EXPECT_EQ(f.name, "Phase 2");
        EXPECT_EQ(f.next, shown == 1);
    }
    Job j;
    Phases_Form f = Open_Phases(j.st());
    Phases_Button(f, j.st(), 1139);
    EXPECT_EQ(j.st().Ctl.NPHASE, 0);
    EXPECT_FALSE(f.first || f.previous || f.remove || f.next || f.last || f.phase_fields || f.contribution);
    EXPECT_TRUE(f.add);
}

TEST(Contribution_Form, PagesAndApply) {
    Job j;
    make_three(j);
    auto& st = j.st();
    st.PP.Contrib(2, 2) = 0;
    st.PP.Npr(2, 3) = 8;
    st.Ph.More(2) = 1;
    st.PP.Irf(2, 3) = -4;
    Contribution_Form f = Fill_Contribution(st, 2);
    EXPECT_EQ(f.title, "Pattern Contribution Information for Phase   2");
    EXPECT_EQ(f.patterns, 3);
    EXPECT_TRUE(f.pages[0].contributes);
    EXPECT_FALSE(f.pages[1].contributes);
    EXPECT_TRUE(f.pages[2].shp_enabled);
    EXPECT_EQ(f.pages[2].refl_entry, 6);
    EXPECT_TRUE(f.pages[2].rmua_enabled);
    EXPECT_EQ(f.pages[0].peak_entry, 10); // Npr 7
    // Cleared box stores 0 only; Ikeda-Carpenter stores 13; -4 survives an unchanged entry.
    f.pages[0].contributes = false;
    f.pages[2].peak_entry = 14;
    const int npr1 = st.PP.Npr(2, 1);
    ASSERT_FALSE(Apply_Contribution(f, st).stay_open);
    EXPECT_EQ(st.PP.Contrib(2, 1), 0);
    EXPECT_EQ(st.PP.Npr(2, 1), npr1);
    EXPECT_EQ(st.PP.Contrib(2, 2), 0);
    EXPECT_EQ(st.PP.Npr(2, 3), 13);
    EXPECT_EQ(st.PP.Irf(2, 3), -4);
    // An unreadable real refuses the whole OK.
    f = Fill_Contribution(st, 2);
    f.pages[2].contributes = true;
    f.pages[2].brind.reset();
    f.pages[1].contributes = true;
    EXPECT_TRUE(Apply_Contribution(f, st).stay_open);
    EXPECT_EQ(st.PP.Contrib(2, 2), 0);
    // Cluster labels for Jvi 11 with |Jbt| 2 outside integrated intensities.
    st.Ph.Jvi(2) = 11;
    st.Ph.Jbt(2) = -2;
    st.PP.Irf(2, 3) = 0;
    const Contribution_Page g = Put_Contribution_Page(st, 2, 3);
    EXPECT_EQ(g.label_1317, " Reflections on same cluster: Condition I");
}

// A phase starting to contribute to an added pattern takes the cell and, without a resolution file, the
// half-widths of the pattern it already contributes to; codewords, scale and the rest stay as reset,
// and a pattern with a resolution file or a cell of its own keeps its values.
TEST(Contribution_Form, NewContributionTakesCellAndWidths) {
    for (const int res : {0, 4}) {
        SCOPED_TRACE(res);
        Job j;
        auto& st = j.st();
        Patterns_Form pf = Open_Patterns(st);
        ASSERT_EQ(Patterns_Button(pf, st, 1138), "");
        ASSERT_EQ(st.Ctl.Num_Patterns, 2);
        st.Pat.Res(2) = res;
        for (int k = 1; k <= 6; ++k) EXPECT_EQ(st.PP.Phase_Cell(1, k, 2), 0.0f);
        Contribution_Form f = Fill_Contribution(st, 1);
        ASSERT_FALSE(f.pages[1].contributes);
        f.pages[1].contributes = true;
        Contribution_Toggled(f.pages[1], st, 1);
        Contribution_Peak_Changed(f.pages[1], 7);
        ASSERT_FALSE(Apply_Contribution(f, st).stay_open);
        EXPECT_EQ(st.PP.Contrib(1, 2), 1);
        EXPECT_EQ(st.PP.Npr(1, 2), 5);
        for (int k = 1; k <= 6; ++k) EXPECT_EQ(st.PP.Phase_Cell(1, k, 2), st.PP.Phase_Cell(1, k, 1)) << k;
        EXPECT_NEAR(st.PP.Phase_Cell(1, 1, 2), 8.48, 0.01);
        for (int k : {3, 4, 5, 15, 16, 34, 51})
            EXPECT_EQ(st.PP.Prof_Par(1, k, 2), res ? 0.0f : st.PP.Prof_Par(1, k, 1)) << k;
        EXPECT_NE(st.PP.Prof_Par(1, 5, 1), 0.0f);
        EXPECT_EQ(st.PP.Prof_Par(1, 1, 2), 0.0f); // scale
        for (int k : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15, 16, 34, 51}) {
            EXPECT_EQ(st.PP.Prof_Code(1, k, 2), 0) << k;
            EXPECT_EQ(st.PP.Prof_Mult(1, k, 2), 0.0f) << k;
        }
        // The second OK changes nothing: the phase already contributes.
        st.PP.Phase_Cell(1, 1, 2) = 9.0f;
        f = Fill_Contribution(st, 1);
        ASSERT_FALSE(Apply_Contribution(f, st).stay_open);
        EXPECT_EQ(st.PP.Phase_Cell(1, 1, 2), 9.0f);
        // Switched off and on again, an own cell stays.
        f.pages[1].contributes = false;
        ASSERT_FALSE(Apply_Contribution(f, st).stay_open);
        f.pages[1].contributes = true;
        ASSERT_FALSE(Apply_Contribution(f, st).stay_open);
        EXPECT_EQ(st.PP.Phase_Cell(1, 1, 2), 9.0f);
        EXPECT_EQ(st.PP.Phase_Cell(1, 2, 2), st.PP.Phase_Cell(1, 2, 1));
    }
    // A time-of-flight pattern takes the cell but no 2-theta widths.
    {
        Job j;
        auto& st = j.st();
        Patterns_Form pf = Open_Patterns(st);
        Patterns_Button(pf, st, 1138);
        st.Pat.Uni(2) = 1;
        Contribution_Form f = Fill_Contribution(st, 1);
        f.pages[1].contributes = true;
        ASSERT_FALSE(Apply_Contribution(f, st).stay_open);
        EXPECT_EQ(st.PP.Phase_Cell(1, 3, 2), st.PP.Phase_Cell(1, 3, 1));
        for (int k : {3, 4, 5, 15, 16, 34, 51}) EXPECT_EQ(st.PP.Prof_Par(1, k, 2), 0.0f) << k;
    }
    // Nothing to take from: a phase contributing to no other pattern keeps the reset zeros.
    Job j;
    auto& st = j.st();
    Patterns_Form pf = Open_Patterns(st);
    Patterns_Button(pf, st, 1138);
    st.PP.Contrib(1, 1) = 0;
    Contribution_Form f = Fill_Contribution(st, 1);
    f.pages[1].contributes = true;
    ASSERT_FALSE(Apply_Contribution(f, st).stay_open);
    EXPECT_EQ(st.PP.Contrib(1, 1), 0);
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(st.PP.Phase_Cell(1, k, 2), 0.0f);
}
