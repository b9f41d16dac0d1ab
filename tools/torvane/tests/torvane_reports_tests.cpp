// Torvane's reports over the generated data base. Counts per crystal system and type are
// python3-spglib's get_magnetic_spacegroup_type over uni 1..1651.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "magnetic/magsym_from_db.hpp"
#include "report_test_support.hpp"
#include "torvane/torvane_reports.hpp"

namespace {

using Torvane::Magnetic_Database_Tables;

using Report_Tests::Count_Of;
using Report_Tests::Crlf_Lines;

// Each row is one crystal system, so its first column must equal the sum of the other four: 91 =
// 13 + 13 + 25 + 40 for system 2. The first column adds up to 1651 over the seven rows, which
// helps to find a mistyped count.
TEST(TorvaneListings, CrystalSystemsAndTypes) {
    NEED_DATA_BASE();
    // all types, then types 1..4
    const int expected[7][5] = {{7, 2, 2, 1, 2},         {91, 13, 13, 25, 40},   {562, 59, 59, 213, 231},
                                {570, 68, 68, 268, 166}, {108, 25, 25, 33, 25},  {164, 27, 27, 83, 27},
                                {149, 36, 36, 51, 26}};
    int type4 = 0;
    for (int s = 1; s <= 7; ++s)
        for (int t = 0; t <= 4; ++t) {
            const std::string text = Torvane::List_Magnetic_Groups(*db, s, t);
            // Systems count from 1 and the rows from 0, hence s - 1, while t is the column itself
            // because 0 stands for all types.
            EXPECT_EQ(Count_Of(text, " -> Number: "), expected[s - 1][t]) << s << " " << t;
            // The list of all types (t = 0) goes through neither branch, since it mixes groups of
            // type 4 with the others.
            if (t == 4) {
                EXPECT_EQ(Count_Of(text, "           OG-BNS transformation: "), expected[s - 1][t]);
                type4 += expected[s - 1][t];
            } else if (t != 0) {
                EXPECT_EQ(Count_Of(text, "OG-BNS transformation"), 0);
            }
        }
    // The last column of the table: 2 + 40 + 231 + 166 + 25 + 27 + 26 = 517.
    EXPECT_EQ(type4, 517);

    const auto triclinic = Crlf_Lines(Torvane::List_Magnetic_Groups(*db, 1, 0));
    // Lines up to index 4 are read below, so a shorter report has to end the test here.
    ASSERT_GE(triclinic.size(), 5u);
    EXPECT_EQ(triclinic[0], "");
    // the name keeps its blanks before the line break
    EXPECT_EQ(triclinic[1], " List of Magnetic Space Group of all types for Crystal System: Triclinic   ");
    EXPECT_EQ(triclinic[3], "");
    // The 23 characters stop right after the blank-padded group number; the rest of the line is
    // not compared.
    EXPECT_EQ(triclinic[4].substr(0, 23), "  #   1 -> Number:    1");
    const std::string cubic4 = Torvane::List_Magnetic_Groups(*db, 7, 4);
    EXPECT_NE(cubic4.find(" List of Magnetic Space Group of type: 4 for Crystal System: Cubic       \r\n"),
              std::string::npos);
    // The running number restarts with each list, so the 26 cubic groups of type 4 end at 26 and
    // no 27 may appear.
    EXPECT_NE(cubic4.find("  #  26 -> Number: "), std::string::npos);
    EXPECT_EQ(cubic4.find("  #  27 -> Number: "), std::string::npos);

    // One step beyond each end of the ranges 1..7 and 0..4 gives an empty text, without even a
    // heading.
    for (auto [s, t] : {std::pair{0, 0}, {8, 0}, {1, -1}, {1, 5}}) EXPECT_EQ(Torvane::List_Magnetic_Groups(*db, s, t), "");
}

TEST(TorvaneListings, FamiliesInBothNotations) {
    NEED_DATA_BASE();
    const std::string bns = Torvane::List_Magnetic_Family(*db, "62", false);
    // BNS and OG file groups of type 4 under different families, so the same number 62 selects 16
    // groups in one and 9 in the other.
    const std::string og = Torvane::List_Magnetic_Family(*db, "62", true);
    EXPECT_EQ(Count_Of(bns, " -> Group Number: "), 16);
    EXPECT_EQ(Count_Of(og, " -> Group Number: "), 9);
    const auto l = Crlf_Lines(bns);
    EXPECT_EQ(l[1], " List of the BNS Family of Magnetic Space Group: 62");
    EXPECT_EQ(l[2], " ========================================================");
    EXPECT_EQ(l[3], "");
    // A search from the back limited to position 0 can match only at the start, so this means
    // "begins with".
    EXPECT_EQ(l[4].rfind("  #   1 -> Group Number: ", 0), 0u);
    EXPECT_NE(l[4].find("    Type:"), std::string::npos);

    // the symbol of any group of the family selects it
    for (int g = 1; g <= 1651; ++g) {
        // Group g is stored at index g - 1, and the first part of its BNS number is the family.
        if (db->Groups[g - 1].Bns_Number[0] != 62) continue;
        const std::string sym(db->Groups[g - 1].Bns_Symbol.trimmed());
        std::string by_symbol = Torvane::List_Magnetic_Family(*db, sym, false);
        // The comparison starts at the end of the rule under the heading, because the heading line
        // names what was asked for. A report without that rule makes substr throw, which also
        // fails the test.
        EXPECT_EQ(by_symbol.substr(by_symbol.find("=\r\n")), bns.substr(bns.find("=\r\n"))) << sym;
    }
    EXPECT_EQ(Count_Of(Torvane::List_Magnetic_Family(*db, "no such", false), "->"), 0);
    EXPECT_EQ(Count_Of(Torvane::List_Magnetic_Family(*db, "", true), "->"), 0);
}

TEST(TorvaneGroupReports, SettingOperatorsAndFullInformation) {
    NEED_DATA_BASE();
    // A group that was never set has no operators: the exact texts show that the headings come out
    // alone.
    const Torvane::Magnetic_Space_Group_Type blank;
    EXPECT_EQ(Torvane::Show_Group_Setting(blank), "\r\nSetting: \r\n\r\n");
    EXPECT_EQ(Torvane::List_Symmetry_Operators(blank),
              "\r\n Full List of Symmetry Operators and Symbols of Group: \r\n"
              " ==================================================================\r\n\r\n");

    Torvane::Magnetic_Space_Group_Type g;
    TSML_Mag_Structures::Set_Magnetic_Space_Group(*db, "587", "", g);
    // Everything below reads g, so a group that was not found must end the test.
    ASSERT_EQ(g.shubnikov_number, 587);
    const auto info = Torvane::Group_General_Information(g);
    EXPECT_EQ(info.number, 587);
    EXPECT_EQ(info.bns_symbol, "C_ammm");

    const auto setting = Crlf_Lines(Torvane::Show_Group_Setting(g));
    EXPECT_EQ(setting[1], "Setting: a,b,c;0,0,0");
    EXPECT_EQ(Count_Of(Torvane::Show_Group_Setting(g), "   Lattice centring vector #   1   "), 1);
    // C_a is a lattice with an anti-translation, so anti-centring vectors must be listed beside
    // the ordinary centring one.
    EXPECT_GE(Count_Of(Torvane::Show_Group_Setting(g), "   Anti-centring vector #   1   "), 1);

    const std::string ops = Torvane::List_Symmetry_Operators(g);
    EXPECT_EQ(Count_Of(ops, "SymmOp"), g.multiplicity);
    // The last operator's line has no line break after it, unlike the report of the blank group,
    // which ends with an empty line.
    EXPECT_EQ(ops.substr(ops.size() - 2) == "\r\n", false);
    int primed = 0, reversed = 0;
    for (const auto& l : Crlf_Lines(ops)) {
        if (l.rfind("SymmOp", 0) != 0) continue;
        // The time inversion follows the last comma as two characters, " 1" or "-1", so "x,y,z, 1"
        // does not match and a reversed operator does.
        const bool minus = l.find(",-1") != std::string::npos;
        reversed += minus;
        const std::size_t sym = l.find("Symbol: ");
        ASSERT_NE(sym, std::string::npos) << l;
        // The prime is looked for only from the symbol onwards.
        primed += l.find('\'', sym) != std::string::npos;
    }
    // Without this, a report with neither primes nor reversed operators would pass the equality
    // below as 0 = 0.
    EXPECT_GT(reversed, 0);
    EXPECT_EQ(primed, reversed);
    EXPECT_NE(ops.find("SymmOp   1:  x,y,z, 1"), std::string::npos) << ops.substr(0, 300);

    const std::string full = Torvane::Show_Full_Group_Info(*db, 587);
    EXPECT_EQ(full.rfind("\r\n Full information on Magnetic Space Group: 65.489      \r\n"
                         " =================================================\r\n\r\n",
                         0),
              0u);
    EXPECT_NE(full.find("Wyckoff"), std::string::npos);
    // the largest description ends with the writer's last line: nothing is cut on the way
    std::size_t largest = 0;
    int big_group = 1;
    for (int k = 1; k <= 1651; ++k) {
        const std::string r = Torvane::Show_Full_Group_Info(*db, k);
        if (r.size() > largest) largest = r.size(), big_group = k;
    }
    const std::string big = Torvane::Show_Full_Group_Info(*db, big_group);
    std::ostringstream unit, console;
    // The writer runs directly on the same group, and its unit text gives the line that the report
    // must end with.
    TSML_Mag_Database::write_magnetic_data(*db, big_group, console, &unit);
    std::string last = unit.str();
    // The final line break goes first; otherwise the search below would find that one and leave an
    // empty last line.
    last.pop_back();
    last = last.substr(last.rfind('\n') + 1);
    while (!last.empty() && last.back() == ' ') last.pop_back();
    // The 2 is the length of the report's closing "\r\n".
    EXPECT_EQ(big.substr(big.size() - last.size() - 2), last + "\r\n");
    EXPECT_EQ(Torvane::Show_Full_Group_Info(*db, 0), "");
    EXPECT_EQ(Torvane::Show_Full_Group_Info(*db, 1652), "");
}

TEST(TorvaneGroupReports, OrbitOfAnAtom) {
    NEED_DATA_BASE();
    std::string text = "unchanged", message;
    // The field holds six good numbers, so the refusal can only be due to the undefined group.
    EXPECT_FALSE(Torvane::Show_Magnetic_Orbit(Torvane::Magnetic_Space_Group_Type{}, "0.1 0.2 0.3 1 0 0", text, message));
    EXPECT_EQ(message, "No magnetic space group defined: press Go! first");

    Torvane::Magnetic_Space_Group_Type g;
    TSML_Mag_Structures::Set_Magnetic_Space_Group(*db, "587", "", g);
    // The field needs at least six numbers, parted by blanks or commas: words or five numbers are
    // refused, and a seventh is ignored. The positions count only where ok is true.
    struct Case { const char* field; bool ok; int positions; } cases[] = {
        {"x y z mx my mz", false, 0},
        {"0.1 0.2 0.3 1 0", false, 0},
        {"0.1 0.2 0.3 1 2 3 99", true, g.multiplicity},
        {"0.1,0.2,0.3,1,2,3", true, g.multiplicity},
        {"0 0 0 1 2 3", true, 4}, // the C lattice with its anti-translation; mmm forbids a moment
    };
    for (const auto& c : cases) {
        // Both are reset for each case, so a message left by the case before cannot pass and a
        // refused field is seen to leave the text alone.
        text = "unchanged";
        message.clear();
        EXPECT_EQ(Torvane::Show_Magnetic_Orbit(g, c.field, text, message), c.ok) << c.field;
        if (!c.ok) {
            EXPECT_EQ(message, "The coordinates in (x,y,z)-field are not correct!");
            EXPECT_EQ(text, "unchanged");
            continue;
        }
        EXPECT_EQ(Count_Of(text, "  M= "), c.positions) << c.field << "\n" << text;
        EXPECT_NE(text.find("\r\n  1:   0."), std::string::npos) << text;
        // A forbidden moment is still printed, as zeros, at each of the four positions.
        if (c.positions == 4) EXPECT_EQ(Count_Of(text, "M=   0.000000  0.000000  0.000000"), 4) << text;
    }
}

} // namespace
