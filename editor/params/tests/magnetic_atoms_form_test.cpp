// The atom pages of crystal-and-magnetic, magnetic and user-model phases on the magnetic examples: the
// captions by Jbt and Isy, the lower grids keyed by atom, the buttons, what OK stores and reads back,
// the later phases kept in place and the atom limit; and the further-parameters page on the TLS job.
#include <gtest/gtest.h>

#include "orvex/further_form.hpp"
#include "orvex/magnetic_atoms_form.hpp"
#include "page_job.hpp"
#include "refine/state/editor_services.hpp"

using namespace orvex;
using page_test::Page_Job;
using page_test::atom_image;

namespace {

Magnetic_Atoms_Form typed_form(std::vector<int> types) {
    Magnetic_Atoms_Form f;
    Magnetic_Atoms_Count_Changed(f, static_cast<int>(types.size()));
    for (std::size_t i = 0; i < types.size(); ++i) f.atoms[i].n_type = types[i];
    return f;
}

} // namespace

TEST(Magnetic_Atoms_Form, CaptionsByJbtAndIsy) {
    Page_Job j("magnetic", "afm_k0");
    auto& st = j.st();
    struct Case {
        Magnetic_Page page;
        int jbt, isy;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {Magnetic_Page::Crystal_Magnetic, 10, 0, "Re[x]", "Im[z]"},
        {Magnetic_Page::Crystal_Magnetic, 10, -2, "Re[x]", "Im[z]"},
        {Magnetic_Page::Crystal_Magnetic, -10, 0, "Re[m]", "Im[Thet]"},
        {Magnetic_Page::Crystal_Magnetic, -10, -2, "C1", "C6"},
        {Magnetic_Page::Magnetic, 1, 0, "Rx", "Iz"},
        {Magnetic_Page::Magnetic, -1, 0, "Re[M]", "Im[The]"},
        {Magnetic_Page::Magnetic, -1, -2, "Rx", "Iz"},
    };
    for (const auto& c : cases) {
        st.Ph.Jbt(2) = c.jbt;
        st.Ph.Isy(2) = c.isy;
        const auto f = Fill_Magnetic_Atoms(st, 2, c.page);
        EXPECT_EQ(f.magnetic_captions[0], c.first) << c.jbt << " " << c.isy;
        EXPECT_EQ(f.magnetic_captions[5], c.last) << c.jbt << " " << c.isy;
        EXPECT_EQ(f.basis_functions, c.isy == -2);
    }
    EXPECT_EQ(Atoms_Page_Title(1), "Atoms Information: Phase  1");
    EXPECT_EQ(Atoms_Page_Title(12), "Atoms Information: Phase 12");
    EXPECT_EQ(Lower_Row_Caption(3), "Atom #3");
}

TEST(Magnetic_Atoms_Form, LowerGridsAndLayout) {
    struct Case {
        std::vector<int> types;
        std::vector<int> magnetic, aniso;
        int columns;
        const char* first_caption;
        bool read_only;
    };
    const Case cases[] = {
        {{1, 0, 3}, {1, 3}, {3}, 14, "B11", true},
        {{4}, {}, {1}, 28, "F1", false},
        {{4, 2}, {}, {1, 2}, 28, "B11/F1", false},
        {{2, 3}, {3 - 1}, {1, 2}, 14, "B11", true},
        {{5, 0, 7}, {}, {1}, 28, "F1", false}, // type 5 keeps its form-factor row; 7 has none
    };
    for (const auto& c : cases) {
        const auto f = typed_form(c.types);
        EXPECT_EQ(Magnetic_Grid_Atoms(f), c.magnetic);
        EXPECT_EQ(Aniso_Grid_Atoms(f), c.aniso);
        const Aniso_Layout l = Aniso_Grid_Layout(f);
        EXPECT_EQ(l.columns, c.columns);
        EXPECT_EQ(l.captions.front(), c.first_caption);
        EXPECT_EQ(l.last_pair_read_only, c.read_only);
        EXPECT_EQ(l.captions.size(), c.columns == 14 ? 7u : 14u);
    }
    EXPECT_EQ(Aniso_Grid_Layout(typed_form({4, 2})).captions[6], "F7");
}

