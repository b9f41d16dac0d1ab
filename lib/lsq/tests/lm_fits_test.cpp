// The three Levenberg-Marquardt drivers: input checks, the parameter-list rules, standard deviations,
// the info-code messages and the paths where the kernel gives no factor.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "lsq/fit_state.hpp"
#include "lsq/lm_fits.hpp"
#include "lsq_support.hpp"

using namespace Lsq_Test;

namespace {
// The line fit solved exactly in double: a, b and their standard deviations from the inverse of J^T J.
struct Line_Solution {
    double a, b, sa, sb;
};
Line_Solution solve(const Line& l) {
    double s0 = 0, s1 = 0, s2 = 0, sy = 0, sty = 0;
    for (int i = 0; i < l.m; ++i) {
        s0 += 100.0;
        s1 += 100.0 * l.t(i);
        s2 += 100.0 * l.t(i) * l.t(i);
        sy += 100.0 * l.y(i);
        sty += 100.0 * l.t(i) * l.y(i);
    }
    const double det = s0 * s2 - s1 * s1;
    return {(s2 * sy - s1 * sty) / det, (s0 * sty - s1 * sy) / det, std::sqrt(s2 / det), std::sqrt(s0 / det)};
}
} // namespace

TEST(LmDer, LineFitWithMessageAndStandardDeviations) {
    Line line;
    Fit_Parameters_Type p = Free_List({1.0f, 0.0f});
    Fit_Conditions_Type c = Conditions(2);
    float chi2 = 0;
    std::string msg;
    std::vector<float> res(line.m);
    Reset_Lsq_Error();
    LM_Der(line, line.m, c, p, chi2, true, msg, res);
    EXPECT_TRUE(c.converged);
    const Line_Solution e = solve(line);
    EXPECT_NEAR(p.values[0], e.a, 1e-5);
    EXPECT_NEAR(p.values[1], e.b, 1e-6);
    const double sa = e.sa, sb = e.sb;
    // The 1.00001 ridge on the normalised matrix changes them by a few parts in 10^5 at most.
    EXPECT_NEAR(p.sigmas[0], sa, 1e-3 * sa);
    EXPECT_NEAR(p.sigmas[1], sb, 1e-3 * sb);
    EXPECT_EQ(msg.rfind("Initial Chi2:", 0), 0u) << msg;
    EXPECT_NE(msg.find("     Convergence reached: "), std::string::npos) << msg;
    EXPECT_FLOAT_EQ(res[0], (line.y(0) - p.values[0]) / 0.1f);
    EXPECT_FALSE(Err_Lsq.Err_Flag);
    EXPECT_EQ(Lsq_State.Free_Names[1], "p2");
}

TEST(LmDer, ImproperInputLeavesEverythingAlone) {
    Line line;
    struct Case {
        const char* what;
        int free, m;
        float tol;
        int bad_code; // a code put on parameter 2, 0 for none
    } cases[] = {{"no free parameter", 0, 12, 1e-5f, 0},
                 {"more parameters than points", 13, 12, 1e-5f, 0},
                 {"negative tolerance", 2, 12, -1e-5f, 0},
                 {"beyond the capacity", 3001, 4000, 1e-5f, 0},
                 {"more codes than free parameters", 1, 12, 1e-5f, 0},
                 {"negative code", 2, 12, 1e-5f, -2}};
    for (const Case& k : cases) {
        Fit_Parameters_Type p = Free_List({1.0f, 0.0f});
        if (k.bad_code) p.codes[1] = std::int16_t(k.bad_code);
        Fit_Conditions_Type c = Conditions(k.free, 200, k.tol);
        c.converged = true;
        float chi2 = 0;
        std::string msg;
        LM_Der(line, k.m, c, p, chi2, true, msg);
        EXPECT_EQ(chi2, 1.0E35f) << k.what;
        EXPECT_FALSE(c.converged) << k.what;
        EXPECT_EQ(p.values[0], 1.0f) << k.what;
        EXPECT_EQ(msg.rfind("Improper input parameters in LM-optimization (n,m,tol):", 0), 0u) << k.what;
    }
    Fit_Parameters_Type p = Free_List({1.0f, 0.0f});
    Fit_Conditions_Type c = Conditions(0);
    float chi2 = 0;
    std::string msg;
    LM_Der(line, 12, c, p, chi2, true, msg);
    EXPECT_EQ(msg, "Improper input parameters in LM-optimization (n,m,tol): nb of free (refined) parameters:     0, "
                   "number of observations:    12, tolerance:  0.0000100");
}

