// SHELX reader: instructions, lattice codes, free variables and site factors, riding U, stop at END.
#include <gtest/gtest.h>

#include <cmath>

#include "cell/displacement_parameters.hpp"
#include "structfiles/shelx_structure.hpp"
#include "test_support.hpp"

using namespace sf_test;

TEST(ShelxStructure, SiteFactorsAndFreeVariables) {
    // 11 -> 1, 10.5 -> 0.5, 21 with fv2 0.6 -> 0.6, -21 -> 0.4, 31 with two fv -> 21, -11 stays, 30 -> 20.
    const std::vector<std::pair<float, float>> cases = {{11.0f, 1.0f}, {10.5f, 0.5f}, {21.0f, 0.6f}, {-21.0f, 0.4f},
                                                        {31.0f, 21.0f}, {-11.0f, -11.0f}, {30.0f, 20.0f}};
    std::string text = "TITL test\nCELL 0.71073 10 10 10 90 90 90\nLATT -1\nSFAC C H\nUNIT 1 1\nFVAR 1.0 0.6\n";
    for (std::size_t i = 0; i < cases.size(); ++i)
        text += "C" + std::to_string(i + 1) + " 1 0.1 0.2 0.3 " + std::to_string(cases[i].first) + " 0.05\n";
    text += "HKLF 4\nEND\nQ1 1 0.5 0.5 0.5 11.0 0.05 1.2\n";
    Read_Result r = read_text(text, "shx");
    ASSERT_FALSE(r.error) << r.message;
    ASSERT_EQ(r.atoms.N_Atoms, static_cast<int>(cases.size())); // nothing after HKLF/END
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_NEAR(r.atoms.Atoms[i].Occ, cases[i].second, 1e-5) << i;
    EXPECT_FLOAT_EQ(r.cell.Lengths[0], 10.0f);
    EXPECT_EQ(r.group.Multiplicity, 1);
}

TEST(ShelxStructure, LatticeCodesAndSymm) {
    struct Case {
        std::string latt;
        int multiplicity;
    };
    const std::vector<Case> cases = {{"", 4}, {"LATT 1\n", 4}, {"LATT -1\n", 2}, {"LATT -4\n", 8}, {"LATT 5\n", 8},
                                     {"LATT 7\n", 8}};
    for (const auto& c : cases) {
        std::string text = "TITL unit cell test\nCELL 1.5 5 6 7 90 90 90\nZERR 4 0.001 0.002 0.003 0 0 0\n" + c.latt +
                           "SYMM -X, Y+1/2, -Z\nSFAC C\nUNIT 4\nC1 1 0.1 0.2 0.3 11 0.02\nEND\n";
        Read_Result r = read_text(text, "shx");
        ASSERT_FALSE(r.error) << r.message;
        EXPECT_EQ(r.group.Multiplicity, c.multiplicity) << c.latt;
        EXPECT_FLOAT_EQ(r.cell.Lengths[2], 7.0f);
        EXPECT_FLOAT_EQ(r.cell.Lengths_Sigma[1], 0.002f);
    }
}

TEST(ShelxStructure, AnisotropicRidingAndBadLines) {
    std::string text = "CELL 0.7 10 10 10 90 90 90\nLATT -1\nSFAC C H\nUNIT 1 1\n"
                       "C1 1 0.1 0.2 0.3 11 0.02 0.03 =\n  0.04 0.001 0.002 0.003\n"
                       "H1 2 0.15 0.2 0.3 11 -1.2\n"
                       "N1 1 0.4 0.4 0.4 11 0.02 0.02 0.02 0.001 0.002 0.003\n"
                       "H2 2 0.45 0.4 0.4 11 -1.5\n"
                       "DFIX 1 2 3 4 5\n"             // instruction with an atom-line shape
                       "C2 1 0.1 0.2 0.3 abc 0.02\n"; // sixth word not a number
    Read_Result r = read_text(text, "shx");
    ASSERT_FALSE(r.error);
    ASSERT_EQ(r.atoms.N_Atoms, 4);
    const auto& c1 = r.atoms.Atoms[0];
    EXPECT_EQ(c1.Th_Type.trimmed(), "aniso");
    float ueq = TSML_Crystal_Metrics::U_Equivalent(r.cell, {0.02f, 0.03f, 0.04f, 0.003f, 0.002f, 0.001f});
    EXPECT_FLOAT_EQ(c1.U_Equiv, ueq);
    EXPECT_FLOAT_EQ(r.atoms.Atoms[1].U_Equiv, 1.2f * ueq);
    EXPECT_EQ(r.atoms.Atoms[2].Th_Type.trimmed(), "aniso"); // one-line anisotropic form
    float un = TSML_Crystal_Metrics::U_Equivalent(r.cell, {0.02f, 0.02f, 0.02f, 0.003f, 0.002f, 0.001f});
    EXPECT_FLOAT_EQ(r.atoms.Atoms[3].U_Equiv, 1.5f * un);
    // Riding on an isotropic parent takes the parent's U.
    Read_Result iso = read_text("CELL 0.7 10 10 10 90 90 90\nSFAC C H\nC1 1 0 0 0 11 0.04\nH1 2 0.1 0 0 11 -1.2\n", "shx");
    ASSERT_EQ(iso.atoms.N_Atoms, 2);
    EXPECT_FLOAT_EQ(iso.atoms.Atoms[1].U_Equiv, 1.2f * 0.04f);
}

