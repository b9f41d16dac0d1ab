// The classical Marquardt fit: one cycle's trials (limits, no-step call, weights, singular matrices,
// a Chi2 that is not a number) and whole fits in both forms, set beside the Levenberg-Marquardt fit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "lsq/fit_state.hpp"
#include "lsq/lm_fits.hpp"
#include "lsq/marquardt_fit.hpp"
#include "lsq/marquardt_matrix.hpp"
#include "lsq_support.hpp"

using namespace Lsq_Test;

namespace {

// ycalc = a1 + a2 t; trial evaluations (no derivatives wanted) add `penalty` to every value.
struct Linear {
    float penalty = 0.0f;
    int trial_nans = 0; // this many trials return NaN first
    int* trial = nullptr;
    void operator()(int i, float t, float& yc, std::span<const float> a, std::span<float> d) const {
        yc = a[0] + (a.size() > 1 ? a[1] * t : 0.0f);
        if (!d.empty()) {
            d[0] = 1.0f;
            if (d.size() > 1) d[1] = t;
            return;
        }
        yc += penalty;
        if (trial && i == 1) ++*trial;
        if (trial && *trial <= trial_nans) yc = std::numeric_limits<float>::quiet_NaN();
    }
};

struct Data {
    std::vector<float> x, y, w, yc;
    explicit Data(int n, float a = 2.0f, float b = 0.5f) : x(n), y(n), w(n, 1.0f), yc(n) {
        for (int i = 0; i < n; ++i) {
            x[i] = 0.01f * float(i);
            y[i] = a + b * x[i] + ((i % 3) ? 0.01f : -0.02f);
        }
    }
};

// A Gaussian on a flat background at 61 points with a fixed pattern of errors; sigma = sqrt(y).
struct Peak {
    std::vector<float> x, y, w, yc;
    Peak() {
        const float truth[4] = {100.0f, 0.3f, 0.8f, 10.0f};
        for (int i = 0; i <= 60; ++i) {
            const float t = -3.0f + 0.1f * float(i);
            x.push_back(t);
            const float v = Gauss(t, truth) + 2.0f * std::sin(1.7f * float(i));
            y.push_back(v);
            w.push_back(1.0f / v);
        }
        yc.assign(x.size(), 0.0f);
    }
};

void gauss_model(int, float t, float& yc, std::span<const float> a, std::span<float> d) {
    yc = Gauss(t, a);
    if (d.empty()) return;
    const float u = (t - a[1]) / a[2], e = std::exp(-2.7725887f * u * u);
    d[0] = e;
    d[1] = a[0] * e * 2.0f * 2.7725887f * u / a[2];
    d[2] = a[0] * e * 2.0f * 2.7725887f * u * u / a[2];
    d[3] = 1.0f;
}

} // namespace

TEST(MarquardtNormalMatrix, TrialLimitsAndLambda) {
    struct Case {
        int n, limit;
    } cases[] = {{2000, 40}, {2001, 20}};
    for (const Case& k : cases) {
        Data d(k.n);
        Fit_Conditions_Type c = Conditions(2);
        std::vector<float> a{2.0f, 0.5f}, sa(2);
        float lambda = 1.0E-20f, chi2 = 0;
        int ifail = 0, trials = 0;
        Linear model{1.0f};
        Marquardt_Normal_Matrix(model, d.x, d.y, d.w, k.n, c, a, sa, lambda, d.yc, chi2, ifail, trials);
        EXPECT_EQ(ifail, 1) << k.n;
        EXPECT_EQ(trials, k.limit) << k.n;
        EXPECT_EQ(a[0], 2.0f);
        EXPECT_NEAR(lambda / (1.0E-20f * std::pow(10.0f, float(k.limit - 2))), 1.0f, 1e-4f) << k.n;
    }
}

