// Symmetry modes, harmonic shells and orbital models in the atom report: vectors and amplitudes, the warning for
// a vector whose atom is not in the phase (all six characters compared), the magnetic blocks of
// Jbt -6 only, and the SASH record lines.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "refine/setup/mode_report.hpp"
#include "setup_fixture.hpp"

namespace {

using setup_tests::Setup_Run_Dir;

// Fills the run state of one phase by hand, calls a report routine and compares the listing it
// wrote line by line. The fixture takes the Jbt value, stores the mode vectors and amplitudes
// under phase 1 and adds magnetic ones for Jbt -6. The tests differ mainly in that value, and
// those of the spherical harmonics add their own object to the same state. State has to be
// complete before the report call, because the listing is read back afterwards.
refine::Mode_Vector_Type Vec(int nm, const char* atm, const char* irrep, std::array<float, 3> v, float c) {
    refine::Mode_Vector_Type m;
    m.Nm = nm;
    m.Atm = atm;
    m.Irrep = irrep;
    m.V = v;
    m.Coeff = c;
    return m;
}

struct Mode_Report : Setup_Run_Dir {
    explicit Mode_Report(int jbt) {
        st->Ctl.NPHASE = 1;
        st->Ph.Jbt(1) = jbt;
        st->Ph.Nat(1) = 2;
        st->At.Atom_Label(1) = "Ti123a";
        st->At.Atom_Label(2) = "O1";
        // The second vector names Ti123b while the phase holds Ti123a, so the two agree in five
        // characters and differ in the sixth. A comparison of a shorter label would accept it and
        // lose the warning.
        st->Rec.Vector_Modes = {{Vec(1, "Ti123a", "GM4-", {0, 0, 1}, 0.5f), Vec(2, "Ti123b", "GM5-", {1, 0, 0}, 0.25f)}};
        st->Rec.N_vector_modes(1) = 2;
        st->Rec.N_amplitudes(1) = 2;
        st->Ph.Mode_Amp_Name(1, 1) = "GM4-_1";
        st->Ph.Mode_Amp_Name(1, 2) = "GM5-_2";
        // Amplitude n has its value in parameter slot 97 + n: name 1 goes with slot 98, name 2
        // with slot 99.
        st->PP.Prof_Par(1, 98, 1) = 0.015f;
        st->PP.Prof_Mult(1, 98, 1) = 11.0f;
        st->PP.Prof_Par(1, 99, 1) = -0.02f;
        if (jbt == -6) {
            st->Rec.Mag_Vector_Modes = {{Vec(1, "O1", "mGM1", {0, 1, 0}, 1.0f)}};
            st->Rec.N_mag_vector_modes(1) = 1;
            st->Rec.N_mag_amplitudes(1) = 1;
            // Magnetic amplitudes are numbered on after the two of N_amplitudes, so the first one
            // is name 3 and its value is in slot 97 + 3 = 100.
            st->Ph.Mode_Amp_Name(1, 3) = "mGM1_3";
            st->PP.Prof_Par(1, 100, 1) = 1.5f;
        }
    }
};

} // namespace

TEST(ModeReport, VectorsAmplitudesAndTheUnmatchedLabel) {
    Mode_Report r(6);
    refine::Report_Phase_Modes(*r.st, 1);
    // The unmatched vector stays in the main table and is repeated under the warning without its
    // coefficient. GM5-_2 shows the code 0.0000 because the fixture sets a code for slot 98 alone.
    const std::vector<std::string> expect = {
        "",
        " ==>  Polarisation Vectors of Symmetry Modes for each atom ",
        "      Number of vector modes:    2",
        "",
        " NumMode    Atom_Label    Mode_label              Vx        Vy        Vz       Coeff",
        "       1        Ti123a        GM4-            0.000000  0.000000  1.000000    0.500000",
        "       2        Ti123b        GM5-            1.000000  0.000000  0.000000    0.250000",
        "",
        "  W A R N I N G! The following polarisation vector contribution not applied ",
        "       2        Ti123b        GM5-            1.000000  0.000000  0.000000",
        "  The atom label Ti123b is not in the asymmetric unit! ",
        "",
        " ==>   Amplitudes of Symmetry Modes  ",
        "       Number of independent modes:    2",
        "",
        "   Amplitude_Name         Amplitude_value      Refinement_code     ",
        "      GM4-_1                 0.015000             11.0000",
        "      GM5-_2                -0.020000              0.0000",
    };
    EXPECT_EQ(r.listing(), expect);
    // The warning also goes out as a message, once, for Ti123b; the matching label Ti123a gives
    // none.
    ASSERT_EQ(r.cap.lines.size(), 1u);
    EXPECT_EQ(r.cap.lines[0], " =>   W A R N I N G! The atom label Ti123b is not in the asymmetric unit!");
}

TEST(ModeReport, MagneticBlocksOnlyForJbtMinusSix) {
    Mode_Report r(-6);
    refine::Report_Phase_Modes(*r.st, 1);
    const auto out = r.listing();
    EXPECT_NE(std::find(out.begin(), out.end(), " ==>  Basis Vectors of Magnetic Symmetry Modes for each atom "), out.end());
    EXPECT_NE(std::find(out.begin(), out.end(), "      mGM1_3                 1.500000              0.0000"), out.end());
}

TEST(ModeReport, NoMagneticBlocksForJbtSix) {
    Mode_Report s(6);
    refine::Report_Phase_Modes(*s.st, 1);
    const auto o6 = s.listing();
    EXPECT_EQ(std::find(o6.begin(), o6.end(), " ==>   Amplitudes of Magnetic Symmetry Modes  "), o6.end());
}

TEST(ModeReport, SashRecordLines) {
    Mode_Report r(0);
    refine::Sash_Object_Type o;
    o.Kind = "klj";
    o.N_Terms = 3;
    // The third number of each term does not reach the listing: {4, 1, 0} appears as the pair 4 1.
    o.Terms[0] = {4, 1, 0};
    o.Terms[1] = {6, 1, 0};
    o.Terms[2] = {6, 2, 0};
    o.Rot = {{{1, 0, 0}, {0, 0.5f, 0}, {0, 0, 1}}};
    r.st->Rec.Sash_Object = {o};
    r.st->At.Spc(1) = 1;
    refine::Report_Sash_Object(*r.st, 1);
    const std::vector<std::string> expect = {
        "  Symmetry Adapted Spherical Harmonics: klj    Number of coefficients:   3",
        "  Transformation matrix to local cartesian axes: ",
        "                   1.0000    0.0000    0.0000",
        "                   0.0000    0.5000    0.0000",
        "                   0.0000    0.0000    1.0000",
        "  Indices of Klj (l,j):   4  1    6  1    6  2  ",
    };
    EXPECT_EQ(r.listing(), expect);
}

TEST(ModeReport, SashOfAnotherKindListsHeadAndMatrix) {
    refine::Sash_Object_Type o;
    o.N_Terms = 3;
    Mode_Report s(0);
    o.Kind = "abcd";
    s.st->Rec.Sash_Object = {o};
    s.st->At.Spc(1) = 1;
    refine::Report_Sash_Object(*s.st, 1);
    // The five lines are the head, the matrix title and three matrix rows. The index line of kind
    // klj is left out although N_Terms is 3.
    EXPECT_EQ(s.listing().size(), 5u);
}
