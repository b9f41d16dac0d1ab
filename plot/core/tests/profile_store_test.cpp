// The store: sorting moves whole profiles, copies are deep, the append refuses a full store.
#include <gtest/gtest.h>

#include "plot/profile_store.hpp"
#include "test_support.hpp"

using namespace quintaro;
using quintaro::testing::Make_Entry;

namespace {
// Checks sorting, copying, trimming, appending and removal on stores built in memory. store_of
// gives a store one three-point entry per name, and names reads the names back in slot order, so
// an expected order is a list of letters. The tests change a store through one call and read back
// names, flags and the refinement-profile slot. Profiles are addressed from 1, so s[1] is the
// entry pushed first, while key and removal arrays start at 0.
Profile_Store store_of(std::vector<std::string> names) {
    Profile_Store s;
    for (auto& n : names) s.entries.push_back(Make_Entry({1, 2, 3}, "2theta", n));
    return s;
}
std::vector<std::string> names(const Profile_Store& s) {
    std::vector<std::string> v;
    for (const auto& e : s.entries) v.push_back(e.info.file_name);
    return v;
}
} // namespace

TEST(Profile_Store, Sort_Orders_By_Key_Stably_And_Ignores_Other_Modes) {
    struct Case {
        int mode;
        std::vector<float> keys;
        std::vector<std::string> order;
        std::vector<float> sorted;
    };
    // Mode 1 sorts up and mode 2 down. In the first row a, b, c carry 3, 1, 2, so the order is b,
    // c, a. In the fourth, a and b tie at 1 and stay in that order behind c; reversing an
    // ascending sort would swap them.
    const std::vector<Case> cases = {
        {1, {3, 1, 2}, {"b", "c", "a"}, {1, 2, 3}},
        {2, {3, 1, 2}, {"a", "c", "b"}, {3, 2, 1}},
        {1, {2, 1, 2}, {"b", "a", "c"}, {1, 2, 2}},   // equal keys keep their order
        {2, {1, 1, 2}, {"c", "a", "b"}, {2, 1, 1}},
        {0, {3, 1, 2}, {"a", "b", "c"}, {3, 1, 2}},
        {3, {3, 1, 2}, {"a", "b", "c"}, {3, 1, 2}},
    };
    for (const auto& c : cases) {
        auto s = store_of({"a", "b", "c"});
        // Sort_Profiles reorders the keys along with the profiles, so it gets a copy of the const
        // case.
        auto keys = c.keys;
        Sort_Profiles(s, c.mode, keys);
        EXPECT_EQ(names(s), c.order) << "mode " << c.mode;
        EXPECT_EQ(keys, c.sorted) << "mode " << c.mode;
    }
    for (int n : {0, 1}) {
        auto s = store_of(std::vector<std::string>(static_cast<std::size_t>(n), "x"));
        std::vector<float> keys(static_cast<std::size_t>(n), 5.0f);
        Sort_Profiles(s, 1, keys);
        EXPECT_EQ(s.nperfiles(), n);
    }
}

// The flags and the refinement-profile slot move with their profile.
TEST(Profile_Store, Sort_Moves_Flags_And_The_Refinement_Profile_With_Their_Profile) {
    auto s = store_of({"a", "b", "c"});
    s[1].shown = false;
    s[3].has_calc = true;
    s.prf_loaded = true;
    // prf_active is a slot number counted from 1. The keys 3, 2, 1 reverse the store, so c goes
    // from slot 3 to 1 and the number must follow.
    s.prf_active = 3;
    std::vector<float> keys{3, 2, 1};
    Sort_Profiles(s, 1, keys);
    EXPECT_EQ(names(s), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_FALSE(s[3].shown);
    EXPECT_TRUE(s[1].shown);
    EXPECT_TRUE(s[1].has_calc);
    EXPECT_EQ(s.prf_active, 1);
}

TEST(Profile_Store, Copies_Are_Deep_And_Keep_What_Is_Not_Allocated) {
    Diffraction_Pattern src = quintaro::testing::Make_Pattern({1, 2, 3}, "2theta");
    src.ycalc.clear();
    src.ycalc_allocated = false;
    Diffraction_Pattern dst = quintaro::testing::Make_Pattern({5, 6, 7, 8}, "TOF");
    Assign_Profile_Pattern(src, dst);
    dst.y[0] = -1.0f;
    EXPECT_FLOAT_EQ(src.y[0], 10.0f);
    EXPECT_FALSE(dst.ycalc_allocated);
    EXPECT_TRUE(dst.ycalc.empty());

    Plot_Profile_Type plain;
    plain.ref_code.emplace(), plain.ref_phase.emplace(), plain.ref_pos.emplace(), plain.ref_label.emplace();
    Plot_Profile_Type copy;
    // These fields are filled here and unset in the source, so the assignment has to reset them.
    // The source's empty but present lists must stay present.
    copy.nvk_phase = std::vector<int>{1};
    copy.ref_kvec = std::vector<int>{0};
    Assign_Profile(plain, copy);
    EXPECT_TRUE(copy.ref_code && copy.ref_code->empty());
    EXPECT_TRUE(copy.ref_label && copy.ref_label->empty());
    EXPECT_FALSE(copy.nvk_phase);
    EXPECT_FALSE(copy.kvec);
    EXPECT_FALSE(copy.ref_kvec);
}

TEST(Profile_Store, Shrink_Cuts_The_Arrays_To_The_Point_Count) {
    Diffraction_Pattern p;
    for (int i = 0; i < 25; ++i) p.x.push_back(float(i)), p.y.push_back(float(2 * i)), p.ycalc.push_back(float(3 * i));
    p.x_allocated = p.y_allocated = p.ycalc_allocated = true;
    p.npts = 10;
    Shrink_Profile_Arrays(p);
    EXPECT_EQ(p.x.size(), 10u);
    EXPECT_EQ(p.y.size(), 10u);
    EXPECT_EQ(p.ycalc.size(), 10u);
    EXPECT_FLOAT_EQ(p.y[9], 18.0f);
    p.npts = 40; // more than the arrays hold: what is there stays
    Shrink_Profile_Arrays(p);
    EXPECT_EQ(p.npts, 10);
    EXPECT_EQ(p.x.size(), 10u);
}

TEST(Profile_Store, Append_Refuses_A_Full_Store_And_Removal_Keeps_Order) {
    Profile_Store s;
    std::string message;
    for (int i = 0; i < Max_Profiles; ++i) ASSERT_NE(Append_Profile(s, message), nullptr);
    const auto* first = &s[1];
    EXPECT_EQ(Append_Profile(s, message), nullptr);
    EXPECT_EQ(message, "The maximum number of profiles has been attained!");
    EXPECT_EQ(s.nperfiles(), Max_Profiles);
    EXPECT_EQ(first, &s[1]); // the slots never moved

    auto t = store_of({"a", "b", "c", "d"});
    t.prf_loaded = true, t.prf_active = 3;
    // a and d go, so c moves from slot 3 to 2 and prf_active with it.
    const bool remove[] = {true, false, false, true};
    Remove_Profiles(t, remove);
    EXPECT_EQ(names(t), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(t.prf_active, 2);
    // c, now in slot 2, is the refinement profile itself. Removing it sets the slot to 0 and
    // clears prf_loaded.
    const bool remove_prf[] = {false, true};
    Remove_Profiles(t, remove_prf);
    EXPECT_EQ(t.prf_active, 0);
    EXPECT_FALSE(t.prf_loaded);
}