// The joint nuclear and magnetic phase: one moment and one refine box changed on the page, saved and
// read back; a type change moves the values with their atom.
TEST(Magnetic_Atoms_Form, CrystalMagneticRoundTrip) {
    Page_Job j("magnetic", "nucmag");
    auto& st = j.st();
    ASSERT_EQ(st.Ph.Jbt(1), 10);
    Magnetic_Atoms_Form f = Fill_Magnetic_Atoms(st, 1, Magnetic_Page::Crystal_Magnetic);
    ASSERT_EQ(f.count, 2);
    EXPECT_EQ(f.atoms[0].label, "Mn1");
    ASSERT_EQ(f.atoms[0].n_type, 1);
    EXPECT_EQ(Magnetic_Grid_Atoms(f), (std::vector<int>{1, 2}));
    EXPECT_FLOAT_EQ(*f.atoms[0].slots[5].value, 3.0f);
    f.atoms[0].slots[7].value = 1.75f; // Rz of Mn1
    f.atoms[1].slots[2].ticked = true; // Z of Mn2
    f.atoms[1].slots[2].code = 0.0f;
    // Mn2 made magnetic and anisotropic: its moment stays, its betas come in.
    f.atoms[1].n_type = 3;
    f.atoms[1].slots[12].value = 0.004f;
    EXPECT_EQ(Aniso_Grid_Atoms(f), std::vector<int>{2});
    Magnetic_Refine_Aniso(f);
    EXPECT_TRUE(f.atoms[1].slots[12].ticked);
    const std::string before_mn2_moment = std::to_string(*f.atoms[1].slots[5].value);
    ASSERT_FALSE(Apply_Magnetic_Atoms(f, st).stay_open);
    j.reload();
    EXPECT_FLOAT_EQ(st.At.Atom_Par(1, 8), 1.75f);
    EXPECT_NE(st.At.Atom_Mult(2, 3), 0.0f);
    EXPECT_EQ(st.At.N_t(2), 3);
    EXPECT_FLOAT_EQ(st.At.Atom_Par(2, 13), 0.004f);
    EXPECT_NE(st.At.Atom_Mult(2, 13), 0.0f);
    EXPECT_EQ(std::to_string(st.At.Atom_Par(2, 6)), before_mn2_moment);
    // Fix All, then OK: every shown codeword 0.
    f = Fill_Magnetic_Atoms(st, 1, Magnetic_Page::Crystal_Magnetic);
    Magnetic_Fix_All(f);
    ASSERT_FALSE(Apply_Magnetic_Atoms(f, st).stay_open);
    for (int k : Shown_Slots(f, f.atoms[1])) EXPECT_EQ(st.At.Atom_Mult(2, k), 0.0f) << k;
}

TEST(Magnetic_Atoms_Form, UnreadableCellStoresNothing) {
    Page_Job j("magnetic", "nucmag");
    auto& st = j.st();
    const std::string before = j.text();
    Magnetic_Atoms_Form f = Fill_Magnetic_Atoms(st, 1, Magnetic_Page::Crystal_Magnetic);
    f.atoms[0].label = "Other";
    f.atoms[1].slots[10].value.reset(); // Iz of Mn2
    Apply_Result r = Apply_Magnetic_Atoms(f, st);
    EXPECT_TRUE(r.stay_open);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].rfind(Atom_Page_Cells_Message, 0), 0u);
    EXPECT_EQ(j.text(), before);
    // A new atom row is empty until its cells are given; a count of 0 stores no atom.
    f = Fill_Magnetic_Atoms(st, 1, Magnetic_Page::Crystal_Magnetic);
    Magnetic_Atoms_Count_Changed(f, 3);
    EXPECT_TRUE(Apply_Magnetic_Atoms(f, st).stay_open);
    Magnetic_Atoms_Count_Changed(f, 0);
    ASSERT_FALSE(Apply_Magnetic_Atoms(f, st).stay_open);
    EXPECT_EQ(st.Ph.Nat(1), 0);
}

