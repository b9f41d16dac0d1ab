// Magnetic atom lines (four lines per atom) and crystal-and-magnetic atom lines: every layout read,
// written and read again to the same lines and state, the columns each line fills, the Nvk 0 rule,
// the warnings, the orbital frame in both forms, and a line that does not read.
#include <gtest/gtest.h>

#include <string>

#include "refine/controlfile/atom_lines.hpp"
#include "refine/controlfile/blocks.hpp"

using namespace refine;
using TSML_Text_Tools::FindFMT_Status;

namespace {

struct Kind { int jbt, isy, hel, nvk; };

std::unique_ptr<Engine_State> state_for(const Kind& k, int nat) {
    Refinement_Dims d;
    d.NPATT = 1;
    d.NPHT = 2;
    d.NATS = 6;
    d.MPAR = 120;
    d.NCONST = 10;
    d.N_EQ = 8;
    auto st = Make_Engine_State(d);
    st->Ph.Jbt(1) = k.jbt;
    st->Ph.Isy(1) = k.isy;
    st->Ph.Hel(1) = k.hel;
    st->Ph.Nvk(1) = k.nvk;
    st->Ph.Nat(1) = nat;
    return st;
}

bool read_block(Engine_State& st, const std::string& text, Capture_Messages* cap = nullptr) {
    if (cap) st.Msg = cap->iface();
    auto src = Line_Source::From_Text(text, "mag.pcr");
    Pcr_Reader r(st, src);
    return Read_Atoms_Block(r, 1, st.Ph.Nat(1));
}

std::string write_block(const Engine_State& st) {
    Pcr_Writer w(st);
    Write_Atoms_Block(w, 1);
    return w.out;
}

std::string messages() {
    std::string s;
    for (int i = 0; i < FindFMT_Status.Mess_Count; ++i) s += Tessera::trim(FindFMT_Status.Mess_Lines[i].str()) + "\n";
    return s;
}

// Two atoms of the four-line layout: values distinct per column so that the column order shows.
const char* Four_Lines =
    "Fe1    MFE3   1  2 0.12500 0.25000 0.37500 0.50000 1.00000   1.100   2.200   3.300  # site A\n"
    "                  11.00   21.00    0.00    0.00     0.00   31.00   41.00   51.00\n"
    "  4.400   5.500   6.600   0.010   0.020   0.030  0.25000\n"
    "   61.00   71.00   81.00    0.00    0.00    0.00    91.00\n"
    "Fe2    MFE3   2  0 0.62500 0.75000 0.87500 0.40000 0.50000  -1.100  -2.200  -3.300\n"
    "                   0.00    0.00    0.00    0.00     0.00  -31.00  -41.00  -51.00\n"
    "  0.000   0.000   0.000   0.000   0.000   0.000  0.00000\n"
    "    0.00    0.00    0.00    0.00    0.00    0.00     0.00\n";

TEST(MagneticAtoms, EveryLayoutReadsWritesAndReadsBack) {
    const Kind kinds[] = {{1, 0, 0, 2}, {1, -2, 0, 2}, {-1, 0, 0, 2}, {-1, 0, 2, 2}, {5, 0, 0, 2}, {1, 0, 0, 0}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE("Jbt " + std::to_string(k.jbt) + " Isy " + std::to_string(k.isy) + " Hel " + std::to_string(k.hel) +
                     " Nvk " + std::to_string(k.nvk));
        auto a = state_for(k, 2);
        ASSERT_TRUE(read_block(*a, Four_Lines)) << messages();
        const auto& P = a->At.Atom_Par;
        const auto& C = a->At.Atom_Mult;
        EXPECT_EQ(a->At.N_t(1), 1);
        EXPECT_EQ(a->At.Atom_Label(1).trimmed(), "Fe1");
        EXPECT_EQ(a->At.Atom_Typ(2).trimmed(), "MFE3");
        EXPECT_EQ(a->At.Mag(2), 2);
        EXPECT_EQ(a->At.Vek(1), k.nvk == 0 ? 0 : 2); // Nvk 0 reads every Vek as 0
        // Line 3 fills columns 9, 10, 11, 13, 14, 15 and then 12.
        EXPECT_FLOAT_EQ(P(1, 8), 3.3f);
        EXPECT_FLOAT_EQ(P(1, 9), 4.4f);
        EXPECT_FLOAT_EQ(P(1, 11), 6.6f);
        EXPECT_FLOAT_EQ(P(1, 13), 0.01f);
        EXPECT_FLOAT_EQ(P(1, 15), 0.03f);
        EXPECT_FLOAT_EQ(P(1, 12), 0.25f);
        EXPECT_FLOAT_EQ(C(1, 12), 91.0f);
        EXPECT_FLOAT_EQ(C(2, 8), -51.0f);
        EXPECT_EQ(a->At.Atom_Text(1).trimmed(), "# site A");
        const std::string w1 = write_block(*a);
        auto b = state_for(k, 2);
        ASSERT_TRUE(read_block(*b, w1)) << messages() << w1;
        EXPECT_EQ(write_block(*b), w1);
        for (int u = 1; u <= 2; ++u)
            for (int c = 1; c <= 15; ++c) {
                EXPECT_NEAR(b->At.Atom_Par(u, c), P(u, c), 1e-5) << u << " " << c;
                EXPECT_EQ(b->At.Atom_Mult(u, c), C(u, c)) << u << " " << c;
            }
        // The heading names the columns of the kind.
        const char* word = k.jbt == 5 ? "Mom     Phic" : k.isy == -2 ? "C1      C2" : k.hel == 2 ? "Mr       Mi"
                           : k.jbt == -1 ? "Rm      Rphi" : "Rx      Ry";
        EXPECT_NE(w1.find(word), std::string::npos) << w1;
    }
}

TEST(MagneticAtoms, WarningsAndUnreadableLines) {
    // Jbt 1: a component of 15 muB warns; Jbt -1: an angle of 90 in column 7 does not; betas above 0.5 warn.
    const std::string big =
        "Fe1 MFE3 1 0 0.1 0.2 0.3 0.5 1.0 15.0 90.0 0.0\n0 0 0 0 0 0 0 0\n0 0 0 0.6 0 0 0\n0 0 0 0 0 0 0\n";
    for (int jbt : {1, -1}) {
        Capture_Messages cap;
        auto st = state_for({jbt, 0, 0, 0}, 1);
        ASSERT_TRUE(read_block(*st, big, &cap)) << messages();
        std::string all;
        for (const auto& l : cap.lines) all += l + "\n";
        EXPECT_EQ(all.find("exceeds 14 muB") != std::string::npos, jbt == 1) << all;
        EXPECT_NE(all.find("Some anisotropic Beta of atom Fe1"), std::string::npos) << all;
    }
    // A letter in a codeword: FindFMT's message with the line number, the block ends.
    auto st = state_for({1, 0, 0, 0}, 1);
    EXPECT_FALSE(read_block(*st, "! atoms\nFe1 MFE3 1 0 0.1 0.2 0.3 0.5 1.0 1 2 3\n0 0 x 0 0 0 0 0\n"));
    EXPECT_NE(FindFMT_Status.Err_Code, 0);
    EXPECT_NE(messages().find("line:      3"), std::string::npos) << messages();
}

TEST(CrystalMagneticAtoms, TypesPairsAndOrbitalFrames) {
    const std::string text =
        // N_t 3: the magnetic pair, then the beta pair.
        "Fe1  MFE3  1 0 0.1 0.2 0.3 0.4 1.0 3 0\n"
        "  11.0 0 0 0 0\n"
        "  1.5 0.5 -0.5 0 0 0 0.125\n"
        "  21.0 0 0 0 0 0 0\n"
        "  0.01 0.02 0.03 0.001 0.002 0.003\n"
        "  0 0 31.0 0 0 0\n"
        // A MULT atom: five pairs, the exponents, a frame of four numbers with a zero axis.
        "Ni1  MULT  0 0 0.5 0.5 0.5 0.3 1.0 4 0\n"
        "  0 0 0 0 0\n"
        "  1 2 3 4 5 6 7\n  0 0 0 0 0 0 0\n  8 9 10 11 12 13 14\n  0 0 0 0 0 0 0\n"
        "  15 16 17 18 19 20 21\n  0 0 0 0 0 0 0\n  22 23 24 25 26 27 28\n  0 0 0 0 0 0 0\n"
        "  29 30 31 32 0 0 0\n  0 0 0 0 0 0 0\n"
        "  4 4 2 3 4 5\n"
        "  30.0 0 0 0\n"
        // A QUAD atom whose frame is given by two integers and four labels.
        "Cu1  QUAD  0 0 0.0 0.5 0.0 0.3 1.0 4 0\n"
        "  0 0 0 0 0\n"
        "  1 2 3 4 5 6 7\n  0 0 0 0 0 0 0\n  8 9 10 11 0 0 0\n  0 0 0 0 0 0 0\n"
        "  3 1\n"
        "  1 2 Cu1 O1 O2 O3\n";
    Kind k{10, 0, 0, 0};
    auto a = state_for(k, 3);
    ASSERT_TRUE(read_block(*a, text)) << messages();
    EXPECT_FLOAT_EQ(a->At.Atom_Par(1, 6), 1.5f);
    EXPECT_FLOAT_EQ(a->At.Atom_Par(1, 12), 0.125f);
    EXPECT_FLOAT_EQ(a->At.Atom_Par(1, 15), 0.03f);
    EXPECT_FLOAT_EQ(a->At.Atom_Mult(1, 15), 31.0f);
    EXPECT_FLOAT_EQ(a->At.Atom_Par(2, 50), 32.0f);
    ASSERT_EQ(a->Rec.NORB_FRAME, 2);
    const auto& f1 = a->Rec.Orbital_Frame[0];
    EXPECT_EQ(f1.Exponents[5], 5);
    EXPECT_FLOAT_EQ(f1.Angle, 30.0f);
    EXPECT_EQ(f1.Axis, (std::array<float, 3>{0.0f, 0.0f, 1.0f}));
    const auto& f2 = a->Rec.Orbital_Frame[1];
    EXPECT_EQ(f2.Atoms_Given, -1);
    EXPECT_EQ(f2.Axes_Text.trimmed(), "  1 2 Cu1 O1 O2 O3");
    EXPECT_EQ(a->At.Spc(3), 2);

    const std::string w1 = write_block(*a);
    EXPECT_NE(w1.find(" <-Multipole"), std::string::npos) << w1;
    EXPECT_NE(w1.find("  1 2 Cu1 O1 O2 O3"), std::string::npos) << w1;
    auto b = state_for(k, 3);
    ASSERT_TRUE(read_block(*b, w1)) << messages() << w1;
    EXPECT_EQ(write_block(*b), w1);
    for (int u = 1; u <= 3; ++u)
        for (int c = 1; c <= 53; ++c) EXPECT_NEAR(b->At.Atom_Par(u, c), a->At.Atom_Par(u, c), 1e-5) << u << " " << c;
    EXPECT_EQ(b->Rec.Orbital_Frame[1].Axes_Text, f2.Axes_Text);
}

TEST(CrystalMagneticAtoms, RadialOrdersBeyondTheFactorialsAreRefusedAtTheirLine) {
    const auto quad = [](const std::string& radial) {
        return "Cu1  QUAD  0 0 0.0 0.5 0.0 0.3 1.0 4 0\n"
               "  0 0 0 0 0\n"
               "  1 2 3 4 5 6 7\n  0 0 0 0 0 0 0\n  8 9 10 11 0 0 0\n  0 0 0 0 0 0 0\n" +
               radial + "\n  30.0 0 0 1\n";
    };
    struct C { const char* radial; bool ok; };
    for (const C& c : {C{"  0 -5", true}, C{"  0 -6", false}, C{"  0 10", true}, C{"  0 11", false}}) {
        auto st = state_for({10, 0, 0, 0}, 1);
        EXPECT_EQ(read_block(*st, quad(c.radial)), c.ok) << c.radial << messages();
        if (!c.ok) {
            EXPECT_NE(messages().find("needs factorials above 12!"), std::string::npos) << messages();
            EXPECT_NE(messages().find("(atom Cu1)"), std::string::npos) << messages();
            EXPECT_NE(messages().find("line:      7"), std::string::npos) << messages();
        }
    }
}

} // namespace

