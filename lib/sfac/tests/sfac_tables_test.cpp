// Set-up of the list and single-reflection paths: extents, the inversion and centring factors, what
// each radiation leaves in the tables, reallocation, readiness per path and the refusal of unknown codes.
#include <gtest/gtest.h>

#include "sfac_fixture.hpp"

using namespace Sfac_Test;

namespace {

// The shared small structure: a cubic cell, two atoms and 26 reflections. Members are initialised
// in the order they are declared, and refl is computed from cell, so cell must stay ahead of it.
struct Small {
    TSML_Crystal_Metrics::Cell_Type cell = Cell({8.1f, 8.1f, 8.1f, 90, 90, 90});
    Atom_List_Type atoms = Atoms({Atom("Fe1", "Fe", {0.11f, 0.23f, 0.37f}, 1.0f, 0.5f),
                                  Atom("O1", "O", {0.31f, 0.07f, 0.61f}, 0.8f, 0.9f)});
    Hkl_Sf_List_Type refl = Reflections(cell, 1);
};

} // namespace

// Zero atoms and zero reflections are valid input: the set-up succeeds and marks the list path
// ready, with tables of size zero.
TEST(SfacTables, EmptyListsGiveEmptyTablesAndNoError) {
    SF_Tables T;
    Init_SF_Tables(T, Hkl_Sf_List_Type{}, Atom_List_Type{}, Group("P 1"));
    EXPECT_FALSE(Err_SFac.Err_Flag);
    EXPECT_TRUE(T.AF0.empty());
    EXPECT_TRUE(T.OTF.empty());
    EXPECT_EQ(T.HR.size(), 0u);
    EXPECT_TRUE(T.List_Setup.Ready);
}

TEST(SfacTables, InversionFactorInTheTablesAndCentringFactorPerReflection) {
    Small s;
    // F m -3 m: centre at the origin (2) and four lattice points.
    const SpaceGroup_Type fcc = Group("F m -3 m");
    const SpaceGroup_Type p1 = Group("P 1");
    // These two assertions confirm the premises of the factors 2 and 4 expected below, so a change
    // in the group construction fails here first.
    ASSERT_EQ(fcc.Centric_Code, 2);
    ASSERT_EQ(fcc.Lattice_Count, 4);
    const float lambda = 1.54059f;
    SF_Tables a, b;
    Init_SF_Tables(a, s.refl, s.atoms, fcc, {"XRA", lambda});
    Init_SF_Tables(b, s.refl, s.atoms, p1, {"XRA", lambda});
    ASSERT_FALSE(Err_SFac.Err_Flag);
    for (int i = 1; i <= s.refl.Count; ++i) {
        const auto& h = s.refl.at(i).Hkl;
        // Face centring allows indices of equal parity: (1, 1, 1) gives even sums and factor 4,
        // while (1, 0, 0) gives an odd sum and 0. A negative odd sum leaves remainder -1, so
        // comparing with 0 works for either sign.
        const bool allowed = (h[0] + h[1]) % 2 == 0 && (h[0] + h[2]) % 2 == 0;
        EXPECT_EQ(a.Centring[i - 1], allowed ? 4.0f : 0.0f);
        EXPECT_EQ(b.Centring[i - 1], 1.0f);
        // The inversion factor 2 sits in the form factors and the lattice factor 4 in Centring;
        // putting either in both places would count it twice.
        for (int j = 1; j <= 2; ++j) EXPECT_FLOAT_EQ(a.AF0[a.at(j, i)], 2.0f * b.AF0[b.at(j, i)]);
    }
    EXPECT_FLOAT_EQ(a.AFPP[0], 2.0f * b.AFPP[0]);
    EXPECT_FLOAT_EQ(a.AFP[0], b.AFP[0]); // f' sits inside AF0
    // If f'' were zero, the doubling check on AFPP above would hold trivially.
    EXPECT_NE(b.AFPP[0], 0.0f);
}

// One T passes through all three radiations in turn, so values left over from an earlier set-up
// would show up in the zero checks.
TEST(SfacTables, WhatEachRadiationLeaves) {
    Small s;
    const SpaceGroup_Type g = Group("P -1");
    SF_Tables T;
    Init_SF_Tables(T, s.refl, s.atoms, g, {"XRA", 1.54059f});
    ASSERT_NE(T.AFPP[0], 0.0f);
    // The list path accepts lower case and stores the code in upper case, as the check on
    // Radiation shows.
    Init_SF_Tables(T, s.refl, s.atoms, g, {"ele"});
    ASSERT_FALSE(Err_SFac.Err_Flag);
    EXPECT_EQ(T.List_Setup.Radiation, "ELE");
    for (float v : T.AFPP) EXPECT_EQ(v, 0.0f);
    Init_SF_Tables(T, s.refl, s.atoms, g, {"neu"});
    ASSERT_FALSE(Err_SFac.Err_Flag);
    for (float v : T.AF0) EXPECT_EQ(v, 0.0f);
    // For neutrons AFP holds the scattering length of each atom. P -1 has its centre at the
    // origin, so iron gives 2 * 0.945 = 1.89.
    EXPECT_NEAR(T.AFP[0], 2 * 0.945f, 1e-6); // Fe, times the inversion factor
    EXPECT_NEAR(T.AFP[1], 2 * 0.5803f, 1e-6);
}