TEST(MarquardtNormalMatrix, NoStepNanTrialWeightsAndNoDegreesOfFreedom) {
    // Lambda below 1.0E-20: the matrices at a, no trial, a unchanged, lambda divided by 10.
    Data d(50);
    Fit_Conditions_Type c = Conditions(2);
    std::vector<float> a{1.0f, 0.0f}, sa(2);
    float lambda = 5.0E-21f, chi2 = 0;
    int ifail = 9, trials = 0;
    Marquardt_Normal_Matrix(Linear{}, d.x, d.y, d.w, 50, c, a, sa, lambda, d.yc, chi2, ifail, trials);
    EXPECT_EQ(ifail, 0);
    EXPECT_EQ(trials, 1);
    EXPECT_EQ(a[0], 1.0f);
    EXPECT_FLOAT_EQ(lambda, 5.0E-22f);
    double sum = 0;
    for (int i = 0; i < 50; ++i) sum += (d.y[i] - 1.0) * (d.y[i] - 1.0);
    EXPECT_NEAR(chi2, sum / 48.0, 1e-4 * sum / 48.0);
    EXPECT_GT(sa[0], 0.0f);

    // A trial whose Chi2 is not a number is a rise: lambda goes up and the next trial is taken.
    int trial = 0;
    Linear nan_first{0.0f, 1, &trial};
    a = {1.0f, 0.0f};
    lambda = 0.001f;
    Marquardt_Normal_Matrix(nan_first, d.x, d.y, d.w, 50, c, a, sa, lambda, d.yc, chi2, ifail, trials);
    EXPECT_EQ(ifail, 0);
    EXPECT_EQ(trials, 2);
    EXPECT_TRUE(std::isfinite(a[0]) && std::isfinite(chi2));
    EXPECT_NEAR(a[0], 2.0f, 0.05f);
    EXPECT_FLOAT_EQ(lambda, 0.001f); // raised once, then divided by 10

    // Weighting 1: weights from the accumulation pass's values; a value of exactly 0 leaves its weight.
    Data z(4);
    z.w = {7.0f, 7.0f, 7.0f, 7.0f};
    c.weighting = 1;
    std::vector<float> a0{0.0f, 2.0f};
    lambda = 0.001f;
    Marquardt_Normal_Matrix(Linear{}, z.x, z.y, z.w, 4, c, a0, sa, lambda, z.yc, chi2, ifail, trials);
    EXPECT_EQ(z.w[0], 7.0f);
    EXPECT_FLOAT_EQ(z.w[1], 1.0f / 0.02f);

    // As many observations as parameters: Chi2 divides by 1, not by 0.
    Data two(2);
    c.weighting = 0;
    std::vector<float> b{0.0f, 0.0f};
    lambda = 0.0f;
    Marquardt_Normal_Matrix(Linear{}, two.x, two.y, two.w, 2, c, b, sa, lambda, two.yc, chi2, ifail, trials);
    EXPECT_FLOAT_EQ(chi2, two.y[0] * two.y[0] + two.y[1] * two.y[1]);
}

TEST(MarquardtNormalMatrix, SingularMatrices) {
    Data d(10);
    Fit_Conditions_Type c = Conditions(2);
    Lsq_State.begin_fit(2, 2);
    Lsq_State.Free_Names[0] = "scale";
    Lsq_State.Free_Names[1] = "shift";
    std::vector<float> a{1.0f, 1.0f}, sa(2, -1.0f);
    float lambda = 0.001f, chi2 = -1.0f;
    int ifail = 0, trials = 5;
    struct Case {
        const char* what;
        bool second_zero; // derivative of parameter 2 identically zero, else equal to that of parameter 1
        float lambda;
        const char* text;
    } cases[] = {
        {"no derivative", true, 0.001f, " => Singular matrix!!, problem with parameter no.:    2 -> shift"},
        {"equal derivatives, no damping", false, 0.0f,
         " => Singular matrix!!, problem with parameter no.: (no parameter identified)"},
    };
    for (const Case& k : cases) {
        auto model = [&](int, float t, float& yc, std::span<const float> v, std::span<float> dv) {
            yc = v[0] + v[1] + t;
            if (!dv.empty()) {
                dv[0] = 1.0f;
                dv[1] = k.second_zero ? 0.0f : 1.0f;
            }
        };
        Reset_Lsq_Error();
        lambda = k.lambda;
        Marquardt_Normal_Matrix(model, d.x, d.y, d.w, 10, c, a, sa, lambda, d.yc, chi2, ifail, trials);
        EXPECT_EQ(ifail, 2) << k.what;
        EXPECT_EQ(trials, 0) << k.what;
        EXPECT_EQ(lambda, k.lambda) << k.what;
        EXPECT_EQ(a[0], 1.0f) << k.what;
        EXPECT_TRUE(Err_Lsq.Err_Flag) << k.what;
        EXPECT_EQ(Err_Lsq.message(), k.text) << k.what;
    }
}