// A Vek names vectors the phase has, in every family whose atoms carry one (magnetic, crystal and
// magnetic, modulated): with Nvk n written out 0 to n and -1 to -(n-1) (-m pairs vector m with m+1),
// with Nvk -n (the -k vectors completed) 0 and +-1 to +-n; Nvk 0 takes any Vek, which it does not use.
// Anything else is refused naming Vek, the atom, the file and the line (Vek 2 under Nvk -1 silently kept
// 69 % of a spiral's magnetic intensity, Vek 2 under Nvk 1 lost every magnetic peak).
TEST(MagneticAtoms, VekNamesAVectorOfThePhase) {
    const struct {
        int nvk; // as written: negative for a list completed by -k
        int vek;
        bool ok;
    } cases[] = {{1, 0, true},   {1, 1, true},   {1, 2, false},  {1, -1, false}, {-1, 1, true},  {-1, -1, true},
                 {-1, 2, false}, {-1, -2, false}, {2, 2, true},  {2, -1, true},  {2, -2, false}, {2, 3, false},
                 {-2, -2, true}, {-2, 3, false},  {0, 5, true},  {3, -2147483647 - 1, false}};
    const auto lines = [](int jbt, int vek) {
        const std::string v = std::to_string(vek);
        if (jbt == 10) return "Fe1  MFE3  1 " + v + " 0.1 0.2 0.3 0.4 1.0 0 0\n  11.0 0 0 0 0\n";
        if (jbt == 15) return "Fe1  MFE3  1 " + v + " 0.1 0.2 0.3 0.4 1.0 0 0\n  0 0 0 0 0\n";
        return "Fe1 MFE3 1 " + v + " 0.1 0.2 0.3 0.5 1.0 1 2 3\n0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n";
    };
    for (int jbt : {1, 10, 15})
        for (const auto& c : cases) {
            SCOPED_TRACE("Jbt " + std::to_string(jbt) + " Nvk " + std::to_string(c.nvk) + " Vek " + std::to_string(c.vek));
            auto st = state_for({jbt, 0, 0, std::abs(c.nvk)}, 1);
            st->Ph.Nvk_Minus(1) = c.nvk < 0 ? "Y" : "N";
            FindFMT_Status.Err_Code = 0;
            FindFMT_Status.Mess_Count = 0;
            const bool read = read_block(*st, lines(jbt, c.vek));
            EXPECT_EQ(read, c.ok) << messages();
            if (c.ok) continue;
            EXPECT_NE(messages().find("Vek " + std::to_string(c.vek) + " of atom Fe1 in phase 1 names no propagation vector"),
                      std::string::npos)
                << messages();
            EXPECT_NE(messages().find("mag.pcr, line 1"), std::string::npos) << messages();
        }
}
