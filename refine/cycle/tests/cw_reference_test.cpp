// The constant-wavelength steps against an independent calculation of the PbSO4 job: python3-cctbx
// reflection lists and structure factors with a numpy profile (tools/cw_pattern/pbso4_pattern.py,
// values in tests/data/pbso4_cw_reference.txt). Per reflection first (position, widths, eta,
// Lorentz factor, F^2), then point by point (Ka1 and Ka2, the peak window, the background).
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "cw_job_fixture.hpp"
#include "refine/state/reflection_code.hpp"

namespace {

using cw_tests::CW_Job;

struct Ref_Reflection {
    int mult = 0;
    double tth = 0, d = 0, HG = 0, HL = 0, H = 0, eta = 0, Lp = 0, F2 = 0;
};
using Key = std::tuple<int, int, int, int>; // |h| |k| |l| and the wavelength

struct Reference {
    std::map<Key, Ref_Reflection> refl;
    std::vector<std::pair<double, double>> points;
};

Reference read_reference() {
    Reference r;
    std::ifstream f(std::string(TESSERA_TEST_DATA) + "/pbso4_cw_reference.txt");
    std::string line, word;
    int n = 0;
    while (std::getline(f, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        s >> word >> n;
        if (word == "reflections") {
            for (int i = 0; i < n && std::getline(f, line); ++i) {
                std::istringstream t(line);
                int h, k, l, w;
                Ref_Reflection x;
                t >> h >> k >> l >> w >> x.mult >> x.tth >> x.d >> x.HG >> x.HL >> x.H >> x.eta >> x.Lp >> x.F2;
                r.refl[{h, k, l, w}] = x;
            }
        } else if (word == "points") {
            for (int i = 0; i < n && std::getline(f, line); ++i) {
                std::istringstream t(line);
                double x, y;
                t >> x >> y;
                r.points.emplace_back(x, y);
            }
        }
    }
    return r;
}

// The job as the reference has it: X 0.05, Y 0.02, no axial asymmetry.
CW_Job reference_job() {
    return CW_Job({{"   0.020000  -0.020000   0.050000   0.000000   0.000000",
                    "   0.020000  -0.020000   0.050000   0.050000   0.020000"},
                   {"  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000  0.01500  0.01500",
                    "  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000"}});
}

Key key_of(const CW_Job& j, int k) {
    const auto c = refine::Unpack_Reflection_Code(j.st->Dyn.IREFS(k, 1));
    return {std::abs(c.h), std::abs(c.k), std::abs(c.l), c.w};
}

TEST(CWReference, ReflectionsAgreeWithCctbx) {
    const Reference ref = read_reference();
    ASSERT_GT(ref.refl.size(), 50u);
    CW_Job j = reference_job();
    j.clear_codes();
    j.reflections();
    const auto& D = j.st->Dyn;
    bool kernel = false;
    for (int k = 1; k <= j.nref(); ++k) kernel = kernel || D.FF(k, 1) > 0.0f;
    int compared = 0;
    for (int k = 1; k <= j.nref(); ++k) {
        if (D.REFS(k, 2, 1) > 54.0f) continue;
        const auto it = ref.refl.find(key_of(j, k));
        ASSERT_NE(it, ref.refl.end()) << "reflection " << k << " at " << D.REFS(k, 2, 1);
        const Ref_Reflection& r = it->second;
        SCOPED_TRACE("reflection " + std::to_string(k));
        ++compared;
        EXPECT_NEAR(D.REFS(k, 2, 1), r.tth, 2e-4);
        EXPECT_NEAR(D.REFS(k, 4, 1), r.d, 2e-5 * r.d);
        EXPECT_NEAR(D.HALFG(k, 1), r.HG, 2e-5 * r.HG);
        EXPECT_NEAR(D.HALFL(k, 1), r.HL, 2e-5 * r.HL);
        EXPECT_NEAR(D.REFS(k, 1, 1), r.H, 2e-5 * r.H);
        EXPECT_NEAR(D.GAM(k, 1), r.eta, 5e-5 * r.eta);
        EXPECT_EQ(D.MLT(k, 1), r.mult);
        EXPECT_NEAR(D.REFS(k, 3, 1) / D.MLT(k, 1), r.Lp, 2e-5 * r.Lp);
        EXPECT_FLOAT_EQ(D.CORR(k, 1), std::get<3>(key_of(j, k)) == 2 ? 0.5f : 1.0f);
        // |F| in electrons: the weak reflections differ by the anomalous terms of O (the library's own row).
        if (kernel) {
            EXPECT_NEAR(std::sqrt(D.FF(k, 1)), std::sqrt(r.F2), 2e-4 * std::sqrt(r.F2) + 0.01);
        }
    }
    EXPECT_EQ(compared, int(std::count_if(ref.refl.begin(), ref.refl.end(),
                                          [](const auto& e) { return e.second.tth <= 54.0; })));
    if (!kernel) std::cout << "[   NOTE   ] F^2 not compared: the crystal kernel gives no structure factor\n";
}

TEST(CWReference, PatternAgreesPointByPoint) {
    const Reference ref = read_reference();
    CW_Job j = reference_job();
    j.clear_codes();
    j.reflections();
    // The reference's F^2 for every reflection (the kernel has its own comparison): this compares the
    // profile, the corrections and the point sums alone.
    auto& D = j.st->Dyn;
    j.st->Ph.Jbt(1) = 2;
    for (int k = 1; k <= j.nref(); ++k) {
        const auto it = ref.refl.find(key_of(j, k));
        D.FF(k, 1) = it == ref.refl.end() ? 0.0f : float(it->second.F2);
    }
    j.reflections();
    j.pw.reset(0);
    double big = 0;
    for (const auto& [x, y] : ref.points) big = std::max(big, y);
    int n = 0;
    for (const auto& [x, y] : ref.points) {
        const int i = int(std::lround((x - j.st->Pat.THMIN(1)) / j.st->Pat.STEP(1))) + 1;
        ASSERT_NEAR(D.TXV(i, 1), x, 1e-4);
        j.point(i);
        const double calc = D.YC(i, 1) + D.BK(i, 1);
        EXPECT_NEAR(calc, y, 2e-5 * big + 2e-4 * y) << "2theta " << x;
        ++n;
    }
    EXPECT_GT(n, 1000);
}

} // namespace
