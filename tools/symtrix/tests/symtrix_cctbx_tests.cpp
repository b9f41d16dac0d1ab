// Symtrix against python3-cctbx (sgtbx 2021.12) for the 230 groups by number and 20 settings by Hall
// symbol: the values of data/cctbx_groups.txt, written by symtrix_cctbx_peer.py. The panel's numbers,
// the special-position letters of the Wyckoff report, the orbit sizes of "Orbit of an Atom", and each
// group rebuilt from the generators of its Hall symbol as "SG from Generators" builds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "report_test_support.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/symmetry_error.hpp"
#include "symtrix/symtrix_reports.hpp"

namespace {

using Symtrix::SpaceGroup_Type;

// Compares the library's groups and Symtrix's reports with reference values from a tab-separated
// data file. peer_groups reads the file into Peer_Group records, and build constructs the
// library's group for a record. The tests then compare the group's fields and operator counts, the
// Wyckoff and orbit reports, and a group rebuilt from a few of its own operators. For the last of
// these, key and close compute the closure of a generator set here, without the library's
// construction code. Each test reads the file again, so none depends on another having run.
struct Peer_Group {
    char kind = 'N';
    std::string key;
    int order_z = 0, order_p = 0;
    bool centric = false;
    std::string laue, point_group, lattice;
    std::vector<std::pair<char, int>> special; // letter, multiplicity
    struct Site { std::string field; int multiplicity; };
    std::vector<Site> sites;
};

std::vector<std::string> split_tabs(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream s(line);
    // Two tabs in a row give an empty field, but a tab at the end of the line adds none, which
    // matters to the exact field counts checked in peer_groups.
    for (std::string f; std::getline(s, f, '\t');) out.push_back(f);
    return out;
}

std::vector<Peer_Group> peer_groups() {
    std::vector<Peer_Group> groups;
    // A file that cannot be opened yields no lines and so an empty list, which the count of 250 in
    // the first test catches.
    std::ifstream in(std::string(SYMTRIX_TEST_DATA) + "/cctbx_groups.txt");
    for (std::string line; std::getline(in, line);) {
        const auto f = split_tabs(line);
        if (f.empty()) continue;
        // A line counts only with a known first field and the exact number of fields; others are
        // passed over.
        if (f[0] == "G" && f.size() == 9) {
            Peer_Group g;
            g.kind = f[1][0];
            g.key = f[2];
            g.order_z = std::stoi(f[3]);
            g.order_p = std::stoi(f[4]);
            g.centric = f[5] == "1";
            g.laue = f[6];
            g.point_group = f[7];
            g.lattice = f[8];
            groups.push_back(g);
        } else if (f[0] == "W" && f.size() == 3 && !groups.empty()) {
            // W and O lines carry no group key: they belong to the last G line read, so the order
            // of lines in the file matters.
            groups.back().special.emplace_back(f[1][0], std::stoi(f[2]));
        } else if (f[0] == "O" && f.size() == 5 && !groups.empty()) {
            // The three coordinates are joined by blanks into the form a user types, ready for
            // Show_Atom_Orbit.
            groups.back().sites.push_back({f[1] + " " + f[2] + " " + f[3], std::stoi(f[4])});
        }
    }
    // Sorted as report_letters sorts its result, because comparing vectors depends on order.
    for (auto& g : groups) std::sort(g.special.begin(), g.special.end());
    return groups;
}

// cctbx names the type of a point group, the library its orientation in the cell (-4m2 for -42m,
// 312 and 321 for 32, m2m and 2mm for mm2, "-3 R" on rhombohedral axes).
std::string point_group_type(std::string name) {
    static const std::map<std::string, std::string> types{
        {"-4m2", "-42m"}, {"312", "32"}, {"321", "32"}, {"31m", "3m"}, {"3m1", "3m"}, {"-31m", "-3m"},
        {"-3m1", "-3m"}, {"-6m2", "-62m"}, {"-3 R", "-3"}, {"m2m", "mm2"}, {"2mm", "mm2"}};
    // A name outside the table is returned unchanged, so mmm stays mmm while -4m2 becomes -42m.
    const auto t = types.find(name);
    return t == types.end() ? name : t->second;
}

SpaceGroup_Type build(const Peer_Group& p) {
    SpaceGroup_Type g;
    // Kind N passes the key as the symbol field would; for any other kind "HAL" has it read as a
    // Hall symbol.
    if (p.kind == 'N') TSML_Symmetry::Set_SpaceGroup(p.key, g);
    else TSML_Symmetry::Set_SpaceGroup(p.key, g, "HAL");
    return g;
}

// (letter, multiplicity) of the Wyckoff report's first line of each orbit, in letter order.
std::vector<std::pair<char, int>> report_letters(const std::string& text) {
    std::vector<std::pair<char, int>> out;
    const auto lines = Report_Tests::Crlf_Lines(text);
    // The first two lines are the title and the column heads.
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        // Index 14 is the letter column and is blank on continuation rows, which are skipped. "
        // 2       d" gives the pair (d, 2).
        if (l.size() < 15 || l[14] == ' ') continue;
        out.emplace_back(l[14], std::stoi(l.substr(4, 3)));
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(SymtrixPeer, PanelOfEveryGroupEqualsCctbx) {
    const auto peers = peer_groups();
    ASSERT_EQ(peers.size(), 250u);
    for (const auto& p : peers) {
        const SpaceGroup_Type g = build(p);
        ASSERT_FALSE(TSML_Symmetry::Err_Symmetry.Err_Flag) << p.key << ": " << TSML_Symmetry::Err_Symmetry.message();
        const bool centric = g.Centric_Code != 1;
        EXPECT_EQ(g.Multiplicity, p.order_z) << p.key;
        EXPECT_EQ(centric, p.centric) << p.key;
        // The peer's order_p leaves out the lattice centring but counts the inversion, hence the
        // factor 2 for a centric group.
        EXPECT_EQ(g.Reduced_Op_Count * (centric ? 2 : 1), p.order_p) << p.key;
        EXPECT_EQ(point_group_type(g.Laue_Class.trimmed()), p.laue) << p.key;
        EXPECT_EQ(point_group_type(g.Point_Group.trimmed()), p.point_group) << p.key;
        EXPECT_EQ(g.Lattice_Letter.trimmed(), p.lattice) << p.key;
        // the operator lists of the radio buttons
        EXPECT_EQ(Symtrix::Listed_Operator_Count(g, Symtrix::Full_List), p.order_z) << p.key;
        EXPECT_EQ(Symtrix::Listed_Operator_Count(g, Symtrix::No_Centring), p.order_p) << p.key;
    }
}

TEST(SymtrixPeer, SpecialPositionsAndOrbitsEqualCctbx) {
    int sites = 0;
    for (const auto& p : peer_groups()) {
        const SpaceGroup_Type g = build(p);
        std::string text, message;
        ASSERT_TRUE(Symtrix::List_Special_Positions(g, false, text, message)) << p.key;
        // A group built from a Hall symbol may have an empty report, but one with text must match.
        // Groups by number are compared even when empty, so missing positions show up.
        if (p.kind == 'N' || !text.empty()) EXPECT_EQ(report_letters(text), p.special) << p.key;
        for (const auto& s : p.sites) {
            ASSERT_TRUE(Symtrix::Show_Atom_Orbit(g, s.field, text, message)) << p.key << " " << message;
            // One line break for each position and three for the heading: an orbit of 4 must give
            // 7.
            EXPECT_EQ(Report_Tests::Count_Of(text, "\r\n"), s.multiplicity + 3) << p.key << " at " << s.field;
            ++sites;
        }
    }
    // Keeps the test from passing when the file supplied few or no sites.
    EXPECT_GT(sites, 1000);
}

// An operator as its rotation and its translation in 24ths, modulo 1.
using Op_Key = std::array<int, 12>;
// Entries 0 to 8 hold the rotation row by row, 9 to 11 the translation. Whole numbers make
// operators comparable exactly, despite float rounding in the translations.
Op_Key key(const TSML_Symmetry::Sym_Oper_Type& op) {
    Op_Key k{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) k[3 * i + j] = op.Rotation[i][j];
        // The second modulo lifts negative remainders into 0 to 23: -0.25 gives -6 and then 18,
        // the same as 0.75.
        k[9 + i] = ((static_cast<int>(std::lround(op.Translation[i] * 24)) % 24) + 24) % 24;
    }
    return k;
}
// Finds the group the generators span. all is both result and work queue: each operator in it is
// multiplied by every generator, and products with a new key join the end. Inverses need no
// separate step, since in a finite group they are powers of the elements.
std::set<Op_Key> close(const std::vector<TSML_Symmetry::Sym_Oper_Type>& gens) {
    std::vector<TSML_Symmetry::Sym_Oper_Type> all{{TSML_Symmetry::Identity_Rotation, {}}};
    std::set<Op_Key> seen{key(all[0])};
    // 192 is the largest multiplicity of a space group in its conventional cell; growth beyond it
    // ends the search, so generators that do not close cannot run on.
    for (std::size_t n = 0; n < all.size() && all.size() <= 192; ++n)
        for (const auto& b : gens) {
            TSML_Symmetry::Sym_Oper_Type c{};
            // Taken anew for each generator, because push_back may move the elements and leave an
            // earlier reference dangling.
            const auto& a = all[n];
            for (int i = 0; i < 3; ++i) {
                c.Translation[i] = a.Translation[i];
                for (int j = 0; j < 3; ++j) {
                    for (int k = 0; k < 3; ++k) c.Rotation[i][j] += a.Rotation[i][k] * b.Rotation[k][j];
                    // The product applies b first, then a: its translation is a's own plus a's
                    // rotation of b's.
                    c.Translation[i] += a.Rotation[i][j] * b.Translation[j];
                }
                c.Translation[i] -= std::floor(c.Translation[i]);
            }
            if (seen.insert(key(c)).second) all.push_back(c);
        }
    return seen;
}

TEST(SymtrixPeer, GroupsFromGeneratorsEqualGroupsFromSymbols) {
    for (const auto& p : peer_groups()) {
        const SpaceGroup_Type g = build(p);
        // generators picked greedily: every operator not yet in the closure of those before it
        std::vector<std::string> gens;
        // Starting from the identity means it is never picked as a generator.
        std::set<Op_Key> closure{key(TSML_Symmetry::Sym_Oper_Type{TSML_Symmetry::Identity_Rotation, {}})};
        std::vector<TSML_Symmetry::Sym_Oper_Type> picked;
        for (int i = 0; i < g.Multiplicity && i < static_cast<int>(g.Ops.size()); ++i) {
            if (closure.count(key(g.Ops[i]))) continue;
            picked.push_back(g.Ops[i]);
            gens.push_back(g.Op_Texts[i].trimmed());
            closure = close(picked);
        }
        // Checks that the listed operators really close to a group of the right order before the
        // library is asked to rebuild it.
        ASSERT_EQ(static_cast<int>(closure.size()), p.order_z) << p.key;
        // Each pick lies outside the subgroup so far and so at least doubles it; with 192
        // operators, seven picks are the most that can be needed.
        ASSERT_LE(gens.size(), 10u) << p.key;
        SpaceGroup_Type from;
        TSML_Symmetry::Set_SpaceGroup(" ", from, gens, static_cast<int>(gens.size()), "GEN");
        ASSERT_FALSE(TSML_Symmetry::Err_Symmetry.Err_Flag) << p.key << ": " << TSML_Symmetry::Err_Symmetry.message();
        EXPECT_EQ(from.Multiplicity, p.order_z) << p.key;
        EXPECT_EQ(point_group_type(from.Laue_Class.trimmed()), p.laue) << p.key;
        EXPECT_EQ(point_group_type(from.Point_Group.trimmed()), p.point_group) << p.key;
        EXPECT_EQ(from.Lattice_Letter.trimmed(), p.lattice) << p.key;
    }
}

} // namespace
