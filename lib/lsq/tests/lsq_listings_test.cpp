// The fit listings on a hand-made module state, so that every line can be told from the state: the
// correlation threshold (sign kept, exactly corrmax not listed, above 100 shown as 100), the final list,
// the Chi2 line, the agreement factors and the point file; a second listing of one fit is the same.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <unistd.h>

#include "lsq/fit_state.hpp"
#include "math/fortran_format.hpp"
#include "lsq/lsq_listings.hpp"
#include "lsq/marquardt_results.hpp"
#include "lsq_support.hpp"

using namespace Lsq_Test;

namespace {

std::string pad40(const std::string& s) { return s + std::string(40 - s.size(), ' '); }

// Three free parameters, curvature diag(4, 1, 9), and an inverse whose normalised form has the given
// off-diagonal elements; a fourth, fixed parameter.
Fit_Parameters_Type set_state(float r12, float r13, float r23, bool correlations_already = false) {
    Fit_Parameters_Type p = Free_List({1.5f, -2.25f, 100.0f, 3.0f});
    p.codes[3] = 0;
    p.sigmas = {0.1f, 0.02f, 12.5f, 0.0f};
    Fit_Module_State& s = Lsq_State;
    s.begin_fit(3, 4);
    const float curv[3] = {4.0f, 1.0f, 9.0f};
    const float r[3][3] = {{1.0f, r12, r13}, {r12, 1.0f, r23}, {r13, r23, 1.0f}};
    for (int i = 0; i < 3; ++i) {
        s.Free_Names[i] = p.names[i];
        for (int j = 0; j < 3; ++j) {
            s.Curvature(i, j) = i == j ? curv[i] : 0.0f;
            // As the drivers leave it: the inverse of the normalised matrix, or the correlations.
            s.Correl(i, j) = correlations_already ? r[i][j] : r[i][j] * 2.0f;
        }
    }
    return p;
}

std::string final_list() {
    return "\n\n      FINAL LIST OF REFINED PARAMETERS AND STANDARD DEVIATIONS\n"
           "      --------------------------------------------------------\n\n\n"
           "    #   Parameter name                       No.(Model)         Final-Value   Standard Deviation\n\n"
           "    1    " + pad40("p1") + "     1             1.50000             0.10000\n"
           "    2    " + pad40("p2") + "     2            -2.25000             0.02000\n"
           "    3    " + pad40("p3") + "     3           100.00000            12.50000\n";
}

} // namespace

TEST(LsqListings, CorrelationsParametersAndChi2) {
    const Fit_Parameters_Type p = set_state(0.8f, -0.95f, 0.996f);
    Fit_Conditions_Type c = Conditions(3);
    std::ostringstream out;
    Write_LSQ_Results(1.23456f, out, c, p);
    const std::string expected =
        "\n => Correlation Matrix: \n\n"
        "    Correlation:  80 > 50% for parameters:   " + pad40("p1") + " & " + pad40("p2") + "\n"
        "    Correlation: -95 < -50% for parameters:   " + pad40("p1") + " & " + pad40("p3") + "\n"
        "    Correlation: 100 > 50% for parameters:   " + pad40("p2") + " & " + pad40("p3") + "\n"
        "\n => There are   3 values of Correlation > 50%\n" +
        final_list() + "\n => Final value of Chi2:    1.2346    \n" +
        " => The LSQ-standard deviations have been mutiplied by SQRT(Chi2)\n"; // as every driver scales them
    EXPECT_EQ(out.str(), expected);
    // The layer-stacking program lists twice (screen and file): the same text both times.
    std::ostringstream again;
    Write_LSQ_Results(1.23456f, again, c, p);
    EXPECT_EQ(again.str(), expected);
}

TEST(LsqListings, ThresholdCases) {
    struct Case {
        float r12;
        int corrmax;
        std::string line;
    } cases[] = {
        {0.5f, 50, " => There is no correlations greater than 50% "},  // exactly the threshold
        {-0.5f, 50, " => There is no correlations greater than 50% "}, // and its negative
        {-0.993f, 50, "    Correlation: -99 < -50% for parameters:   " + pad40("p1") + " & " + pad40("p2")},
        {-0.993f, 50, " => There are   1 values of Correlation > 50%"},
        {0.7f, 69, " => There are   1 values of Correlation > 69%"},
    };
    for (const Case& k : cases) {
        const Fit_Parameters_Type p = set_state(k.r12, 0.0f, 0.0f);
        Fit_Conditions_Type c = Conditions(3);
        c.corrmax = k.corrmax;
        std::ostringstream out;
        Write_LSQ_Results(2.0f, out, c, p);
        EXPECT_NE(out.str().find(std::string("\n") + k.line + "\n"), std::string::npos) << out.str();
    }
    // One free parameter: no correlation line at all.
    Fit_Parameters_Type p = set_state(0.9f, 0.9f, 0.9f);
    Fit_Conditions_Type c = Conditions(1);
    Lsq_State.order = 1;
    std::ostringstream out;
    Write_LSQ_Results(2.0f, out, c, p);
    EXPECT_EQ(out.str().find("    Correlation:"), std::string::npos);
    EXPECT_NE(out.str().find(" => There is no correlations greater than 50% "), std::string::npos);
}

