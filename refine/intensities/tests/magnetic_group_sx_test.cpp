// Single-crystal slots of a phase given by its magnetic group (Jbt 10, Isy 2): IHKL carries the group's
// word (2 nuclear and magnetic, 1 magnetic only, 0 nuclear only) in the simulation's reflection list as
// in a read file, and a half-wavelength partner 2h gets the word of 2h, not that of h.
#include <gtest/gtest.h>

#include <map>

#include "anticentred_group.hpp"
#include "integrated_fixture.hpp"
#include "refine/intensities/integrated_block.hpp"
#include "refine/intensities/integrated_file.hpp"
#include "refine/state/reflection_code.hpp"

namespace {

// P_I 1 on a 4 x 4 x 6 cell.
void anticentred_p1(int_test::Job& j) {
    auto& S = *j.st;
    j.phase(1, "P 1", {4.0f, 4.0f, 6.0f, 90, 90, 90});
    intensities_test::Set_Anticentred_P1(S, 10);
    S.Pat.THMIN(1) = 2.0f;
    S.Pat.THMAX(1) = 40.0f;
    S.PP.Int_Lambda(1, 1) = 1.2f;
}

std::map<std::array<int, 3>, int> words_of_top_block(const refine::Engine_State& S) {
    std::map<std::array<int, 3>, int> w;
    const int m = S.PP.Nref_Total(1, 1);
    for (int i = 1; i <= m; ++i) {
        const int to = S.Dims.MaxREFLX - i + 1;
        const auto f = refine::Unpack_Reflection_Code(S.Dyn.IREFS(to, 1));
        std::array<int, 3> h{f.h, f.k, f.l};
        if (h < std::array<int, 3>{-h[0], -h[1], -h[2]}) h = {-h[0], -h[1], -h[2]};
        w[h] = S.Dyn.IHKL(to, 1);
    }
    return w;
}

TEST(MagneticGroupSingleCrystal, SimulationListCarriesTheGroupWordOfEachReflection) {
    int_test::Job j(400, 500);
    anticentred_p1(j);
    refine::Generate_SX_Reflections(*j.st, 1, j.st->Dims.MaxREFLX, 1, nullptr);
    const auto w = words_of_top_block(*j.st);
    ASSERT_GT(w.size(), 10u);
    struct Row {
        std::array<int, 3> h;
        int word;
    };
    for (const Row& r : {Row{{0, 0, 1}, 1}, Row{{1, 0, 0}, 1}, Row{{0, 1, 0}, 1}, Row{{1, 1, 1}, 1},
                         Row{{0, 0, 2}, 0}, Row{{1, 1, 0}, 0}, Row{{1, 0, 1}, 0}}) {
        const auto it = w.find(r.h);
        ASSERT_NE(it, w.end()) << r.h[0] << r.h[1] << r.h[2];
        EXPECT_EQ(it->second, r.word) << r.h[0] << r.h[1] << r.h[2];
    }
    for (const auto& [h, word] : w) EXPECT_EQ(word, (h[0] + h[1] + h[2]) % 2 != 0 ? 1 : 0) << h[0] << h[1] << h[2];
}

TEST(MagneticGroupSingleCrystal, HalfWavePartnerTakesTheWordOfTwiceTheIndices) {
    int_test::Job j(400, 500);
    anticentred_p1(j);
    auto& S = *j.st;
    S.Dyn.IHKL(10, 1) = 1; // (0 0 1): magnetic only
    S.Dyn.ICOD(10, 1) = 1;
    S.Dyn.REFS(10, 4, 1) = 1.0f / 12.0f;
    refine::Prepare_Partner_Slot(S, 1, 1, 10, 20, {0, 0, 2});
    EXPECT_EQ(S.Dyn.IHKL(20, 1), 0); // (0 0 2): nuclear only
    EXPECT_EQ(S.Dyn.ICOD(20, 1), 1);
    EXPECT_FLOAT_EQ(S.Dyn.REFS(20, 4, 1), 1.0f / 6.0f);
    EXPECT_EQ(refine::Magnetic_Group_Word(S, 1, {1, 1, 1}), 1);
    EXPECT_EQ(refine::Magnetic_Group_Word(S, 1, {2, 2, 2}), 0);

    // A phase in its crystal group keeps the propagation-vector number of its slot.
    S.Ph.SHUB_INPUT(1) = refine::L_False;
    S.Ph.Isy(1) = 0;
    refine::Prepare_Partner_Slot(S, 1, 1, 10, 21, {0, 0, 2});
    EXPECT_EQ(S.Dyn.IHKL(21, 1), 1);
}

} // namespace
