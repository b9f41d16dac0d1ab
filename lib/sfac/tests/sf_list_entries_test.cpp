// The list entries: a second calculation reuses the tables, other lists set up again, an update of
// moved or re-weighted atoms equals a fresh calculation (isotropic and anisotropic atoms), tables
// built for other lists are refused without touching the reflections, and forbidden reflections are 0.
#include <gtest/gtest.h>

#include "sfac_fixture.hpp"

using namespace Sfac_Test;

namespace {

// 40 atoms of Fe, O and Si in P 21/c, every third anisotropic: two blocks of atoms.
Atom_List_Type Forty() {
    std::vector<TSML_Atoms::Atom_Type> v;
    const char* el[3] = {"Fe", "O", "Si"};
    for (int j = 0; j < 40; ++j) {
        // Fixed steps folded into the cell by fmod give every atom its own x: j = 7 gives 0.137 *
        // 7 + 0.05 = 1.009, folded to 0.009.
        const float x = std::fmod(0.137f * j + 0.05f, 1.0f), y = std::fmod(0.291f * j + 0.11f, 1.0f),
                    z = std::fmod(0.413f * j + 0.17f, 1.0f);
        std::array<float, 6> beta{};
        // The element is chosen by the same j % 3, so the anisotropic atoms are exactly the Fe
        // ones: j = 0, 3, ... 39, which are atoms 1, 4, ... 40.
        if (j % 3 == 0) beta = {0.004f, 0.003f, 0.005f, 0.0004f, -0.0002f, 0.0003f};
        v.push_back(Atom(std::string(el[j % 3]) + std::to_string(j + 1), el[j % 3], {x, y, z}, 1.0f - 0.01f * (j % 5),
                         0.3f + 0.02f * j, beta));
    }
    return Atoms(v);
}

// Compares the two parts and the modulus, not the phase. A tolerance of 0 demands equal values.
// The ASSERT on the counts leaves only this helper: the test is marked as failed, but the caller
// runs on.
void Expect_Same(const Hkl_Sf_List_Type& a, const Hkl_Sf_List_Type& b, float tol) {
    ASSERT_EQ(a.Count, b.Count);
    for (int i = 0; i < a.Count; ++i) {
        EXPECT_NEAR(a.Reflections[i].F_Real, b.Reflections[i].F_Real, tol) << i;
        EXPECT_NEAR(a.Reflections[i].F_Imag, b.Reflections[i].F_Imag, tol) << i;
        EXPECT_NEAR(a.Reflections[i].F_Calc, b.Reflections[i].F_Calc, tol) << i;
    }
}

// Members are initialized in the order they are declared, so cell must stay above refl, whose
// initializer reads it. A test builds its own Fixture and can move atoms without touching another
// test.
struct Fixture {
    TSML_Crystal_Metrics::Cell_Type cell = Cell({9.1f, 7.2f, 10.3f, 90, 101.0f, 90});
    SpaceGroup_Type grp = Group("P 1 21/c 1");
    Atom_List_Type atoms = Forty();
    Hkl_Sf_List_Type refl = Reflections(cell, 3);
};

} // namespace

TEST(SfListEntries, SecondCalculationReusesTheTablesAndOtherListsSetUpAgain) {
    Fixture f;
    SF_Tables T;
    Hkl_Sf_List_Type r1 = f.refl, r2 = f.refl;
    Calc_SF_List(T, f.atoms, f.grp, r1);
    Calc_SF_List(T, f.atoms, f.grp, r2);
    // The counter goes up with a set-up, not with a calculation: two calls with the same atoms,
    // group and indices leave it at 1.
    EXPECT_EQ(T.List_Setup_Count, 1);
    Expect_Same(r1, r2, 0.0f);
    // Same sizes, other indices: the tables would be stale, so they are built again.
    Hkl_Sf_List_Type other = f.refl;
    std::swap(other.Reflections[0], other.Reflections[5]);
    Calc_SF_List(T, f.atoms, f.grp, other);
    EXPECT_EQ(T.List_Setup_Count, 2);
    // The value follows the reflection to its new place: entry 0 now holds the indices that entry
    // 5 had in r1.
    EXPECT_FLOAT_EQ(other.Reflections[0].F_Calc, r1.Reflections[5].F_Calc);
    // Another radiation or wavelength also sets up again.
    Calc_SF_List(T, f.atoms, f.grp, r2, "XRA", 1.54059f);
    EXPECT_EQ(T.List_Setup_Count, 3);
    // The list is that of the call before; the new radiation code, with no wavelength, is what
    // forces this set-up.
    Calc_SF_List(T, f.atoms, f.grp, r2, "NUC");
    EXPECT_EQ(T.List_Setup_Count, 4);
}

