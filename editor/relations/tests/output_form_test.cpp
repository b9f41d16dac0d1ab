// The output-options dialog's frame, general and pattern pages on the PbSO4 job: untouched items keep
// values the grids cannot show, the click rules, the Rpa and title rules, and Pcr reaching the file.
#include <gtest/gtest.h>

#include <filesystem>

#include "orvex/job_files.hpp"
#include "orvex/output_form.hpp"
#include "scratch_dir.hpp"

using namespace orvex;

namespace {

// Each test works on its own scratch copy of the example files, so edits and saves stay out of the
// source tree. Members are destroyed in reverse order, so the session goes before the directory
// that holds its files.
struct Job {
    Test_Support::Scratch_Dir d{"orvex_output"};
    Editor_Session s;
    Job() {
        const std::string src = std::string(TESSERA_SOURCE_DIR) + "/examples/pbso4/";
        for (const char* f : {"pbso4.pcr", "pbso4.dat"})
            std::filesystem::copy_file(src + f, d.file(f), std::filesystem::copy_options::overwrite_existing);
        s.job = d.file("pbso4");
        // EXPECT rather than ASSERT, because gtest's fatal assertions return from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(Load_Control_File(s).ok);
    }
};

} // namespace

// Frame and general items with no entry of their own (Pcr 0, Mat 3) open with none chosen and OK keeps
// them; the entries themselves store their values.
TEST(Output_Options, Items_Without_An_Entry_Are_Kept) {
    struct Case {
        int nxt, mat, pcr_item, mat_item;
    };
    // The first case has values with no entry, so both items are 0. The others show the numbering:
    // NXT 1 and 2 are items 1 and 2, while MAT counts from 0, so MAT 0 is item 1 and MAT 2 is item
    // 3.
    for (const Case c : {Case{0, 3, 0, 0}, Case{1, 0, 1, 1}, Case{2, 2, 2, 3}}) {
        Job j;
        auto& st = *j.s.st;
        st.Ctl.NXT = c.nxt;
        st.Ctl.MAT = c.mat;
        const Output_Form f = Fill_Output(st);
        EXPECT_EQ(f.pcr_item, c.pcr_item) << c.nxt;
        EXPECT_EQ(f.mat_item, c.mat_item) << c.mat;
        ASSERT_FALSE(Apply_Output(f, st).stay_open);
        EXPECT_EQ(st.Ctl.NXT, c.nxt);
        EXPECT_EQ(st.Ctl.MAT, c.mat);
    }
}

TEST(Output_Options, Untouched_Patterns_Keep_Values_The_Grids_Cannot_Show) {
    Job j;
    auto& st = *j.s.st;
    // The grid shows only the size of Hkl: -3 ticks the third row, index 2, and the sign survives
    // only while that cell is left alone.
    st.Pat.Hkl(1) = -3;
    st.Pat.Prf(1) = -1;
    st.Pat.Ppl(1) = 1;
    Output_Form f = Fill_Output(st);
    EXPECT_TRUE(f.g1519[2][0]); // |Hkl| 3
    EXPECT_FALSE(f.g1520[0][0] || f.g1520[1][0]);
    ASSERT_FALSE(Apply_Output(f, st).stay_open);
    EXPECT_EQ(st.Pat.Hkl(1), -3);
    EXPECT_EQ(st.Pat.Prf(1), -1);
    EXPECT_EQ(st.Pat.Ppl(1), 1);
    // A click in the reflections grid rewrites that pattern's Hkl only.
    f = Fill_Output(st);
    // Row and column count from 1 here, while the form's arrays count from 0. Clicking the row
    // already shown still counts as an edit, so -3 becomes 3.
    Output_Cell_Clicked(f, 1519, 3, 1, true);
    Apply_Output(f, st);
    EXPECT_EQ(st.Pat.Hkl(1), 3);
    EXPECT_EQ(st.Pat.Prf(1), -1);
    // One choice per pattern.
    f = Fill_Output(st);
    // The second click must clear the first: row 2 is g1520[1], and only row 5 is left to store.
    Output_Cell_Clicked(f, 1520, 2, 1, true);
    Output_Cell_Clicked(f, 1520, 5, 1, true);
    EXPECT_FALSE(f.g1520[1][0]);
    Apply_Output(f, st);
    EXPECT_EQ(st.Pat.Prf(1), 5);
}