TEST(SfacTables, NewListsReallocateEveryTable) {
    Small s;
    const SpaceGroup_Type g = Group("P 21 21 21");
    SF_Tables T;
    Init_SF_Tables(T, s.refl, s.atoms, g);
    Hkl_Sf_List_Type bigger = Reflections(s.cell, 2);
    Atom_List_Type three = s.atoms;
    three.Atoms.push_back(Atom("Si1", "Si", {0.5f, 0.1f, 0.2f}, 1, 0.4f));
    three.N_Atoms = 3;
    Init_SF_Tables(T, bigger, three, g);
    ASSERT_FALSE(Err_SFac.Err_Flag);
    // The larger list has 124 reflections, so three atoms need 372 entries. HR and HTR depend on
    // the operators instead: the four of P 21 21 21 give 496. AFP has one entry per atom.
    const std::size_t ar = 3u * bigger.Count;
    for (auto* v : {&T.AF0, &T.OTF, &T.Ajh, &T.Bjh}) EXPECT_EQ(v->size(), ar);
    EXPECT_EQ(T.AFP.size(), 3u);
    EXPECT_EQ(T.HR.size(), 4u * bigger.Count);
    EXPECT_EQ(T.HTR.size(), 4u * bigger.Count);
}

TEST(SfacTables, PhaseShiftOfAnOperatorWithTranslation) {
    SpaceGroup_Type g = Group("P 1");
    g.Ops[0].Translation = {0.5f, 0.0f, 0.5f};
    Hkl_Sf_List_Type r;
    r.Reflections.resize(1);
    r.Reflections[0].Hkl = {1, 2, 3};
    r.Reflections[0].S = 0.2f;
    r.Count = 1;
    SF_Tables T;
    Init_SF_Tables(T, r, Atoms({Atom("O1", "O", {0, 0, 0}, 1, 0)}), g);
    // The shift is 1 * 0.5 + 2 * 0 + 3 * 0.5 = 2 turns, kept whole and not reduced to a fraction.
    // The terms are exact in float, so plain equality is enough.
    EXPECT_EQ(T.HTR[0], 2.0f);
    // The operator's rotation is still the identity, so the indices come through unchanged.
    EXPECT_EQ(T.HR[0], (Hkl3{1, 2, 3}));
}

TEST(SfacTables, UnknownCodesAndMissingSpeciesAreReported) {
    Small s;
    const SpaceGroup_Type g = Group("P 1");
    struct Case {
        std::string_view mode;
        bool single;
        const char* text;
    };
    // The two paths accept different codes: "neu" is refused here by the single-reflection path,
    // although the list path takes it. For an empty code the message ends at the colon, with no
    // trailing blank.
    for (const Case& c : {Case{"XRB", false, "Unknown radiation code: XRB"},
                          Case{"neu", true, "Unknown radiation code: neu"},
                          Case{"", true, "Unknown radiation code:"}}) {
        SF_Tables T;
        if (c.single)
            Init_Form_Factor_Tables(T, s.atoms, {c.mode});
        else
            Init_SF_Tables(T, s.refl, s.atoms, g, {c.mode});
        EXPECT_TRUE(Err_SFac.Err_Flag) << c.mode;
        EXPECT_EQ(Err_SFac.message(), c.text);
        EXPECT_FALSE(T.Tables_Ready);
    }
    Atom_List_Type bad = s.atoms;
    // Both symbols are replaced, so the lookup fails whichever of them a radiation uses.
    bad.Atoms[1].Sfac_Symbol = "Qq";
    bad.Atoms[1].Chem_Symbol = "Qq";
    SF_Tables T;
    Init_SF_Tables(T, s.refl, bad, g);
    // The symbol is padded to four characters, hence the three blanks before "was"; the
    // four-character "o2-x" in the listing tests has just one. The X-ray and electron messages use
    // lower case and the neutron message upper case.
    EXPECT_EQ(Err_SFac.message(), "The Species qq   was not found");
    EXPECT_FALSE(T.List_Setup.Ready);
    Init_SF_Tables(T, s.refl, bad, g, {"NUC"});
    EXPECT_EQ(Err_SFac.message(), "The Fermi Length of Species QQ   was not found");
    Init_Form_Factor_Tables(T, bad, {"ELE"});
    EXPECT_EQ(Err_SFac.message(), "The Species qq   was not found");
    // Each path has its own Ready flag: this one belongs to the single-reflection set-up,
    // List_Setup to the list.
    EXPECT_FALSE(T.Single_Setup.Ready);
}

TEST(SfacTables, ThermalSetUpFillsTheOccupancyTemperatureTable) {
    Small s;
    SF_Tables T;
    Init_SF_Tables_Thermal(T, s.refl, s.atoms, Group("P 1"));
    ASSERT_FALSE(Err_SFac.Err_Flag);
    // Entry 5 of the list is (-1, 0, 0), so s = 1 / (2 * 8.1), about 0.0617. Atom 2 is the oxygen
    // with occupancy 0.8 and B 0.9, which makes the expected value about 0.797. T.at takes the
    // atom first, then the reflection, both counted from 1.
    const float sv = s.refl.at(5).S;
    EXPECT_FLOAT_EQ(T.OTF[T.at(2, 5)], 0.8f * std::exp(-0.9f * sv * sv));
}
