// Form factors by radiation: the nearest tube line, the Mott-Bethe factor and its limit at s = 0, the
// scattering keys (case, ions), the species count, and the species record with additional factors.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "sfac_fixture.hpp"
#include "tables/anomalous_table.hpp"

using namespace Sfac_Test;

TEST(FormFactors, TheTubeLineIsAlwaysTheNearest) {
    struct Case {
        float lambda;
        int index;
    };
    for (const Case& c : {Case{1.5406f, 3}, Case{0.71f, 4}, Case{1.8f, 2}, Case{2.29f, 1}, Case{0.1f, 5},
                          Case{1500.0f, 1}, Case{-2000.0f, 5}, Case{1.0e30f, 1}}) {
        EXPECT_EQ(Tube_Line_Index(c.lambda), c.index) << c.lambda;
    }
}

// f' and f'' at the wavelength, not at the nearest tube line: Zn and O around the Zn K edge (1.2837 A)
// against xraylib (tests/data/xraylib_zn_edge.txt), in both set-ups; at Cu K-alpha1 the table's column.
TEST(FormFactors, AnomalousTermsAtTheWavelength) {
    std::ifstream in(std::string(TESSERA_TEST_DATA) + "/xraylib_zn_edge.txt");
    int rows = 0;
    for (std::string l; std::getline(in, l);) {
        if (l.empty() || l[0] == '#') continue;
        std::istringstream f(l);
        float lambda = 0, zfp = 0, zfpp = 0, ofp = 0, ofpp = 0;
        f >> lambda >> zfp >> zfpp >> ofp >> ofpp;
        ++rows;
        const auto cell = Cell({3.25f, 3.25f, 5.207f, 90, 90, 120});
        Hkl_Sf_List_Type r = Reflections(cell, 1);
        SF_Tables T;
        const Atom_List_Type atoms = Atoms({Atom("Zn1", "Zn", {0, 0, 0}, 1, 0), Atom("O1", "O", {0, 0, 0.38f}, 1, 0)});
        Init_SF_Tables(T, r, atoms, Group("P 1"), Setup_Options("XRA", lambda));
        EXPECT_NEAR(T.AFP[0], zfp, 1e-4) << lambda;
        EXPECT_NEAR(T.AFPP[0], zfpp, 1e-4) << lambda;
        EXPECT_NEAR(T.AFP[1], ofp, 1e-5) << lambda;
        EXPECT_NEAR(T.AFPP[1], ofpp, 1e-5) << lambda;
        Atom_List_Type a2 = atoms;
        Scattering_Species_Type sp;
        bool ok = false;
        std::string msg;
        Set_Scattering_Species(a2, sp, ok, msg, lambda);
        ASSERT_TRUE(ok) << msg;
        EXPECT_NEAR(sp.Dfp[0], zfp, 1e-4) << lambda;
        EXPECT_NEAR(sp.Dfpp[0], zfpp, 1e-4) << lambda;
    }
    EXPECT_EQ(rows, 9);
    SF_Tables T;
    const auto cell = Cell({3.25f, 3.25f, 5.207f, 90, 90, 120});
    Hkl_Sf_List_Type r = Reflections(cell, 1);
    Init_SF_Tables(T, r, Atoms({Atom("Zn1", "Zn", {0, 0, 0}, 1, 0)}), Group("P 1"), Setup_Options("XRA", 1.5406f));
    const auto* zn = TSML_Element_Tables::Find_Anomalous(TSML_Element_Tables::Anomalous_Table_Rows(), "zn");
    ASSERT_NE(zn, nullptr);
    EXPECT_EQ(T.AFP[0], zn->Fp[2]);
    EXPECT_EQ(T.AFPP[0], zn->Fpp[2]);
}

TEST(FormFactors, MottBetheFactorAndItsLimitAtTheOrigin) {
    // Z = 6 and f0 = 1.7 at s = 0.5: 0.023934 * 4.3 / 0.25.
    const std::array<float, 4> a{1.7f, 0, 0, 0}, zero{0, 0, 0, 0};
    EXPECT_NEAR(Electron_Factor(6, a, zero, 0.0f, 0.25f), 0.41166f, 1e-5);
    const auto* c = TSML_Element_Tables::Find_Xray_Form(TSML_Element_Tables::Xray_Form_Table_Rows(), "c");
    ASSERT_NE(c, nullptr);
    float lim = 0;
    for (int m = 0; m < 4; ++m) lim += c->A[m] * c->B[m];
    EXPECT_FLOAT_EQ(Electron_Factor(6, c->A, c->B, c->C, 0.0f), 0.023934f * lim);
    // The limit joins the curve: small s^2 gives nearly the same value (Z - f0(0) is 0 to the table's rounding).
    EXPECT_NEAR(Electron_Factor(6, c->A, c->B, c->C, 1e-3f), 0.023934f * lim, 0.03f * 0.023934f * lim);
    EXPECT_TRUE(std::isfinite(Electron_Factor(6, c->A, c->B, c->C, 1e-12f)));
}

