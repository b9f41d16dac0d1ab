// The symmetry-mode atom page on the modes example: the vectors and amplitudes read, changed, saved and
// read back; the counts and mode numbers the block needs.
#include <gtest/gtest.h>

#include "orvex/modes_atoms_form.hpp"
#include "page_job.hpp"

using namespace orvex;
using page_test::Page_Job;

TEST(Modes_Atoms_Form, VectorsAndAmplitudesRoundTrip) {
    Page_Job j("modes", "modes_sim");
    auto& st = j.st();
    const std::string before = j.text();
    Modes_Atoms_Form f = Fill_Modes_Atoms(st, 1);
    EXPECT_EQ(f.title, "Atoms Information (Symmetry Modes): Phase  1");
    EXPECT_EQ(Vector_Row_Caption(2), "Vector #  2");
    EXPECT_EQ(Mode_Row_Caption(12), "Mode # 12");
    ASSERT_EQ(f.atoms.count, 3);
    ASSERT_EQ(f.amplitude_count, 2);
    ASSERT_GE(f.vector_count, 2);
    EXPECT_FLOAT_EQ(*f.amplitudes[0].value.value, 0.08f);
    // Unchanged, OK writes the same file.
    ASSERT_FALSE(Apply_Modes_Atoms(f, st).stay_open);
    EXPECT_EQ(j.text(), before);
    f.amplitudes[1].value.value = -0.1f;
    f.amplitudes[1].value.ticked = true;
    f.atoms.atoms[0].pairs[3].value = 0.6f; // B of the first atom
    Modes_Amplitude_Count_Changed(f, 3);
    f.amplitudes[2].label = "GM3_1";
    const int nv = f.vector_count;
    Modes_Vector_Count_Changed(f, nv + 1);
    auto& v = f.vectors[std::size_t(nv)];
    v.nm = 4; // no such amplitude
    v.atm = "O1";
    v.irrep = "GM3";
    v.v = {0.0f, 1.0f, 0.0f};
    v.coeff = 1.0f;
    EXPECT_TRUE(Apply_Modes_Atoms(f, st).stay_open);
    EXPECT_EQ(j.text(), before);
    v.nm = 3;
    ASSERT_FALSE(Apply_Modes_Atoms(f, st).stay_open);
    j.reload();
    EXPECT_EQ(st.Ph.Furth(1), 3);
    EXPECT_EQ(st.Ph.FURTH_LAST(1), 100);
    EXPECT_EQ(st.Rec.N_vector_modes(1), nv + 1);
    EXPECT_EQ(st.Ph.Mode_Amp_Name(1, 3).trimmed(), "GM3_1");
    EXPECT_FLOAT_EQ(st.PP.Prof_Par(1, 99, 1), -0.1f);
    EXPECT_NE(st.PP.Prof_Mult(1, 99, 1), 0.0f);
    EXPECT_FLOAT_EQ(st.At.Atom_Par(1, 4), 0.6f);
    EXPECT_EQ(st.Rec.Vector_Modes[0].back().Irrep.trimmed(), "GM3");
    // A block without vectors would not read back.
    f = Fill_Modes_Atoms(st, 1);
    Modes_Vector_Count_Changed(f, 0);
    EXPECT_TRUE(Apply_Modes_Atoms(f, st).stay_open);
    f = Fill_Modes_Atoms(st, 1);
    Modes_Amplitudes_All(f, true);
    EXPECT_TRUE(f.amplitudes[2].value.ticked);
}
