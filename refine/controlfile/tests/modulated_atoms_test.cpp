// Modulated atom lines: every N_t family with Fourier terms read, written and read again to the same
// lines and state, the columns each term fills, Dep and Dvek with the phase's modulated vectors, Vek
// kept without vectors, and the refusals (a wave count beyond six, a vector the phase lacks, a line
// that does not read) that name the line, the refusals of this reader the file too.
#include <gtest/gtest.h>

#include <string>

#include "refine/controlfile/atom_lines.hpp"
#include "refine/controlfile/blocks.hpp"
#include "read_support.hpp"

using namespace refine;
using TSML_Text_Tools::FindFMT_Status;

namespace {

// Jbt, Nvk and Nat are set before any atom is read, because the block itself does not give them:
// nat has to match the number of atoms in the text, and nvk is the upper bound for each term's
// Dvek.
std::unique_ptr<Engine_State> state_for(int jbt, int nvk, int nat) {
    Refinement_Dims d;
    d.NPATT = 1;
    d.NPHT = 2;
    d.NATS = 6;
    d.MPAR = 120;
    d.NCONST = 10;
    d.N_EQ = 8;
    auto st = Make_Engine_State(d);
    st->Ph.Jbt(1) = jbt;
    st->Ph.Nvk(1) = nvk;
    st->Ph.Nat(1) = nat;
    return st;
}

// The name modul.pcr is what the refusal test looks for in the messages, so the two must change
// together.
bool read_block(Engine_State& st, const std::string& text) { return read_support::Read_Phase1_Atoms(st, text, "modul.pcr"); }
std::string write_block(const Engine_State& st) { return read_support::Write_Phase1_Atoms(st); }
std::string messages() { return read_support::Message_Lines(); }

// Four atoms: N_t 1 with two terms (the second with Dep 0), N_t 0 with two terms (five lines),
// N_t 2 with one term, N_t 5 with its form factors and betas and no term.
const char* Block =
    "Mn1  MMN3   1  2 0.10000 0.20000 0.30000 0.40000 1.00000   1   2  # modulated\n"
    "                  11.00   21.00    0.00    0.00     0.00\n"
    "  1.1 1.2 1.3 1.4 1.5 1.6 0.25\n"
    "  31.0 41.0 0 0 0 0 0\n"
    "  0.01 0.02 0.03 0.04 0.05 0.06 0.07   1   2\n"
    "  51.0 0 0 0 0 0 0\n"
    "  0.11 0.12 0.13 0.14 0.15 0.16 0.17   0   1\n"
    "  0 0 0 0 0 0 61.0\n"
    "O1   O      0  0 0.50000 0.50000 0.00000 0.80000 0.50000   0   2\n"
    "  0 0 0 0 0\n"
    "  0.21 0.22 0.23 0.24 0.25 0.26 0.27   1   1\n"
    "  0 0 0 0 0 0 0\n"
    "  0.31 0.32 0.33 0.34 0.35 0.36 0.37   1   2\n"
    "  0 0 0 0 0 0 0\n"
    "O2   O      0  0 0.25000 0.00000 0.75000 0.00000 0.50000   2   1\n"
    "  0 0 0 0 0\n"
    "  0.001 0.002 0.003 0.0004 0.0005 0.0006\n"
    "  0 0 0 0 0 71.0\n"
    "  0.41 0.42 0.43 0.44 0.45 0.46 0.47   1   1\n"
    "  0 0 0 0 0 0 0\n"
    "Fe1  FE     0  0 0.00000 0.00000 0.00000 0.30000 1.00000   5   0\n"
    "  0 0 0 0 0\n"
    "  1 2 3 4 5 6 7\n  0 0 0 0 0 0 81.0\n  8 9 10 11 12 13 14\n  0 0 0 0 0 0 0\n"
    "  0.011 0.012 0.013 0 0 0\n  0 0 0 0 0 0\n";

// The block is read, written, read into a second state and written again. Jbt 15 and -15 take the
// same numbers and differ in the column headings checked at the end.
TEST(ModulatedAtoms, EveryFamilyReadsWritesAndReadsBack) {
    for (int jbt : {15, -15}) {
        SCOPED_TRACE("Jbt " + std::to_string(jbt));
        auto a = state_for(jbt, 2, 4);
        ASSERT_TRUE(read_block(*a, Block)) << messages();
        const auto& at = a->At;
        const auto& P = at.Atom_Par;
        EXPECT_EQ(a->Ph.PHASE_MODUL(1, 0), 1);
        EXPECT_EQ(a->Ph.PHASE_MODUL(1, 1), 1); // O1 term 1, O2
        EXPECT_EQ(a->Ph.PHASE_MODUL(1, 2), 1); // Mn1 term 1
        EXPECT_EQ(a->Ph.PHASE_MAG_K(1, 2), 1);
        EXPECT_EQ(at.ATOM_NKI(1), 2);
        // Term 2 of Mn1 ends in "0 1", so its Dep is 0 although it names vector 1. Term 1 ends in
        // "1 2", hence the 2 in Vek_List.
        EXPECT_EQ(at.Mag_List(1, 2), 0);
        EXPECT_EQ(at.Vek_List(1, 1), 2);
        // Term k fills columns 7k+12 .. 7k+18.
        EXPECT_FLOAT_EQ(P(1, 6), 1.1f);
        EXPECT_FLOAT_EQ(P(1, 12), 0.25f);
        EXPECT_FLOAT_EQ(P(1, 19), 0.01f);
        EXPECT_FLOAT_EQ(P(1, 32), 0.17f);
        EXPECT_FLOAT_EQ(at.Atom_Mult(1, 32), 61.0f);
        EXPECT_FLOAT_EQ(P(2, 26), 0.31f);
        EXPECT_FLOAT_EQ(P(3, 15), 0.003f);
        EXPECT_FLOAT_EQ(at.Atom_Mult(3, 18), 71.0f);
        EXPECT_FLOAT_EQ(P(3, 19), 0.41f);
        // The fourteen form factors of N_t 5 use the columns that terms 1 and 2 have in other
        // atoms: 1 to 7 go to 19 to 25, and 8 to 14 start at 26.
        EXPECT_FLOAT_EQ(P(4, 26), 8.0f);
        EXPECT_FLOAT_EQ(at.Atom_Mult(4, 25), 81.0f);
        EXPECT_FLOAT_EQ(P(4, 13), 0.011f);
        EXPECT_EQ(at.Atom_Text(1).trimmed(), "# modulated");
        const std::string w1 = write_block(*a);
        auto b = state_for(jbt, 2, 4);
        ASSERT_TRUE(read_block(*b, w1)) << messages() << w1;
        // The second text is compared with the first and not with Block, whose spacing is free. A
        // value dropped by the writer would be absent from both texts alike, which is why the
        // states are compared item by item as well.
        EXPECT_EQ(write_block(*b), w1);
        for (int u = 1; u <= 4; ++u) {
            EXPECT_EQ(b->At.N_t(u), at.N_t(u));
            EXPECT_EQ(b->At.ATOM_NKI(u), at.ATOM_NKI(u));
            // Column 40 lies beyond 32, the last one this block fills, so a stray value just past
            // the terms is noticed too.
            for (int c = 1; c <= 40; ++c) {
                EXPECT_FLOAT_EQ(b->At.Atom_Par(u, c), P(u, c)) << u << " " << c;
                EXPECT_FLOAT_EQ(b->At.Atom_Mult(u, c), at.Atom_Mult(u, c)) << u << " " << c;
            }
            for (int k = 1; k <= at.ATOM_NKI(u); ++k) {
                EXPECT_EQ(b->At.Mag_List(u, k), at.Mag_List(u, k));
                EXPECT_EQ(b->At.Vek_List(u, k), at.Vek_List(u, k));
            }
        }
        EXPECT_NE(w1.find(jbt > 0 ? "Rx       Ry" : "Rm      Rphi"), std::string::npos);
        EXPECT_NE(w1.find(" <-DepPar"), std::string::npos);
    }
}

TEST(ModulatedAtoms, VekKeptWithoutVectors) {
    // With Nvk 0 the atom's Vek of 3 names no vector and is still accepted and stored. A term's
    // Dvek is treated more strictly, as the refusals below show.
    auto st = state_for(15, 0, 1);
    ASSERT_TRUE(read_block(*st, "Mn1 MMN3 1 3 0.1 0.2 0.3 0.4 1.0 1 0\n0 0 0 0 0\n1 2 3 0 0 0 0\n0 0 0 0 0 0 0\n"))
        << messages();
    EXPECT_EQ(st->At.Vek(1), 3);
}

TEST(ModulatedAtoms, RefusalsNameTheFileAndLine) {
    // A code of 0 marks the case where FindFMT itself refuses the line. There only the words are
    // checked, with FindFMT's padded line number. The reader's own refusals must also set code 100
    // and name the file.
    struct Case {
        const char* text;
        int code;
        const char* words;
    } cases[] = {
        {"Mn1 MMN3 0 0 0.1 0.2 0.3 0.4 1.0 0 7\n", 100, "Invalid number of Fourier terms (7)"},
        {"Mn1 MMN3 0 0 0.1 0.2 0.3 0.4 1.0 0 -1\n", 100, "Invalid number of Fourier terms (-1)"},
        {"Mn1 MMN3 0 0 0.1 0.2 0.3 0.4 1.0 0 1\n0 0 0 0 0\n0 0 0 0 0 0 0 1 3\n0 0 0 0 0 0 0\n", 100,
         "Fourier term 1: Dvek 3 of atom Mn1 in phase 1 names no propagation vector of the phase (Nvk 2): give 1 to 2"},
        {"Mn1 MMN3 0 0 0.1 0.2 0.3 0.4 1.0 0 1\n0 0 0 0 0\n0 0 0 0 0 0 0 1 0\n0 0 0 0 0 0 0\n", 100,
         "Fourier term 1: Dvek 0 of atom Mn1"},
        {"Mn1 MMN3 0 0 0.1 0.2 0.3 0.4 1.0 0 1\n0 0 0 0 0\n0 0 0 0 0 0 x 1 1\n", 0, "at line:      3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Two vectors make 1 and 2 the valid Dvek values, so 3 and 0 test the first value outside
        // at either end.
        auto st = state_for(15, 2, 1);
        EXPECT_FALSE(read_block(*st, c.text));
        EXPECT_NE(messages().find(c.words), std::string::npos) << messages();
        if (c.code != 0) {
            EXPECT_EQ(FindFMT_Status.Err_Code, c.code);
            EXPECT_NE(messages().find("modul.pcr"), std::string::npos) << messages();
        }
    }
}

} // namespace
