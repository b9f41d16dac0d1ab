// The resolution report: goldens of the time-of-flight kinds (tables, Npr 7, Res 6, the Kappa
// header of Npr 13) and of the constant-wavelength shape sets, with the zeroing the tables bring.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "irf_fixture.hpp"
#include "refine/data/irf_report.hpp"

namespace {

using data_tests::Irf_Run;

// The values within each group differ, so a number printed in the wrong column changes the golden.
// SIGMA 1 2 3 is listed as Sig2, Sig1, Sig0, and of TOFRG 1000 5 20000 the report shows the two
// ends, not the 5.
const std::string tof_file = "tof file\nTOFRG 1000 5 20000\nNPROF 9\nSIGMA 1 2 3\nGAMMA 4 5 6\nALFBE 0.1 0.2 0.3 0.4\n"
                             "TWOTH 150\nD2TOF 10000 -1.5 3\nLIST_SIG_GAM_ALF_BET_SHIFT 2\n0.5 1 2 3 4 5\n"
                             "1.0 2 3 4 5 6\nEND\n";

// Both numbers are right-aligned in four characters, as in the listing: res 5 gets three spaces
// and -5 two, npr 9 three and 10 two. The padding holds for a res of one digit, signed or not, and
// an npr of one or two digits.
std::vector<std::string> head(const std::string& name, const std::string& title, int res, int npr) {
    return {" => Instrumental Resolution read from file: " + name,
            " => Title of data: " + title,
            "",
            " => The resolution function is IRESOL:" + std::string(res < 0 ? "  " : "   ") + std::to_string(res) +
                " for profile function #" + (npr < 10 ? "   " : "  ") + std::to_string(npr),
            "    Input resolution parameters:"};
}

// std::vector has no operator+, so this one joins the parts of a golden. The left side is taken by
// value, which leaves the shared constants below unchanged when a test appends to them.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Holds the coefficients as read from tof_file, also for the run that ends with them at zero: the
// report lists them before it clears them. There is no alpha or beta block, although the file has
// an ALFBE line.
const std::vector<std::string> tof_common = {
    "",
    "        Dtt1_i       Dtt2_i     TwoThetaBank      Zero_i",
    "   10000.00000      -1.50000     150.00000       3.00000",
    "",
    "        Sig2_i        Sig1_i        Sig0_i",
    "       1.00000       2.00000       3.00000",
    "",
    "      Gamma2_i      Gamma1_i      Gamma0_i",
    "       4.00000       5.00000       6.00000",
};
const std::vector<std::string> range_line = {
    "", "  => Time of flight limited to the range: [     1000.00 ,     20000.00] microseconds"};

// Write_Irf_Report changes the pattern besides listing it, so the whole listing is compared first
// and the stored coefficients after it.
TEST(IrfReport, TimeOfFlightTablesReplaceTheCoefficients) {
    Irf_Run r;
    r.irf(1, "tof.irf", tof_file, 5, 1);
    ASSERT_EQ(r.read(1), "");
    refine::Write_Irf_Report(*r.st, 1);
    const auto expected =
        head(r.dir.file("tof.irf"), "tof file", 5, 9) + tof_common +
        std::vector<std::string>{
            "",
            "      Variation of sigma, gamma, alpha, beta and shift parameters with d-spacing:",
            "          d-spacing           Sigma          Gamma           Alpha           Beta       Shift(us)",
            "            0.50000        1.000000        2.000000        3.000000        4.000000        5.000000",
            "            1.00000        2.000000        3.000000        4.000000        5.000000        6.000000",
            " ",
            "  The instrumental coefficients: sig_i,gamma_i, alpha_i and beta_i have been put to zero! ",
            "  The calculation of the instrumental parameters are done by interpolating the above  values for each "
            "reflection"} +
        range_line;
    EXPECT_EQ(r.listing(), expected);
    const auto& P = r.st->Pat;
    // The ALFBE values 0.1 to 0.4 do not appear in this listing, so their clearing shows here
    // alone. The list holds addresses, which avoids copying the arrays; index 1 is the pattern.
    for (const auto* a : {&P.Sig2_i, &P.Sig1_i, &P.Sig0_i, &P.Gamma2_i, &P.Gamma1_i, &P.Gamma0_i, &P.Alpha0_i,
                          &P.Beta0_i, &P.Alpha1_i, &P.Beta1_i})
        EXPECT_EQ((*a)(1), 0.0f);
}

TEST(IrfReport, ProfileSevenZeroesNothingAndResSixListsNoTable) {
    {
        Irf_Run r;
        r.irf(1, "tof.irf", tof_file, 5, 1);
        ASSERT_EQ(r.read(1), "");
        // Must follow the read, which sets the profile number from the file's NPROF 9. The same
        // file then lists neither its table nor the lines about zeroed coefficients, but keeps the
        // range.
        r.st->Pat.Npr_Patt(1) = 7;
        refine::Write_Irf_Report(*r.st, 1);
        EXPECT_EQ(r.listing(), head(r.dir.file("tof.irf"), "tof file", 5, 7) + tof_common + range_line);
        EXPECT_EQ(r.st->Pat.Sig2_i(1), 1.0f);
    }
    {
        Irf_Run r;
        // With no TOFRG line the golden has no range lines, and the row of LISTSIGGAM is not
        // listed. SIGMA, GAMMA and ALFBE are absent too, yet their blocks are printed, with zeros.
        r.irf(1, "six.irf", "six\nNPROF 10\nZD2TOF 0 5000\nD2TOT 1 2 3 4\nALFBT 5 6 7 8\nLISTSIGGAM 1\n1 2 3\nEND\n",
              6, 1);
        ASSERT_EQ(r.read(1), "");
        refine::Write_Irf_Report(*r.st, 1);
        const std::vector<std::string> body = {
            "",
            "        Dtt1_i  TwoThetaBank",
            "    5000.00000       0.00000",
            "",
            "       Dtt1t_i       Dtt2t_i      xcross_i      wcross_i",
            "       1.00000       2.00000       3.00000       4.00000",
            "",
            "        Sig2_i        Sig1_i        Sig0_i",
            "       0.00000       0.00000       0.00000",
            "",
            "      Gamma2_i      Gamma1_i      Gamma0_i",
            "       0.00000       0.00000       0.00000",
            "",
            "      Alpha0_i       Beta0_i       Alpha1_i      Beta1_i",
            "       0.00000       0.00000       0.00000       0.00000",
            "",
            "",
            "     Alpha0t_i      Beta0t_i     Alpha1t_i      Beta1t_i",
            "       5.00000       6.00000       7.00000       8.00000",
            ""};
        EXPECT_EQ(r.listing(), head(r.dir.file("six.irf"), "six", 6, 10) + body);
    }
}

TEST(IrfReport, KappaHeaderWithoutTablesAndConstantWavelengthSets) {
    {
        Irf_Run r;
        // For profile 13 the fourth ALFBE value, 0.4, is headed Kappa_i where profile 10 has
        // Beta1_i.
        r.irf(1, "k.irf", "kappa\nNPROF 13\nALFBE 0.1 0.2 0.3 0.4\nEND\n", 5, 1);
        ASSERT_EQ(r.read(1), "");
        refine::Write_Irf_Report(*r.st, 1);
        const auto l = r.listing();
        // Sizes are unsigned: with fewer than three lines the index l.size() - 3 would wrap to a
        // huge number, so the test has to stop here.
        ASSERT_GE(l.size(), 3u);
        EXPECT_EQ(l[l.size() - 3], "      Alpha0_i       Beta0_i       Alpha1_i      Kappa_i");
        EXPECT_EQ(l[l.size() - 2], "       0.10000       0.20000       0.30000       0.40000");
        EXPECT_EQ(l.back(), "");
    }
    {
        Irf_Run r;
        r.irf(1, "cw.irf", "cw\n0.01 -0.02 0.03 0.04 0.05 0.06\n", 1);
        ASSERT_EQ(r.read(1), "");
        r.st->Pat.Npr_Patt(1) = 7;
        refine::Write_Irf_Report(*r.st, 1);
        // The file gives one set of six values and the report prints two equal rows.
        const std::vector<std::string> body = {"", "     U-inst     V-inst     W-inst     X-inst     Y-inst     Z-inst",
                                               "    0.01000   -0.02000    0.03000    0.04000    0.05000    0.06000",
                                               "    0.01000   -0.02000    0.03000    0.04000    0.05000    0.06000", ""};
        EXPECT_EQ(r.listing(), head(r.dir.file("cw.irf"), "cw", 1, 7) + body);
    }
    {
        Irf_Run r;
        r.irf(1, "t8.irf", "t8\n1\n10 0.1 0.01 0.02 0.03\n", 8);
        ASSERT_EQ(r.read(1), "");
        r.st->Pat.Npr_Patt(1) = 7;
        refine::Write_Irf_Report(*r.st, 1);
        // This golden ends in a line of one space, where the shape set above ends in an empty
        // line; the comparison tells them apart.
        const std::vector<std::string> body = {
            "", "   2-Theta/Energy    Gaussian-HW   Lorentzian-HW      S_L(ins)    D_L(ins)", "",
            "     10.0000        0.100000      0.010000      0.020000      0.030000", " "};
        EXPECT_EQ(r.listing(), head(r.dir.file("t8.irf"), "t8", 8, 7) + body);
    }
}

} // namespace
