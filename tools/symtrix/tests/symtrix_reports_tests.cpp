// Symtrix's reports. Multiplicities and Wyckoff letters are cctbx's (space_group_info(...).group()
// order_z / order_p and wyckoff_table()).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "symmetry/construction.hpp"
#include "report_test_support.hpp"
#include "symtrix/symtrix_reports.hpp"

namespace {

using Symtrix::SpaceGroup_Type;

SpaceGroup_Type group(std::string_view symbol) {
    SpaceGroup_Type g;
    TSML_Symmetry::Set_SpaceGroup(symbol, g);
    return g;
}

using Report_Tests::Count_Of;
using Report_Tests::Crlf_Lines;

// The symbol field names a group or is refused: never P 1 from a number that is no group number, group
// 3 from a quoted text, or no group and no word from a symbol that builds none.
TEST(SymtrixReports, GroupEntryNamesAGroupOrIsRefused) {
    const struct {
        const char* entry;
        int number; // 0: refused
    } cases[] = {{"62", 62}, {"P n m a", 62}, {" 3 ", 3}, {"-P 2ac 2n", 62}, {"P 1 21/c 1", 14}, {"1.5", 0}, {"1e39", 0},
                 {"231", 0}, {"0", 0}, {"-3", 0}, {"' 3 :R'", 0}, {"\"P 1\"", 0}, {"C 1 2c 1", 0},
                 // A number's setting: R and H only for the seven rhombohedral groups, with or without blanks
                 // around the colon; an origin choice 1 or 2 where the group has two; anything else refused.
                 {" 3 :R", 0}, {" 4 :R", 0}, {" 5 :R", 0}, {"12 :R", 0}, {"12:H", 0}, {"148:R", 148}, {"146 :R", 146},
                 {"148 : r", 148}, {"167:H", 167}, {"160:R", 160}, {"227:2", 227}, {"227 :1", 227}, {"62:1", 0},
                 {"62:2", 0}, {"3 :2", 0}, {"221:2", 0}, {"17:2", 0}, {"48:2", 48}, {"68 :2", 68}, {"142:2", 142},
                 {"148:X", 0}, {"148:R R", 0}, {"148 R", 0}};
    for (const auto& c : cases) {
        SpaceGroup_Type g;
        std::string why;
        const bool ok = Symtrix::Group_From_Entry(c.entry, g, why);
        EXPECT_EQ(ok, c.number != 0) << c.entry << ": " << why;
        if (ok) EXPECT_EQ(g.Number, c.number) << c.entry;
        else EXPECT_FALSE(why.empty()) << c.entry;
    }
}

// A setting is built, not passed over: on rhombohedral axes a group has a third of the operators it has on
// hexagonal axes with the R centring (International Tables: R -3 6 and 18, R 3 3, R 3 c 6).
TEST(SymtrixReports, NumberSettingsBuildTheirSetting) {
    const struct {
        const char* entry;
        int multiplicity;
    } cases[] = {{"148:R", 6}, {"148 :H", 18}, {"148", 18}, {"146 :R", 3}, {"161: R", 6}};
    for (const auto& c : cases) {
        SpaceGroup_Type g;
        std::string why;
        ASSERT_TRUE(Symtrix::Group_From_Entry(c.entry, g, why)) << c.entry << ": " << why;
        EXPECT_EQ(g.Multiplicity, c.multiplicity) << c.entry;
    }
    SpaceGroup_Type g;
    std::string why;
    EXPECT_FALSE(Symtrix::Group_From_Entry(" 3 :R", g, why));
    EXPECT_NE(why.find("space group 3 has no rhombohedral setting"), std::string::npos) << why;
}

TEST(SymtrixReports, OperatorListsFollowTheRadioChoice) {
    const SpaceGroup_Type fm3m = group("F m -3 m");
    // cctbx: order_z 192, order_p 48 (24 without the inversion)
    struct Case { int choice; int lines; } cases[] = {{Symtrix::Full_List, 192}, {Symtrix::Reduced_Set, 24},
                                                    {Symtrix::No_Centring, 48}, {0, 0}, {4, 0}};
    for (auto c : cases) {
        const std::string text = Symtrix::List_Operator_Symbols(fm3m, c.choice);
        EXPECT_EQ(Count_Of(text, "SymmOp"), c.lines) << c.choice;
        if (c.lines) {
            EXPECT_NE(text.substr(text.size() - 2), "\r\n");
            const auto l = Crlf_Lines(text);
            EXPECT_EQ(l[0].rfind("SymmOp   1:  x,y,z", 0), 0u) << l[0];
            EXPECT_EQ(l[0].find("Symbol: "), 44u);
        }
    }
    EXPECT_EQ(Symtrix::List_Operator_Symbols(SpaceGroup_Type{}, Symtrix::Full_List), "");
}

TEST(SymtrixReports, SpecialPositionsHighestLetterFirst) {
    std::string text = "old", message;
    ASSERT_TRUE(Symtrix::List_Special_Positions(group("P 1"), false, text, message));
    EXPECT_EQ(text, "");

    const SpaceGroup_Type p21c = group("P 1 21/c 1");
    ASSERT_TRUE(Symtrix::List_Special_Positions(p21c, false, text, message));
    const auto l = Crlf_Lines(text);
    EXPECT_EQ(l[0], "Special Wyckoff Positions for " + p21c.HM_Symbol.trimmed());
    EXPECT_EQ(l[1], "    Multp    Site           Representative Coordinates (centring translations excluded)");
    // cctbx: d, c, b, a of multiplicity 2, one line each (two coordinate texts)
    ASSERT_EQ(l.size(), 6u);
    const char letters[] = {'d', 'c', 'b', 'a'};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(l[2 + k].substr(0, 15), "      2       " + std::string(1, letters[k])) << l[2 + k];
        EXPECT_NE(l[2 + k].substr(29, 1), " ") << l[2 + k];
    }
    ASSERT_TRUE(Symtrix::List_Special_Positions(p21c, true, text, message));
    EXPECT_EQ(Crlf_Lines(text)[0], "Special Wyckoff Positions for " + p21c.HM_Symbol.trimmed() +
                                  " (coordinates in the standard setting)");

