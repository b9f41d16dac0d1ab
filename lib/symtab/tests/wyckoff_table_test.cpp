// The Wyckoff positions table: keys and counts, the notation of the triplets, the rows the constructor's
// users meet, and that each triplet expands to the multiplicity cctbx gives its site.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "cctbx_reference.hpp"
#include "group_closure.hpp"
#include "symtab/settings_table.hpp"
#include "symtab/wyckoff_table.hpp"

using namespace TSML_Group_Tables;

namespace {

// Cuts trailing blanks only, since the blanks inside a symbol such as "P M -3 M" are part of the
// key; a text of nothing but blanks becomes empty.
std::string trimmed(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
}

// Gives each test both tables loaded, and afterwards releases only those that were absent before
// it. The tables are shared, so one that was already present stays for its other users.
class WyckoffTable : public ::testing::Test {
protected:
    void SetUp() override {
        // The two flags have to be taken before the Init calls; read later, they could no longer
        // tell a table that was there already from one this fixture loaded.
        had_settings = Settings_Table_Present();
        had_wyckoff = Wyckoff_Table_Present();
        Init_Settings_Table();
        Init_Wyckoff_Table();
    }
    void TearDown() override {
        if (!had_settings) Free_Settings_Table();
        if (!had_wyckoff) Free_Wyckoff_Table();
    }
    bool had_settings = false, had_wyckoff = false;
};

// Scans from row 1 and returns the first row whose trimmed symbol equals key, so key is given
// without padding. No match gives 0, and row 0 has no orbits: texts(0) is an empty list, not an
// error.
int find_row(std::string_view key) {
    for (int i = 1; i <= Num_Wyckoff_Rows; ++i)
        if (trimmed(wyckoff_row(i).hm_symbol) == key) return i;
    return 0;
}

// Copies the first num_orbits triplets in table order without their padding, so results can be
// compared with plain literals; a row without special positions gives an empty vector.
std::vector<std::string> texts(int row) {
    std::vector<std::string> out;
    const auto& r = wyckoff_row(row);
    for (int k = 0; k < r.num_orbits; ++k) out.push_back(trimmed(r.orbit[static_cast<std::size_t>(k)]));
    return out;
}

TEST_F(WyckoffTable, CountsByRow) {
    // The literals join into one list in which the i-th number belongs to row i: 0 for row 1, 8
    // for row 2, 4 for row 3. Each piece but the last ends in a blank, without which the numbers
    // on either side of a join would merge.
    const std::string counts =
        "0 8 "
        "4 0 2 2 2 2 0 1 1 1 0 14 5 9 9 9 6 6 6 4 4 4 5 5 5 "
        "20 4 2 0 2 11 10 10 3 8 2 4 3 0 2 1 2 0 2 5 1 3 5 3 2 1 4 1 4 2 2 26 12 12 17 12 12 11 4 8 5 8 4 4 7 6 6 3 "
        "2 3 7 6 17 12 14 8 8 15 7 7 14 10 5 9 "
        "3 0 3 0 2 1 7 6 11 10 6 6 6 6 8 5 5 15 6 3 1 15 6 3 1 10 6 6 3 4 3 3 2 5 2 4 3 2 1 14 13 5 4 11 9 8 8 9 8 9 4 "
        "20 13 13 13 10 10 11 8 10 10 6 6 17 15 10 10 13 13 8 10 7 7 9 9 14 12 8 8 6 6 "
        "3 0 0 1 1 6 5 5 11 6 2 2 2 2 5 5 4 3 3 2 2 2 1 1 11 8 9 6 8 8 5 5 "
        "3 0 0 2 2 2 11 11 8 13 2 2 10 10 8 5 3 3 3 14 11 11 8 17 12 11 11 "
        "9 7 5 1 2 11 7 7 8 6 6 7 3 4 10 12 9 7 9 4 4 8 9 8 7 8 7 4 13 8 8 11 11 11 11 9 8 8 7 7 11 7";
    std::istringstream in(counts);
    int sum = 0, zeros = 0, most = 0;
    for (int i = 1; i <= Num_Wyckoff_Rows; ++i) {
        // If the list runs out before the rows do, the extraction leaves -1 in place, which no
        // row's count can match.
        int c = -1;
        in >> c;
        const auto& r = wyckoff_row(i);
        EXPECT_EQ(r.num_orbits, c) << i << " " << r.hm_symbol;
        sum += r.num_orbits;
        zeros += r.num_orbits == 0;
        most = std::max(most, r.num_orbits);
        for (int k = 0; k < Max_Wyckoff_Orbits; ++k) {
            std::string_view t = r.orbit[static_cast<std::size_t>(k)];
            ASSERT_EQ(t.size(), 15u) << i;
            // Slots past the count must hold blanks at full width, so that code reading a slot
            // beyond num_orbits finds no leftover triplet.
            if (k >= r.num_orbits) {
                EXPECT_EQ(t, std::string(15, ' ')) << i << " " << k;
            }
        }
    }
    // The loop only compares table and list with each other; the three totals also catch a slip
    // made in both.
    EXPECT_EQ(sum, 1783);
    EXPECT_EQ(zeros, 13);
    EXPECT_EQ(most, 26);
    EXPECT_EQ(wyckoff_row(0).num_orbits, 0);
    EXPECT_EQ(wyckoff_row(274).orbit[25], std::string(15, ' '));
}

TEST_F(WyckoffTable, KeysAreUniqueSettingsKeysInNumberOrder) {
    std::set<std::string_view> seen;
    int prev = 0;
    for (int i = 1; i <= Num_Wyckoff_Rows; ++i) {
        const auto& r = wyckoff_row(i);
        ASSERT_EQ(r.hm_symbol.size(), 12u);
        EXPECT_TRUE(seen.insert(r.hm_symbol).second) << r.hm_symbol;
        int number = 0;
        for (const auto& s : Settings_Table())
            if (s.hm_symbol == r.hm_symbol) { number = s.number; break; }
        ASSERT_NE(number, 0) << r.hm_symbol;
        // Number 0 is refused above and prev starts at 0, so the first row must have number 1.
        // Steps of 0 or 1 that end at 230 then prove that no space group is left out, while
        // several settings of one group may follow each other.
        EXPECT_TRUE(number == prev || number == prev + 1) << r.hm_symbol;
        prev = number;
    }
    EXPECT_EQ(prev, 230);
    // These spellings must not be found, even where a near one is: "P M 3 M" gives 0, but "P M -3
    // M" is row 260.
    for (const char* key : {"P 1 2 1", "P 2 M M", "P M 3 M", "F 4/M M M", "C 4 2 21", "B M M B:1"})
        EXPECT_EQ(find_row(key), 0) << key;
    EXPECT_EQ(find_row("P 2"), 3);
    EXPECT_EQ(find_row("P M -3 M"), 260);
}

TEST_F(WyckoffTable, TripletNotation) {
    const std::regex constant("0|1/2|1/3|2/3|1/4|3/4|1/6|5/6|1/8|3/8|5/8|7/8");
    // regex_match must cover the whole component, so the first alternative takes x, -x, 2x and -2x
    // but no shifted form. Each allowed shift is listed by itself: -y+1/4 passes and -x+1/4 does
    // not.
    const std::regex letter("-?2?[xyz]|x\\+1/2|x\\+1/4|y\\+1/2|y\\+1/4|-x\\+1/2|-y\\+1/2|-y\\+1/4");
    for (int i = 1; i <= Num_Wyckoff_Rows; ++i) {
        for (const auto& t : texts(i)) {
            // Five characters is the shortest possible triplet, three single characters and two
            // commas, as in "0,0,0".
            EXPECT_GE(t.size(), 5u) << t;
            EXPECT_LE(t.size(), 12u) << t;
            std::vector<std::string> comps;
            std::string cur;
            for (char c : t) {
                if (c == ',') { comps.push_back(cur); cur.clear(); }
                else cur += c;
            }
            // No comma follows the last component, so it is added after the loop. Empty components
            // are kept: "x,,z" still splits into three, and its empty middle then fails both
            // patterns.
            comps.push_back(cur);
            ASSERT_EQ(comps.size(), 3u) << t;
            std::string introduced;
            for (std::size_t k = 0; k < 3; ++k) {
                const auto& c = comps[k];
                EXPECT_TRUE(std::regex_match(c, constant) || std::regex_match(c, letter)) << i << " " << t;
                // The letter pattern alone would accept -z and 2y; this check and the next one
                // rule them out, -2y included.
                EXPECT_EQ(c.find("-z"), std::string::npos) << t;
                EXPECT_EQ(c.find("2y"), std::string::npos) << t;
                // In "0,y,-y" the y is introduced at k = 1, where "xyz"[1] is y, and its second
                // use is skipped as already known. "y,x,0" would fail at k = 0, where x is
                // expected.
                for (char v : c)
                    if ((v == 'x' || v == 'y' || v == 'z') && introduced.find(v) == std::string::npos) {
                        EXPECT_EQ(v, "xyz"[k]) << i << " " << t; // a letter first appears in its own component
                        introduced += v;
                    }
            }
            // Three free letters would describe the general position, which the table does not
            // list.
            EXPECT_LT(introduced.size(), 3u) << t;
        }
    }
}

// Builds each row's group from the Hall symbol of the setting with the same key, expands every
// triplet under it, and compares the orbit sizes in order with the reference list.
TEST_F(WyckoffTable, MultiplicitiesAgreeWithCctbx) {
    for (int i = 1; i <= Num_Wyckoff_Rows; ++i) {
        const auto& r = wyckoff_row(i);
        std::string_view hall;
        for (const auto& s : Settings_Table())
            if (s.hm_symbol == r.hm_symbol) { hall = s.hall_symbol; break; }
        auto group = symtab_test::hall_group(trimmed(hall));
        ASSERT_FALSE(group.empty()) << r.hm_symbol;
        // The reference array counts from 0 and the table rows from 1, hence i - 1.
        std::istringstream want{std::string(symtab_test::Wyckoff_Multiplicities[static_cast<std::size_t>(i - 1)])};
        int prev = 0;
        for (const auto& t : texts(i)) {
            auto a = symtab_test::read_triplet(t);
            ASSERT_TRUE(a) << t;
            // As expected starts at -1, a reference line with too few numbers shows up as a
            // mismatch.
            int m = symtab_test::orbit_size(*a, group), expected = -1;
            want >> expected;
            EXPECT_EQ(m, expected) << r.hm_symbol << " " << t;
            EXPECT_GE(m, prev) << r.hm_symbol << " " << t; // multiplicities never decrease
            EXPECT_LT(m, static_cast<int>(group.size())) << r.hm_symbol << " " << t; // special, not general
            prev = m;
        }
    }
}

TEST_F(WyckoffTable, RowsUsersMeet) {
    struct Case { const char* key; std::vector<std::string> texts; };
    const std::vector<Case> cases{
        {"P 1", {}},
        {"P 41", {}},
        {"I 41", {"0,0,z"}},
        {"R 3", {"0,0,z"}},
        {"R 3:R", {"x,x,x"}},
        {"R -3:R", {"0,0,0", "1/2,1/2,1/2", "x,x,x", "1/2,0,0", "0,1/2,1/2"}},
        {"F D D D:1", {"0,0,0", "0,0,1/2", "1/8,1/8,1/8", "5/8,5/8,5/8", "x,0,0", "0,y,0", "0,0,z"}},
        {"F D D D", {"1/8,1/8,1/8", "1/8,1/8,5/8", "0,0,0", "1/2,1/2,1/2", "x,1/8,1/8", "1/8,y,1/8", "1/8,1/8,z"}},
        {"I 41 2 2", {"0,0,0", "0,0,1/2", "0,0,z", "x,x,0", "-x,x,0", "x,1/4,1/8"}},
        {"P 4/N B M", {"1/4,1/4,0", "1/4,1/4,1/2", "3/4,1/4,0", "3/4,1/4,1/2", "0,0,0", "0,0,1/2", "1/4,1/4,z",
                       "3/4,1/4,z", "x,x,0", "x,x,1/2", "x,1/4,0", "x,1/4,1/2", "x,-x,z"}},
        {"P N -3 M", {"1/4,1/4,1/4", "0,0,0", "1/2,1/2,1/2", "1/4,3/4,3/4", "x,x,x", "1/2,1/4,3/4", "x,1/4,1/4",
                      "x,1/4,3/4", "1/2,y,y+1/2", "1/2,y,-y", "x,x,z"}},
    };
    for (const auto& c : cases) {
        int row = find_row(c.key);
        // "P 1" and "P 41" expect an empty list, which a missing key would give too; this check
        // tells the two apart.
        ASSERT_NE(row, 0) << c.key;
        EXPECT_EQ(texts(row), c.texts) << c.key;
    }
    EXPECT_EQ(wyckoff_row(find_row("P M M M")).num_orbits, 26);
    EXPECT_EQ(trimmed(wyckoff_row(find_row("P M M M")).orbit[25]), "x,y,1/2");
    auto p422 = texts(find_row("P 4 2 2"));
    EXPECT_EQ(p422[9], "x,x,0");
    EXPECT_EQ(p422[11], "x,0,0");
    auto p6m2 = texts(find_row("P -6 M 2"));
    EXPECT_EQ(p6m2[2], "1/3,2/3,0");
    EXPECT_EQ(p6m2[4], "2/3,1/3,0");
    auto fd3m = texts(find_row("F D -3 M"));
    EXPECT_EQ(fd3m[6], "x,x,z");
    EXPECT_EQ(fd3m[7], "0,y,-y");
    EXPECT_EQ(texts(find_row("P 62 2 2")), texts(find_row("P 64 2 2")));
    // The equality above would also hold for two empty lists; the size rules that out.
    EXPECT_EQ(texts(find_row("P 62 2 2")).size(), 10u);
    EXPECT_EQ(wyckoff_row(find_row("P 4/N B M")).num_orbits, 13);
}

TEST_F(WyckoffTable, OriginAndAxisPairsListTheSamePositions) {
    // The 24 origin-choice pairs and 7 axis pairs stand side by side with one count.
    EXPECT_EQ(texts(find_row("P N N N:1"))[0], "0,0,0");
    EXPECT_EQ(texts(find_row("P N N N"))[0], "1/4,1/4,1/4");
    int pairs = 0;
    for (int i = 2; i <= Num_Wyckoff_Rows; ++i) {
        std::string prev = trimmed(wyckoff_row(i - 1).hm_symbol), key = trimmed(wyckoff_row(i).hm_symbol);
        // In an origin pair the ":1" row comes first ("P N N N:1", then "P N N N"); in an axis
        // pair the plain key does ("R 3", then "R 3:R"). Only neighbours are compared, so a pair
        // that gets separated lowers the total below 24 + 7 = 31.
        if (prev == key + ":1") {
            ++pairs;
            EXPECT_EQ(wyckoff_row(i - 1).num_orbits, wyckoff_row(i).num_orbits) << key;
        }
        if (key == prev + ":R") {
            ++pairs;
            EXPECT_EQ(wyckoff_row(i - 1).num_orbits, wyckoff_row(i).num_orbits) << key;
        }
    }
    EXPECT_EQ(pairs, 31);
}

} // namespace
