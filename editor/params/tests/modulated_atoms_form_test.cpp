// The modulated-structure atom page on the helix example whose magnetic phase is written as a modulated
// phase (Jbt 15): the captions, the lower grids by the engine's types, two displacement waves stored into
// slots 19-25 and 26-32 with Dep and Dvek and read back, and the refused wave counts and vectors.
#include <gtest/gtest.h>

#include "orvex/modulated_atoms_form.hpp"
#include "page_job.hpp"

using namespace orvex;
using page_test::Page_Job;

namespace {

void make_modulated(Page_Job& j) {
    j.st().Ph.Jbt(2) = 15;
    j.reload();
    ASSERT_EQ(j.st().Ph.Jbt(2), 15);
}

} // namespace

TEST(Modulated_Atoms_Form, WavesRoundTrip) {
    Page_Job j("magnetic", "spiral");
    make_modulated(j);
    auto& st = j.st();
    Modulated_Atoms_Form f = Fill_Modulated_Atoms(st, 2);
    EXPECT_EQ(f.magnetic_captions[0], "Re[x]");
    ASSERT_EQ(f.count, 1);
    ASSERT_EQ(f.atoms[0].n_type, 1);
    EXPECT_EQ(Modulated_Magnetic_Atoms(f), std::vector<int>{1});
    EXPECT_TRUE(Modulated_Wave_Rows(f).empty());
    EXPECT_FLOAT_EQ(*f.atoms[0].slots[5].value, 3.0f);
    auto& a = f.atoms[0];
    a.nki = 2;
    for (int k = 19; k <= 32; ++k) a.slots[std::size_t(k - 1)].value = 0.001f * float(k);
    a.slots[18].ticked = true;
    a.dep = {1, 0, 0, 0, 0, 0};
    a.dvek = {1, 0, 0, 0, 0, 0};
    EXPECT_EQ(Modulated_Wave_Rows(f), (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}}));
    // Seven waves do not fit the atom's slots; a wave on a vector the phase lacks would not read back.
    auto seven = f;
    seven.atoms[0].nki = 7;
    EXPECT_TRUE(Apply_Modulated_Atoms(seven, st).stay_open);
    auto far = f;
    far.atoms[0].dvek[0] = 9;
    EXPECT_TRUE(Apply_Modulated_Atoms(far, st).stay_open);
    ASSERT_FALSE(Apply_Modulated_Atoms(f, st).stay_open);
    j.reload();
    EXPECT_EQ(st.At.ATOM_NKI(2), 2);
    EXPECT_FLOAT_EQ(st.At.Atom_Par(2, 19), 0.019f);
    EXPECT_NE(st.At.Atom_Mult(2, 19), 0.0f);
    EXPECT_FLOAT_EQ(st.At.Atom_Par(2, 32), 0.032f);
    EXPECT_EQ(st.At.Mag_List(2, 1), 1);
    EXPECT_EQ(st.At.Vek_List(2, 1), 1);
    f = Fill_Modulated_Atoms(st, 2);
    EXPECT_EQ(Modulated_Wave_Rows(f).size(), 2u);
    Modulated_Fix_All(f);
    EXPECT_FALSE(f.atoms[0].slots[18].ticked);
    // An empty wave cell refuses and stores nothing.
    f.atoms[0].slots[25].value.reset();
    EXPECT_TRUE(Apply_Modulated_Atoms(f, st).stay_open);
    EXPECT_NE(st.At.Atom_Mult(2, 19), 0.0f);
}

TEST(Modulated_Atoms_Form, TypesAndCaptions) {
    Modulated_Atoms_Form f;
    Modulated_Count_Changed(f, 3);
    f.atoms[0].n_type = 1;
    f.atoms[1].n_type = 2;
    f.atoms[2].n_type = 3;
    EXPECT_EQ(Modulated_Magnetic_Atoms(f), (std::vector<int>{1, 3}));
    // The engine writes no betas for type 3: only the type-2 atom has an anisotropic row.
    EXPECT_EQ(Modulated_Aniso_Atoms(f), std::vector<int>{2});
    Modulated_Refine_Aniso(f);
    EXPECT_TRUE(f.atoms[1].slots[12].ticked);
    EXPECT_FALSE(f.atoms[2].slots[12].ticked);
    Page_Job j("magnetic", "spiral");
    j.st().Ph.Jbt(2) = -15;
    EXPECT_EQ(Fill_Modulated_Atoms(j.st(), 2).magnetic_captions[0], "Re[m]");
}