TEST(Output_Options, Integrated_Intensity_Rows_Follow_Each_Other) {
    Job j;
    auto& st = *j.s.st;
    // Ioc 2 ticks rows 5 and 6 together. Unticking row 5 also clears row 6 and stores 0; ticking
    // row 6 from there brings row 5 back and stores 2.
    st.Pat.Ioc(1) = 2;
    Output_Form f = Fill_Output(st);
    EXPECT_TRUE(f.g1514[4][0]);
    EXPECT_TRUE(f.g1514[5][0]);
    Output_Cell_Clicked(f, 1514, 5, 1, false);
    EXPECT_FALSE(f.g1514[5][0]);
    Apply_Output(f, st);
    EXPECT_EQ(st.Pat.Ioc(1), 0);
    f = Fill_Output(st);
    Output_Cell_Clicked(f, 1514, 6, 1, true);
    EXPECT_TRUE(f.g1514[4][0]);
    Apply_Output(f, st);
    EXPECT_EQ(st.Pat.Ioc(1), 2);
}

TEST(Output_Options, Rpa_Boxes_And_The_Reflection_List) {
    Job j;
    auto& st = *j.s.st;
    st.Ctl.JCIL = -1;
    Output_Form f = Fill_Output(st);
    EXPECT_TRUE(f.rpa_cif);
    EXPECT_FALSE(f.tab315);
    // Clearing box 1020 takes JCIL away from -1 and opens the tab that the reflection list needs.
    Output_Box_Changed(f, 1020, false);
    EXPECT_TRUE(f.tab315);
    Output_Cell_Clicked(f, 1525, 1, 1, true);
    f.limits[0] = {10.0f, 80.0f};
    Apply_Output(f, st);
    EXPECT_EQ(st.Ctl.JCIL, 2);
    EXPECT_EQ(st.Pat.Plot_Th1(1), 10.0f);
    EXPECT_EQ(st.Pat.Plot_Th2(1), 80.0f);
    f = Fill_Output(st);
    EXPECT_TRUE(f.g1525[0]);
    // Box 1019 replaces the list choice just stored, so JCIL goes from 2 to 1.
    Output_Box_Changed(f, 1019, true);
    Apply_Output(f, st);
    EXPECT_EQ(st.Ctl.JCIL, 1);
    // The plot on screen.
    f = Fill_Output(st);
    Output_Cell_Clicked(f, 1526, 1, 1, true);
    Apply_Output(f, st);
    EXPECT_EQ(st.Pat.Ls2(1), 4);
}

TEST(Output_Options, Classic_Layout_Title_And_Pcr_Reach_The_File) {
    Job j;
    auto& st = *j.s.st;
    struct Case {
        const char* title;
        bool classic;
        const char* expect;
    };
    // COMM is added once and removed only as a whole first word: COMMITTEE and a COMM inside the
    // title stay as they are.
    const Case cases[] = {{"My job", true, "COMM My job"},
                          {"COMM My job", true, "COMM My job"},
                          {"COMM My job", false, "My job"},
                          {"COMMITTEE report", false, "COMMITTEE report"},
                          {"Report COMM 2", false, "Report COMM 2"}};
    for (const Case& c : cases) {
        st.Ctl.TITLE = c.title;
        Output_Form f = Fill_Output(st);
        Output_Box_Changed(f, 1299, c.classic);
        Apply_Output(f, st);
        EXPECT_EQ(st.Ctl.TITLE.trimmed(), c.expect) << c.title;
        EXPECT_EQ(st.Ctl.SINGLE_FORM, c.classic);
    }
    Output_Form f = Fill_Output(st);
    f.pcr_item = 2;
    Apply_Output(f, st);
    ASSERT_TRUE(Save_Control_File(j.s).ok);
    // A second session starts without the edited state, so the 2 can only come from the saved
    // file.
    Editor_Session back;
    back.job = j.s.job;
    ASSERT_TRUE(Load_Control_File(back).ok);
    EXPECT_EQ(back.st->Ctl.NXT, 2);
}
