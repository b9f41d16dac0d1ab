// The settings table: its counts and sums, spot rows, boxes, and that every Hall symbol generates exactly
// the group cctbx builds from it (through the test's own Hall interpreter).
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "cctbx_reference.hpp"
#include "group_closure.hpp"
#include "symtab/settings_table.hpp"

using namespace TSML_Group_Tables;

namespace {

// Removes trailing padding only, so a text shifted right by a blank still fails a comparison.
std::string trimmed(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
}

// The table is state shared by the whole program: SetUp notes whether it was there before building
// it, and TearDown releases it only if it was not.
class SettingsTable : public ::testing::Test {
protected:
    void SetUp() override {
        was_present = Settings_Table_Present();
        Init_Settings_Table();
    }
    void TearDown() override {
        if (!was_present) Free_Settings_Table();
    }
    bool was_present = false;
};

TEST_F(SettingsTable, FieldWidthsAndRowOrder) {
    auto t = Settings_Table();
    ASSERT_EQ(t.size(), 612u);
    // A number may repeat or rise by one, so together with the final value 230 no space-group
    // number is skipped after the first row.
    int prev = 1;
    std::vector<int> long_keys, long_halls;
    for (int i = 1; i <= 612; ++i) {
        const auto& r = setting_row(i);
        EXPECT_EQ(&r, &t[static_cast<std::size_t>(i - 1)]);
        EXPECT_EQ(r.hm_symbol.size(), 12u) << i;
        EXPECT_EQ(r.hall_symbol.size(), 16u) << i;
        EXPECT_EQ(r.setting_code.size(), 5u) << i;
        EXPECT_TRUE(r.number == prev || r.number == prev + 1) << i;
        prev = r.number;
        EXPECT_NE(r.hm_symbol[0], ' ');
        for (char c : r.hm_symbol) {
            EXPECT_FALSE(c >= 'a' && c <= 'z') << i;
        }
        if (r.hm_symbol.back() != ' ') long_keys.push_back(i);
        if (r.hall_symbol.back() != ' ') long_halls.push_back(i);
    }
    EXPECT_EQ(prev, 230);
    EXPECT_EQ(long_keys, (std::vector<int>{478, 480, 484, 486, 491, 493}));
    EXPECT_EQ(long_halls, (std::vector<int>{507, 540}));
    // Row numbers just outside 1..612 give a record with number 0 instead of failing.
    EXPECT_EQ(setting_row(0).number, 0);
    EXPECT_EQ(setting_row(613).number, 0);
}

TEST_F(SettingsTable, SettingCodeHistogram) {
    std::map<std::string, int> got;
    for (const auto& r : Settings_Table()) ++got[trimmed(r.setting_code)];
    // The counts add up to all 612 rows. The seven "H" and seven "R" rows are the two cell choices
    // of the seven rhombohedral groups.
    const std::map<std::string, int> expected{
        {"", 219}, {"cab", 44}, {"bca", 44}, {"2", 30}, {"ba-c", 25}, {"1", 24}, {"-cba", 23}, {"a-cb", 23},
        {"b1", 21}, {"b2", 16}, {"b3", 16}, {"b", 12}, {"c1", 9}, {"c2", 8}, {"c3", 8}, {"a1", 8}, {"a2", 8},
        {"a3", 8}, {"H", 7}, {"R", 7}, {"c", 5}, {"a", 5}, {"-b1", 4}, {"-b2", 4}, {"-b3", 4}, {"1cab", 3},
        {"2cab", 3}, {"1bca", 3}, {"2bca", 3}, {"-c1", 2}, {"-c2", 2}, {"-c3", 2}, {"-a1", 2}, {"-a2", 2},
        {"-a3", 2}, {"1ba-c", 1}, {"2ba-c", 1}, {"1-cba", 1}, {"2-cba", 1}, {"1a-cb", 1}, {"2a-cb", 1}};
    EXPECT_EQ(got, expected);
}

TEST_F(SettingsTable, OnlyDuplicateKeyIsRow113) {
    std::map<std::string_view, std::vector<int>> by_key;
    // The keys are views into the table, so the table must stay built while the map is in use. The
    // padding is part of the key.
    for (int i = 1; i <= 612; ++i) by_key[setting_row(i).hm_symbol].push_back(i);
    for (const auto& [key, rows] : by_key)
        if (rows.size() > 1) {
            EXPECT_EQ(rows, (std::vector<int>{111, 113})) << key;
        }
    // Rows 111 and 113 agree in all the fields compared here, so a look-up by symbol gives the
    // same data whichever of the two it finds.
    const auto &a = setting_row(111), &b = setting_row(113);
    EXPECT_EQ(a.number, b.number);
    EXPECT_EQ(a.hm_symbol, b.hm_symbol);
    EXPECT_EQ(a.hall_symbol, b.hall_symbol);
    EXPECT_EQ(a.laue_number, b.laue_number);
    EXPECT_EQ(a.pg_number, b.pg_number);
    EXPECT_EQ(a.asu_limits, b.asu_limits);
    EXPECT_EQ(a.setting_code, b.setting_code);
}

TEST_F(SettingsTable, CrystalSystemRanges) {
    // The ranges follow on from each other over rows 1 to 612. Checking their ends is enough,
    // because FieldWidthsAndRowOrder requires that the numbers never fall from row to row.
    struct Range { int first, last, nmin, nmax; };
    for (Range r : {Range{1, 14, 1, 2}, {15, 162, 3, 15}, {163, 409, 16, 74}, {410, 494, 75, 142},
                    {495, 526, 143, 167}, {527, 553, 168, 194}, {554, 612, 195, 230}}) {
        EXPECT_EQ(setting_row(r.first).number, r.nmin);
        EXPECT_EQ(setting_row(r.last).number, r.nmax);
    }
}

TEST_F(SettingsTable, LaueAndPointGroupNumbers) {
    long pg_sum = 0, laue_sum = 0;
    std::map<int, int> laue_hist;
    for (const auto& r : Settings_Table()) {
        pg_sum += r.pg_number;
        laue_sum += r.laue_number;
        ++laue_hist[r.laue_number];
    }
    // A sum notices a change in one row but not changes that cancel out; the spot rows below pin
    // individual values.
    EXPECT_EQ(pg_sum, 7930);
    EXPECT_EQ(laue_sum, 2852);
    EXPECT_EQ(laue_hist, (std::map<int, int>{{1, 14}, {2, 148}, {3, 247}, {4, 17}, {5, 68}, {6, 2}, {7, 5},
                                             {8, 6}, {9, 12}, {10, 7}, {11, 9}, {12, 18}, {13, 21}, {14, 38}}));
    struct Spot { int row, pg, laue; };
    for (Spot s : {Spot{1, 1, 1}, {8, 2, 1}, {180, 7, 3}, {181, 9, 3}, {182, 8, 3}, {457, 17, 5}, {463, 16, 5},
                   {499, 19, 6}, {503, 24, 10}, {504, 21, 9}, {526, 23, 7}, {546, 33, 12}, {548, 32, 12},
                   {589, 39, 14}, {590, 39, 14}}) {
        EXPECT_EQ(setting_row(s.row).pg_number, s.pg) << s.row;
        EXPECT_EQ(setting_row(s.row).laue_number, s.laue) << s.row;
    }
    EXPECT_EQ(Laue_Class_Name(7), "-3m R");
    EXPECT_EQ(Laue_Class_Name(14), "m-3m ");
    EXPECT_EQ(Point_Group_Name(9), "2mm  ");
    EXPECT_EQ(Point_Group_Name(33), "-6m2 ");
    EXPECT_EQ(Point_Group_Name(0), "     ");
    EXPECT_EQ(Laue_Class_Name(17), "     ");
}

TEST_F(SettingsTable, SpotRows) {
    // Some entries come in pairs: 125 and 126 are the full and the short symbol of one setting,
    // 283 and 284 the two origin choices of number 48, which differ in their Hall symbols.
    struct Spot { int row, number; const char* key; const char* code; const char* hall; };
    for (Spot s : {Spot{1, 1, "P 1", "", "P 1"}, {14, 2, "F -1", "", "-F 1"}, {25, 5, "A 1 2 1", "b2", "A 2y"},
                   {27, 5, "I 1 2 1", "b3", "I 2y"}, {28, 5, "I 2", "b3", "I 2y"},
                   {119, 13, "C 1 1 2/A", "c1", "-C 2a"}, {125, 14, "P 1 21/C 1", "b1", "-P 2ybc"},
                   {126, 14, "P 21/C", "b1", "-P 2ybc"}, {283, 48, "P N N N:1", "1", "P 2 2 -1n"},
                   {284, 48, "P N N N", "2", "-P 2ab 2bc"}, {333, 59, "P M M N:1", "1", "P 2 2ab -1ab"},
                   {334, 59, "P M M N", "2", "-P 2ab 2a"}, {347, 62, "P N M A", "", "-P 2ac 2n"},
                   {375, 66, "B A M B", "bca", "-B 2b 2b"}, {382, 68, "C C C A:1", "1", "C 2 2 -1bc"},
                   {457, 117, "C -4 B 2", "", "C -4 2b"}, {498, 146, "R 3", "H", "R 3"},
                   {499, 146, "R 3:R", "R", "P 3*"}, {507, 153, "P 32 1 2", "", "P 32 2c (0 0 -1)"},
                   {589, 221, "P M -3 M", "", "-P 4 2 3"}, {590, 221, "P M 3 M", "", "-P 4 2 3"},
                   {591, 222, "P N -3 N:1", "1", "P 4 2 3 -1n"}, {612, 230, "I A 3 D", "", "-I 4bd 2c 3"}}) {
        const auto& r = setting_row(s.row);
        EXPECT_EQ(r.number, s.number) << s.row;
        EXPECT_EQ(trimmed(r.hm_symbol), s.key) << s.row;
        EXPECT_EQ(trimmed(r.setting_code), s.code) << s.row;
        EXPECT_EQ(trimmed(r.hall_symbol), s.hall) << s.row;
    }
    EXPECT_EQ(trimmed(setting_row(504).hall_symbol), "P 3 2\"");
}

TEST_F(SettingsTable, FirstRowOfANumber) {
    std::map<int, int> first;
    // Runs downwards so that the last write for a number is its lowest row: 48 ends at 283, after
    // 284 was stored.
    for (int i = 612; i >= 1; --i) first[setting_row(i).number] = i;
    // Checked first, because the look-ups below would add a missing number with the value 0.
    ASSERT_EQ(first.size(), 230u);
    EXPECT_EQ(first[48], 283);
    EXPECT_EQ(first[59], 333);
    EXPECT_EQ(first[146], 498);
    EXPECT_EQ(first[221], 589);
    EXPECT_EQ(first[222], 591);
}

TEST_F(SettingsTable, FixedBoxes) {
    using B = std::array<int, 6>;
    // Three lower limits, then three upper limits, in 1/24 of the cell edges: row 284 spans x from
    // 0 to 1/4, y from -1/4 to 1/4 and z from 0 to 1.
    const std::map<int, B> fixed{
        {1, {0, 0, 0, 24, 24, 24}}, {7, {0, 0, 0, 24, 24, 24}}, {14, {0, 0, 0, 12, 24, 24}},
        {118, {0, 0, 0, 12, 12, 24}}, {119, {0, 0, 0, 12, 12, 24}}, {276, {0, 0, 0, 6, 24, 12}},
        {281, {0, 0, 0, 6, 12, 24}}, {283, {0, 0, 0, 6, 12, 24}}, {284, {0, -6, 0, 6, 6, 24}},
        {334, {0, -6, 0, 6, 6, 24}}, {336, {0, 0, -6, 24, 6, 6}}, {356, {0, 0, 0, 12, 12, 24}},
        {361, {0, 0, 0, 12, 24, 12}}, {386, {0, 0, 0, 12, 12, 6}}, {388, {0, 0, 0, 12, 6, 12}},
        {401, {0, 0, 0, 12, 12, 6}}, {420, {0, 0, 0, 12, 12, 12}}, {421, {-6, -6, 0, 6, 6, 12}},
        {428, {0, 0, 0, 12, 12, 12}}, {476, {0, 0, 0, 12, 12, 6}}, {525, {0, 0, 0, 16, 16, 2}},
        {526, {6, 6, 6, 30, 30, 18}},
        // Boxes that hold a whole asymmetric unit, in place of boxes that did not.
        {362, {-6, 0, -6, 6, 24, 6}}, {400, {0, -6, 0, 12, 6, 6}}, {429, {0, 0, 0, 24, 12, 12}},
        {458, {0, 0, 0, 12, 24, 6}}, {477, {0, 0, 0, 12, 12, 12}}, {541, {0, 0, 0, 16, 16, 6}}};
    for (const auto& [row, box] : fixed) EXPECT_EQ(setting_row(row).asu_limits, box) << row;
    for (int i = 1; i <= 612; ++i) {
        const auto& b = setting_row(i).asu_limits;
        for (int k = 0; k < 3; ++k) {
            EXPECT_LE(b[k], b[k + 3]) << i;
            EXPECT_GE(b[k], -12) << i;
            // Row 526 is excepted since its box runs from 6 to 30, that is from 1/4 to 5/4, along
            // x and y.
            if (i != 526) {
                EXPECT_LE(b[k + 3], 24) << i;
            }
        }
    }
    // Older cubic symbols and monoclinic short symbols repeat their partner's box.
    for (int i = 2; i <= 612; ++i)
        if (setting_row(i).hall_symbol == setting_row(i - 1).hall_symbol && i != 384 && i != 388 && i != 392) {
            // Equal Hall symbols mean the same group in the same setting, so one box can serve
            // both rows; the three rows named in the condition are left out of this rule.
            EXPECT_EQ(setting_row(i).asu_limits, setting_row(i - 1).asu_limits) << i;
        }
}

// A box holds an asymmetric unit when every point of the cell has an image inside it.
bool box_covers(const std::vector<symtab_test::Op>& group, const std::array<int, 6>& box) {
    // 1728 sample points stand for the cell. The three different offsets keep them off the cell
    // faces and off diagonal planes such as x = y, where an operation could map a point onto
    // itself.
    const int n = 12;
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            for (int c = 0; c < n; ++c) {
                const double p[3] = {(a + 0.37) / n, (b + 0.59) / n, (c + 0.23) / n};
                bool inside = false;
                for (const auto& o : group) {
                    bool ok = true;
                    for (int i = 0; i < 3 && ok; ++i) {
                        double q = o.t[static_cast<std::size_t>(i)] / 24.0;
                        for (int j = 0; j < 3; ++j) q += o.r[static_cast<std::size_t>(3 * i + j)] * p[j];
                        double lo = box[static_cast<std::size_t>(i)] / 24.0 - 1e-9;
                        double hi = box[static_cast<std::size_t>(i + 3)] / 24.0 + 1e-9;
                        // Asks whether some whole number k puts q + k between lo and hi; each axis
                        // can take its own k. For limits 0 and 1/2, q = -0.8 gives ceil(0.8) = 1
                        // <= floor(1.3) = 1, inside, while q = 0.7 gives 0 and -1, outside.
                        ok = std::ceil(lo - q) <= std::floor(hi - q);
                    }
                    if (ok) { inside = true; break; }
                }
                if (!inside) return false;
            }
    return true;
}

TEST_F(SettingsTable, HallSymbolsGenerateTheirGroupsAndBoxesCoverThem) {
    int exact_rows = 0;
    for (int i = 1; i <= 612; ++i) {
        const auto& r = setting_row(i);
        auto group = symtab_test::hall_group(trimmed(r.hall_symbol));
        const auto& ref = symtab_test::Settings_Groups[static_cast<std::size_t>(i - 1)];
        // Comes before the hash so that an unreadable symbol, which gives an empty group, shows up
        // as order 0.
        ASSERT_EQ(static_cast<int>(group.size()), ref.order) << i << " " << r.hall_symbol;
        EXPECT_EQ(symtab_test::fingerprint(group), ref.hash) << i << " " << r.hall_symbol;
        EXPECT_TRUE(box_covers(group, r.asu_limits)) << i;
        const auto& b = r.asu_limits;
        // A box is exact when its volume times the group order is one cell, 24 * 24 * 24 = 13824.
        // Row 458's box is 12 * 24 * 6 = 1728, exact for an order of 8. Boxes that cover the cell
        // more than once give a larger product and are not counted, nor are rows up to 312.
        if ((b[3] - b[0]) * (b[4] - b[1]) * (b[5] - b[2]) * ref.order == 24 * 24 * 24 && i > 312) ++exact_rows;
    }
    EXPECT_EQ(exact_rows, 156 + 2); // plus the mended boxes of rows 400 and 458
}

TEST_F(SettingsTable, TruncatedHallSymbolIsNotInTheTable) {
    // Keeping 15 of the 16 characters of rows 507 and 540 loses the ")"; nothing matches then.
    for (int row : {507, 540}) {
        // The shift "(0 0 -1)" of row 507 ends in the sixteenth character, so the cut leaves an
        // open bracket and hall_group returns an empty group.
        std::string_view cut = setting_row(row).hall_symbol.substr(0, 15);
        for (const auto& r : Settings_Table()) EXPECT_NE(trimmed(r.hall_symbol), trimmed(cut));
        EXPECT_TRUE(symtab_test::hall_group(cut).empty());
    }
}

} // namespace

