// Laue data of a phase given by its magnetic group (Jbt 10 with Isy 2, or Jbt -6): the joint kernel
// runs and sees the group's word of each unique reflection in IHKL (1 magnetic only, 0 nuclear only),
// while the observation slots keep their vector numbers for the harmonic groups.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "anticentred_group.hpp"
#include "laue_fixture.hpp"
#include "refine/intensities/laue_calc.hpp"
#include "refine/intensities/laue_histogram.hpp"

namespace {

// P_I 1 on a 4 x 4 x 6 cell.
struct Group_Job : laue_test::Laue_Job {
    std::map<std::array<int, 3>, int> seen; // the word the joint kernel read, by hkl
    int joint_calls = 0, mode_calls = 0;
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("laue_mgroup_" + std::to_string(::getpid()));
    int n = 0;

    // crystal: the phase's crystal group, which may take the anti-translation for a centring.
    explicit Group_Job(int jbt, const char* crystal = "P 1") : Laue_Job(200, 240, 6) {
        auto& S = *st;
        phase(1, crystal, {4.0f, 4.0f, 6.0f, 90, 90, 90});
        intensities_test::Set_Anticentred_P1(S, jbt);
        S.Pat.INC_SPECT(1) = 0;
        S.Pat.STL_MIN(1) = 0.1f;
        S.Pat.STL_MAX(1) = 0.6f;
        S.PP.Prof_Par(1, 1, 1) = 1.0f;
        refine::Laue_Unique_Tables(S);
        std::filesystem::create_directories(dir);
    }
    ~Group_Job() { std::filesystem::remove_all(dir); }

    void obs(int h, int k, int l) {
        auto& D = st->Dyn;
        ++n;
        const int i = slot(n);
        D.IREFS(i, 1) = refine::Laue_Observation_Code(h, k, l, 1);
        D.REFS(i, 4, 1) = 0.5f * std::sqrt(float(h * h + k * k) / 16.0f + float(l * l) / 36.0f);
        D.REFS(i, 5, 1) = 1.5f;
        D.REFS(i, 3, 1) = 1.0f;
        D.FOBS(i, 1) = 100.0f;
        D.SIGM(i, 1) = 10.0f;
        D.ICOD(i, 1) = 1;
        D.IHKL(i, 1) = 0; // the reader's vector number
        st->PP.Nref_Total(1, 1) = n;
    }
    int slot(int m) const { return st->Dims.MaxREFLX - m + 1; }

