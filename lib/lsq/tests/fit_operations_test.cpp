// The stand-alone operations of the fitting module: the box constraints and the weighted Chi2.
#include <gtest/gtest.h>

#include "lsq/fit_operations.hpp"
#include "lsq/fit_state.hpp"
#include "lsq_support.hpp"

using namespace Lsq_Test;

TEST(FitOperations, BoxConstraints) {
    struct Case {
        float start, free_value;
        bool reset;
    } cases[] = {
        {-2.0f, -2.5f, true},   // 25 % away from the start value: put back and marked
        {-2.0f, -2.1f, false},  // 5 %: inside the 10 % box
        {0.0f, 50.0f, false},   // a start value of 0 never constrains
        {1.0E-7f, 1.0f, false}, // nor one of magnitude 1.0E-7
    };
    for (const Case& k : cases) {
        // A fixed parameter first: the free parameters are counted by their nonzero codes.
        Fit_Parameters_Type p = Free_List({9.0f, k.start});
        p.codes = {0, 1};
        Fit_Conditions_Type c = Conditions(1);
        c.box_percent = 10.0f;
        Lsq_State.begin_fit(1, 2);
        Lsq_State.Free_Names[0] = "x_coord";
        Lsq_State.Par_Values[1] = 77.0f;
        std::vector<float> x{k.free_value}, s{0.3f};
        bool reset = !k.reset;
        Apply_Box_Constraints(x, s, reset, c, p);
        EXPECT_EQ(reset, k.reset) << k.free_value;
        EXPECT_EQ(x[0], k.reset ? k.start : k.free_value);
        EXPECT_EQ(s[0], k.reset ? 0.0f : 0.3f);
        EXPECT_EQ(Lsq_State.Free_Names[0].trimmed(), k.reset ? "x_coord-*" : "x_coord");
        EXPECT_EQ(Lsq_State.Par_Values[1], k.reset ? k.start : 77.0f);
    }
    // The mark is kept within the 40 characters of a name.
    Fit_Parameters_Type p = Free_List({1.0f});
    Fit_Conditions_Type c = Conditions(1);
    Lsq_State.begin_fit(1, 1);
    Lsq_State.Free_Names[0] = std::string(39, 'n');
    std::vector<float> x{3.0f}, s{1.0f};
    bool reset = false;
    Apply_Box_Constraints(x, s, reset, c, p);
    EXPECT_EQ(Lsq_State.Free_Names[0].str(), std::string(39, 'n') + "-");
}

TEST(FitOperations, WeightedChi2) {
    const std::vector<float> a{1.0f, 2.0f, 4.0f}, w{1.0f, 0.5f, 2.0f}, b{0.0f, 0.0f, 3.0f};
    EXPECT_FLOAT_EQ(Weighted_Chi2(2, 3, a, w, b), (1.0f + 2.0f + 2.0f) / 2.0f);
    EXPECT_EQ(Weighted_Chi2(2, 0, a, w, b), 0.0f);
    // No degrees of freedom divides by one, not by zero.
    EXPECT_FLOAT_EQ(Weighted_Chi2(0, 3, a, w, b), 5.0f);
    EXPECT_FLOAT_EQ(Weighted_Chi2(2, 9, a, w, b), 2.5f); // n limited to the arrays
}