TEST(MarquardtFit, PeakFitAgreesWithLevenbergMarquardt) {
    Peak pk;
    const int n = int(pk.x.size());
    Fit_Parameters_Type p = Free_List({80.0f, 0.1f, 1.0f, 5.0f});
    Fit_Conditions_Type c = Conditions(4, 30);
    std::ostringstream lun;
    std::vector<std::string> lines(3, "old");
    float chi2 = 0;
    Marquardt_Fit(&gauss_model, pk.x, pk.y, pk.w, pk.yc, n, c, p, lun, chi2, &lines);
    ASSERT_TRUE(c.converged) << lun.str();
    EXPECT_EQ(c.free_count, 4);

    // The same peak through LM_Der with residuals (y - ycalc) sqrt(w).
    auto residuals = [&](int m, int, std::span<const float> a, std::span<float> f, Tessera::MatrixView<float> j,
                         int& iflag) {
        std::vector<float> dv(4);
        for (int i = 0; i < m; ++i) {
            float yc = 0;
            gauss_model(i + 1, pk.x[i], yc, a, dv);
            const float s = std::sqrt(pk.w[i]);
            if (iflag == 1) f[i] = (pk.y[i] - yc) * s;
            if (iflag == 2)
                for (int k = 0; k < 4; ++k) j(i, k) = -dv[k] * s;
        }
    };
    Fit_Parameters_Type q = Free_List({80.0f, 0.1f, 1.0f, 5.0f});
    Fit_Conditions_Type cq = Conditions(4, 400, 1.0E-6f);
    float chi2q = 0;
    std::string msg;
    LM_Der(residuals, n, cq, q, chi2q, true, msg);
    ASSERT_TRUE(cq.converged) << msg;
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(p.values[k], q.values[k], 0.01f * q.sigmas[k]) << k;
        EXPECT_NEAR(p.sigmas[k], q.sigmas[k], 1e-3f * q.sigmas[k]) << k;
    }
    EXPECT_NEAR(chi2, chi2q, 1e-4f * chi2q);

    // Listing and screen lines.
    const std::string t = lun.str();
    EXPECT_EQ(t.rfind("\n -------------------------------------------------\n"
                      " => Marquardt Least Squares Fitting for  30 cycles\n"
                      " -------------------------------------------------\n\n"
                      " => Number of observations   :     61\n"
                      " => Number of free parameters:      4\n"
                      " => Range of variable X      : (     -3.0000,      3.0000)\n",
                      0),
              0u)
        << t;
    EXPECT_NE(t.find("\n\n => Cycle No.:    1  Chi2 ="), std::string::npos);
    EXPECT_NE(t.find("\n => Convergence reached! : Chi2(old)-Chi2(new) < 0.000001 * Chi2(old)\n\n"), std::string::npos);
    EXPECT_NE(t.find("\n  Final value of Marquardt F-Lambda =            0.000\n"), std::string::npos) << t;
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind(" => Cycle No.:    1  Chi2 =", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("  Marquardt-Lambda:       0.000100  Ntrials:   1"), std::string::npos) << lines[0];
    bool found = false;
    for (const std::string& l : lines) found = found || l == " => Convergence reached! : Chi2(old)-Chi2(new) < 0.000001 * Chi2(old)";
    EXPECT_TRUE(found);

    // The record-based form reaches the same minimum.
    Fit_Data_Type data{n, pk.x, pk.y, pk.w, pk.yc};
    Fit_Parameters_Type r = Free_List({80.0f, 0.1f, 1.0f, 5.0f});
    Fit_Conditions_Type cr = Conditions(4, 30);
    auto alt = [](int i, float t, float& yc, Fit_Parameters_Type& par, bool der) {
        std::vector<float> dv(4);
        gauss_model(i, t, yc, std::span<const float>(par.values.data(), 4), der ? std::span<float>(dv) : std::span<float>());
        if (der)
            for (int k = 0; k < 4; ++k) par.aux_values[k] = dv[k];
    };
    std::ostringstream lun2;
    float chi2r = 0;
    Marquardt_Fit_Alt(alt, data, cr, r, lun2, chi2r);
    ASSERT_TRUE(cr.converged) << lun2.str();
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(r.values[k], q.values[k], 0.05f * q.sigmas[k]) << k;
}

