// Merging of equivalent reflections: group counts, inverse-variance means and merged sigmas against cctbx's
// merge_equivalents (tests/data/cctbx_merging.txt, made by tools/integrated/merge_cases.py) in three
// space groups, the averaging rule's edge cases, the merged intensities of a phase written as an
// integrated-intensity file that the reader takes back, and names that keep every digit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "integrated_fixture.hpp"
#include "reflections/hkl_tests.hpp"
#include "refine/intensities/merging.hpp"
#include "scratch_dir.hpp"

namespace {

using int_test::Job;
using refine::Merge_Item;

struct Ref_Group {
    std::string symbol;
    std::array<float, 6> cell{};
    std::vector<Merge_Item> items;
    std::vector<std::array<double, 3>> merged; // count, mean, sigma
};

std::vector<Ref_Group> references() {
    std::ifstream in(std::string(TESSERA_TEST_DATA) + "/cctbx_merging.txt");
    std::vector<Ref_Group> g;
    std::string l;
    while (std::getline(in, l)) {
        if (l.rfind("GROUP ", 0) == 0) {
            Ref_Group r;
            const auto bar = l.find('|');
            r.symbol = l.substr(6, bar - 7);
            std::istringstream c(l.substr(bar + 1));
            for (float& x : r.cell) c >> x;
            g.push_back(r);
        } else if (l.rfind("R ", 0) == 0) {
            std::istringstream s(l.substr(2));
            Merge_Item m;
            s >> m.h >> m.k >> m.l >> m.fo >> m.sigma >> m.s;
            g.back().items.push_back(m);
        } else if (l.rfind("M ", 0) == 0) {
            std::istringstream s(l.substr(2));
            std::array<double, 3> m{};
            s >> m[0] >> m[1] >> m[2];
            g.back().merged.push_back(m);
        }
    }
    return g;
}

TEST(Merging, Groups_And_Means_Match_Cctbx) {
    const auto refs = references();
    ASSERT_EQ(refs.size(), 3u);
    for (const auto& r : refs) {
        TSML_Symmetry::SpaceGroup_Type g;
        TSML_Symmetry::Set_SpaceGroup(r.symbol, g);
        const auto o = refine::Merge_Groups(r.items, [&](const Merge_Item& x, const Merge_Item& u) {
            return TSML_Hkl_Tools::Refl_Equivalent({x.h, x.k, x.l}, {u.h, u.k, u.l}, g, true);
        });
        std::vector<std::array<double, 3>> ours;
        for (const auto& gr : o.groups) ours.push_back({double(gr.neqv), gr.mean, gr.sigma});
        auto expected = r.merged;
        std::sort(ours.begin(), ours.end());
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(ours.size(), expected.size()) << r.symbol;
        // The merged sigma is the sigma of the mean, 1/sqrt(sum w) or the mean's own scatter where
        // larger, for groups of one to four members (never a single member's scatter).
        for (std::size_t i = 0; i < ours.size(); ++i) {
            EXPECT_EQ(ours[i][0], expected[i][0]) << r.symbol;
            EXPECT_NEAR(ours[i][1], expected[i][1], 2e-5 * expected[i][1]) << r.symbol;
            EXPECT_NEAR(ours[i][2], expected[i][2], 2e-5 * expected[i][2]) << r.symbol << " members " << ours[i][0];
        }
    }
}

TEST(Merging, Averaging_Rule) {
    auto same_hkl = [](const Merge_Item& x, const Merge_Item& u) { return x.h == u.h; };
    // One reflection alone: its own value and sigma; no internal factor.
    auto o = refine::Merge_Groups({{1, 0, 0, 50.0f, 3.0f, 0.1f}}, same_hkl);
    ASSERT_EQ(o.groups.size(), 1u);
    EXPECT_FLOAT_EQ(o.groups[0].mean, 50.0f);
    EXPECT_FLOAT_EQ(o.groups[0].sigma, 3.0f);
    EXPECT_FLOAT_EQ(o.r_internal, 0.0f);
    EXPECT_EQ(o.n_equivalent, 0);
    // Two equivalents side by side that differ by ten sigmas: their scatter, 5.0 (cctbx
    // merge_equivalents, gaussian, use_internal_variance=True, gives 55.0 and 5.0).
    o = refine::Merge_Groups({{1, 0, 0, 50.0f, 1.0f, 0.1f}, {1, 0, 0, 60.0f, 1.0f, 0.1f}}, same_hkl);
    ASSERT_EQ(o.groups.size(), 1u);
    EXPECT_FLOAT_EQ(o.groups[0].mean, 55.0f);
    EXPECT_FLOAT_EQ(o.groups[0].sigma, 5.0f);
    EXPECT_NEAR(o.r_internal, 100.0f * 10.0f / 110.0f, 1e-4);
    // Equivalents that agree: the sigma of the inverse-variance mean, 1/sqrt(sum 1/sigma^2) over the
    // members only; a reflection at the same s between two members, not one of them, adds nothing. s
    // apart by more than 1.0E-5 never groups. Expected values from cctbx merge_equivalents (gaussian,
    // use_internal_variance=False): (50, 50) with sigmas (1, 1): 50.0, 0.70710678; (100, 101) with
    // sigmas (10, 5): 100.8, 4.4721360.
    o = refine::Merge_Groups({{1, 0, 0, 50.0f, 1.0f, 0.1f}, {2, 0, 0, 70.0f, 4.0f, 0.1f}, {1, 0, 0, 50.0f, 1.0f, 0.1f},
                              {1, 0, 0, 50.0f, 1.0f, 0.10002f}},
                             same_hkl);
    ASSERT_EQ(o.groups.size(), 3u);
    EXPECT_FLOAT_EQ(o.groups[0].mean, 50.0f);
    EXPECT_NEAR(o.groups[0].sigma, 0.70710678, 1e-6);
    EXPECT_FLOAT_EQ(o.groups[1].sigma, 4.0f);
    o = refine::Merge_Groups({{1, 0, 0, 100.0f, 10.0f, 0.1f}, {1, 0, 0, 101.0f, 5.0f, 0.1f}}, same_hkl);
    ASSERT_EQ(o.groups.size(), 1u);
    EXPECT_NEAR(o.groups[0].mean, 100.8, 1e-4);
    EXPECT_NEAR(o.groups[0].sigma, 4.4721360, 1e-5);
    // An empty list: no groups, average sigma 0.
    o = refine::Merge_Groups({}, same_hkl);
    EXPECT_TRUE(o.groups.empty());
    EXPECT_FLOAT_EQ(o.mean_sigma, 0.0f);
}

// R-internal and R-weighted are ratios of sums: counts and sigmas scaled by 1e3 ... 1e-5 give the same
// factors (numpy on the list below: R-int 100*sum|I-<I>|/sum|I| = 7.9365 %, R-w 7.1796 %).
TEST(Merging, Agreement_Factors_Scale_Free) {
    auto same_hkl = [](const Merge_Item& x, const Merge_Item& u) { return x.h == u.h; };
    const std::vector<Merge_Item> base{{1, 0, 0, 50.0f, 1.0f, 0.1f}, {1, 0, 0, 60.0f, 2.0f, 0.1f},
                                       {1, 0, 0, 55.0f, 1.0f, 0.1f}, {2, 0, 0, 20.0f, 1.0f, 0.2f},
                                       {2, 0, 0, 25.0f, 1.0f, 0.2f}, {3, 0, 0, 9.0f, 1.0f, 0.3f}};
    for (const double scale : {1.0e3, 1.0, 1.0e-3, 1.0e-5}) {
        auto items = base;
        for (auto& m : items) {
            m.fo = float(m.fo * scale);
            m.sigma = float(m.sigma * scale);
        }
        const auto o = refine::Merge_Groups(items, same_hkl);
        EXPECT_NEAR(o.r_internal, 7.9365, 1e-3) << scale;
        EXPECT_NEAR(o.r_weighted, 7.1796, 1e-3) << scale;
    }
}

// A job of code "job" whose merged files go to a scratch folder, the folder left at the end.
struct Merge_Job {
    Test_Support::Scratch_Dir dir;
    std::filesystem::path old = std::filesystem::current_path();
    Job j;
    Merge_Job(const std::string& tag, int phases) : dir(tag), j(100, 200, 4, phases) {
        std::filesystem::current_path(dir.path());
        j.st->Pat.Dat_File(0) = "job";
    }
    ~Merge_Job() { std::filesystem::current_path(old); }
};

TEST(Merging, Merged_Intensities_Read_Back) {
    Merge_Job m("int36_merge", 12);
    auto& j = m.j;
    // Phase 12 of pattern 1 with two reflections of equal s and calculated value, and one other.
    const int p = 12;
    j.read("t\n(3i4,2f13.4,i3,4f8.4)\n0.7107 0 0\n"
           "   1   0   1     100.0000       2.0000  1\n"
           "  -1   0   1     110.0000       2.0000  1\n"
           "   2   0   0      50.0000       1.0000  1\n",
           p);
    for (int i = 1; i <= 3; ++i) {
        j.st->Dyn.FF(j.slot(i, p), 1) = i == 3 ? 48.0f : 104.0f;
        j.st->Dyn.CORR(j.slot(i, p), 1) = 1.0f;
    }
    j.st->PP.Prof_Par(p, 1, 1) = 1.0f;
    float rf = -1;
    refine::Write_Merged_Intensities(*j.st, 1, p, rf);
    EXPECT_NEAR(rf, 100.0f * (1.0f + 2.0f) / (105.0f + 50.0f), 1e-3);
    ASSERT_TRUE(std::filesystem::exists("job_12_1.mrg"));
    ASSERT_TRUE(std::filesystem::exists("job_12_1_merged.int"));
    std::ifstream in("job_12_1_merged.int");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    Job k;
    k.read(text);
    ASSERT_EQ(k.st->PP.Nref_Total(1, 1), 2);
    std::vector<float> fo{k.st->Dyn.FOBS(k.slot(1), 1), k.st->Dyn.FOBS(k.slot(2), 1)};
    std::sort(fo.begin(), fo.end());
    EXPECT_FLOAT_EQ(fo[0], 50.0f);
    EXPECT_FLOAT_EQ(fo[1], 105.0f);
}

// Reflections calculated as zero at one s are not equivalents: 3 0 0 and 2 2 1 of a cubic cell (Fc 0,
// Fo 30 and 2) stay apart, where they were merged into one 16.0 and the R-internal rose to 15.70 %. numpy
// on the two true equivalents 1 0 1 and -1 0 1 (100, 110, sigma 2): <Fo> 105, R-internal
// 100*sum|Fo-<Fo>|/sum Fo = 4.7619 %, 3 independent reflections, 2 equivalent.
TEST(Merging, Zero_Calculated_Reflections_Stay_Apart) {
    Merge_Job m("int36_merge_zero", 1);
    auto& j = m.j;
    j.phase(1, "P m -3 m", {4.0f, 4.0f, 4.0f, 90, 90, 90});
    j.read("t\n(3i4,2f13.4,i3,4f8.4)\n0.7107 0 0\n"
           "   1   0   1     100.0000       2.0000  1\n"
           "   3   0   0      30.0000       3.0000  1\n"
           "  -1   0   1     110.0000       2.0000  1\n"
           "   2   2   1       2.0000       3.0000  1\n");
    const float fc[4] = {104.0f, 0.0f, 104.0f, 0.0f};
    for (int i = 1; i <= 4; ++i) {
        j.st->Dyn.FF(j.slot(i), 1) = fc[i - 1];
        j.st->Dyn.CORR(j.slot(i), 1) = 1.0f;
    }
    float rf = -1;
    refine::Write_Merged_Intensities(*j.st, 1, 1, rf);
    std::ifstream in("job_1_1.mrg");
    const std::string mrg((std::istreambuf_iterator<char>(in)), {});
    for (const char* line : {" => Number of valid independent   reflections:      3",
                             " => Number of equivalent          reflections:      2",
                             " => R-internal for equivalent reflections (%):   4.76",
                             "   3   0   0      30.0000       3.0000  1  0.0000",
                             "   2   2   1       2.0000       3.0000  1  0.0000"})
        EXPECT_NE(mrg.find(line), std::string::npos) << line << "\n" << mrg;
}

} // namespace
