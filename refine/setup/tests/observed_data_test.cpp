// Observed data of the set-up: calculated abscissae and the point limit checked before storing, the
// Fourier-filtering size, the external temperature file, the intensity-correction file with its
// count limit and a factor that is not positive, and the weights and profile form after reading.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "refine/setup/observed_data.hpp"
#include "setup_fixture.hpp"

namespace {

using refine::Setup_Observed_Data;
using setup_tests::Setup_Run_Dir;

void calc_range(refine::Pattern_Store& P, float lo, float step, float hi, int k = 1) {
    P.Job(k) = 2;
    P.THMIN(k) = lo;
    P.STEP(k) = step;
    P.THMAX(k) = hi;
}

TEST(ObservedData, CalculationJobMakesItsAbscissaeFromTheRange) {
    Setup_Run_Dir r(2000);
    auto& P = r.st->Pat;
    calc_range(P, 10.0f, 0.05f, 100.0f);
    ASSERT_EQ(r.stop_of([&] { Setup_Observed_Data(*r.st, r.cx, 1); }), "");
    EXPECT_EQ(P.NPTS(1), 1801);
    EXPECT_EQ(P.Const_Step(1), 1);
    EXPECT_NEAR(r.st->Dyn.TXV(1801, 1), 100.0f, 1e-3f);
    EXPECT_FALSE(r.said_part("Reading intensity file")); // nothing read, nothing written
}

TEST(ObservedData, PointLimitAndBadRangeStopBeforeAnyPointIsStored) {
    Setup_Run_Dir r(400);
    auto& P = r.st->Pat;
    calc_range(P, 0.0f, 0.1f, 100.0f); // 1001 points on a column of 400
    EXPECT_EQ(r.stop_of([&] { Setup_Observed_Data(*r.st, r.cx, 1); }), " Too many data points");
    EXPECT_TRUE(r.said_part("Too many data points NPTS>MaxPOINT!"));
    const auto out = r.listing();
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out[0], " => Program can handle only  400 points");
    EXPECT_EQ(out[1], "      1001 points were input");
    calc_range(P, 10.0f, 0.0f, 100.0f);
    EXPECT_NE(r.stop_of([&] { Setup_Observed_Data(*r.st, r.cx, 1); }).find("Invalid range"),
              std::string::npos);
}

TEST(ObservedData, FourierFilteringSizeAgainstThePointLimit) {
    struct Case {
        float thmax; // points 0 .. thmax in steps of 1
        float window;
        int max_point;
        bool stops;
    };
    for (const Case c : {Case{1999.0f, 100.4f, 70000, false}, Case{39999.0f, 100.4f, 70000, true},
                         Case{1999.0f, 100.4f, 8192, false}, Case{1999.0f, 100.4f, 8191, true}}) {
        Setup_Run_Dir r(c.max_point);
        auto& P = r.st->Pat;
        calc_range(P, 0.0f, 1.0f, c.thmax);
        P.Nba(1) = 2;
        P.Nba_Sign(1) = -1;
        P.FWINDOW(1) = c.window;
        const std::string s = r.stop_of([&] { Setup_Observed_Data(*r.st, r.cx, 1); });
        EXPECT_EQ(s, c.stops ? " You should diminish your maximum 2Theta/TOF/En !" : "")
            << c.thmax << " " << c.max_point;
        if (c.stops) {
            EXPECT_TRUE(r.said_part("M(2^k)=")) << c.thmax;
        }
    }
}

const std::string Six_Comments = "c\nc\nc\nc\nc\nc\n";

struct Xy_Run : Setup_Run_Dir {
    Xy_Run() {
        write("obs.dat", Six_Comments + "10.0 100 10\n10.5 50 5\n11.5 20 4\n");
        st->Pat.Dat_File(1) = dir.file("obs");
        st->Pat.Dat_Ext(1) = ".dat";
        st->Pat.Ins(1) = 10;
    }
};

TEST(ObservedData, ReadsThePatternWithWeightsAndTheUnequalStepProfileForm) {
    Xy_Run r;
    auto& P = r.st->Pat;
    P.Prf(1) = 1;
    P.Iwg(1) = 2;
    ASSERT_EQ(r.stop_of([&] { Setup_Observed_Data(*r.st, r.cx, 1); }), "");
    EXPECT_TRUE(r.said(" => Reading intensity file of pattern  1  " + r.dir.file("obs") + ".dat"));
    EXPECT_EQ(P.NPTS(1), 3);
    EXPECT_EQ(P.Prf(1), -3);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(r.st->Dyn.VAR(i, 1), 1.0f);
    const auto sum = r.summary();
    ASSERT_EQ(sum.size(), 2u);
    EXPECT_EQ(sum[0], " ==> Angular range, step and number of points:");
    EXPECT_EQ(sum[1].substr(0, 13), "     2Thmin: ");
}