    // four coordinate texts: a continuation line holding the fourth alone from column 30
    const SpaceGroup_Type fm3m = group("F m -3 m");
    ASSERT_TRUE(Symtrix::List_Special_Positions(fm3m, false, text, message));
    bool continuation = false;
    for (const auto& line : Crlf_Lines(text))
        if (line.size() > 29 && line.substr(0, 29) == std::string(29, ' ')) continuation = true;
    EXPECT_TRUE(continuation);
}

TEST(SymtrixReports, OrbitsAndExtinctions) {
    const SpaceGroup_Type p21c = group("P 1 21/c 1");
    std::string text = "unchanged", message;
    struct Case { const char* field; bool ok; int positions; } cases[] = {
        {"Enter coordinates in this field", false, 0}, {"0.1 0.2", false, 0},
        {"0.1 0.2 0.3", true, 4}, {"0 0 0", true, 2}, {"0.1,0.2,0.3 9", true, 4}};
    for (auto c : cases) {
        text = "unchanged";
        EXPECT_EQ(Symtrix::Show_Atom_Orbit(p21c, c.field, text, message), c.ok) << c.field;
        if (!c.ok) {
            EXPECT_EQ(message, "The coordinates in (x,y,z)-field are not correct!");
            EXPECT_EQ(text, "unchanged");
            continue;
        }
        const auto l = Crlf_Lines(text);
        ASSERT_EQ(l.size(), 3u + c.positions) << text;
        EXPECT_EQ(l[0], "  Equivalent positions of the atom provided in Orbit of an Atom");
        EXPECT_EQ(l[2], "");
        EXPECT_EQ(l[3].substr(0, 5), "  1: ");
    }

    ASSERT_TRUE(Symtrix::List_Extinctions(p21c, text, message));
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");

    // before any group the three commands say so and change nothing
    const SpaceGroup_Type none;
    text = "unchanged";
    EXPECT_FALSE(Symtrix::Show_Atom_Orbit(none, "0.1 0.2 0.3", text, message));
    EXPECT_EQ(message, Symtrix::No_Group_Message);
    EXPECT_FALSE(Symtrix::List_Extinctions(none, text, message));
    EXPECT_FALSE(Symtrix::List_Special_Positions(none, false, text, message));
    EXPECT_EQ(text, "unchanged");
}

} // namespace
