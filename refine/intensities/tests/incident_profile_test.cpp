// The Laue correction of one observation: the Chebyshev flux (exactly 1 at Lambda_norm, the leading
// non-zero or refined coefficients only), the control-file histogram, the detector efficiency, the extinction
// models, the origin and monochromatic data, and the logarithmic derivatives of every refined term
// against central differences of CORR.
#include <gtest/gtest.h>

#include <cmath>

#include "laue_fixture.hpp"
#include "refine/intensities/incident_profile.hpp"

namespace {

using laue_test::Laue_Job;

struct Corr : Laue_Job {
    int i;
    Corr() : Laue_Job(50, 60, 30) {
        i = st->Dims.MaxREFLX;
        auto& D = st->Dyn;
        D.REFS(i, 3, 1) = 5.0f;
        D.BETI(i, 1) = 0.0f;
        st->Ctl.MAXS = 30;
        st->Rec.Laue.size_lists(4);
    }
    float corr(float lambda, float F2 = 100.0f, std::array<float, 3> h = {1, 2, 3}, float s = 0.3f) {
        for (int k = 1; k <= 30; ++k) st->Dyn.DERIV(k) = 0.0f;
        refine::Incident_Profile_Interpolate(*st, 1, i, 1, h, s, lambda, F2, 1);
        return st->Dyn.CORR(i, 1);
    }
};

TEST(Incident_Profile, Chebyshev_Flux_At_Norm_And_Leading_Coefficients) {
    Corr j;
    auto& G = j.st->Pat.Glb_Par;
    const float c[4] = {0.5f, 0.2f, 0.0f, 0.3f};
    for (int k = 0; k < 4; ++k) {
        G(41 + k, 1) = c[k];
        if (k != 2) j.st->Pat.Glb_Code(41 + k, 1) = k + 1, j.st->Pat.Glb_Mult(41 + k, 1) = 1.0f;
    }
    j.st->Pat.DET_EFF(1) = 0;
    EXPECT_FLOAT_EQ(j.corr(2.0f), 5.0f); // flux 1 at Lambda_norm, efficiency 1/cos 0
    EXPECT_FLOAT_EQ(j.st->Rec.Laue.FLUX_C[0], 1.0f);
    for (int k = 1; k <= 4; ++k) EXPECT_NEAR(j.st->Dyn.DERIV(k), 0.0f, 1e-6);
    // Only 0.5 and 0.2 count: the third is zero, so the 0.3 after it is never used.
    const float lam = 1.3f;
    const float S = 0.5f * refine::Chebyshev_Delta(*j.st, 1, lam, 1) + 0.2f * refine::Chebyshev_Delta(*j.st, 1, lam, 2);
    EXPECT_NEAR(j.corr(lam) / 5.0f, std::exp(-S), 1e-6);
    EXPECT_EQ(j.st->Dyn.DERIV(4), 0.0f);
    const float two[2] = {0.5f, 0.2f};
    EXPECT_NEAR(refine::Chebyshev_Flux(*j.st, 1, lam, two), std::exp(-S), 1e-6);
    EXPECT_NEAR(refine::Chebyshev_Sum(*j.st, 1, lam, two), S, 1e-6);
    EXPECT_EQ(refine::Chebyshev_Flux(*j.st, 1, lam, {}), 1.0f);
    // Refined, the zero third coefficient counts (a flat start can be refined): all four are used and the
    // third has its derivative -T3(x) + T3(x_norm), with T_j(x) = cos(j acos x), x = 2(lambda - 2)/2.4.
    j.st->Pat.Glb_Code(43, 1) = 3, j.st->Pat.Glb_Mult(43, 1) = 1.0f;
    const auto dT = [&](double l, int n) {
        return std::cos(n * std::acos((l - 2.0) / 1.2)) - std::cos(n * std::acos(0.0));
    };
    const double S4 = 0.5 * dT(lam, 1) + 0.2 * dT(lam, 2) + 0.3 * dT(lam, 4);
    EXPECT_NEAR(j.corr(lam) / 5.0f, std::exp(-S4), 1e-5);
    EXPECT_NEAR(j.st->Dyn.DERIV(3), -dT(lam, 3), 1e-5);
    EXPECT_NEAR(j.st->Dyn.DERIV(4), -dT(lam, 4), 1e-5);
}

TEST(Incident_Profile, Histogram_Points_And_Efficiency) {
    Corr j;
    auto& P = j.st->Pat;
    P.INC_SPECT(1) = 3;
    const float x[3] = {0.8f, 1.0f, 1.4f}, F[3] = {100.0f, 200.0f, 300.0f};
    for (int k = 0; k < 3; ++k) {
        P.Bck_Pos(k + 1, 1) = x[k];
        P.Glb_Par(41 + k, 1) = F[k];
        P.Glb_Code(41 + k, 1) = 11 + k;
        P.Glb_Mult(41 + k, 1) = 1.0f;
    }
    P.DET_EFF(1) = 0;
    j.st->Dyn.BETI(j.i, 1) = 60.0f; // efficiency 1/cos 60 = 2
    EXPECT_NEAR(j.corr(0.85f), 5.0f * 125.0f * 2.0f, 1e-3);
    EXPECT_NEAR(j.st->Dyn.DERIV(11), 0.75f / 125.0f, 1e-7);
    EXPECT_NEAR(j.st->Dyn.DERIV(12), 0.25f / 125.0f, 1e-7);
    EXPECT_NEAR(j.st->Rec.Laue.EFF_C[0], 2.0f, 1e-6);
    EXPECT_NEAR(j.corr(1.0f) / 10.0f, 200.0f, 1e-3);
    const auto h = refine::Histogram_Flux(*j.st, 1, 0.7f);
    EXPECT_FALSE(h.ok);
    EXPECT_EQ(h.flux, 1.0f);
    EXPECT_NEAR(j.corr(1.5f) / 10.0f, 1.0f, 1e-6); // outside the points: flux 1, no derivative
    EXPECT_EQ(j.st->Dyn.DERIV(13), 0.0f);
}

TEST(Incident_Profile, Origin_And_Monochromatic_Data) {
    Corr j;
    j.st->Rec.Laue.FLUX_C[0] = 7.0f;
    EXPECT_EQ(j.corr(1.5f, 100.0f, {0, 0, 0}), 5.0f);
    EXPECT_EQ(j.st->Rec.Laue.FLUX_C[0], 7.0f); // untouched
    auto& P = j.st->Pat;
    P.INC_SPECT(1) = P.ABS_MODEL(1) = P.DET_EFF(1) = 0;
    j.st->Ph.Ext_Model(1) = 1;
    j.st->PP.Prof_Par(1, 13, 1) = 0.2f;
    const float lam = 1.5f, s = 0.3f, th = std::asin(s * lam);
    const float t = 0.001f * 100.0f * lam * lam * lam / std::sin(2 * th);
    EXPECT_NEAR(j.corr(lam, 100.0f, {1, 2, 3}, s), 1.0f / std::sqrt(1 + 0.2f * t), 1e-6); // y alone
    EXPECT_EQ(j.st->Rec.Laue.EFF_C[0], 1.0f);
    // A negative isotropic parameter is reset to 1.0E-5 before use.
    j.st->PP.Prof_Par(1, 13, 1) = -1.0f;
    j.corr(lam, 100.0f, {1, 2, 3}, s);
    EXPECT_FLOAT_EQ(j.st->PP.Prof_Par(1, 13, 1), 1.0e-5f);
    // sin(theta) above 1: no extinction, the warning text.
    EXPECT_EQ(j.corr(3.0f, 100.0f, {1, 2, 3}, 0.5f), 1.0f);
    EXPECT_TRUE(j.st->Rec.Int_Work.Ext_Warning_Pending);
    EXPECT_NE(j.st->Rec.Int_Work.Ext_Warning.find("    1.00    2.00    3.00  Check cell parameters !!!"), std::string::npos);
}

// d ln CORR / d p against central differences, for every refined term of each model.
TEST(Incident_Profile, Logarithmic_Derivatives_Match_Differences) {
    struct Param {
        const char* name;
        std::function<float&(Corr&)> ref;
        int code;
        std::function<void(Corr&)> setup;
    };
    auto cheb = [](Corr& j) {
        j.st->Pat.INC_SPECT(1) = 1;
        const float c[3] = {0.4f, -0.3f, 0.15f};
        for (int k = 0; k < 3; ++k) {
            j.st->Pat.Glb_Par(41 + k, 1) = c[k];
            j.st->Pat.Glb_Code(41 + k, 1) = 1 + k, j.st->Pat.Glb_Mult(41 + k, 1) = 1.0f;
        }
    };
    auto eff = [](Corr& j) {
        j.st->Pat.DET_EFF(1) = 1;
        for (int k = 1; k <= 12; ++k) {
            j.st->Pat.Glb_Par(k, 1) = 0.02f * float(k % 5) - 0.03f;
            j.st->Pat.Glb_Code(k, 1) = 10 + k, j.st->Pat.Glb_Mult(k, 1) = 1.0f;
        }
        j.st->Dyn.BETI(j.i, 1) = 35.0f;
    };
    auto aniso = [](Corr& j) {
        j.st->Ph.Ext_Model(1) = 4;
        for (int k = 0; k < 6; ++k) {
            j.st->PP.Prof_Par(1, 13 + k, 1) = 0.3f + 0.1f * float(k);
            j.st->PP.Prof_Code(1, 13 + k, 1) = 23 + k, j.st->PP.Prof_Mult(1, 13 + k, 1) = 1.0f;
        }
    };
    auto iso = [](Corr& j) {
        j.st->Ph.Ext_Model(1) = 1;
        j.st->PP.Prof_Par(1, 13, 1) = 0.5f;
        j.st->PP.Prof_Code(1, 13, 1) = 29, j.st->PP.Prof_Mult(1, 13, 1) = 1.0f;
    };
    std::vector<Param> params;
    for (int k = 0; k < 3; ++k)
        params.push_back({"flux", [k](Corr& j) -> float& { return j.st->Pat.Glb_Par(41 + k, 1); }, 1 + k, cheb});
    for (int k = 1; k <= 12; k += 5)
        params.push_back({"eff", [k](Corr& j) -> float& { return j.st->Pat.Glb_Par(k, 1); }, 10 + k, eff});
    for (int k = 0; k < 6; ++k)
        params.push_back({"ext4", [k](Corr& j) -> float& { return j.st->PP.Prof_Par(1, 13 + k, 1); }, 23 + k, aniso});
    params.push_back({"ext1", [](Corr& j) -> float& { return j.st->PP.Prof_Par(1, 13, 1); }, 29, iso});
    for (const auto& q : params) {
        Corr j;
        q.setup(j);
        const float lam = 1.7f, F2 = 5000.0f;
        const std::array<float, 3> h{1, -2, 3};
        j.corr(lam, F2, h);
        const float analytic = j.st->Dyn.DERIV(q.code);
        float& v = q.ref(j);
        const float v0 = v, dv = 1e-3f * std::max(1.0f, std::fabs(v0));
        v = v0 + dv;
        const double up = std::log(double(j.corr(lam, F2, h)));
        v = v0 - dv;
        const double down = std::log(double(j.corr(lam, F2, h)));
        v = v0;
        EXPECT_NEAR(analytic, (up - down) / (2.0 * dv), 2e-3 * std::max(1.0, std::fabs(double(analytic)))) << q.name << " " << q.code;
    }
}

} // namespace
