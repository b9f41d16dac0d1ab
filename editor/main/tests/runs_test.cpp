// The refinement run's argument vector and working folder, the data-file question of the classic
// layout, the end-of-run message, and the choice of the file a viewing item shows.
#include <gtest/gtest.h>

#include <set>

#include "orvex/runs.hpp"

using namespace orvex;

TEST(Runs, ArgumentVectorKeepsNamesWholeAndRunsInTheJobsFolder) {
    Editor_Settings s;
    s.refinement_program = "crvk ";
    const Run_Plan p = Plan_Refinement_Run(s, "/my jobs/my run");
    EXPECT_EQ(p.argv, (std::vector<std::string>{"crvk", "my run"}));
    EXPECT_EQ(p.folder, "/my jobs");
    const Run_Plan q = Plan_Refinement_Run(Editor_Settings{}, "/j/x;rm -rf $(pwd)", "/d/data.file.dat");
    EXPECT_EQ(q.argv, (std::vector<std::string>{"crvk", "x;rm -rf $(pwd)", "/d/data.file.dat"}));
}

// The data file chosen is the file refined: from the job's folder (where the run starts) the path below
// it, else the whole path, and always its extension; a path the engine cannot hold is refused, saying so.
TEST(Runs, DataFileChosenIsTheFileTheRunGets) {
    struct Case {
        const char* data;
        const char* argument;
    };
    for (const Case c : {Case{"/w/job/pbso4.dat", "pbso4.dat"}, Case{"/w/job/scans/run_b.dat", "scans/run_b.dat"},
                         Case{"/w/data/pbso4.dat", "/w/data/pbso4.dat"}, Case{"/w/job/../data/x.dat", "/w/data/x.dat"},
                         Case{"/w/job/PBSO4.XRA", "PBSO4.XRA"}, Case{"/w/job/my scan.dat", "my scan.dat"}}) {
        const Run_Plan p = Plan_Refinement_Run(Editor_Settings{}, "/w/job/step7x", c.data);
        EXPECT_EQ(p.argv, (std::vector<std::string>{"crvk", "step7x", c.argument})) << c.data;
        EXPECT_EQ(p.folder, "/w/job");
        EXPECT_EQ(p.refused, "");
    }
    const Run_Plan far = Plan_Refinement_Run(Editor_Settings{}, "/w/job/step7x", "/" + std::string(600, 'd') + "/x.dat");
    EXPECT_NE(far.refused.find("at most 512"), std::string::npos) << far.refused;
}

TEST(Runs, DataFileQuestionOfTheClassicLayout) {
    Editor_Session s;
    auto& st = *s.st;
    st.Ctl.Num_Patterns = 1;
    st.Ctl.NPHASE = 1;
    st.Ctl.SINGLE_FORM = true;
    std::set<std::string> files;
    auto exists = [&](const std::string& f) { return files.count(f) != 0; };
    st.Pat.Job(1) = 0;
    EXPECT_TRUE(Needs_Data_File(st, "/j/run", exists));
    files.insert("/j/run.csv");
    EXPECT_FALSE(Needs_Data_File(st, "/j/run", exists));
    files.clear();
    st.Pat.Job(1) = 2; // a calculation: no data
    EXPECT_FALSE(Needs_Data_File(st, "/j/run", exists));
    st.Pat.Job(1) = -1;
    EXPECT_TRUE(Needs_Data_File(st, "/j/run", exists));
    st.Ctl.SINGLE_FORM = false; // multi-pattern: the file names its data
    EXPECT_FALSE(Needs_Data_File(st, "/j/run", exists));
}

// The exact <job>.<ext> first: run.out, not run1.out, whatever the listing order.
TEST(Runs, ViewedFilePrefersTheExactName) {
    EXPECT_EQ(Choose_View_File({"run1.out", "run.out"}, "run", "out"), "run.out");
    EXPECT_EQ(Choose_View_File({"run2.out", "run1.out"}, "run", "out"), "run1.out");
    EXPECT_EQ(Choose_View_File({"RUN.OUT"}, "run", "out"), "RUN.OUT");
    EXPECT_EQ(Choose_View_File({"other.out", "run.sum"}, "run", "out"), "");
    ASSERT_EQ(View_Items().size(), 16u);
    EXPECT_EQ(View_Items().front().command, 40023);
    EXPECT_EQ(View_Items().back().command, 40035);
}