TEST(FormFactors, KeysAreCaseBlindAndIonsNeedTheTablesSpelling) {
    const auto cell = Cell({5, 5, 5, 90, 90, 90});
    Hkl_Sf_List_Type r = Reflections(cell, 1);
    struct Case {
        const char* sfac;
        bool found;
    };
    for (const Case& c : {Case{"FE", true}, Case{"fe+2", true}, Case{"Fe+2", true}, Case{"fe2+", false}}) {
        SF_Tables T;
        Atom_List_Type atoms = Atoms({Atom("Fe1", "Fe", {0, 0, 0}, 1, 0)});
        atoms.Atoms[0].Sfac_Symbol = c.sfac;
        Init_SF_Tables(T, r, atoms, Group("P 1"));
        EXPECT_EQ(Err_SFac.Err_Flag, !c.found) << c.sfac;
    }
    // Two spellings of one entry make one species; an ion is a species of its own.
    Atom_List_Type atoms = Atoms({Atom("Fe1", "Fe", {0, 0, 0}, 1, 0), Atom("Fe2", "Fe", {0.5f, 0, 0}, 1, 0),
                                  Atom("Fe3", "Fe", {0, 0.5f, 0}, 1, 0)});
    atoms.Atoms[1].Sfac_Symbol = "fe";
    atoms.Atoms[2].Sfac_Symbol = "fe+3";
    SF_Tables T;
    Init_Form_Factor_Tables(T, atoms);
    ASSERT_FALSE(Err_SFac.Err_Flag);
    EXPECT_EQ(T.N_Species, 2);
    EXPECT_EQ(T.Species_Of_Atom, (std::vector<int>{1, 1, 2}));
    // The species record goes by element: one species.
    Scattering_Species_Type sp;
    bool ok = false;
    std::string msg;
    Set_Scattering_Species(atoms, sp, ok, msg);
    ASSERT_TRUE(ok) << msg;
    EXPECT_EQ(sp.N_Species, 1);
    EXPECT_EQ(atoms.Atoms[2].Ind[0], 1);
    EXPECT_EQ(atoms.Atoms[2].Z, 26);
}

TEST(FormFactors, XrayWithoutWavelengthIsThePureFreeAtomFactor) {
    const auto cell = Cell({5, 6, 7, 90, 90, 90});
    Hkl_Sf_List_Type r = Reflections(cell, 1);
    SF_Tables T;
    const Atom_List_Type atoms = Atoms({Atom("Pb1", "Pb", {0, 0, 0}, 1, 0)});
    Init_SF_Tables(T, r, atoms, Group("P 1"));
    const auto* pb = TSML_Element_Tables::Find_Xray_Form(TSML_Element_Tables::Xray_Form_Table_Rows(), "pb");
    EXPECT_EQ(T.AFP[0], 0.0f);
    EXPECT_EQ(T.AFPP[0], 0.0f);
    EXPECT_FLOAT_EQ(T.AF0[T.at(1, 3)], Xray_Form_Factor(r.at(3).S, pb->A, pb->B, pb->C));
    EXPECT_FLOAT_EQ(Xray_Form_Factor(0.0f, pb->A, pb->B, pb->C), pb->A[0] + pb->A[1] + pb->A[2] + pb->A[3] + pb->C);
}

TEST(FormFactors, SpeciesRecordMergesTheAdditionalFactors) {
    Atom_List_Type atoms = Atoms({Atom("Fe1", "Fe", {0, 0, 0}, 1, 0), Atom("O1", "O", {0.5f, 0, 0}, 1, 0)});
    Scattering_Species_Type add;
    Allocate_Scattering_Species(2, add);
    add.Symbol[0] = "Fe";
    add.Br[0] = 0.5f; // replaces the tabulated length
    add.Bi[0] = 0.01f;
    add.Symbol[1] = "O";
    add.Br[1] = 0.0f; // zero: the tabulated one stays
    add.Xray_Coef[1].A = {1, 1, 1, 1};
    add.Xray_Coef[1].C = 0.5f;
    Scattering_Species_Type sp;
    bool ok = false;
    std::string msg;
    Set_Scattering_Species(atoms, sp, ok, msg, 0.70932f, nullptr, &add);
    ASSERT_TRUE(ok) << msg;
    ASSERT_EQ(sp.N_Species, 2);
    EXPECT_EQ(sp.Br[0], 0.5f);
    EXPECT_EQ(sp.Bi[0], 0.01f);
    EXPECT_NEAR(sp.Br[1], 0.5803f, 1e-6);
    EXPECT_EQ(sp.Xray_Coef[1].A, (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_EQ(sp.Xray_Coef[1].Key, "o");
    EXPECT_EQ(sp.Xray_Coef[1].Z, 8);
    EXPECT_NEAR(sp.Dfp[0], 0.301f, 1e-6); // Mo column
    Atom_List_Type bad = Atoms({Atom("X1", "Xx", {0, 0, 0}, 1, 0)});
    Set_Scattering_Species(bad, sp, ok, msg);
    EXPECT_FALSE(ok);
    EXPECT_EQ(msg, "The Fermi Length of Species XX   was not found");
}