// A fixed displacement parameter is written 10 + U (-10 + U for a negative Uij): 10 comes off, as off
// coordinates and site factors, and a riding H takes its factor of the parent's U as it is.
TEST(ShelxStructure, FixedDisplacementParametersLoseTheirTen) {
    Read_Result r = read_text("CELL 0.7 7 8 9 90 100 90\nLATT 1\nSFAC C H\nUNIT 8 8\nFVAR 1.0 0.04\n"
                              "C1 1 0.1 0.2 0.3 11 0.03\nC2 1 0.2 0.3 0.1 11 10.05\nH1 2 0.15 0.25 0.35 11 -1.2\n"
                              "C3 1 0.3 0.1 0.2 11 10.02 0.03 10.04 -10.001 0.002 0.003\nHKLF 4\nEND\n",
                              "shx");
    ASSERT_FALSE(r.error) << r.message;
    ASSERT_EQ(r.atoms.N_Atoms, 4);
    const float eight_pi2 = 78.956835f; // 8 pi^2
    const struct {
        int atom;
        float u;
    } iso[] = {{0, 0.03f}, {1, 0.05f}, {2, 1.2f * 0.05f}};
    for (const auto& c : iso) {
        EXPECT_NEAR(r.atoms.Atoms[c.atom].U_Equiv, c.u, 1e-6) << c.atom;
        EXPECT_NEAR(r.atoms.Atoms[c.atom].Biso, eight_pi2 * c.u, 1e-4) << c.atom;
    }
    const float ueq = TSML_Crystal_Metrics::U_Equivalent(r.cell, {0.02f, 0.03f, 0.04f, 0.003f, 0.002f, -0.001f});
    EXPECT_NEAR(r.atoms.Atoms[3].U_Equiv, ueq, 1e-6);
    EXPECT_LT(r.atoms.Atoms[3].U_Equiv, 0.05f);
}

TEST(ShelxStructure, LongFormSfacAndLongFvar) {
    std::string fv = "FVAR 1";
    for (int i = 2; i <= 15; ++i) fv += " 0.5";
    std::string text = "CELL 0.7 10 10 10 90 90 90\nSFAC C 2.31 20.8 1.02 10.2 1.59 0.57 0.86 51.7 0.22 0 0 0 1 1 12\n"
                       "SFAC Fe\n" + fv + "\nFE1 2 0 0 0 151 0.02\n";
    Read_Result r = read_text(text, "shx");
    ASSERT_EQ(r.atoms.N_Atoms, 1);
    EXPECT_EQ(r.atoms.Atoms[0].Chem_Symbol.trimmed(), "Fe");
    EXPECT_NEAR(r.atoms.Atoms[0].Occ, 0.5f, 1e-6); // free variable 15
}

// Q peaks are maxima of a difference map: left out, before HKLF as after END, and said so. A label that
// only starts with Q (an element or a name of the user's, "QA1") is an atom.
TEST(ShelxStructure, QPeaksAreLeftOutAndSaidSo) {
    const std::string text = "TITL q\nCELL 0.71073 7.0 8.0 9.0 90.0 100.0 90.0\nLATT 1\nSYMM -X, 0.5+Y, 0.5-Z\n"
                             "SFAC C H O\nUNIT 8 8 4\nFVAR 1.0\nC1 1 0.1 0.2 0.3 11.0 0.03\n"
                             "Q1 1 0.5 0.5 0.5 11.0 0.05 1.23\nQA1 3 0.3 0.1 0.4 11.0 0.02\n"
                             "Q2 1 0.6 0.1 0.7 11.0 0.05 0.98\nHKLF 4\nEND\nQ3 1 0.2 0.2 0.2 11.0 0.05 0.5\n";
    Cell_Type cell;
    SpaceGroup_Type group;
    Atom_List_Type atoms;
    std::vector<std::string> notes;
    const auto lines = split_lines(text);
    Read_Shx_Structure(lines, static_cast<int>(lines.size()), cell, group, atoms, std::nullopt, &notes);
    ASSERT_FALSE(Err_Structfile.Err_Flag) << Err_Structfile.message();
    ASSERT_EQ(atoms.N_Atoms, 2);
    EXPECT_EQ(atoms.Atoms[0].Label.trimmed(), "C1");
    EXPECT_EQ(atoms.Atoms[1].Label.trimmed(), "QA1");
    EXPECT_EQ(notes, std::vector<std::string>{" => 2 Q peaks (difference-map maxima, not atoms) left out: Q1, Q2"});
    // Through the front end too; without peaks, no note.
    Read_Result r = read_text(text, "shx");
    EXPECT_EQ(r.atoms.N_Atoms, 2);
    notes.clear();
    const auto plain = split_lines("CELL 0.7 10 10 10 90 90 90\nSFAC C\nC1 1 0 0 0 11 0.04\n");
    Read_Shx_Structure(plain, static_cast<int>(plain.size()), cell, group, atoms, std::nullopt, &notes);
    EXPECT_TRUE(notes.empty());
}