TEST(MarquardtFit, RestoreRuleFailureEndingAndRefusals) {
    // Start far from the peak with a 4.5 % box: the height is put back every cycle and marked each time.
    Peak pk;
    const int n = int(pk.x.size());
    Fit_Parameters_Type p = Free_List({40.0f, 0.3f, 0.8f, 10.0f});
    Fit_Conditions_Type c = Conditions(4, 3);
    c.box_constraints = true;
    c.box_percent = 4.5f;
    std::ostringstream lun;
    float chi2 = 0;
    Marquardt_Fit(&gauss_model, pk.x, pk.y, pk.w, pk.yc, n, c, p, lun, chi2);
    const std::string t = lun.str();
    EXPECT_NE(t.find("\n => Some parameters have been restored to their initial value \n"
                     "    because of local divergence (change >  5%)\n"
                     "    Look at the above list for parameters having a '*'\n\n"),
              std::string::npos)
        << t;
    EXPECT_EQ(p.values[0], 40.0f);
    EXPECT_EQ(Lsq_State.Free_Names[0].trimmed(), "p1-*-*-*");
    // The name field holds a blank and the name, right-justified in 25 columns; a restored shift is 0.
    EXPECT_NE(t.find("\n" + std::string(16, ' ') + " p1-*-*-*     1        40.000000        0.000000       40.000000"),
              std::string::npos)
        << t;

    // Every trial worse: the first cycle fails, with the advice and the diagonal of the matrix.
    Data d(20);
    Fit_Parameters_Type q = Free_List({1.0f, 0.0f});
    Fit_Conditions_Type cq = Conditions(2, 5);
    std::ostringstream lq, screen;
    Reset_Lsq_Error();
    Marquardt_Fit(Linear{10.0f}, d.x, d.y, d.w, d.yc, 20, cq, q, lq, chi2, nullptr, &screen);
    EXPECT_FALSE(cq.converged);
    const std::string u = lq.str();
    EXPECT_NE(u.find("\n => Marquardt convergence not reached (F-lambda increased too much).\n"
                     "    If Chi2 is reasonably low, you may have reached the minimum\n"),
              std::string::npos)
        << u;
    EXPECT_NE(u.find("\n =>  Diagonal elements of LSQ-matrix before inversion\n\n" + std::string(21, ' ') +
                     "    p1  (  1,  1)       20.000000\n"),
              std::string::npos)
        << u;
    EXPECT_EQ(screen.str(), " => Marquardt convergence not reached (F-lambda increased too much, see output file).\n");

    // No degrees of freedom, and codes beyond the capacity: refused with a message.
    Fit_Parameters_Type two = Free_List({1.0f, 0.0f});
    Fit_Conditions_Type c2 = Conditions(2, 5);
    std::ostringstream l2;
    Marquardt_Fit(Linear{}, d.x, d.y, d.w, d.yc, 2, c2, two, l2, chi2);
    EXPECT_TRUE(std::isinf(chi2));
    EXPECT_NE(l2.str().find(" => No degrees of freedom: 2 free parameters for 2 observations\n"), std::string::npos);
    two.codes[1] = 3001;
    Marquardt_Fit(Linear{}, d.x, d.y, d.w, d.yc, 20, c2, two, l2, chi2);
    EXPECT_EQ(chi2, 1.0E35f);
    EXPECT_EQ(Err_Lsq.message().rfind("Improper input parameters in LM-optimization (n,m,tol):", 0), 0u);

    // Zero cycles: the banner and the results listing of the record as it stands.
    Fit_Parameters_Type z = Free_List({1.0f, 0.0f});
    Fit_Conditions_Type c0 = Conditions(2, 0);
    std::ostringstream l0;
    chi2 = 3.5f;
    Marquardt_Fit(Linear{}, d.x, d.y, d.w, d.yc, 20, c0, z, l0, chi2);
    EXPECT_EQ(z.values[0], 1.0f);
    EXPECT_EQ(l0.str().find("Cycle No."), std::string::npos);
    EXPECT_NE(l0.str().find(" => Final value of Chi2:    3.5000    \n"), std::string::npos) << l0.str();
}
