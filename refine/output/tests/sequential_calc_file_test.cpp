// The .calc file of a series: the constant-step layout with its first point and count from the plot
// range and the intensity field from the largest count, the count kept inside the pattern, and the
// XYDATA layout of a pattern with its own abscissae.
#include <filesystem>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "file_text.hpp"
#include "output_dims.hpp"
#include "refine/output/sequential_calc_file.hpp"
#include "refine/state/array_allocation.hpp"
#include "scratch_dir.hpp"

namespace {

using refine::Engine_State;

refine::Refinement_Dims Dims() {
    return output_tests::Small_Dims(1, 1);
}

// Ten points from 10.0 in steps of 0.1, YC(i) = 10 i + 0.25.
std::unique_ptr<Engine_State> Pattern() {
    auto st = refine::Make_Engine_State(Dims());
    st->Ctl.Num_Patterns = 1;
    refine::Allocate_Refinement_Arrays(*st);
    auto& P = st->Pat;
    refine::Job_Code(P) = "job";
    P.Dat_File(1) = "yy12";
    st->Ctl.TITLE = "COMM PbSO4 series";
    P.Const_Step(1) = 1;
    P.NPTS(1) = 10;
    P.THMIN(1) = 10.0f;
    P.STEP(1) = 0.1f;
    P.THMAX(1) = 10.9f;
    P.Plot_Th1(1) = 10.0f;
    P.Plot_Th2(1) = 10.9f;
    P.TSAMP(1) = 295.0f;
    for (int i = 1; i <= 10; ++i) {
        st->Dyn.TXV(i, 1) = 10.0f + 0.1f * float(i - 1);
        st->Dyn.YC(i, 1) = 10.0f * float(i) + 0.25f;
    }
    return st;
}

TEST(SequentialCalcFile, ConstantStepLayout) {
    auto st = Pattern();
    const std::vector<std::string> whole = {
        "! Calculated Pattern for yy12", "! TITLE: COMM PbSO4 series",
        "      10.000000       0.100000      10.900000   TSAMP    295.000",
        "10.2500 20.2500 30.2500 40.2500 50.2500 60.2500 70.2500 80.2500"};
    auto lines = refine::Calc_Pattern_Lines(*st, 1, 99.0f);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4),
              std::vector<std::string>(whole.begin(), whole.begin() + 4));
    EXPECT_EQ(lines[4], "90.2500 *******"); // a count too wide for its field
    struct Case {
        float lo, hi, ymax;
        std::string first_row;
        std::size_t rows;
    };
    const Case cases[] = {
        {10.05f, 10.9f, 999.0f, " 10.250  20.250  30.250  40.250  50.250  60.250  70.250  80.250",
         2}, // half a step: point 1
        {10.096f, 10.9f, 9999.0f, "  20.25   30.25   40.25   50.25   60.25   70.25   80.25   90.25",
         2}, // 0.96 step: point 2
        {10.0f, 10.9f, 150000.0f,
         "      10.       20.       30.       40.       50.       60.       70.       80.", 2},
        {9.0f, 12.0f, 9999.0f, "  10.25   20.25   30.25   40.25   50.25   60.25   70.25   80.25",
         2}, // wider than the data
        {10.5f, 10.7f, 9999.0f, "  60.25   70.25   80.25", 1},
    };
    for (const Case& c : cases) {
        st->Pat.Plot_Th1(1) = c.lo;
        st->Pat.Plot_Th2(1) = c.hi;
        SCOPED_TRACE(c.lo);
        lines = refine::Calc_Pattern_Lines(*st, 1, c.ymax);
        ASSERT_EQ(lines.size(), 3 + c.rows);
        EXPECT_EQ(lines[3], c.first_row);
    }
}

TEST(SequentialCalcFile, VaryingStepLayoutAndTheFile) {
    Test_Support::Scratch_Dir dir{"refine_calc_file"};
    auto st = Pattern();
    st->Pat.Const_Step(1) = 0;
    st->Pat.Dat_File(1) = dir.file("yy12");
    st->Pat.Plot_Th1(1) = 10.25f; // between points 3 and 4: point 3 first
    st->Pat.Plot_Th2(1) = 10.5f;  // equal to point 6: the point before it is the last
    refine::Queue_Sequential_Calc_File(*st, 1, 100.0f);
    ASSERT_EQ(st->Run.Series_Calc_Files.size(), 1u);
    EXPECT_EQ(st->Run.Series_Calc_Files[0].first, dir.file("yy12.calc"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("yy12.calc"))); // the series writes it once the run succeeded
    const auto lines = Test_Support::Text_Lines(st->Run.Series_Calc_Files[0].second);
    const std::vector<std::string> expect = {"XYDATA",
                                             "! Calculated pattern for data  file: " + dir.file("yy12"),
                                             "! Calculated pattern using PCR file: job",
                                             "! Step size is not constant",
                                             "! TITLE: COMM PbSO4 series",
                                             "TEMP     295.000",
                                             "       10.2000       30.2500",
                                             "       10.3000       40.2500",
                                             "       10.4000       50.2500"};
    EXPECT_EQ(lines, expect);
}

} // namespace