// Phase 1 of three grows and shrinks: phases 2 and 3 come back identical; the atom limit holds.
TEST(Magnetic_Atoms_Form, LaterPhasesKeptAndLimit) {
    Page_Job j("magnetic", "nucmag");
    auto& st = j.st();
    for (int k = 2; k <= 3; ++k) {
        ASSERT_TRUE(refine::Copy_Phase(st, 1));
        st.Ctl.NPHASE = k;
        st.PP.Contrib(k, 1) = 1;
    }
    for (int u = 3; u <= 6; ++u) st.At.Atom_Label(u) = "Q" + std::to_string(u);
    j.reload();
    ASSERT_EQ(st.Ctl.NPHASE, 3);
    std::vector<std::string> later;
    for (int u = 3; u <= 6; ++u) later.push_back(atom_image(st, u));
    for (int count : {3, 1}) {
        Magnetic_Atoms_Form f = Fill_Magnetic_Atoms(st, 1, Magnetic_Page::Crystal_Magnetic);
        Magnetic_Atoms_Count_Changed(f, count);
        if (count == 3) {
            f.atoms[2].label = "Fe3";
            f.atoms[2].typ = "FE";
        }
        ASSERT_FALSE(Apply_Magnetic_Atoms(f, st).stay_open);
        j.reload();
        ASSERT_EQ(st.Ph.Nat(1), count);
        for (int u = 1; u <= 4; ++u) EXPECT_EQ(atom_image(st, count + u), later[std::size_t(u - 1)]) << count << " " << u;
    }
    // 830 atoms in all is the limit.
    Magnetic_Atoms_Form f = Fill_Magnetic_Atoms(st, 1, Magnetic_Page::Crystal_Magnetic);
    Magnetic_Atoms_Count_Changed(f, 500);
    for (auto& a : f.atoms) a.label = a.typ = "X";
    EXPECT_FALSE(Apply_Magnetic_Atoms(f, st).stay_open);
    st.Ph.Nat(2) = 330; // 500 + 330 + 2 > 830
    f = Fill_Magnetic_Atoms(st, 1, Magnetic_Page::Crystal_Magnetic);
    const Apply_Result r = Apply_Magnetic_Atoms(f, st);
    EXPECT_TRUE(r.stay_open);
    EXPECT_NE(r.messages.at(0).find("at most 830"), std::string::npos);
}

TEST(Magnetic_Atoms_Form, MagneticAndUserPages) {
    Page_Job j("magnetic", "afm_k0");
    auto& st = j.st();
    Magnetic_Atoms_Form f = Fill_Magnetic_Atoms(st, 2, Magnetic_Page::Magnetic);
    ASSERT_EQ(f.count, 2);
    EXPECT_EQ(f.offset, 1);
    EXPECT_EQ(Shown_Slots(f, f.atoms[0]).size(), 15u);
    EXPECT_EQ(f.help_page, "dialog_refphaatm2.htm");
    f.atoms[0].slots[5].value = 2.75f;
    f.atoms[0].slots[5].ticked = true;
    Magnetic_Refine_Positions(f);
    ASSERT_FALSE(Apply_Magnetic_Atoms(f, st).stay_open);
    j.reload();
    EXPECT_FLOAT_EQ(st.At.Atom_Par(2, 6), 2.75f);
    EXPECT_NE(st.At.Atom_Mult(2, 6), 0.0f);
    EXPECT_NE(st.At.Atom_Mult(3, 1), 0.0f);
    EXPECT_EQ(st.At.Atom_Label(1).trimmed(), "Mn");
    // The same phase as a user model (Jbt 5): moment, angle, phase and cone axis.
    st.Ph.Jbt(2) = 5;
    j.reload();
    ASSERT_EQ(st.Ph.Jbt(2), 5);
    f = Fill_Magnetic_Atoms(st, 2, Magnetic_Page::User_Magnetic);
    EXPECT_EQ(f.magnetic_captions[0], "Moment");
    EXPECT_EQ(Shown_Slots(f, f.atoms[1]).back(), 10);
    f.atoms[1].slots[9].value = 45.0f; // cone theta of Mn2
    // Count 3 -> 0 -> 2 keeps the rows; an empty third row would refuse.
    Magnetic_Atoms_Count_Changed(f, 3);
    EXPECT_TRUE(Apply_Magnetic_Atoms(f, st).stay_open);
    Magnetic_Atoms_Count_Changed(f, 0);
    Magnetic_Atoms_Count_Changed(f, 2);
    ASSERT_FALSE(Apply_Magnetic_Atoms(f, st).stay_open);
    j.reload();
    EXPECT_FLOAT_EQ(st.At.Atom_Par(3, 10), 45.0f);
}