// SHELX continues a line after any field ("=" at its end): an anisotropic and an isotropic atom broken
// after each of their fields, once or at every field, read as the one-line atom; an instruction too. A
// line with text past the 80 columns SHELX reads is refused with its line, not read with a value cut.
TEST(ShelxStructure, ContinuationAfterAnyField) {
    const std::string head = "CELL 0.7 7 8 9 90 100 90\nLATT 1\nSFAC C =\n O\nFVAR 1.0 0.6\n";
    const std::vector<std::string> aniso = {"O1", "2", "0.31", "0.11", "0.41", "21.0", "0.015", "0.017", "0.019",
                                            "0.001", "-0.002", "0.003"};
    const std::vector<std::string> iso = {"C1", "1", "0.1", "0.2", "0.3", "11.0", "0.025"};
    auto joined = [](const std::vector<std::string>& w, std::size_t from, std::size_t to) {
        std::string s;
        for (std::size_t i = from; i < to; ++i) s += (s.empty() ? "" : " ") + w[i];
        return s;
    };
    const Read_Result one = read_text(head + joined(aniso, 0, 12) + "\n" + joined(iso, 0, 7) + "\n", "shx");
    ASSERT_FALSE(one.error) << one.message;
    ASSERT_EQ(one.atoms.N_Atoms, 2);
    auto same = [&](const Read_Result& r, const std::string& how) {
        ASSERT_FALSE(r.error) << how << ": " << r.message;
        ASSERT_EQ(r.atoms.N_Atoms, 2) << how;
        for (int k = 0; k < 2; ++k) {
            const auto &a = r.atoms.Atoms[std::size_t(k)], &b = one.atoms.Atoms[std::size_t(k)];
            EXPECT_EQ(a.Label.trimmed(), b.Label.trimmed()) << how;
            EXPECT_EQ(a.Chem_Symbol.trimmed(), b.Chem_Symbol.trimmed()) << how;
            EXPECT_EQ(a.X, b.X) << how;
            EXPECT_EQ(a.Occ, b.Occ) << how;
            EXPECT_EQ(a.Th_Type.trimmed(), b.Th_Type.trimmed()) << how;
            EXPECT_EQ(a.U, b.U) << how;
            EXPECT_EQ(a.Biso, b.Biso) << how;
        }
    };
    EXPECT_EQ(one.atoms.Atoms[0].Th_Type.trimmed(), "aniso");
    EXPECT_FLOAT_EQ(one.atoms.Atoms[0].Occ, 0.6f);
    for (std::size_t at = 1; at < 12; ++at) {
        const std::string a = joined(aniso, 0, at) + " =\n   " + joined(aniso, at, 12) + "\n";
        const std::string i = at < 7 ? joined(iso, 0, at) + " =\n   " + joined(iso, at, 7) + "\n" : joined(iso, 0, 7) + "\n";
        same(read_text(head + a + i, "shx"), "break after field " + std::to_string(at));
    }
    std::string every;
    for (const auto* w : {&aniso, &iso})
        for (std::size_t k = 0; k < w->size(); ++k) every += (*w)[k] + (k + 1 < w->size() ? " =\n " : "\n");
    same(read_text(head + every, "shx"), "a break at every field");
    // Past column 80: refused at that line (before, the last U was read as the digits left of column 80).
    const std::string wide = head + "O1 2 0.31000 0.11000 0.41000 21.00000 0.01500 0.01700 0.01900 0.00100 -0.00200 0.00300\n";
    const Read_Result r = read_text(wide, "shx");
    EXPECT_TRUE(r.error);
    EXPECT_EQ(r.line, 6);
    EXPECT_NE(r.message.find("80 columns"), std::string::npos) << r.message;
}
