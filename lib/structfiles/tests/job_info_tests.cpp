// Job description: defaults, pattern kinds and their derived ranges, phase and command lines.
#include <gtest/gtest.h>

#include <cmath>

#include "structfiles/job_info.hpp"
#include "structfiles/structfile_error.hpp"
#include "test_support.hpp"

using namespace sf_test;

TEST(JobInfo, DefaultsWithoutJobLines) {
    Job_Info_Type job;
    auto lines = split_lines("CELL 1 1 1 90 90 90\n");
    Read_Job_Info(lines, 1, 1, job);
    EXPECT_EQ(job.Title.trimmed(), " General Job: Tessera");
    EXPECT_EQ(job.Pattern_Count, 1);
    EXPECT_EQ(job.Phase_Count, 1);
    EXPECT_EQ(job.Command_Count, 0);
    EXPECT_EQ(job.Pattern_Kind[0].trimmed(), "XRAY_2THE");
    EXPECT_NEAR(job.Stl_Range[0][1], 0.56217, 1e-5);
    EXPECT_NEAR(job.Q_Range[0][1], 7.0645, 1e-4);
    EXPECT_NEAR(job.D_Range[0][0], 0.88941, 1e-5);
    EXPECT_TRUE(std::isinf(job.D_Range[0][1]));
    EXPECT_EQ(job.Phase_Name[0].trimmed(), " General Job: Tessera");
}

TEST(JobInfo, PatternKindsAndLines) {
    auto lines = split_lines("Title lower case\nNPATT 3\nPATT_1 NEUT_TOF 5000 0 1000 20000\n"
                             "PATT_2 XRAY_2THE 1.54 0 0\nPATT_3 XRAY_ENER 0 0 0 0\nPATT_4 NEUT_TOF 5000 -1 1000 20000000\n"
                             "PHASE_1 Iron Oxide\nCMDL  run fast\n");
    Job_Info_Type job;
    Read_Job_Info(lines, 1, static_cast<int>(lines.size()), job);
    EXPECT_EQ(job.Title.trimmed(), "LOWER CASE");
    EXPECT_EQ(job.Pattern_Count, 4); // the pattern lines decide, not NPATT
    EXPECT_NEAR(job.D_Range[0][0], 0.2, 1e-6);
    EXPECT_NEAR(job.D_Range[0][1], 4.0, 1e-6);
    EXPECT_NEAR(job.Stl_Range[0][0], 0.125, 1e-6);
    EXPECT_NEAR(job.Stl_Range[0][1], 2.5, 1e-6);
    EXPECT_FLOAT_EQ(job.Two_Theta_Range[1][1], 120.0f);
    EXPECT_FLOAT_EQ(job.Wavelengths[1][1], 1.54f);
    EXPECT_FLOAT_EQ(job.Energy_Range[2][0], 0.0f);
    EXPECT_NEAR(job.D_Range[2][0], 12.4 / 2.0, 1e-5);
    EXPECT_NEAR(job.D_Range[2][1], 12.4 / 0.01, 1e-2);
    // No real root for the maximum: nothing derived, no NaN.
    EXPECT_EQ(job.D_Range[3][0], 0.0f);
    EXPECT_EQ(job.Stl_Range[3][1], 0.0f);
    EXPECT_EQ(job.Phase_Name[0].trimmed(), " Iron Oxide"); // from column 8
    ASSERT_EQ(job.Command_Count, 1);
    EXPECT_EQ(job.Command_Line[0].trimmed(), "un fast"); // a command before column 8 loses its head
}

TEST(JobInfo, FilledOnlyByTheTslReader) {
    const std::string tsl = "TITLE spinel\nCELL 8 8 8 90 90 90\nSPGR F d -3 m\nATOM Mg Mg 0.125 0.125 0.125\n";
    for (const char* mode : {"tsl", "cif"}) {
        File_Lines_Type fl;
        fl.Lines = split_lines(tsl);
        fl.Line_Count = static_cast<int>(fl.Lines.size());
        Job_Info_Type job;
        job.Pattern_Count = 7;
        Cell_Type c;
        SpaceGroup_Type g;
        Atom_List_Type a;
        Read_Structure_File("memory", c, g, a, mode, 1, &job, &fl);
        if (std::string(mode) == "tsl") {
            EXPECT_EQ(job.Title.trimmed(), "SPINEL");
            EXPECT_EQ(job.Pattern_Count, 1);
        } else {
            EXPECT_EQ(job.Pattern_Count, 0); // returned in its default state
        }
    }
}

// A pattern line whose value is no number is refused with its line and the word (it ended the job's
// reading in silence, every later pattern at its default).
TEST(JobInfo, APatternValueThatIsNoNumberIsRefused) {
    struct Case {
        const char* line;
        const char* word;
    } cases[] = {{"PATT_1 XRAY_2THE 1.54O 0 0", "\"1.54O\""}, {"PATT_1 NEUT_TOF 5000 0 1OOO 20000", "\"1OOO\""},
                 {"PATT_1 XRAY_2THE 1,54 0 0", "\"1,54\""}};
    for (const auto& c : cases) {
        auto lines = split_lines(std::string("Title t\nNPATT 2\n") + c.line + "\nPATT_2 XRAY_2THE 1.54 0 0\n");
        Job_Info_Type job;
        Reset_Structfile_Error();
        Read_Job_Info(lines, 1, static_cast<int>(lines.size()), job);
        EXPECT_TRUE(Err_Structfile.Err_Flag) << c.line;
        EXPECT_NE(Err_Structfile.message().find(c.word), std::string::npos) << Err_Structfile.message();
        EXPECT_EQ(Err_Structfile_Place.Line, 3) << c.line;
    }
}
