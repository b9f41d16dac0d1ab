// Atom, magnetic-atom and point lists: default values, allocation, copy and release.
#include <gtest/gtest.h>

#include "atoms/atom_records.hpp"
#include "atoms/mag_atoms.hpp"
#include "atoms/point_lists.hpp"
#include "cell/crystal_cell.hpp"

using namespace TSML_Atoms;

// Starts from a nonzero status to show that success writes 0, then reallocates to show that old
// contents do not survive.
TEST(AtomRecords, AllocatedAtomsHoldTheDefaults) {
    Atom_List_Type list;
    int status = 7;
    Allocate_Atom_List(3, list, &status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(list.N_Atoms, 3);
    ASSERT_EQ(list.Atoms.size(), 3u);
    for (const Atom_Type& a : list.Atoms) {
        EXPECT_EQ(a.Label.str(), std::string(20, ' '));
        EXPECT_EQ(a.Wyckoff.str(), ".");
        EXPECT_TRUE(a.Active);
        EXPECT_EQ(a.Occ, 0.0f);
        EXPECT_EQ(a.Mult, 0);
        EXPECT_EQ(a.U_Type.str(), "none");
        EXPECT_EQ(a.Th_Type.str(), "isotr");
        // Text fields keep their full width, so the four letters are followed by blanks up to 40
        // characters.
        EXPECT_EQ(a.Info.str(), "None" + std::string(36, ' '));
    }
    list.Atoms[0].Label = "Fe1";
    Allocate_Atom_List(2, list);
    EXPECT_EQ(list.N_Atoms, 2);
    EXPECT_TRUE(list.Atoms[0].Label.blank());

    // A negative size is stored as given while the array stays empty. Loops therefore have to go
    // by Atom_Count, which gives 0 here, and not by N_Atoms.
    Allocate_Atom_List(-4, list, &status);
    EXPECT_EQ(list.N_Atoms, -4);
    EXPECT_TRUE(list.Atoms.empty());
    EXPECT_EQ(Atom_Count(list), 0);
}

TEST(AtomRecords, CopyAndRelease) {
    Atom_List_Type src;
    Allocate_Atom_List(2, src);
    src.Atoms[1].Label = "O2";
    src.Atoms[1].Var[24] = 3.5f;
    Atom_List_Type dst;
    // The target starts larger than the source, so the count of 2 below shows that the copy takes
    // the source's size.
    Allocate_Atom_List(5, dst);
    Copy_Atom_List(src, dst);
    ASSERT_EQ(dst.N_Atoms, 2);
    EXPECT_EQ(dst.Atoms[1].Label.trimmed(), "O2");
    EXPECT_EQ(dst.Atoms[1].Var[24], 3.5f);

    Atom_List_Type empty, dst2;
    Allocate_Atom_List(0, empty);
    Copy_Atom_List(empty, dst2);
    // An allocated list of size zero is still allocated, and the copy carries that state over.
    EXPECT_TRUE(dst2.allocated);
    EXPECT_EQ(dst2.N_Atoms, 0);

    // The count survives the release; the library's loops stop at the array.
    Deallocate_Atom_List(src);
    EXPECT_EQ(src.N_Atoms, 2);
    EXPECT_TRUE(src.Atoms.empty());
    EXPECT_EQ(Atom_Count(src), 0);
    // Copying a released list takes its count of 2 but finds no atoms behind it, so the target
    // gets default atoms; the earlier "O2" must not linger.
    Copy_Atom_List(src, dst);
    EXPECT_EQ(dst.N_Atoms, 2);
    EXPECT_TRUE(dst.Atoms[1].Label.blank());
}

TEST(AtomRecords, EquivalentUFromUWhateverTheModel) {
    TSML_Crystal_Metrics::Cell_Type cell;
    TSML_Crystal_Metrics::Set_Cell({5, 5, 5}, {90, 90, 90}, cell);
    Atom_List_Type list;
    Allocate_Atom_List(2, list);
    list.Atoms[0].Biso = 1.5f; // isotropic, U zero: 0, not Biso / 8 pi^2
    // In a cubic cell the equivalent value is the mean of the diagonal: (0.01 + 0.02 + 0.03) / 3 =
    // 0.02.
    list.Atoms[1].U = {0.01f, 0.02f, 0.03f, 0, 0, 0};
    list.Atoms[1].U_Type = "beta"; // read as U_ij all the same
    Set_Atoms_Uequiv(cell, list);
    EXPECT_EQ(list.Atoms[0].U_Equiv, 0.0f);
    EXPECT_NEAR(list.Atoms[1].U_Equiv, 0.02f, 1e-6f);
}

TEST(MagAtomRecords, DefaultsAndFieldDescription) {
    Mag_Atom_List_Type list;
    Allocate_Mag_Atom_List(2, list);
    EXPECT_FALSE(list.Field_Induced);
    EXPECT_EQ(list.Field_Tesla, 0.0f);
    EXPECT_EQ(list.Field_Dir, (Vec3{0, 0, 1}));
    const Mag_Atom_Type& a = list.Atoms[1];
    EXPECT_EQ(a.Mult, 1);
    EXPECT_EQ(a.N_Vk, 0);
    EXPECT_EQ(a.Chi_Type.str(), "none ");
    EXPECT_TRUE(a.Info.blank());
    EXPECT_EQ(a.Label.size(), 10u);
    // The last indices are read to show that the defaults reach the ends of the arrays.
    EXPECT_EQ(a.Basis_Coef_Code[11][11], 0);
    EXPECT_EQ(a.SkI_Mult[11][2], 0.0f);

    struct Row {
        // Whether a field is given, not its size, decides Field_Induced: an explicit 0.0 sets it,
        // while a direction without a field changes only the direction.
        std::optional<float> field;
        std::optional<Vec3> dir;
        bool induced;
        float tesla;
        Vec3 expected_dir;
    };
    const Row rows[] = {
        {std::nullopt, Vec3{1, 0, 0}, false, 0.0f, {1, 0, 0}},
        {0.0f, std::nullopt, true, 0.0f, {0, 0, 1}},
        {2.5f, Vec3{0, 1, 0}, true, 2.5f, {0, 1, 0}},
    };
    for (const auto& r : rows) {
        Allocate_Mag_Atom_List(1, list, 9.0f, Vec3{1, 1, 1}); // reallocation resets what came before
        Allocate_Mag_Atom_List(1, list, r.field, r.dir);
        EXPECT_EQ(list.Field_Induced, r.induced);
        EXPECT_EQ(list.Field_Tesla, r.tesla);
        EXPECT_EQ(list.Field_Dir, r.expected_dir);
    }
    Deallocate_Mag_Atom_List(list);
    EXPECT_EQ(list.N_Atoms, 1);
    EXPECT_TRUE(list.Atoms.empty());

    Mag_Atom_Type m;
    // Both functions return references into the record, so assigning through them changes Ind[0]
    // and U_Equiv.
    Mag_Form_Index(m) = 4;
    Uiso(m) = 0.01f;
    EXPECT_EQ(m.Ind[0], 4);
    EXPECT_EQ(m.U_Equiv, 0.01f);
}

TEST(PointLists, AllocationSizesAndRelease) {
    using namespace TSML_Geometry;
    Point_List_Type pl;
    int status = 0;
    // A size of zero is refused with status 1 and leaves the arrays empty.
    Allocate_Point_List(0, pl, status);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(pl.Name.empty());
    Allocate_Point_List(5, pl, status);
    EXPECT_EQ(status, 0);
    // Count is the number of points in use and is separate from the capacity. These values are set
    // only so that the next allocation can be seen to clear them.
    pl.Count = 3;
    pl.Orbit[4] = 2;
    pl.Name[0] = "Fe1";
    // A second allocation takes the new size and clears everything.
    Allocate_Point_List(10, pl, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Point_Capacity(pl), 10);
    EXPECT_EQ(pl.Count, 0);
    EXPECT_EQ(pl.Orbit[4], 0);
    EXPECT_TRUE(pl.Name[0].blank());
    EXPECT_EQ(pl.Name[0].size(), 12u);
    // Releasing a list that was never allocated must be harmless.
    Point_List_Type never;
    Deallocate_Point_List(never);
    EXPECT_EQ(Point_Capacity(never), 0);
}