namespace {

// The Hall-symbol identifier takes a row only when the group's operation count, without centring and
// inversion, is the one its position range implies: row 503 ("P 3 1 2") has six, not three.
TEST_F(SettingsTable, ReducedOperationCountsByPositionRange) {
    for (int i = 1; i <= 612; ++i) {
        std::string hall = trimmed(setting_row(i).hall_symbol);
        auto group = symtab_test::hall_group(hall);
        // A leading minus is the inversion sign, so the lattice letter is then the second
        // character.
        char lattice = hall[hall[0] == '-' ? 1 : 0];
        // Looks at the rotation part alone: in "P 2 2 -1n" of row 283 the inversion carries a
        // translation of (12,12,12) and still counts.
        bool centric = std::any_of(group.begin(), group.end(), [](const symtab_test::Op& o) {
            return o.r == std::array<int, 9>{-1, 0, 0, 0, -1, 0, 0, 0, -1};
        });
        int centring = lattice == 'P' ? 1 : lattice == 'F' ? 4 : lattice == 'R' ? 3 : 2;
        // Row 284, "-P 2ab 2bc", has 8 operations: 8 / 1 / 2 = 4. Row 498, "R 3", has 9: 9 / 3 / 1
        // = 3.
        int reduced = static_cast<int>(group.size()) / centring / (centric ? 2 : 1);
        // 0 stands for no expectation, so rows from 504 on are not checked here.
        int expected = i <= 14 ? 1 : i <= 162 ? 2 : i <= 426 ? 4 : i <= 494 ? 8 : i <= 502 ? 3 : 0;
        if (i == 503) expected = 6;
        if (expected) {
            EXPECT_EQ(reduced, expected) << i << " " << hall;
        }
    }
}

} // namespace