TEST(Further_Form, TlsParametersEdited) {
    Page_Job j("rigid", "tls");
    auto& st = j.st();
    Further_Form f = Fill_Further_Parameters(st, 1, 1);
    EXPECT_EQ(f.title, "Futher Parameters: Phase  1   Pattern 1 ");
    ASSERT_EQ(f.count, 21);
    EXPECT_EQ(Further_Row_Caption(2), "Parameter #2");
    EXPECT_FALSE(f.rows[0].name.empty());
    f.rows[0].value.value = 0.0125f;
    f.rows[0].value.ticked = true;
    // One more: its empty cell refuses, a name and value store it.
    Further_Count_Changed(f, 22);
    Apply_Result r = Apply_Further_Parameters(f, st);
    EXPECT_TRUE(r.stay_open);
    EXPECT_EQ(r.messages.at(0).rfind(Undefined_Fields_Message, 0), 0u);
    EXPECT_EQ(st.Ph.Furth(1), 21);
    f.rows[21].name = "Extra";
    f.rows[21].value.value = 0.5f;
    ASSERT_FALSE(Apply_Further_Parameters(f, st).stay_open);
    j.reload();
    EXPECT_EQ(st.Ph.Furth(1), 22);
    EXPECT_EQ(st.Ph.Mode_Amp_Name(1, 22).trimmed(), "Extra");
    EXPECT_FLOAT_EQ(st.PP.Prof_Par(1, 98, 1), 0.0125f);
    EXPECT_NE(st.PP.Prof_Mult(1, 98, 1), 0.0f);
    EXPECT_FLOAT_EQ(st.PP.Prof_Par(1, 97 + 22, 1), 0.5f);
    // Refine All and Fix All redraw only cells that hold a number.
    f = Fill_Further_Parameters(st, 1, 1);
    Further_Refine_All(f, false);
    EXPECT_FALSE(f.rows[0].value.ticked);
}

TEST(Further_Form, CountOfOtherPhaseKindsRefused) {
    Page_Job j("modes", "modes_sim");
    auto& st = j.st();
    Further_Form f = Fill_Further_Parameters(st, 1, 1);
    ASSERT_EQ(f.count, 2); // the amplitudes
    f.rows[1].value.value = -0.1f;
    ASSERT_FALSE(Apply_Further_Parameters(f, st).stay_open);
    Further_Count_Changed(f, 0);
    EXPECT_TRUE(Apply_Further_Parameters(f, st).stay_open);
    j.reload();
    EXPECT_FLOAT_EQ(st.PP.Prof_Par(1, 99, 1), -0.1f);
    Page_Job p("pbso4", "pbso4");
    f = Fill_Further_Parameters(p.st(), 1, 1);
    EXPECT_FALSE(f.grid_enabled);
    Further_Count_Changed(f, 1);
    f.rows[0] = {"A", {}};
    f.rows[0].value.value = 1.0f;
    EXPECT_TRUE(Apply_Further_Parameters(f, p.st()).stay_open);
}

// The atom page takes a Vek as the control file's reader does: the spiral's phase 2 (Nvk -1, one vector
// completed by -k) takes Vek 0, 1 and -1 and refuses 2, naming the atom and Vek, storing nothing.
TEST(Magnetic_Atoms_Form, VekNamesAVectorOfThePhase) {
    Page_Job j("magnetic", "spiral");
    auto& st = j.st();
    const std::string before = j.text();
    for (const auto& [vek, ok] : {std::pair{2, false}, {-2, false}, {0, true}, {-1, true}, {1, true}}) {
        SCOPED_TRACE(vek);
        Magnetic_Atoms_Form f = Fill_Magnetic_Atoms(st, 2, Magnetic_Page::Magnetic);
        f.atoms[0].vek = vek;
        Apply_Result r = Apply_Magnetic_Atoms(f, st);
        EXPECT_EQ(r.stay_open, !ok);
        if (ok) continue;
        ASSERT_EQ(r.messages.size(), 1u);
        EXPECT_EQ(r.messages[0], "Atom 1 of phase 2: Vek " + std::to_string(vek) +
                                     " names no propagation vector of the phase (Nvk -1)");
        EXPECT_EQ(j.text(), before);
    }
}