TEST(SfListEntries, UpdateOfChangedAtomsEqualsAFreshCalculation) {
    struct Case {
        int atom;        // 1-based; atom 1 is anisotropic, atom 2 isotropic
        const char* mode;
        const char* radiation;
    };
    // The mode says which parameters moved, CO the coordinates and TH the occupancy and B, and is
    // read without regard to case. Atoms 34 and 40 stand late in the list, so the update is tried
    // beyond its first atoms as well.
    for (const Case& c : {Case{2, "CO", "XRA"}, Case{1, "CO", "XRA"}, Case{34, "co", "NUC"}, Case{1, "th", "ELE"},
                          Case{40, "TH", "NUC"}}) {
        SCOPED_TRACE(std::to_string(c.atom) + c.mode + c.radiation);
        Fixture f;
        SF_Tables T;
        Hkl_Sf_List_Type upd = f.refl;
        // The tables must first be filled from the old atoms: Update_SF_Atoms is told only which
        // atoms changed and relies on what this call left in T for the others.
        Calc_SF_List(T, f.atoms, f.grp, upd, c.radiation);
        auto& a = f.atoms.Atoms[c.atom - 1];
        if (std::string_view(c.mode) == "CO" || std::string_view(c.mode) == "co")
            a.X = {a.X[0] + 0.031f, a.X[1] - 0.022f, a.X[2] + 0.017f};
        else
            a.Occ *= 0.5f, a.Biso += 1.5f;
        // Atom numbers in the changed list count from 1, while the vector counts from 0, hence
        // c.atom - 1 above.
        const int changed[] = {c.atom};
        Update_SF_Atoms(T, upd, f.atoms, f.grp, changed, c.mode, c.radiation);
        ASSERT_FALSE(Err_SFac.Err_Flag) << Err_SFac.message();
        // A table object of its own keeps anything left in T out of the reference result.
        SF_Tables fresh_tables;
        Hkl_Sf_List_Type fresh = f.refl;
        Calc_SF_List(fresh_tables, f.atoms, f.grp, fresh, c.radiation);
        Expect_Same(upd, fresh, 0.0f); // same blocks, same order of summation
    }
}

TEST(SfListEntries, UpdateWithNoAtomOrAnUnknownModeStillSums) {
    Fixture f;
    SF_Tables T;
    Hkl_Sf_List_Type r = f.refl;
    Calc_SF_List(T, f.atoms, f.grp, r);
    // A copy of the list before any calculation, so the values compared below must come from a sum
    // over the tables in T and are not left over from r.
    Hkl_Sf_List_Type u = f.refl;
    Update_SF_Atoms(T, u, f.atoms, f.grp, {}, "CO");
    Expect_Same(u, r, 0.0f);
    // The atom really moves, but with the unknown mode "XX" its table entries stay at the old
    // position. The sum still equals r and no error is raised.
    f.atoms.Atoms[0].X[0] += 0.1f;
    const int one[] = {1};
    Update_SF_Atoms(T, u, f.atoms, f.grp, one, "XX");
    EXPECT_FALSE(Err_SFac.Err_Flag);
    Expect_Same(u, r, 0.0f); // no table changed
}

