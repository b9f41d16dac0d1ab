// Agreement factors of a Laue phase: the group listing (members without Iobs and Dif/sig, the closing
// line with the group's sum), the factors and their guards, the simulation that writes Ical as Iobs
// and opens no list of badly fitted reflections, and correction_file.inf sorted by wavelength.
#include <gtest/gtest.h>

#include <cmath>

#include "laue_fixture.hpp"
#include "refine/intensities/laue_agreement.hpp"
#include "refine/intensities/laue_calc.hpp"
#include "refine/intensities/laue_histogram.hpp"

namespace {

using laue_test::Laue_Job;
using laue_test::Unit_Capture;

struct Agree : Laue_Job {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("laue_agree_" + std::to_string(::getpid()));
    int n = 0;
    Agree() : Laue_Job(60, 80, 6) {
        std::filesystem::create_directories(dir);
        refine::Job_Code(st->Pat) = (dir / "job").string();
        st->Ctl.ICRYG = 1;
        st->Pat.Prf(1) = 0;
        st->PP.Prof_Par(1, 1, 1) = 2.0f;
    }
    ~Agree() { std::filesystem::remove_all(dir); }
    // Observation with its calculated F2 and correction already in place.
    void obs(int h, int k, int l, float I, float sig, float F2, float corr, int ivk = 0, int cod = 1) {
        auto& D = st->Dyn;
        ++n;
        const int i = st->Dims.MaxREFLX - n + 1;
        D.IREFS(i, 1) = refine::Laue_Observation_Code(h, k, l, 1);
        D.FOBS(i, 1) = I;
        D.SIGM(i, 1) = sig;
        D.FF(i, 1) = F2;
        D.CORR(i, 1) = corr;
        D.ICOD(i, 1) = cod;
        D.IHKL(i, 1) = ivk;
        D.REFS(i, 4, 1) = 0.1f * float(n);
        D.REFS(i, 5, 1) = 1.0f + 0.1f * float(n);
        st->PP.Nref_Total(1, 1) = n;
    }
};

TEST(Laue_Agreement, Group_Listing_And_Factors) {
    Agree j;
    auto& PP = j.st->PP;
    j.obs(1, 0, 0, -1, 1, 10, 1);   // Ical 20
    j.obs(2, 0, 0, -1, 1, 15, 1);   // Ical 30
    j.obs(3, 0, 0, 120, 5, 25, 1);  // Ical 50, group 100
    j.obs(1, 1, 0, 400, 10, 200, 1); // Ical 400 exactly
    j.obs(1, 1, 1, 10, 10, 5, 1);   // below 3 sigma: Excl
    PP.Nobs_Int(1, 1) = 2;
    PP.SumF2(1, 1) = 520.0f;
    PP.SumF(1, 1) = std::sqrt(120.0f) + 20.0f;
    j.st->Ph.Phase_Npar(1) = 5; // more than the observations: chi2 divided by 1
    Unit_Capture out(7, "agree");
    const auto f = refine::Laue_R_Factors(*j.st, 1, 1, 1, 1, j.dir.string());
    EXPECT_NEAR(f.RF2, 100.0f * 20.0f / 520.0f, 1e-4);
    EXPECT_NEAR(f.RF, 100.0f * (std::sqrt(120.0f) - 10.0f) / PP.SumF(1, 1), 1e-3);
    EXPECT_NEAR(f.Chi2, 400.0f / 25.0f, 1e-4);
    EXPECT_NEAR(PP.Chi2_Intens(1, 1), f.Chi2, 1e-6);
    EXPECT_NEAR(PP.SumF2w(1, 1), 120.0f * 120.0f / 25.0f + 1600.0f, 1e-2);
    EXPECT_NEAR(f.RF2w, 100.0f * std::sqrt(16.0f / PP.SumF2w(1, 1)), 1e-3);
    const std::string t = out.text();
    // Members: indices, code, Ical, Imag, Corr, the flag, s and lambda; no Iobs.
    EXPECT_NE(t.find("   1   0   0   0     1                   20.0000        0.0000                   1.00000     "
                     "       0.10000       1.10000"),
              std::string::npos)
        << t;
    // The closing line: Iobs, its own Ical, Imag, Dif/sig of the group (120 - 100) / 5.
    EXPECT_NE(t.find("   3   0   0   0     1     120.0000      50.0000        0.0000        4.0000     1.00000     "), std::string::npos);
    EXPECT_NE(t.find("   1   1   1   0     1      10.0000      10.0000        0.0000        0.0000     1.00000 Excl"), std::string::npos);
    EXPECT_NE(t.find("     R-Factors and Chi2 for Integrated Intensity Pattern #  1"), std::string::npos);
    EXPECT_NE(t.find(" =>    Chi2(Intens):   16.0    "), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(j.dir / "job_bad_refl.hkl"));
}

TEST(Laue_Agreement, Simulation_And_Satellite_Factors) {
    Agree j;
    j.st->Ctl.ICRYG = 4;
    j.st->Ph.Nvk(1) = 1;
    j.obs(1, 0, 0, 0, 1, 10, 1.5f, 1);
    j.obs(2, 0, 0, 0, 1, 20, 1.0f, 1);
    j.st->PP.Nobs_Int(1, 1) = 2;
    j.st->PP.SumF_Sat(1, 1) = 10.0f;
    j.st->PP.SumF2_Sat(1, 1) = 70.0f;
    j.st->PP.SumF_Fund(1, 1) = 0.0f;
    const auto f = refine::Laue_R_Factors(*j.st, 1, 1, 1, 1, j.dir.string());
    EXPECT_EQ(j.st->Dyn.FOBS(j.st->Dims.MaxREFLX, 1), 30.0f); // Ical written as Iobs
    EXPECT_EQ(f.RF2, 0.0f);
    EXPECT_EQ(f.Chi2, 0.0f);
    EXPECT_EQ(f.RF2_Main, 0.0f); // no fundamental reflections
    EXPECT_FALSE(std::filesystem::exists(j.dir / "job_bad_refl.hkl"));
}

TEST(Laue_Agreement, Absurd_Observation_Gives_A_Large_Finite_Chi2) {
    Agree j;
    j.obs(2, 0, 0, 1.0e30f, 2.0f, 1.0f, 1); // weighted square far past the float range
    j.st->PP.Nobs_Int(1, 1) = 1;
    j.st->PP.SumF2(1, 1) = 1.0e30f;
    const auto f = refine::Laue_R_Factors(*j.st, 1, 1, 0, 1);
    EXPECT_TRUE(std::isfinite(f.Chi2));
    EXPECT_TRUE(std::isfinite(f.RF2w));
    EXPECT_GT(f.Chi2, 1.0e38f);
}

TEST(Laue_Agreement, Listing_Pass_Keeps_The_Largest_Difference) {
    Agree j;
    j.obs(1, 0, 0, 100, 10, 20, 1); // (100 - 40) / 10 = 6
    j.obs(2, 0, 0, 100, 10, 45, 1); // 1
    j.st->PP.Nobs_Int(1, 1) = 2;
    Unit_Capture out(7, "listing");
    refine::Laue_R_Factors(*j.st, 1, 1, 0, 1);
    EXPECT_NEAR(j.st->Rec.Int_Work.max_dif_sig(1, 1), 6.0f, 1e-5);
    EXPECT_TRUE(out.has(" => Phase:  1\n =>    RF2 -factor : "));
    // The final pass lists only the first as badly fitted (above 0.6 x 6).
    refine::Laue_R_Factors(*j.st, 1, 1, 1, 1, j.dir.string());
    const std::string bad = laue_test::read_file(j.dir / "job_bad_refl.hkl");
    EXPECT_NE(bad.find("   1   0   0   0     1     100.0000      40.0000        6.0000"), std::string::npos);
    EXPECT_EQ(bad.find("   2   0   0   0"), std::string::npos);
}

TEST(Laue_Agreement, Correction_File_Sorted_By_Wavelength) {
    Agree j;
    auto& L = j.st->Rec.Laue;
    L.size_lists(3);
    L.NCALC = 3;
    const float lam[3] = {2.0f, 1.0f, 1.5f};
    for (int v = 0; v < 3; ++v) {
        L.LAMB_C[std::size_t(v)] = lam[v];
        L.FLUX_C[std::size_t(v)] = 0.5f + float(v);
        L.HKL_C[std::size_t(v)] = {v + 1, 0, -v};
    }
    const auto p = j.dir / "correction_file.inf";
    refine::Write_Correction_File(*j.st, p.string());
    EXPECT_EQ(laue_test::read_file(p),
              "   h   k   l      Lambda        Flux   Absorption   Efficiency   Extinction\n"
              "   2   0  -1     1.00000     1.50000     1.00000     1.00000     1.00000\n"
              "   3   0  -2     1.50000     2.50000     1.00000     1.00000     1.00000\n"
              "   1   0   0     2.00000     0.50000     1.00000     1.00000     1.00000\n");
}

} // namespace
