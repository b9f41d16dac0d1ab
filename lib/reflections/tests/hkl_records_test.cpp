// Reflection lists: building, rebuilding and releasing; the module error state.
#include <gtest/gtest.h>

#include <sstream>

#include "hkl_fixture.hpp"
#include "reflections/hkl_records.hpp"
#include "reflections/reciprocal_asu.hpp"

using namespace TSML_Hkl_Tools;

TEST(Allocate_Refl_Sf_List, CountsAndArrays) {
    struct Case {
        std::optional<int> n;
        int count;
        std::size_t size;
    };
    // A negative request is kept in Count as -3 while the array is empty, so Count alone can't
    // serve as a size. A missing request gives zero for both.
    for (const Case& c : {Case{0, 0, 0}, Case{-3, -3, 0}, Case{2, 2, 2}, Case{std::nullopt, 0, 0}}) {
        Hkl_Sf_List_Type list;
        // Each case starts from a filled list of 100, so size 2 or 0 also shows that the earlier
        // array is gone and not merely left alone.
        Allocate_Refl_Sf_List(list, 100);
        list.at(1).F_Obs = 5.0f;
        list.at(100).Hkl = {1, 2, 3};
        Allocate_Refl_Sf_List(list, c.n);
        EXPECT_EQ(list.Count, c.count);
        EXPECT_EQ(list.Reflections.size(), c.size);
        EXPECT_EQ(list.allocated(), c.size > 0);
    }
}

TEST(Allocate_Refl_Sf_List, FreshElementsAreZero) {
    Hkl_Sf_List_Type list;
    Allocate_Refl_Sf_List(list, 3);
    // Element 2 gets a nonzero value in each field and is still in range after the reallocation to
    // 2, so anything carried over would show up in the loop.
    list.at(2) = Hkl_Sf_Type{{1, 1, 1}, 4, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    Allocate_Refl_Sf_List(list, 2);
    for (int i = 1; i <= 2; ++i) {
        const Hkl_Sf_Type& r = list.at(i);
        EXPECT_EQ(r.Hkl, (Hkl3{0, 0, 0}));
        EXPECT_EQ(r.Mult, 0);
        for (float v : {r.F_Obs, r.F_Calc, r.Sigma_F_Obs, r.S, r.Aux_1, r.Phase, r.F_Real, r.F_Imag, r.Aux_2, r.Aux_3})
            EXPECT_EQ(v, 0.0f);
    }
}

TEST(Refl_Error, StaysSetUntilReset) {
    // Err_Refl is shared by the whole module, so an error left by an earlier test has to be
    // cleared first.
    Reset_Refl_Error();
    SpaceGroup_Type bad;
    bad.Laue_Class = "xyz";
    std::ostringstream out;
    Write_Reciprocal_Asu(bad, &out);
    EXPECT_TRUE(Err_Refl.Err_Flag);
    EXPECT_EQ(Err_Refl.Err_Text.view(), Tessera::fixed(" SpaceGroup Laue Wrong", 150));
    EXPECT_TRUE(out.str().empty());
    // A successful call writes its text but does not clear the flag. Code that tests Err_Flag
    // after a call must therefore reset it before that call.
    Write_Reciprocal_Asu(hkl_test::group("F m -3 m"), &out);
    EXPECT_FALSE(out.str().empty());
    EXPECT_TRUE(Err_Refl.Err_Flag);
    Reset_Refl_Error();
    EXPECT_FALSE(Err_Refl.Err_Flag);
    EXPECT_TRUE(Err_Refl.Err_Text.blank());
}