TEST(LmDer, NumberedCodesMoveParametersTogether) {
    // Parameters 1 and 2 share free parameter 1 (multipliers 1 and -0.5), 3 is free parameter 2, 4 fixed.
    Line line;
    line.a = 1.2f;
    Fit_Parameters_Type p(4);
    p.numbered_codes = true;
    p.values = {1.0f, 3.0f, 0.0f, 7.0f};
    p.codes = {1, 1, 2, 0};
    p.multipliers = {1.0f, -0.5f, 1.0f, 1.0f};
    p.sigmas[3] = 5.0f;
    Fit_Conditions_Type c = Conditions(2);
    float chi2 = 0;
    std::string msg;
    LM_Der(line, line.m, c, p, chi2, true, msg);
    ASSERT_TRUE(c.converged) << msg;
    const float shift = p.values[0] - 1.0f;
    EXPECT_NEAR(shift, solve(line).a - 1.0, 1e-5);
    EXPECT_FLOAT_EQ(p.values[1], 3.0f - 0.5f * shift);
    EXPECT_GT(p.sigmas[0], 0.0f);
    EXPECT_FLOAT_EQ(p.sigmas[1], 0.5f * p.sigmas[0]); // the su of a negative multiplier is positive
    EXPECT_EQ(p.values[3], 7.0f);
    EXPECT_EQ(p.sigmas[3], 0.0f);
}

TEST(LmDer, ParameterWithoutInfluenceAndHugeResiduals) {
    // The second parameter moves no residual: d = 1 and the ridge give sqrt(1/1.00001).
    auto model = [](int m, int, std::span<const float> x, std::span<float> f, Tessera::MatrixView<float> j,
                    int& iflag) {
        for (int i = 0; i < m; ++i) {
            if (iflag == 1) f[i] = float(i) - x[0];
            if (iflag == 2) {
                j(i, 0) = -1.0f;
                j(i, 1) = 0.0f;
            }
        }
    };
    Fit_Parameters_Type p = Free_List({0.0f, 5.0f});
    Fit_Conditions_Type c = Conditions(2);
    float chi2 = 0;
    std::string msg;
    Reset_Lsq_Error();
    LM_Der(model, 5, c, p, chi2, true, msg);
    EXPECT_NEAR(p.values[0], 2.0f, 1e-5f);
    // No standard deviation, and the error says which parameter (not a sigma near 1 in silence).
    EXPECT_EQ(p.sigmas[1], 0.0f);
    EXPECT_TRUE(Err_Lsq.Err_Flag);
    EXPECT_NE(Err_Lsq.message().find("Free parameter #2 moves no residual"), std::string::npos);
    EXPECT_NEAR(chi2, 10.0f / 3.0f, 1e-4f); // |f|^2 / (m - n)

    // A norm of 1.0E15 or more is itself the Chi2; no residual moves, so the gradient test stops at once (info 4).
    auto huge = [](int m, int, std::span<const float>, std::span<float> f, Tessera::MatrixView<float> j, int& iflag) {
        for (int i = 0; i < m; ++i) {
            if (iflag == 1) f[i] = 3.0E15f;
            if (iflag == 2) j(i, 0) = 0.0f;
        }
    };
    Fit_Parameters_Type q = Free_List({1.0f});
    Fit_Conditions_Type cq = Conditions(1);
    LM_Der(huge, 4, cq, q, chi2, true, msg);
    EXPECT_FLOAT_EQ(chi2, 6.0E15f);
    EXPECT_TRUE(cq.converged);
    EXPECT_EQ(msg, "Initial Chi2: 0.60000E+16     Convergence reached: Residuals vector is orthogonal to the "
                   "columns of the Jacobian to machine precision");
}

TEST(LmDer, StoppedOrUnfactoredFits) {
    Line line;
    struct Case {
        const char* what;
        int stop_at_jacobian; // 0: never
        int maxfev;
        bool factored;
    } cases[] = {{"stop after the first iteration", 2, 200, true},
                 {"stop at the first Jacobian", 1, 200, false},
                 {"no evaluations allowed", 0, 0, false}};
    for (const Case& k : cases) {
        int jac = 0;
        auto model = [&](int m, int n, std::span<const float> x, std::span<float> f, Tessera::MatrixView<float> j,
                         int& iflag) {
            if (iflag == 2 && ++jac == k.stop_at_jacobian) {
                iflag = -1;
                return;
            }
            line(m, n, x, f, j, iflag);
        };
        Fit_Parameters_Type p = Free_List({1.0f, 0.0f});
        Fit_Conditions_Type c = Conditions(2, k.maxfev);
        Lsq_State.begin_fit(2, 2);
        Lsq_State.Curvature(0, 0) = 42.0f;
        float chi2 = 0;
        std::string msg = "old";
        LM_Der(model, line.m, c, p, chi2, true, msg);
        EXPECT_FALSE(c.converged) << k.what;
        EXPECT_EQ(msg, "") << k.what;
        EXPECT_LT(chi2, 1.0E35f) << k.what;
        if (k.factored) {
            EXPECT_NE(p.values[0], 1.0f) << k.what; // the last point is written back
            EXPECT_GT(p.sigmas[0], 0.0f) << k.what;
        } else {
            EXPECT_EQ(p.sigmas[0], 0.0f) << k.what;
            EXPECT_EQ(p.sigmas[1], 0.0f) << k.what;
            EXPECT_EQ(Lsq_State.Curvature(0, 0), 0.0f) << k.what;
        }
    }
}

