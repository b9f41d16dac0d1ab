// The point-by-point correction: the polynomial in powers of x with its propagated deviations, the
// Maxwellian with and without exponential terms, the refusal of an even Maxwellian count, and a
// correction of reflection intensities that leaves the points alone.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "refine/setup/observed_data.hpp"
#include "refine/setup/point_correction.hpp"
#include "setup_fixture.hpp"

namespace {

using setup_tests::Setup_Run_Dir;

// Pattern 1 gets two points, x = 10 and x = 20, both with intensity 100 and variance 100, so an
// expected value can be worked out by hand from the correction function F at that x.
struct Point_Run : Setup_Run_Dir {
    Point_Run() {
        auto& P = st->Pat;
        P.Cor(1) = 2;
        P.NPTS(1) = 2;
        for (int i = 1; i <= 2; ++i) {
            st->Dyn.TXV(i, 1) = 10.0f * float(i);
            st->Dyn.Y(i, 1) = 100.0f;
            st->Dyn.VAR(i, 1) = 100.0f;
        }
    }
    // Each pair is a coefficient followed by its standard deviation, stored in Corr_X and Corr_Val
    // from index 1. The count comes from the list length, so a caller picks the shape of the
    // function just by adding pairs.
    void coefficients(int form, std::initializer_list<std::pair<float, float>> c) {
        auto& P = st->Pat;
        P.Corr_Type(1) = 2;
        P.Corr_Form(1) = form;
        P.Corr_Count(1) = int(c.size());
        int j = 1;
        for (auto [b, s] : c) {
            P.Corr_X(j, 1) = b;
            P.Corr_Val(j, 1) = s;
            ++j;
        }
    }
};

TEST(PointCorrection, PolynomialInPowersOfTheVariable) {
    Point_Run r;
    r.coefficients(1, {{1.0f, 0.5f}, {0.1f, 0.02f}});
    refine::Normalize_Incident_Spectrum(*r.st, 1);
    // x = 20: F = 1 + 0.1 x = 3, U = 0.5^2 + (0.02 x)^2.
    EXPECT_FLOAT_EQ(r.st->Dyn.Y(2, 1), 100.0f / 3.0f);
    EXPECT_FLOAT_EQ(r.st->Dyn.VAR(2, 1), 100.0f / 9.0f + (0.25f + 0.16f) / 100.0f);
    // At x = 10 the same polynomial gives F = 1 + 0.1 * 10 = 2, hence 100 / 2.
    EXPECT_FLOAT_EQ(r.st->Dyn.Y(1, 1), 50.0f);
}

TEST(PointCorrection, MaxwellianWithAndWithoutExponentials) {
    for (const bool pair : {false, true}) {
        // A fresh run for each case, because the normalisation overwrites Y and VAR in place and a
        // second pass would divide corrected points again.
        Point_Run r;
        if (pair)
            r.coefficients(2, {{1.0f, 0.1f}, {2.0e5f, 0.0f}, {50.0f, 0.0f}, {0.5f, 0.01f}, {0.002f, 0.0f}});
        else
            r.coefficients(2, {{1.0f, 0.1f}, {2.0e5f, 0.0f}, {50.0f, 0.0f}});
        refine::Normalize_Incident_Spectrum(*r.st, 1);
        // For x = 10, q = 100 and G = exp(-0.5) / 10^5, about 6.07e-6, so F is about 2.213 without
        // the exponential term and 2.622 with it.
        const double x = 10.0, q = x * x, G = std::exp(-50.0 / q) / (q * q * x);
        double F = 1.0 + 2.0e5 * G, U = 0.01;
        if (pair) {
            const double E = std::exp(-0.002 * q);
            F += 0.5 * E;
            U += E * E * (1e-4 - 25.0);
        }
        EXPECT_NEAR(r.st->Dyn.Y(1, 1), 100.0 / F, 1e-4) << pair;
        const double v = 100.0 / (F * F) + U / 100.0;
        // If the propagated sum is not positive, the expected variance is the scaled term alone.
        // Both sums here are positive, about 20.4 and 14.4.
        EXPECT_NEAR(r.st->Dyn.VAR(1, 1), v > 0 ? v : 100.0 / (F * F), 1e-4) << pair;
    }
}

TEST(PointCorrection, EvenMaxwellianCountRefusedAndIntensityKindLeavesThePoints) {
    // The test is not plain parity: form 2 refuses four coefficients but accepts two, and form 1
    // accepts four.
    EXPECT_FALSE(refine::Correction_Coefficients_Paired(2, 4));
    EXPECT_TRUE(refine::Correction_Coefficients_Paired(2, 5));
    EXPECT_TRUE(refine::Correction_Coefficients_Paired(2, 2));
    EXPECT_TRUE(refine::Correction_Coefficients_Paired(1, 4));
    Point_Run r;
    // Four coefficient rows follow the declared count of 4, so the stop comes from the count
    // itself and not from a short file.
    r.write("job.cor", "title\n2 2 4\n1 0\n1 0\n1 0\n1 0\n");
    EXPECT_EQ(r.stop_of([&] { refine::Read_Correction_File(*r.st, r.cx, 1); }),
              " => Maxwellian correction function needs an odd number of coefficients");
    // Kind 1 corrects reflection intensities elsewhere: the points stay.
    r.write("obs.dat", "c\nc\nc\nc\nc\nc\n10.0 100 10\n10.5 50 5\n");
    r.st->Pat.Dat_File(1) = r.dir.file("obs");
    r.st->Pat.Dat_Ext(1) = ".dat";
    r.st->Pat.Ins(1) = 10;
    r.write("job.cor", "title\n1 1 1\n2.0\n");
    refine::Read_Correction_File(*r.st, r.cx, 1);
    ASSERT_EQ(r.stop_of([&] { refine::Setup_Observed_Data(*r.st, r.cx, 1); }), "");
    // The coefficient 2.0 would have turned 100 into 50 had it been applied to the points.
    EXPECT_EQ(r.st->Dyn.Y(1, 1), 100.0f);
}

} // namespace