    // The joint kernels as the real one reads IHKL: nuclear 50 for words 0 and 2, magnetic 30 for 1 and 2.
    refine::Sfac_Kernels kernels() {
        refine::Sfac_Kernels k = refine::Engine_Sfac_Kernels();
        auto joint = [this](int& calls) {
            return [this, &calls](refine::Engine_State& s, const refine::Sfac_Call& c, const refine::Sfac_Mag_Options&,
                                  float& N, float& M) {
                ++calls;
                const int w = s.Dyn.IHKL(c.ir, c.n);
                seen[{c.ihkl[0], c.ihkl[1], c.ihkl[2]}] = w;
                N = w == 0 || w == 2 ? 50.0f : 0.0f;
                M = w != 0 ? 30.0f : 0.0f;
            };
        };
        k.Nuc_Mag = joint(joint_calls);
        k.Nuc_Mag_Modes = joint(mode_calls);
        k.Crystal = [](refine::Engine_State&, const refine::Sfac_Call&, float& r) { r = -1.0f; };
        k.Modes = k.Crystal;
        return k;
    }
    void run() {
        refine::Write_Wavelength_Histogram(*st, 1, dir.string());
        refine::Laue_Intensity_Calc(*st, 1, 0, kernels());
    }
};

TEST(Laue_Magnetic_Group, Joint_Kernel_Sees_The_Group_Word_Of_Each_Reflection) {
    for (const int jbt : {10, -10, -6}) {
        Group_Job j(jbt);
        struct Row {
            std::array<int, 3> h;
            int word;
            float F2, mag;
        };
        const Row rows[] = {{{1, 0, 0}, 1, 30, 30}, {{1, 1, 1}, 1, 30, 30}, {{0, 0, 3}, 1, 30, 30},
                            {{1, 1, 0}, 0, 50, 0},  {{2, 0, 0}, 0, 50, 0},  {{1, 0, 1}, 0, 50, 0}};
        for (const Row& r : rows) j.obs(r.h[0], r.h[1], r.h[2]);
        j.run();
        EXPECT_EQ(jbt == -6 ? j.mode_calls : j.joint_calls, 6) << jbt;
        EXPECT_EQ(jbt == -6 ? j.joint_calls : j.mode_calls, 0) << jbt;
        for (int m = 1; m <= 6; ++m) {
            const Row& r = rows[m - 1];
            const int i = j.slot(m);
            const auto it = j.seen.find(r.h);
            ASSERT_NE(it, j.seen.end()) << jbt << ": " << r.h[0] << r.h[1] << r.h[2];
            EXPECT_EQ(it->second, r.word) << jbt << ": " << r.h[0] << r.h[1] << r.h[2];
            EXPECT_FLOAT_EQ(j.st->Dyn.FF(i, 1), r.F2) << jbt << ": " << r.h[0] << r.h[1] << r.h[2];
            EXPECT_FLOAT_EQ(j.st->Rec.Laue.Mag_Obs[std::size_t(i)], r.mag) << jbt << ": " << r.h[0] << r.h[1] << r.h[2];
            EXPECT_EQ(j.st->Dyn.IHKL(i, 1), 0) << jbt; // the slots keep their vector numbers
        }
    }
}

TEST(Laue_Magnetic_Group, Crystal_Group_Phase_Keeps_Its_Vector_Numbers) {
    // The same phase described in its crystal group: no word is lent, the k = 0 path runs.
    Group_Job j(10);
    j.st->Ph.Isy(1) = 0;
    j.st->Ph.SHUB_INPUT(1) = refine::L_False;
    j.obs(1, 0, 0);
    j.run();
    EXPECT_EQ(j.joint_calls, 0);
    EXPECT_FLOAT_EQ(j.st->Dyn.FF(j.slot(1), 1), -1.0f); // the crystal kernel's value
}

TEST(Laue_Magnetic_Group, Anti_Translation_Keeps_The_Magnetic_Only_Spots) {
    // A crystal group with the anti-translation as its centring extinguishes every h + k + l odd spot:
    // the unique reflections, the assignment and the codes follow the magnetic group instead.
    for (const int jbt : {10, -6}) {
        Group_Job j(jbt, "I 1");
        laue_test::Unit_Capture out(7, "mgroup");
        std::string set = "title of the set\n";
        const std::array<int, 3> spots[] = {{1, 0, 0}, {0, 1, 2}, {1, 1, 1}, {1, 1, 0}, {2, 0, 0}};
        for (const auto& h : spots) {
            const float d = 1.0f / std::sqrt(float(h[0] * h[0] + h[1] * h[1]) / 16.0f + float(h[2] * h[2]) / 36.0f);
            set += laue_test::spot(h[0], h[1], h[2], 100, 10, d, 1.5f) + "\n";
        }
        j.read_sets({set});
        const int n = j.st->PP.Nref_Total(1, 1);
        ASSERT_EQ(n, 5) << jbt;
        for (int m = 1; m <= n; ++m) {
            const auto& h = spots[m - 1];
            const bool odd = (h[0] + h[1] + h[2]) % 2 != 0;
            EXPECT_EQ(j.st->Dyn.ICOD(j.slot(m), 1), odd ? -1 : 1) << jbt << ": " << h[0] << h[1] << h[2];
        }
        j.run();
        for (int m = 1; m <= n; ++m) {
            const auto& h = spots[m - 1];
            const int i = j.slot(m);
            const bool odd = (h[0] + h[1] + h[2]) % 2 != 0;
            EXPECT_GT(j.st->Dyn.KR(i, 1), 0) << jbt << ": " << h[0] << h[1] << h[2];
            EXPECT_FLOAT_EQ(j.st->Dyn.FF(i, 1), odd ? 30.0f : 50.0f) << jbt << ": " << h[0] << h[1] << h[2];
        }
    }
}

} // namespace