TEST(LmDerTikhonov, EvaluationLimitAndScaledDeviations) {
    // Residuals 10 (x1 - 1), 0 x2 and a constant 2: curvature diag(100, 0), Chi2 = 4 at the solution.
    auto model = [](int, int, std::span<const float> x, std::span<float> f, Tessera::MatrixView<float> j, int& iflag) {
        if (iflag == 1) {
            f[0] = 10.0f * (x[0] - 1.0f);
            f[1] = 0.0f * x[1];
            f[2] = 2.0f;
        } else if (iflag == 2) {
            j(0, 0) = 10.0f;
            j(1, 0) = j(2, 0) = j(0, 1) = j(1, 1) = j(2, 1) = 0.0f;
        }
    };
    Fit_Conditions_Type c = Conditions(2, 9);
    std::vector<float> x{3.0f, 5.0f}, sx{7.0f, 7.0f, 7.0f};
    float chi2 = 0;
    std::string msg;
    Reset_Lsq_Error();
    LM_Der_Tikhonov(model, 3, c, x, sx, chi2, true, msg);
    EXPECT_EQ(c.max_evaluations, 300); // 9 < 5n: raised to 100 (n + 1)
    EXPECT_NEAR(x[0], 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(chi2, 4.0f);
    // Regularised once: tau = 1.0E-6 x 100, the matrix diag(100.0001, 0.0001).
    EXPECT_TRUE(Err_Lsq.Err_Flag);
    EXPECT_EQ(Err_Lsq.message(),
              "Regularization (SVD,Tikhonov) of the final Curvature Matrix OK! ... bigger Standard Deviations");
    EXPECT_NEAR(sx[0], 2.0f * std::sqrt(1.0f / 100.0001f), 1e-5f);
    EXPECT_NEAR(sx[1], 2.0f * 100.0f, 0.05f);
    EXPECT_EQ(sx[2], 0.0f);
    EXPECT_EQ(msg.rfind("Tikhonov regularization: 0.10000E-03", 0), 0u) << msg;
    EXPECT_TRUE(c.converged);

    Fit_Conditions_Type c15 = Conditions(3, 15);
    std::vector<float> y{1.0f, 2.0f, 3.0f};
    auto three = [](int m, int, std::span<const float> x, std::span<float> f, Tessera::MatrixView<float> j, int& iflag) {
        for (int i = 0; i < m; ++i) {
            if (iflag == 1) f[i] = x[0] + x[1] * i + x[2] * i * i - (1.0f + 0.5f * i);
            if (iflag == 2) {
                j(i, 0) = 1.0f;
                j(i, 1) = float(i);
                j(i, 2) = float(i * i);
            }
        }
    };
    LM_Der_Tikhonov(three, 6, c15, y, sx, chi2, true, msg);
    EXPECT_EQ(c15.max_evaluations, 15);
}

TEST(LmNumericFit, RaisedLimitRidgeAndDiagnostics) {
    // Residuals t - x1 over 6 points; x2 has no influence, x3 and x4 enter linearly.
    auto model = [](int m, int, std::span<const float> x, std::span<float> f, int&) {
        for (int i = 0; i < m; ++i) f[i] = float(i) - x[0] - x[2] * float(i % 2) - x[3] * float(i % 3);
    };
    Fit_Parameters_Type p = Free_List({0.5f, 2.0f, 0.1f, 0.1f});
    Fit_Conditions_Type c = Conditions(4, 0);
    float chi2 = 0;
    std::string msg;
    Reset_Lsq_Error();
    LM_Numeric_Fit(model, 6, c, p, chi2, msg);
    EXPECT_EQ(c.max_evaluations, 1000); // 0 < 5n: raised to 200 (n + 1)
    EXPECT_EQ(p.sigmas[1], 0.0f); // x2 moves no residual: no su, and the error says so
    EXPECT_TRUE(Err_Lsq.Err_Flag);
    EXPECT_NE(Err_Lsq.message().find("Free parameter #2 moves no residual"), std::string::npos);

    std::ostringstream unit;
    Fit_Parameters_Type q = Free_List({0.5f, 2.0f, 0.1f, 0.1f});
    LM_Numeric_Fit(model, 6, c, q, chi2, msg, {}, &unit);
    const std::string text = unit.str();
    EXPECT_EQ(text.rfind("  Output pseudo-Jacobian for     4 free parameters\n\n", 0), 0u) << text;
    EXPECT_NE(text.find("\n  Diagonal of the calculated Curvature matrix for     4 free parameters\n\n"),
              std::string::npos);
    EXPECT_NE(text.find("  Maxvalue of Correl before inversion:      1.000    \n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n  Variances for     4 free parameters\n\n"), std::string::npos);
    EXPECT_EQ(q.values, p.values); // the listing changes nothing of the fit
}