TEST(ObservedData, CorrectionFileOfCoefficientsWithDeviations) {
    Xy_Run r;
    auto& P = r.st->Pat;
    P.Cor(1) = 2;
    r.write("job.cor", "title\n2 1 1\n2.0 0.0\n");
    refine::Read_Correction_File(*r.st, r.cx, 1);
    EXPECT_EQ(P.Corr_Type(1), 2);
    EXPECT_EQ(P.Corr_Form(1), 1);
    EXPECT_EQ(P.Corr_Count(1), 1);
    ASSERT_EQ(r.stop_of([&] { Setup_Observed_Data(*r.st, r.cx, 1); }), "");
    EXPECT_FLOAT_EQ(r.st->Dyn.Y(1, 1), 50.0f); // every intensity halved
    EXPECT_FLOAT_EQ(r.st->Dyn.Y(3, 1), 10.0f);
    EXPECT_FLOAT_EQ(r.st->Dyn.VAR(1, 1), 25.0f); // 100 / 4

    // A deviation adds s^2 / Y to the variance.
    r.write("job.cor", "title\n2 1 1\n2.0 1.0\n");
    refine::Read_Correction_File(*r.st, r.cx, 1);
    Setup_Observed_Data(*r.st, r.cx, 1);
    EXPECT_FLOAT_EQ(r.st->Dyn.VAR(1, 1), 25.0f + 1.0f / 100.0f);
}

TEST(ObservedData, CorrectedVarianceStaysPositive) {
    // The Maxwellian form's deviation term can be negative: the variance then keeps VAR / c^2.
    Xy_Run r;
    auto& P = r.st->Pat;
    P.Cor(1) = 2;
    // c = 2 + 5 exp(0) = 7; s^2 = -(5 x)^2 = -2500 at x = 10, which would take the variance below 0.
    r.write("job.cor", "title\n2 2 5\n2.0 0.0\n0.0 0.0\n0.0 0.0\n5.0 0.0\n0.0 0.0\n");
    refine::Read_Correction_File(*r.st, r.cx, 1);
    ASSERT_EQ(r.stop_of([&] { Setup_Observed_Data(*r.st, r.cx, 1); }), "");
    EXPECT_FLOAT_EQ(r.st->Dyn.Y(1, 1), 100.0f / 7.0f);
    EXPECT_FLOAT_EQ(r.st->Dyn.VAR(1, 1), 100.0f / 49.0f);
}

TEST(ObservedData, CorrectionRefusals) {
    Xy_Run r;
    auto& P = r.st->Pat;
    P.Cor(1) = 2;
    EXPECT_NE(r.stop_of([&] { refine::Read_Correction_File(*r.st, r.cx, 1); }).find("Error opening"),
              std::string::npos);
    r.st->Run.Run_Error_Flag = 0;
    r.write("job.cor", "title\n2 1 151\n");
    EXPECT_EQ(r.stop_of([&] { refine::Read_Correction_File(*r.st, r.cx, 1); }),
              " => Too many values in the intensity-correction file (maximum 150)");
    r.write("job.cor", "title\n2 1 2\n1.0 0.0\n-1.0 0.0\n"); // c = 1 - x^2 is negative at x = 10
    refine::Read_Correction_File(*r.st, r.cx, 1);
    EXPECT_EQ(r.stop_of([&] { Setup_Observed_Data(*r.st, r.cx, 1); }),
              " => Intensity correction not positive at point 1");
    // Pairs of the first form: the first value of each pair is the position.
    P.Cor(1) = 1;
    r.write("job.cor", "title\n1.0 2.0\n3.0 4.0\n");
    refine::Read_Correction_File(*r.st, r.cx, 1);
    EXPECT_EQ(P.Corr_Count(1), 2);
    EXPECT_EQ(P.Corr_X(2, 1), 3.0f);
    EXPECT_EQ(P.Corr_Val(2, 1), 4.0f);
}

} // namespace
