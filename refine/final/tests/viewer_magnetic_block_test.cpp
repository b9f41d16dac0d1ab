// The magnetic block of the viewer structure file, read back through the test reader as the viewer
// reads it: vector cards (none, an augmented list), the stored symmetry lines with their centrosymmetric
// partners, the magnetic group's operators, the space group's operators with time reversal, atoms at one
// place sharing a MATOM card, the envelope text carried to later atoms, basis-function atoms expanded by
// the operators, and the conical model with and without the axial component.
#include <gtest/gtest.h>

#include "final_fixture.hpp"
#include "prx_reader.hpp"
#include "refine/final/final_writers.hpp"
#include "symmetry/construction.hpp"

namespace {

struct Block_Job : Final_Test::Listing_Units {
    explicit Block_Job(int nat, int jbt = 1) {
        auto& s = *st;
        s.Ph.Jbt(1) = jbt;
        s.Ph.Nat(1) = nat;
        s.Ph.Phase_SpG(1) = "P 1";
        TSML_Crystal_Metrics::Set_Cell({5.0f, 6.0f, 7.0f}, {90.0f, 90.0f, 90.0f}, s.Ph.Phase_Metrics(1));
        const char* labels[] = {"Fe1", "Fe2", "Fe3", "Fe4"};
        for (int i = 1; i <= nat; ++i) {
            s.At.Atom_Label(i) = labels[i - 1];
            s.At.Atom_Typ(i) = "MFE3";
            s.At.N_t(i) = 1;
            s.At.Mag(i) = 1;
            s.At.Atom_Par(i, 1) = 0.1f * float(i);
            s.At.Atom_Par(i, 2) = 0.2f;
            s.At.Atom_Par(i, 3) = 0.3f;
            s.At.Atom_Par(i, 6) = float(i);
            s.At.Atom_Par(i, 8) = -1.5f;
            s.At.Atom_Par(i, 9) = 0.25f;
            s.At.Atom_Par(i, 12) = 0.125f;
        }
    }
    std::string block(int mode) {
        Tessera::close_unit(140);
        Tessera::open_unit(140, dir.file("b.prx"), Tessera::Unit_Action::Stream);
        refine::Write_Viewer_Magnetic_Block(*st, 1, 0, 140, mode);
        Tessera::close_unit(140);
        return Test_Support::File_Text(dir.file("b.prx"));
    }
    prx_tests::Prx_Magnetic read(int mode) {
        const auto s = prx_tests::Read_Prx(block(mode));
        EXPECT_EQ(s.magnetic_blocks, 1);
        return s.magnetic.empty() ? prx_tests::Prx_Magnetic{} : s.magnetic[0];
    }
};

TEST(ViewerMagneticBlock, VectorsAndAtomCards) {
    Block_Job job(3);
    auto& s = *job.st;
    // Atom 2 sits on atom 1 (within 0.001): one MATOM, two SKP cards with their own vector and Mag.
    s.At.Atom_Par(2, 1) = 0.1004f;
    s.At.Vek(2) = -2;
    s.At.Mag(2) = 3;
    s.At.Atom_Text(1) = "# COLOR RED BOND Fe O 2.0";
    auto m = job.read(-1);
    EXPECT_EQ(m.lattice, "P");
    ASSERT_EQ(m.k.size(), 1u);
    EXPECT_EQ(m.k[0], (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(m.symm, std::vector<std::string>{"x,y,z"});
    EXPECT_EQ(m.msym, std::vector<std::string>{"u,v,w,0.0"});
    ASSERT_EQ(m.atoms.size(), 2u);
    EXPECT_EQ(m.atoms[0].label, "Fe1");
    EXPECT_EQ(m.atoms[0].species, "Fe");
    ASSERT_EQ(m.atoms[0].skp.size(), 2u);
    EXPECT_EQ(m.atoms[0].skp[0].vector, 1);
    EXPECT_EQ(m.atoms[0].skp[1].vector, 2);
    EXPECT_EQ(m.atoms[0].skp[1].second, 3);
    EXPECT_EQ(m.atoms[0].skp[1].re, (std::array<double, 3>{2, 0, -1.5}));
    EXPECT_EQ(m.atoms[0].skp[1].im, (std::array<double, 3>{0.25, 0, 0}));
    EXPECT_DOUBLE_EQ(m.atoms[0].skp[1].phase, 0.125);
    EXPECT_EQ(m.atoms[0].skp[0].tail, "COLOR  1.00 0.00 0.00 1.00"); // RED as its value, BOND cut off
    EXPECT_EQ(m.atoms[1].label, "Fe3");

    // Nvk -2: four vectors held, two cards.
    s.Ph.Nvk(1) = 4;
    s.Ph.Nvk_Minus(1) = "Y";
    for (int v = 1; v <= 4; ++v) s.Ph.Prop_Vec(1, v, 3) = v <= 2 ? 0.25f * float(v) : -0.25f * float(v - 2);
    m = job.read(1);
    ASSERT_EQ(m.k.size(), 2u);
    EXPECT_EQ(m.k[1], (std::array<double, 3>{0, 0, 0.5}));
}

TEST(ViewerMagneticBlock, EnvelopeTextIsCarriedToLaterAtoms) {
    Block_Job job(3);
    auto& s = *job.st;
    s.At.Atom_Par(2, 1) = 0.5f;
    s.At.Atom_Text(1) = "# COLOR BLUE";
    s.At.Atom_Text(2) = "# ENVELOP 0.5 RED";
    s.At.Atom_Text(3) = "# COLOR GREEN";
    const std::string text = job.block(-1);
    EXPECT_NE(text.find("MATOM Fe1     Fe      0.10000  0.20000  0.30000  SCALE 1.0 GROUP\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  SCALE 1.0 GROUP ENVELOP 0.5 RED\nSKP"), std::string::npos) << text;
    const auto m = job.read(-1);
    ASSERT_EQ(m.atoms.size(), 3u);
    EXPECT_EQ(m.atoms[1].skp[0].tail, ""); // the envelope atom has no colour text
    EXPECT_EQ(m.atoms[2].tail, "SCALE 1.0 GROUP ENVELOP 0.5 RED");
    EXPECT_EQ(m.atoms[2].skp[0].tail, "COLOR  0.00 1.00 0.00 1.00");
}

TEST(ViewerMagneticBlock, SymmetryCardsByKind) {
    Block_Job job(1);
    auto& s = *job.st;
    // Stored lines, then with Cen 2 their partners: the SYMM line negated, the MSYM line again.
    s.Ph.N_Symm_Text(1) = 2;
    s.Ph.Symm_Text(1, 1) = "  SYMM  x, y, z";
    s.Ph.Symm_Text(1, 2) = "MSYM u, v, w, 0.0";
    s.Ph.Cen(1) = 2;
    auto m = job.read(-1);
    EXPECT_EQ(m.symm, (std::vector<std::string>{"x,y,z", "-x,-y,-z"}));
    EXPECT_EQ(m.msym, (std::vector<std::string>{"u,v,w,0.0", "u,v,w,0.0"}));

    // Mode -10 with the phase's magnetic group: its texts in order, lattice P.
    s.Ph.Jbt(1) = 10;
    s.Ph.Isy(1) = 2;
    auto& g = s.Ph.Msg_Phase(1);
    g.ops.resize(2);
    g.op_texts = {Tessera::FixedText<40>("x,y,z"), Tessera::FixedText<40>("-x,y+1/2,-z")};
    g.mag_op_texts = {Tessera::FixedText<40>("mx,my,mz"), Tessera::FixedText<40>("-mx,my,-mz")};
    s.Ph.Phase_SpG(1) = "C 2/m";
    m = job.read(-10);
    EXPECT_EQ(m.lattice, "P");
    EXPECT_EQ(m.symm, (std::vector<std::string>{"x,y,z", "-x,y+1/2,-z"}));
    EXPECT_EQ(m.msym, (std::vector<std::string>{"mx,my,mz,0.0", "-mx,my,-mz,0.0"}));

    // Mode -10 without lines: the space group's operators with their time reversal, and the second
    // half of a centric group with the product of signs.
    s.Ph.Isy(1) = 0;
    s.Ph.N_Symm_Text(1) = 0;
    TSML_Symmetry::Set_SpaceGroup("-P 2y", s.Ph.Phase_SpaceGroup(1), "HAL");
    const auto& sg = s.Ph.Phase_SpaceGroup(1);
    ASSERT_EQ(sg.Reduced_Op_Count, 2);
    ASSERT_EQ(sg.Centric_Code, 2);
    s.Ph.Time_Rev(1, 1) = 1;
    s.Ph.Time_Rev(1, 2) = -1;
    s.Ph.Time_Rev(1, 3) = -1;
    m = job.read(-10);
    ASSERT_EQ(m.symm.size(), 4u);
    ASSERT_EQ(m.msym.size(), 4u);
    EXPECT_EQ(m.msym[0], "u,v,w,0.0");
    EXPECT_EQ(m.msym[1], "u,-v,w,0.0");   // 2y primed
    EXPECT_EQ(m.msym[2], "-u,-v,-w,0.0"); // -1 with tr(3) tr(1) = -1
    EXPECT_EQ(m.msym[3], "-u,v,-w,0.0");  // m_y: tr(3) tr(2) = +1, improper
    // Without time-reversal values: the identity pair.
    s.Ph.Time_Rev(1, 1) = 0;
    m = job.read(-10);
    EXPECT_EQ(m.symm, std::vector<std::string>{"x,y,z"});
}

TEST(ViewerMagneticBlock, BasisFunctionsExpandEveryAtom) {
    Block_Job job(3);
    auto& s = *job.st;
    s.Ph.Isy(1) = -2;
    s.Ph.MagMat(1) = 1;
    s.Ph.N_Bas(1) = 2;
    s.Ph.Ci_Imag(2, 1) = 1; // the second coefficient imaginary
    TSML_Symmetry::Set_SpaceGroup("-P 2y", s.Ph.Phase_SpaceGroup(1), "HAL");
    s.Ph.Nsym(1) = 4;
    s.At.N_t(3) = 2; // not magnetic: no card
    auto& R = s.Rec;
    R.Basis_Real.allocate({3, 12, 1, 4});
    R.Basis_Imag.allocate({3, 12, 1, 4});
    for (int op = 1; op <= 4; ++op) {
        R.Basis_Real(1, 1, 1, op) = 1.0f;          // function 1 along a
        R.Basis_Real(3, 2, 1, op) = float(op);     // function 2 along c, real basis vector
    }
    s.At.Atom_Par(1, 6) = 2.0f; // C1
    s.At.Atom_Par(1, 7) = 0.5f; // C2 (imaginary)
    const auto m = job.read(-1);
    ASSERT_EQ(m.atoms.size(), 8u);
    EXPECT_EQ(m.atoms[0].label, "Fe1_1");
    EXPECT_EQ(m.atoms[3].label, "Fe1_4");
    EXPECT_EQ(m.atoms[4].label, "Fe2_1");
    EXPECT_EQ(m.atoms[1].x[0], -0.1); // 2y image, not reduced into the cell
    EXPECT_EQ(m.atoms[1].skp[0].re, (std::array<double, 3>{2, 0, 0}));
    EXPECT_EQ(m.atoms[1].skp[0].im, (std::array<double, 3>{0, 0, 1})); // i c BR of operator 2
    EXPECT_EQ(m.atoms[1].skp[0].second, 1);
    EXPECT_EQ(m.symm, std::vector<std::string>{"x,y,z"});
}

TEST(ViewerMagneticBlock, ConicalModel) {
    Block_Job job(2, 5);
    auto& s = *job.st;
    s.Ph.Prop_Vec(1, 1, 3) = 0.25f;
    for (int i = 1; i <= 2; ++i) {
        s.At.Atom_Par(i, 6) = 2.0f;   // m
        s.At.Atom_Par(i, 7) = 30.0f;  // cone half-angle
        s.At.Atom_Par(i, 8) = 0.1f;   // phase offset
        s.At.Atom_Par(i, 9) = 0.0f;   // axis along c (Phi 0, Theta 0) from the first atom
        s.At.Atom_Par(i, 10) = i == 1 ? 0.0f : 90.0f;
    }
    auto m = job.read(-1);
    ASSERT_EQ(m.k.size(), 2u); // Irf 0: the zero vector first
    ASSERT_EQ(m.atoms.size(), 2u);
    for (const auto& a : m.atoms) {
        ASSERT_EQ(a.skp.size(), 2u);
        EXPECT_NEAR(a.skp[0].re[2], 2.0 * std::cos(30.0 * 0.017453292519943295), 1e-4); // axial along c
        EXPECT_NEAR(a.skp[1].re[0], 1.0, 1e-4);                                           // m sin(alpha) e1
        EXPECT_NEAR(a.skp[1].im[1], 1.0, 1e-4);
    }
    EXPECT_NEAR(m.atoms[1].skp[1].phase, 0.25 * 0.3 + 0.1 + 0.125, 1e-5);
    s.PP.Irf(1, 1) = 2;
    s.At.Atom_Par(1, 7) = 0.0f; // no rotating part
    m = job.read(-1);
    ASSERT_EQ(m.k.size(), 1u);
    ASSERT_EQ(m.atoms[0].skp.size(), 1u);
    EXPECT_EQ(m.atoms[0].skp[0].re, (std::array<double, 3>{0, 0, 0}));
}

// A magnetic-mode phase (mode -10) shows the moments the structure factor uses: the reference
// components plus amplitude x coefficient x vector x cell length (mode 2 after one structural
// amplitude), or for an atom in spherical form (column 12 above 1) its own moment alone.
TEST(ViewerMagneticBlock, MagneticModeMomentsAsTheKernelUsesThem) {
    Block_Job job(2, -6);
    auto& s = *job.st;
    s.Rec.N_amplitudes(1) = 1;
    s.Rec.N_mag_amplitudes(1) = 1; // the kernel skips entries past the phase's magnetic amplitudes
    s.Rec.Mag_Vector_Modes.resize(1);
    for (const char* label : {"Fe1", "Fe2"}) {
        refine::Mode_Vector_Type v;
        v.Nm = 1;
        v.Atm = label;
        v.Coeff = 0.5f;
        v.V = {0.2f, 0.0f, 0.1f};
        s.Rec.Mag_Vector_Modes[0].push_back(v);
    }
    s.PP.Prof_Par(1, 99, 1) = 4.0f;
    s.At.Atom_Par(1, 12) = 0.0f;
    s.At.Atom_Par(2, 6) = 2.0f; // spherical: 2 muB along c (theta 0)
    s.At.Atom_Par(2, 7) = 0.0f;
    s.At.Atom_Par(2, 8) = 0.0f;
    s.At.Atom_Par(2, 12) = 2.0f;
    const auto m = job.read(-10);
    ASSERT_EQ(m.atoms.size(), 2u);
    // Fe1: (1, 0, -1.5) + 4 x 0.5 x (0.2 x 5, 0, 0.1 x 7).
    const auto& r1 = m.atoms[0].skp.at(0).re;
    EXPECT_NEAR(r1[0], 3.0, 1e-5);
    EXPECT_NEAR(r1[1], 0.0, 1e-5);
    EXPECT_NEAR(r1[2], -0.1, 1e-5);
    const auto& r2 = m.atoms[1].skp.at(0).re;
    EXPECT_NEAR(r2[0], 0.0, 1e-5);
    EXPECT_NEAR(r2[2], 2.0, 1e-5);
}

} // namespace
