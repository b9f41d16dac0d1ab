// Unique reflections of the Laue phases against a python3-cctbx enumeration, the assignment of the
// observations by rotation and Friedel's law within the window, the wavelength bins and the
// histogram file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "laue_fixture.hpp"
#include "refine/intensities/laue_histogram.hpp"

namespace {

using laue_test::Laue_Job;

struct Reference {
    std::string symbol;
    std::array<float, 6> cell{};
    float smin = 0, smax = 0;
    std::vector<float> s;
};

// tools/laue/unique_reference.py (python3-cctbx): unique reflections with absences removed.
std::vector<Reference> references() {
    std::ifstream in(std::string(TESSERA_TEST_DATA) + "/laue_unique_cctbx.txt");
    std::vector<Reference> r;
    std::string head, values;
    while (std::getline(in, head) && std::getline(in, values)) {
        Reference x;
        std::stringstream h(head);
        std::string cell, range, count;
        std::getline(h, x.symbol, '|');
        std::getline(h, cell, '|');
        std::getline(h, range, '|');
        std::stringstream c(cell), g(range), v(values);
        for (auto& e : x.cell) c >> e;
        g >> x.smin >> x.smax;
        for (float f; v >> f;) x.s.push_back(f);
        r.push_back(x);
    }
    return r;
}

TEST(Laue_Unique, Tables_Match_Cctbx) {
    const auto refs = references();
    ASSERT_EQ(refs.size(), 4u);
    for (const auto& ref : refs) {
        Laue_Job j;
        j.phase(1, ref.symbol, ref.cell);
        j.st->Pat.STL_MIN(1) = ref.smin;
        j.st->Pat.STL_MAX(1) = ref.smax;
        refine::Laue_Unique_Tables(*j.st);
        const auto& L = j.st->Rec.Laue;
        ASSERT_EQ(L.NLaue, 1);
        ASSERT_EQ(L.nref(1), int(ref.s.size())) << ref.symbol;
        const auto& U = L.Unique[0];
        for (std::size_t t = 0; t < ref.s.size(); ++t) EXPECT_NEAR(U.STL_U[t], ref.s[t], 2e-6) << ref.symbol << " " << t;
    }
}

// A cubic phase whose list holds 2 0 0 at s = 0.25 (a = 4, so the next reflection is 2 1 0 at 0.2795).
struct Cubic : Laue_Job {
    Cubic() {
        phase(1, "P m -3 m", {4, 4, 4, 90, 90, 90});
        st->Pat.STL_MIN(1) = 0.1f;
        st->Pat.STL_MAX(1) = 0.4f;
        refine::Laue_Unique_Tables(*st);
    }
    int t200() const {
        const auto& U = st->Rec.Laue.Unique[0];
        for (std::size_t t = 0; t < U.HKL_U.size(); ++t)
            if (U.HKL_U[t] == std::array<int, 3>{2, 0, 0}) return int(t) + 1;
        return 0;
    }
    // Observation i (1-based from the top) with indices, s, lambda and satellite number.
    void obs(int i, int h, int k, int l, float s, float lambda, int ivk = 0) {
        auto& D = st->Dyn;
        const int n = st->Dims.MaxREFLX - i + 1;
        D.IREFS(n, 1) = refine::Laue_Observation_Code(h, k, l, 1);
        D.REFS(n, 4, 1) = s;
        D.REFS(n, 5, 1) = lambda;
        D.IHKL(n, 1) = ivk;
        D.ICOD(n, 1) = 1;
        st->PP.Nref_Total(1, 1) = std::max(st->PP.Nref_Total(1, 1), i);
    }
    int kr(int i) const { return st->Dyn.KR(st->Dims.MaxREFLX - i + 1, 1); }
};

TEST(Laue_Histogram, Assignment_By_Rotation_Friedel_And_Window) {
    Cubic j;
    ASSERT_NE(j.t200(), 0);
    EXPECT_NEAR(j.st->Rec.Laue.Unique[0].STL_U[std::size_t(j.t200() - 1)], 0.25f, 1e-6);
    j.obs(1, 0, 0, 2, 0.251f, 1.0f);
    j.obs(2, -2, 0, 0, 0.251f, 1.5f);
    j.obs(3, 2, 0, 0, 0.265f, 2.0f); // the last listed reflection at or below s - delta is still tried
    j.obs(4, 2, 0, 0, 0.251f, 2.5f, 1); // a satellite is neither assigned nor counted
    j.obs(5, 1, 2, 3, 0.251f, 3.0f);    // nothing equivalent within the window
    const auto dir = std::filesystem::temp_directory_path() / ("laue_hist_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto counts = refine::Write_Wavelength_Histogram(*j.st, 1, dir.string());
    EXPECT_EQ(j.kr(1), j.t200());
    EXPECT_EQ(j.kr(2), j.t200());
    EXPECT_EQ(j.kr(3), j.t200());
    EXPECT_EQ(j.kr(4), 0);
    EXPECT_EQ(j.kr(5), 0);
    int total = 0;
    for (int c : counts) total += c;
    EXPECT_EQ(total, 4);
    const auto& U = j.st->Rec.Laue.Unique[0];
    EXPECT_TRUE(U.OBS_U[std::size_t(j.t200() - 1)]);
    EXPECT_EQ(std::count(U.OBS_U.begin(), U.OBS_U.end(), 1), 1);
    // Bins of width (3.2 - 0.8) / 99: 1.0 in bin 9, 3.2 = Lambda_max in bin 100, just below in 99.
    EXPECT_EQ(counts[8], 1);
    std::filesystem::remove_all(dir);
}

TEST(Laue_Histogram, Edge_Bins_And_The_File) {
    Cubic j;
    const float w = (3.2f - 0.8f) / 99.0f;
    j.obs(1, 2, 0, 0, 0.25f, 3.2f);
    j.obs(2, 2, 0, 0, 0.25f, 3.2f - 0.5f * w);
    j.obs(3, 2, 0, 0, 0.25f, 0.5f); // below the first edge: bin 1
    const auto dir = std::filesystem::temp_directory_path() / ("laue_hist2_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto counts = refine::Write_Wavelength_Histogram(*j.st, 1, dir.string());
    EXPECT_EQ(counts[99], 1);
    EXPECT_EQ(counts[98], 1);
    EXPECT_EQ(counts[0], 1);
    std::string expected = "     0.80000     0.02424     3.20000  !  Histogram of observed wavelengths\n";
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) {
            const int k = 10 * r + c;
            expected += k == 0 || k == 98 || k == 99 ? "       1" : "       0";
        }
        expected += "\n";
    }
    EXPECT_EQ(laue_test::read_file(dir / "exp_wavelength_histogram.dat"), expected);
    std::filesystem::remove_all(dir);
}

} // namespace
