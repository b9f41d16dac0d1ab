// The dynamic cell's ties, free parameters and slider arithmetic.
#include <gtest/gtest.h>

#include "orbika/dynamic_cell.hpp"

using namespace Orbika;

TEST(DynamicCell, SystemsAndTies) {
    // Each row starts from the same six values, so a changed number in the tied cell shows which
    // tie acted. The flag separates the two trigonal settings, and the trailing blanks of the
    // monoclinic text must not matter.
    struct Case { const char* text; bool hex; Cell_System sys; Cell_Values tied; std::array<bool, 6> free; } cases[] = {
        {"Triclinic", false, Cell_System::Triclinic, {4, 5, 6, 80, 95, 100}, {1, 1, 1, 1, 1, 1}},
        {"Monoclinic  ", false, Cell_System::Monoclinic, {4, 5, 6, 90, 95, 90}, {1, 1, 1, 0, 1, 0}},
        {"Orthorhombic", false, Cell_System::Orthorhombic, {4, 5, 6, 90, 90, 90}, {1, 1, 1, 0, 0, 0}},
        {"Tetragonal", false, Cell_System::Tetragonal, {4, 4, 6, 90, 90, 90}, {1, 0, 1, 0, 0, 0}},
        {"Trigonal", true, Cell_System::Trigonal_Hexagonal, {4, 4, 6, 90, 90, 120}, {1, 0, 1, 0, 0, 0}},
        {"Hexagonal", true, Cell_System::Trigonal_Hexagonal, {4, 4, 6, 90, 90, 120}, {1, 0, 1, 0, 0, 0}},
        {"Trigonal", false, Cell_System::Rhombohedral, {4, 4, 4, 80, 80, 80}, {1, 0, 0, 1, 0, 0}},
        {"Cubic", false, Cell_System::Cubic, {4, 4, 4, 90, 90, 90}, {1, 0, 0, 0, 0, 0}},
        {"Unknown", false, Cell_System::Other, {4, 5, 6, 80, 95, 100}, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(System_Of(c.text, c.hex), c.sys) << c.text;
        Cell_Values v{4, 5, 6, 80, 95, 100};
        // Works in place: tied values copy the first of their kind or take the fixed angle. Cubic
        // turns 4, 5, 6 into 4, 4, 4 and the angles into 90.
        Tie_Values(c.sys, v);
        EXPECT_EQ(v, c.tied) << c.text;
        EXPECT_EQ(Free_Parameters(c.sys), c.free) << c.text;
    }
}

TEST(DynamicCell, SliderArithmetic) {
    // hexagonal a = 4: +10 gives 4.4; c = 6 at -50 gives 3; fine from 4.4 at +50 gives 4.62
    EXPECT_FLOAT_EQ(Slider_Value(0, 4.0f, 10, Slider_Divisor(0, false)), 4.4f);
    // The value is start x (1 + position / divisor): 6 x (1 - 50 / 100) = 3.
    EXPECT_FLOAT_EQ(Slider_Value(2, 6.0f, -50, Slider_Divisor(2, false)), 3.0f);
    EXPECT_NEAR(Slider_Value(0, 4.4f, 50, Slider_Divisor(0, true)), 4.62f, 1e-5);
    EXPECT_FLOAT_EQ(Slider_Value(3, 80.0f, 50, Slider_Divisor(3, true)), 100.0f); // angles fine: +25 %
    // positions beyond the slider, and values beyond the field's range, are held to them
    EXPECT_FLOAT_EQ(Slider_Value(0, 4.0f, 500, 100.0f), 6.0f);
    // Lengths stop at 1000 and 0.5, angles at 179: 170 x 1.5 = 255 is cut to 179, and 0.6 x 0.5 =
    // 0.3 is raised to 0.5.
    EXPECT_FLOAT_EQ(Slider_Value(0, 1000.0f, 50, 100.0f), 1000.0f);
    EXPECT_FLOAT_EQ(Slider_Value(5, 170.0f, 50, 100.0f), 179.0f);
    EXPECT_FLOAT_EQ(Slider_Value(0, 0.6f, -50, 100.0f), 0.5f);
    EXPECT_FLOAT_EQ(Slider_Value(0, 4.0f, 10, 0.0f), 4.4f); // a bad divisor counts as coarse
}

TEST(DynamicCell, SliderActionsBySystem) {
    using S = Cell_System;
    // Keeps only the flags of the values that a slider writes.
    auto sets = [](S s, int p) { return Slider_Action(s, p).sets; };
    EXPECT_EQ(sets(S::Trigonal_Hexagonal, 0), (std::array<bool, 6>{1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(sets(S::Cubic, 0), (std::array<bool, 6>{1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(sets(S::Rhombohedral, 3), (std::array<bool, 6>{0, 0, 0, 1, 1, 1}));
    // In a cubic cell c follows a, so its own slider sets nothing; the same holds for a fixed
    // angle, an unknown system and an index past the six parameters.
    EXPECT_EQ(sets(S::Cubic, 2), (std::array<bool, 6>{}));
    EXPECT_EQ(sets(S::Monoclinic, 4), (std::array<bool, 6>{0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(sets(S::Monoclinic, 3), (std::array<bool, 6>{}));
    EXPECT_EQ(sets(S::Other, 0), (std::array<bool, 6>{}));
    EXPECT_EQ(sets(S::Triclinic, 9), (std::array<bool, 6>{}));
}
