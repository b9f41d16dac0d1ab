// The store: allocation (a fresh store each time), registration up to the capacity, removal of one
// position, the compact listing, and the clearing of codes of every kind of object.
#include <gtest/gtest.h>

#include <sstream>

#include "code_fixture.hpp"

namespace {

using namespace codes_test;

TEST(CodeStore, AllocationRegistrationAndRemoval) {
    Code_Parser_State s;
    Alloc_Refinable_Vectors(s, 4);
    // Each parameter gets its own value, bounds, condition and owner, so a later move between
    // positions can be recognised. Registration returns the parameter's number, counted from 1,
    // while the vectors are indexed from 0: P3 is number 3 at index 2.
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(Register_Refinable_Parameter(s, 0.1f * i, "P" + std::to_string(i), {-1.0f * i, 1.0f * i, 0.5f, i}, 10 + i), i);
    // Filled by position with distinct numbers, to show below that a removal does not carry them
    // along: P3 moves to position 2 and then stands beside sigma 2 and shift 6, which stood beside
    // P2 before.
    s.Refinable_Sigmas = {1, 2, 3, 4};
    s.Refinable_Shifts = {5, 6, 7, 8};
    // With all four positions taken the result is 0, which is no parameter number, and the count
    // stays as it was.
    EXPECT_EQ(Register_Refinable_Parameter(s, 9.0f, "X_Fe1", {}, 1), 0);
    EXPECT_EQ(Code_Parser_Error.message(), "Refinable parameters exceed the capacity of the store: X_Fe1");
    EXPECT_EQ(s.Refinable_Count, 4);

    // P3 and P4 move down by one. P4's data goes from index 3 to index 2 (value 0.4, bounds -4 to
    // 4, condition 4, owner 14), and the vacated index 3 is cleared.
    Delete_Refinable_Parameter(s, 2);
    EXPECT_EQ(s.Refinable_Count, 3);
    EXPECT_EQ(Name(s, 2), "P3");
    EXPECT_EQ(Name(s, 3), "P4");
    EXPECT_FLOAT_EQ(s.Refinable_Values[2], 0.4f);
    EXPECT_EQ(s.Refinable_Bounds[2], (std::array<float, 3>{-4, 4, 0.5f}));
    EXPECT_EQ(s.Refinable_Bcond[2], 4);
    EXPECT_EQ(s.Refinable_Owner[2], 14);
    EXPECT_TRUE(s.Refinable_Names[3].blank());
    EXPECT_EQ(s.Refinable_Owner[3], 0);
    EXPECT_EQ(s.Refinable_Sigmas, (std::vector<float>{1, 2, 3, 4})); // sigmas and shifts stay with positions
    EXPECT_EQ(s.Refinable_Shifts, (std::vector<float>{5, 6, 7, 8}));
    // Number 4 is within the capacity but above the count, which is now 3.
    Delete_Refinable_Parameter(s, 0); // outside the range: nothing
    Delete_Refinable_Parameter(s, 4);
    EXPECT_EQ(s.Refinable_Count, 3);

    // A name of more than 20 characters is cut.
    Delete_Refinable_Parameter(s, 3);
    // The name has 21 characters, so just the final S is lost. The position freed above is handed
    // out again as number 3.
    EXPECT_EQ(Register_Refinable_Parameter(s, 0, "X_ABCDEFGHIJKLMNOPQRS", {}, 1), 3);
    EXPECT_EQ(Name(s, 3), "X_ABCDEFGHIJKLMNOPQR");

    // A new allocation starts an empty store: no phantom parameters over zeroed vectors.
    s.Constraint_Count = 2;
    // Both counts are above zero here (3 parameters, 2 constraints), so the zeros below come from
    // the allocation and not from defaults.
    Alloc_Refinable_Vectors(s, 6);
    EXPECT_EQ(s.Refinable_Count, 0);
    EXPECT_EQ(s.Constraint_Count, 0);
    EXPECT_EQ(s.Refinable_Capacity, 6);
    // A negative size gives a capacity of 0, and the registration after it is refused with 0.
    Alloc_Refinable_Vectors(s, -1);
    EXPECT_EQ(s.Refinable_Capacity, 0);
    EXPECT_EQ(Register_Refinable_Parameter(s, 0, "B_O1", {}, 1), 0);
}

TEST(CodeStore, CompactListing) {
    Code_Parser_State s;
    Alloc_Refinable_Vectors(s, 3);
    std::ostringstream empty;
    // With no parameters not even the heading is written.
    Write_Refinable_Vectors(s, empty);
    EXPECT_EQ(empty.str(), "");
    Register_Refinable_Parameter(s, 0.25f, "X_Fe1", {0.1f, 0.4f, 0.01f, 1}, 1);
    // Empty bounds are listed as zeros with condition 0. The listing shows -12345.67773 because
    // that is the nearest float to -12345.678.
    Register_Refinable_Parameter(s, -12345.678f, "Occ_O2", {}, 2);
    std::ostringstream out;
    Write_Refinable_Vectors(s, out);
    EXPECT_EQ(out.str(),
              " \n => Number of Refinable Parameters:     2\n \n"
              "     1     X_Fe1                      0.25000       0.10000       0.40000       0.01000   1     1\n"
              "     2     Occ_O2                -12345.67773       0.00000       0.00000       0.00000   0     2\n");
}

TEST(CodeStore, ClearRefineCodes) {
    auto atoms = Atoms({{"Fe1", {0.1f, 0.2f, 0.3f}}});
    auto& a = atoms.Atoms[0];
    a.X_Code = {1, 2, 3};
    a.X_Mult = {1, 1, 1};
    a.U_Code[4] = 5;
    a.U_Mult[4] = 0.5f;
    a.Occ_Code = 4;
    a.Occ_Mult = 1;
    TSML_Atoms::Mag_Atom_List_Type mag;
    mag.N_Atoms = 1;
    mag.Atoms.resize(1);
    mag.Atoms[0].SkR_Code[11][2] = 3; // a set beyond N_Vk is cleared too
    mag.Atoms[0].Basis_Coef_Mult[3][4] = 1;
    TSML_Mag_Structures::Magnetic_Domain_Set_Type dom;
    dom.num_domains = 2;
    dom.pop_codes[1] = {7, 8}; // the chirality population without chirality
    TSML_Molecules::Molecular_Crystal_Type crystal;
    crystal.N_Free_Atoms = 3; // no free atoms exist: skipped
    crystal.N_Molecules = 1;
    crystal.Molecules.resize(1);
    TSML_Molecules::Init_Molecule(crystal.Molecules[0], 2);
    crystal.Molecules[0].Atom_Occ_Code[1] = 9;
    crystal.Molecules[0].S_Code[2][1] = 4;
    NonAtomic_Param_List list;
    list.Count = 1;
    list.Params.resize(2);
    list.Params[0].Code = 1;
    list.Params[1].Code = 2; // beyond Count
    Clear_Refine_Codes({.atoms = &atoms, .mag_atoms = &mag, .domains = &dom, .crystal = &crystal, .nonatomic = &list});
    EXPECT_EQ(a.X_Code, (std::array<int, 3>{}));
    EXPECT_EQ(a.X_Mult, (Vec3{}));
    EXPECT_EQ(a.U_Code[4], 0);
    EXPECT_EQ(a.Occ_Mult, 0.0f);
    // Clearing takes codes and multipliers away but leaves the coordinate itself.
    EXPECT_FLOAT_EQ(a.X[1], 0.2f);
    EXPECT_EQ(mag.Atoms[0].SkR_Code[11][2], 0);
    EXPECT_EQ(mag.Atoms[0].Basis_Coef_Mult[3][4], 0.0f);
    EXPECT_EQ(dom.pop_codes[1], (std::array<int, 2>{}));
    EXPECT_EQ(crystal.Molecules[0].Atom_Occ_Code[1], 0);
    EXPECT_EQ(crystal.Molecules[0].S_Code[2][1], 0);
    EXPECT_EQ(list.Params[0].Code, 0);
    // Clearing stops at Count, here 1, although the vector holds two entries.
    EXPECT_EQ(list.Params[1].Code, 2);
}

} // namespace
