// The Wyckoff check: splitting and normalising position texts, and the file it leaves for groups whose
// computed special orbits agree in number with the table.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "symmetry/construction.hpp"
#include "symtab/settings_table.hpp"
#include "quorrel.hpp"
#include "wyckoff_check.hpp"

namespace {

std::string Read_All(const char* name) {
    std::ifstream f(name);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(WyckoffCheck, PositionTextParts) {
    struct Case {
        const char* text;
        std::array<float, 3> c, coef;
        std::array<int, 3> ip;
    };
    const Case cases[] = {
        {"x,0,1/4", {0, 0, 0.25f}, {1, 0, 0}, {1, 0, 0}},
        {"x,x,1/2", {0, 0, 0.5f}, {1, 1, 0}, {1, 1, 0}},
        {"-x+1/2,x,z", {0.5f, 0, 0}, {-1, 1, 1}, {1, 1, 3}},
        {"1/2,1/2,1/2", {0.5f, 0.5f, 0.5f}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& k : cases) {
        std::array<float, 3> c{}, coef{};
        std::array<int, 3> ip{};
        Quorrel::Position_Text_Parts(k.text, c, coef, ip);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(c[i], k.c[i]) << k.text;
            EXPECT_FLOAT_EQ(coef[i], k.coef[i]) << k.text;
            EXPECT_EQ(ip[i], k.ip[i]) << k.text;
        }
    }
}

TEST(WyckoffCheck, NormaliseOneFreeCoordinateTakesItsOwnParameter) {
    std::array<float, 3> x{0.3f, 0.25f, 0.7f}, ts{0.5f, 0, 2};
    std::array<int, 3> ip{0, 0, 1};
    Quorrel::Normalise_Free_Coordinates(x, ts, ip);
    EXPECT_FLOAT_EQ(x[2], 0.0f);
    EXPECT_FLOAT_EQ(ts[2], 1.0f);
    EXPECT_EQ(ip[2], 3);
    EXPECT_FLOAT_EQ(x[0], 0.3f); // fixed coordinates stay
    std::array<int, 3> two{1, 1, 0};
    Quorrel::Normalise_Free_Coordinates(x, ts, two);
    EXPECT_EQ(two[0], 1);
    EXPECT_EQ(two[1], 1); // two free coordinates keep their parameters
}

// P 1 has no operator but the identity and P -1 finds the eight inversion centres of the table:
// neither writes a block.
TEST(WyckoffCheck, AgreeingGroupsLeaveTheFileEmpty) {
    TSML_Group_Tables::Init_Settings_Table();
    for (const char* symbol : {"P 1", "P -1"}) {
        TSML_Symmetry::SpaceGroup_Type group;
        TSML_Symmetry::Set_SpaceGroup(symbol, group);
        ASSERT_FALSE(TSML_Symmetry::Err_Symmetry.Err_Flag) << symbol;
        Quorrel::Check_Wyckoff_Positions(group);
        EXPECT_EQ(Read_All("Wyckoff_Positions.inf"), "") << symbol;
    }
}

std::string Capture(const std::string& answers, void (*operation)()) {
    std::istringstream in(answers);
    std::ostringstream out;
    auto* old_in = std::cin.rdbuf(in.rdbuf());
    auto* old_out = std::cout.rdbuf(out.rdbuf());
    operation();
    std::cin.rdbuf(old_in);
    std::cout.rdbuf(old_out);
    return out.str();
}

TEST(WyckoffCheck, AllGroupsOfTheGeneratorFile) {
    std::remove("itgen.spg");
    std::string out = Capture("", Quorrel::Wyckoff_Information_All);
    EXPECT_NE(out.find(" The file ITGEN.SPG is not present or some problems are present\n"), std::string::npos);
    EXPECT_EQ(out.find("Press <enter>"), std::string::npos); // no pause
    {
        std::ofstream f("itgen.spg");
        f << " SPGR      P 1\nspgr       P 1\nSPGR       P -1\nSPGR       P 1\n";
    }
    out = Capture("\n", Quorrel::Wyckoff_Information_All);
    std::remove("itgen.spg");
    // Only the two lines with SPGR in columns 1 to 4 name groups, from column 12, 40 characters wide.
    EXPECT_NE(out.find(" Grupo Espacial: P -1" + std::string(36, ' ') + "\n Grupo Espacial: P 1" + std::string(37, ' ') + "\n"),
              std::string::npos);
    EXPECT_NE(out.find(" => Press <enter> to continue ..."), std::string::npos);
    EXPECT_EQ(Read_All("Wyckoff_Positions.inf"), "");
}

TEST(WyckoffCheck, OneGroupAskedAgainAfterAnUnknownSymbol) {
    std::string out = Capture("P 21/x\n\nP -1\n\n", Quorrel::Wyckoff_Information);
    EXPECT_NE(out.find("Unknown space-group symbol: P 21/x\n"), std::string::npos);
    EXPECT_EQ(Read_All("Wyckoff_Positions.inf"), "");
    EXPECT_EQ(Capture("\n", Quorrel::Wyckoff_Information).find("Press"), std::string::npos); // blank: back at once
}

} // namespace

// The special positions of a group do not hang on the form its symbol was typed in (the library finds
// them): by number, full symbol or Hall symbol, the table's positions of the short symbol's group.
TEST(WyckoffFromTable, EveryInputFormOfAGroup) {
    struct Case {
        const char* typed;
        const char* short_symbol;
    };
    const Case cases[] = {{"14", "P 21/c"},     {"15", "C 2/c"},       {"C 1 2/c 1", "C 2/c"},
                          {"P 1 21/n 1", "P 21/n"}, {"-C 2yc", "C 2/c"}, {"P 21/c", "P 21/c"}};
    for (const Case& c : cases) {
        TSML_Symmetry::SpaceGroup_Type typed, reference;
        TSML_Symmetry::Set_SpaceGroup(c.typed, typed);
        ASSERT_FALSE(TSML_Symmetry::Err_Symmetry.Err_Flag) << c.typed;
        TSML_Symmetry::Set_SpaceGroup(c.short_symbol, reference);
        ASSERT_GT(reference.Wyckoff->Orbit_Count, 0) << c.short_symbol;
        EXPECT_EQ(typed.Wyckoff->Orbit_Count, reference.Wyckoff->Orbit_Count) << c.typed;
        for (int i = 0; i < reference.Wyckoff->Orbit_Count; ++i)
            EXPECT_EQ(typed.Wyckoff->Orbits[std::size_t(i)].Positions[0],
                      reference.Wyckoff->Orbits[std::size_t(i)].Positions[0])
                << c.typed;
    }
    // A group with no special positions stays without them.
    TSML_Symmetry::SpaceGroup_Type p1;
    TSML_Symmetry::Set_SpaceGroup("1", p1);
    EXPECT_EQ(p1.Wyckoff->Orbit_Count, 0);
}