TEST(LsqListings, TikhonovListingOncePerFit) {
    Fit_Conditions_Type c = Conditions(3);
    const std::vector<float> x{1.5f, -2.25f, 100.0f}, sx{0.1f, 0.02f, 12.5f};
    const std::vector<std::string> names{"scale", "b_iso", "delta"};
    for (float chi2 : {0.8f, 1.2f}) {
        set_state(0.8f, -0.95f, 0.6f, true);
        std::ostringstream first, second;
        Write_LSQ_Results_SVD(chi2, first, c, x, sx, names);
        Write_LSQ_Results_SVD(chi2, second, c, x, sx, names);
        EXPECT_EQ(first.str(), second.str()); // per cent taken once: not 8000 % the second time
        const std::string t = first.str();
        EXPECT_NE(t.find("    Correlation:  80 > 50% for parameters:   scale & b_iso\n"), std::string::npos) << t;
        EXPECT_NE(t.find("    Correlation:  60 > 50% for parameters:   b_iso & delta\n"), std::string::npos) << t;
        EXPECT_NE(t.find("    Parameter name     No.(LSQ)         Final-Value   Standard Deviation\n\n"
                         "    scale     1             1.50000             0.10000\n"),
                  std::string::npos)
            << t;
        EXPECT_EQ(t.find(" => The LSQ-standard deviations have been mutiplied by SQRT(Chi2)") != std::string::npos,
                  chi2 > 1.0f);
    }
}

TEST(LsqListings, AgreementFactorsAndPointFile) {
    const Fit_Parameters_Type p = set_state(0.8f, -0.95f, 0.996f);
    Fit_Conditions_Type c = Conditions(1);
    Lsq_State.order = 1;
    const std::vector<float> x{1.0f, 2.0f}, y{10.0f, 20.0f}, yc{9.0f, 22.0f}, w{0.1f, 0.0f};
    const auto file = std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "_LM_fit.xy");
    std::ostringstream out;
    Write_Marquardt_Results(1.5f, 0.0f, 2, x, y, yc, w, out, c, p, &file);
    // Sy = 30, Sa = 3, Sw d^2 = 0.1, Sw y^2 = 10: Rfact 10, Rwfact 100 sqrt(0.1/10), Rex 100 sqrt(1/10).
    EXPECT_EQ(out.str().rfind("\n  Rfact=   10.000   Rwfact=   10.000   Rex=   31.623\n"
                              "\n  Final value of Marquardt F-Lambda =            0.000\n"
                              "\n => Correlation Matrix: \n",
                              0),
              0u)
        << out.str();
    std::ifstream in(file);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "!        X             Y-obs          Y-calc           Sigma\n"
                         "          1.0000         10.0000          9.0000          3.1623\n"
                         "          2.0000         20.0000         22.0000        Infinity\n");
    std::filesystem::remove(file);

    // The classical fit's closing listing writes the same text for the same numbers; with more parameters
    // than points Rex takes the chi-square's divisor, 1 (not the root of a negative number, nor 0).
    set_state(0.8f, -0.95f, 0.996f);
    Fit_Conditions_Type c3 = Conditions(3);
    std::ostringstream a, b;
    Marquardt_Results(1.5f, 0.0f, 2, y, yc, w, a, c3, p);
    set_state(0.8f, -0.95f, 0.996f);
    Write_Marquardt_Results(1.5f, 0.0f, 2, x, y, yc, w, b, c3, p);
    EXPECT_EQ(a.str(), b.str());
    EXPECT_NE(a.str().find("   Rex=   31.623\n"), std::string::npos) << a.str();
}

// Counts and their sigma scaled together (1e-5 ... 1e3): Rwfact and Rex must not move, and equal the
// textbook sqrt(Sum w d^2 / Sum w y^2) and sqrt((m - p) / Sum w y^2) worked out here in double.
TEST(LsqListings, AgreementFactorsDoNotDependOnTheUnitOfTheCounts) {
    const int m = 200;
    std::string first;
    for (double scale : {1.0, 1.0e-5, 1.0e-3, 1.0e3}) {
        std::vector<float> x(m), yo(m), yc(m), w(m);
        double swd = 0.0, swy = 0.0;
        for (int i = 0; i < m; ++i) {
            x[i] = 10.0f + 0.05f * float(i);
            const double t = 1000.0 * std::exp(-0.5 * std::pow((x[i] - 15.0) / 0.3, 2)) + 100.0;
            yc[i] = float(t * scale);
            yo[i] = float((t + ((i % 2) ? 1.0 : -1.0) * std::sqrt(t)) * scale); // one sigma off
            w[i] = float(1.0 / (t * scale * scale));
            swd += double(w[i]) * std::pow(double(yo[i]) - yc[i], 2);
            swy += double(w[i]) * double(yo[i]) * yo[i];
        }
        set_state(0.0f, 0.0f, 0.0f);
        Fit_Conditions_Type c = Conditions(3);
        const Fit_Parameters_Type p = set_state(0.0f, 0.0f, 0.0f);
        std::ostringstream out;
        Write_Marquardt_Results(1.0f, 0.0f, m, x, yo, yc, w, out, c, p);
        const std::string t = out.str();
        const std::string line = t.substr(0, t.find("Final value"));
        const std::string want = Tessera::format("(a,f8.3,a,f8.3)", {"   Rwfact= ", 100.0 * std::sqrt(swd / swy), "   Rex= ",
                                                                      100.0 * std::sqrt((m - 3) / swy)});
        EXPECT_NE(line.find(want), std::string::npos) << scale << line;
        const std::string factors = line.substr(line.find("Rwfact"));
        if (first.empty()) first = factors;
        EXPECT_EQ(factors, first) << scale;
    }
}