TEST(SfListEntries, TablesForOtherListsAreRefusedAndReflectionsKept) {
    Fixture f;
    SF_Tables T;
    Hkl_Sf_List_Type r = f.refl;
    Calc_SF_List(T, f.atoms, f.grp, r);
    Hkl_Sf_List_Type shorter = f.refl;
    // The vector and Count are shortened together, so the list is consistent in itself and differs
    // from the tables only in its length.
    shorter.Reflections.pop_back();
    shorter.Count -= 1;
    Atom_List_Type fewer = f.atoms;
    // Only the count changes; the vector keeps its 40 atoms. N_Atoms is what has to fit the
    // tables.
    fewer.N_Atoms = 39;
    const int one[] = {1}, beyond[] = {41}, zero[] = {0};
    struct Case {
        const Hkl_Sf_List_Type* refl;
        const Atom_List_Type* atoms;
        std::span<const int> changed;
        const char* radiation;
        const char* text;
    };
    // The numbers 41 and 0 are the nearest ones outside the valid range 1 to 40. NUC is a known
    // code that differs from the XRA tables in T, while "xra" is not a code at all: radiation
    // codes depend on case, unlike the update modes.
    const Case cases[] = {
        {&shorter, &f.atoms, one, "XRA", "Structure-factor tables not set up for this list"},
        {&f.refl, &fewer, one, "XRA", "Structure-factor tables not set up for this list"},
        {&f.refl, &f.atoms, beyond, "XRA", "Structure-factor tables not set up for this list"},
        {&f.refl, &f.atoms, zero, "XRA", "Structure-factor tables not set up for this list"},
        {&f.refl, &f.atoms, one, "NUC", "Structure-factor tables not set up for this list"},
        {&f.refl, &f.atoms, one, "xra", "Unknown radiation code: xra"},
    };
    for (const Case& c : cases) {
        Hkl_Sf_List_Type mine = *c.refl;
        // A modulus can't be negative, so -7 marks an entry that no calculation has written.
        for (auto& x : mine.Reflections) x.F_Calc = -7.0f;
        Update_SF_Atoms(T, mine, *c.atoms, f.grp, c.changed, "CO", c.radiation);
        EXPECT_TRUE(Err_SFac.Err_Flag);
        EXPECT_EQ(Err_SFac.message(), c.text);
        for (auto& x : mine.Reflections) EXPECT_EQ(x.F_Calc, -7.0f);
    }
    // Lower-case radiation in the full calculation runs no kernel.
    Hkl_Sf_List_Type mine = f.refl;
    mine.Reflections[0].F_Calc = -7.0f;
    Calc_SF_List(T, f.atoms, f.grp, mine, "xra");
    EXPECT_EQ(Err_SFac.message(), "Unknown radiation code: xra");
    EXPECT_EQ(mine.Reflections[0].F_Calc, -7.0f);
}

TEST(SfListEntries, ForbiddenReflectionsOfACentredLatticeAreZeroOnEveryPath) {
    const auto cell = Cell({7.0f, 8.0f, 9.0f, 90, 90, 90});
    // One I, one C, one F and one R lattice. The orthogonal cell serves for R 3 too, because
    // extinction by centring depends on the indices and the lattice translations, not on the
    // cell's metric.
    for (const char* symbol : {"I 2 2 2", "C m c m", "F d d 2", "R 3 :H"}) {
        SCOPED_TRACE(symbol);
        SpaceGroup_Type g = Group(symbol);
        ASSERT_GE(g.Lattice_Count, 2);
        Atom_List_Type atoms = Atoms({Atom("Ti1", "Ti", {0.13f, 0.27f, 0.31f}, 1, 0.4f),
                                      Atom("O1", "O", {0.41f, 0.09f, 0.22f}, 1, 0.7f,
                                           {0.004f, 0.003f, 0.005f, 0.0004f, -0.0002f, 0.0003f})});
        Hkl_Sf_List_Type r = Reflections(cell, 2);
        SF_Tables T;
        Calc_SF_List(T, atoms, g, r, "XRA", 0.70932f);
        ASSERT_FALSE(Err_SFac.Err_Flag);
        SF_Tables S;
        // Set up without a reflection list: the single-reflection path takes indices and s^2
        // directly and needs only the form factors.
        Init_Form_Factor_Tables(S, atoms, {"XRA", 0.70932f});
        int forbidden = 0;
        for (const auto& x : r.Reflections) {
            // The factor is 0 where the lattice translations cancel. For I, the points (0,0,0) and
            // (1/2,1/2,1/2) give 1 - 1 = 0 when h + k + l is odd, as for 1 0 0.
            const bool allowed = Centring_Factor({float(x.Hkl[0]), float(x.Hkl[1]), float(x.Hkl[2])}, g) != 0.0f;
            // Starts at -1 so that the 0 expected below must have been written by the call.
            float sf2 = -1;
            Calc_SF_Reflection(S, 'S', 'X', x.Hkl, x.S * x.S, atoms, g, sf2);
            if (allowed) continue;
            ++forbidden;
            EXPECT_EQ(x.F_Calc, 0.0f);
            EXPECT_EQ(x.Phase, 0.0f);
            EXPECT_EQ(sf2, 0.0f);
        }
        // Without this count the test would also pass if no reflection were found forbidden and
        // the checks above were skipped throughout.
        EXPECT_GT(forbidden, 10);
    }
}
