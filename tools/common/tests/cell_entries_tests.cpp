// The fields of "Metrics Data": the cell entries' outcomes and the cell in a new setting.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cell_entries.hpp"

namespace {

using Tessera_Tools::Cell_Entry;
using TSML_Crystal_Metrics::Cell_Type;

// Checks the path from typed fields to a cell in a new setting with tables of inputs and expected
// outcomes. The first test covers each result of Cell_From_Fields and what becomes of the caller's
// cell, the second the setting text and the lengths after a change of axes. Rows that must fail
// also check that the cell is left alone.
TEST(CellEntries, AxesAndAnglesFields) {
    struct Case { const char* axes; const char* angles; Cell_Entry result; };
    const Case cases[] = {
        {"", "90 90 90", Cell_Entry::Blank_Axes},      {"   ", "90 90 90", Cell_Entry::Blank_Axes},
        {"5 6", "90 90 90", Cell_Entry::Bad_Axes},     {"5 six 7", "90 90 90", Cell_Entry::Bad_Axes},
        {"5 6 7", "", Cell_Entry::Blank_Angles},       {"5 6 7", "90 90", Cell_Entry::Bad_Angles},
        {"5,6,7", "90,100,90", Cell_Entry::Ready},     {"5 6 7 8", "90 90 90 1", Cell_Entry::Ready},
        {"5 6 7", "10 10 100", Cell_Entry::Bad_Cell}, {"0 0 0", "90 90 90", Cell_Entry::Bad_Cell},
    };
    for (const Case& c : cases) {
        Cell_Type cell;
        // Marker lengths that no row enters, so an untouched cell can be told from one that was
        // overwritten.
        cell.Lengths = {1, 2, 3};
        std::string message;
        EXPECT_EQ(Tessera_Tools::Cell_From_Fields(c.axes, c.angles, cell, message), c.result) << c.axes << " | " << c.angles;
        if (c.result == Cell_Entry::Ready) {
            // Both accepted rows have 7 as third length; in "5 6 7 8" the fourth number is
            // ignored.
            EXPECT_FLOAT_EQ(cell.Lengths[2], 7.0f);
        } else {
            EXPECT_FLOAT_EQ(cell.Lengths[0], 1.0f) << "a refused entry keeps the cell";
        }
        if (c.result == Cell_Entry::Bad_Cell) EXPECT_FALSE(message.empty());
    }
}

TEST(CellEntries, SettingsOfTheCell) {
    EXPECT_EQ(Tessera_Tools::Setting_Text("  "), "a,b,c;0,0,0");
    EXPECT_EQ(Tessera_Tools::Setting_Text("a, b, c ;  0,0,0"), "a,b,c;0,0,0");
    EXPECT_TRUE(Tessera_Tools::Identity_Setting("a,b,c;0,0,0whatever"));
    EXPECT_FALSE(Tessera_Tools::Identity_Setting("a,b,c;0,0"));

    Cell_Type base;
    std::string message;
    // A fatal check, since every row below starts from this cell.
    ASSERT_EQ(Tessera_Tools::Cell_From_Fields("4 5 6", "90 90 90", base, message), Cell_Entry::Ready);
    struct Case { const char* setting; float a, b, c; int messages; };
    // With axes 4, 5, 6 at right angles, "2a,b,c" doubles the first length to 8 and its origin
    // shift changes nothing. "a-b" and "a+b" are diagonals of the 4 by 5 face, so both measure the
    // root of 16 + 25 = 41.
    const Case cases[] = {
        {"a,b,c;0,0,0", 4, 5, 6, 0}, {"b,c,a;0,0,0", 5, 6, 4, 0}, {"2a,b,c;1/2,0,0", 8, 5, 6, 0},
        {"a-b,a+b,c;0,0,0", std::sqrt(41.0f), std::sqrt(41.0f), 6, 0},
        {"b,c,a", 4, 5, 6, 1},     // no ";": the reader's message, the cell as it was
        {"a,a,c;0,0,0", 4, 5, 6, 1}, // singular
    };
    for (const Case& c : cases) {
        // A fresh copy for each row, so that one change of setting does not carry into the next.
        Cell_Type cell = base;
        std::vector<std::string> messages;
        Tessera_Tools::Cell_In_Setting(c.setting, cell, messages);
        EXPECT_EQ(static_cast<int>(messages.size()), c.messages) << c.setting;
        EXPECT_NEAR(cell.Lengths[0], c.a, 1e-4) << c.setting;
        EXPECT_NEAR(cell.Lengths[1], c.b, 1e-4) << c.setting;
        EXPECT_NEAR(cell.Lengths[2], c.c, 1e-4) << c.setting;
    }
}

} // namespace
