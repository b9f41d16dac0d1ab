// Tests of the crystal family of a cell.
#include "cell/crystal_family.hpp"

#include <gtest/gtest.h>

using namespace TSML_Crystal_Metrics;

// Compares the family, symbol and system found for six cell parameters with a table in which empty
// strings stand for failure. Err_Cell is shared between calls and a success leaves it standing, so
// each row resets it first, and the last block checks that behaviour itself.
TEST(CrystalFamily, Table) {
    struct Case {
        // Three lengths, then three angles. The order matters: 5, 5, 7 with right angles is
        // tetragonal, but 5, 7, 5 is an error because the unique axis must be c.
        std::array<float, 6> p;
        const char *family, *symbol, *system; // empty family: error
    } cases[] = {
        {{5, 5, 5, 90, 90, 90}, "Cubic", "c", "Cubic"},
        {{5, 5, 7, 90, 90, 90}, "Tetragonal", "t", "Tetragonal"},
        {{5, 7, 5, 90, 90, 90}, "", "", ""},
        {{5, 6, 7, 90, 90, 90}, "Orthorhombic", "o", "Orthorhombic"},
        {{5, 5, 7, 90, 90, 120}, "Hexagonal", "h", "Hexagonal"},
        {{5, 6, 7, 90, 90, 120}, "", "", ""},
        {{5, 5, 5, 80, 80, 80}, "Hexagonal", "h", "Trigonal"},
        {{5, 5, 6, 80, 80, 80}, "", "", ""},
        {{5, 6, 7, 90, 100, 90}, "Monoclinic", "m", "Monoclinic"},
        {{5, 6, 7, 80, 80, 100}, "Monoclinic", "m", "Monoclinic"}, // alpha not looked at
        {{5, 6, 7, 80, 100, 80}, "", "", ""},
        {{5, 6, 7, 100, 90, 90}, "Triclinic", "a", "Triclinic"},
        {{5, 5.00009f, 5, 90, 90.00009f, 90}, "Cubic", "c", "Cubic"}, // within 1.0E-4
    };
    for (const auto& c : cases) {
        Reset_Cell_Error();
        // Non-empty seeds prove that a failure blanks all three outputs.
        std::string f = "x", s = "x", y = "x";
        Crystal_Family_Of_Cell(c.p, f, s, y);
        SCOPED_TRACE(::testing::Message() << c.p[0] << " " << c.p[1] << " " << c.p[2] << " " << c.p[3] << " "
                                          << c.p[4] << " " << c.p[5]);
        EXPECT_EQ(f, c.family);
        EXPECT_EQ(s, c.symbol);
        EXPECT_EQ(y, c.system);
        const bool error = std::string(c.family).empty();
        EXPECT_EQ(Err_Cell.Err_Flag, error);
        if (error) {
            EXPECT_EQ(Err_Cell.message(), " Error obtaining Crystal Familiy");
        }
    }
    // A success does not clear an earlier failure.
    Err_Cell.set("earlier");
    std::string f, s, y;
    Crystal_Family_Of_Cell({5, 5, 5, 90, 90, 90}, f, s, y);
    EXPECT_TRUE(Err_Cell.Err_Flag);
}
