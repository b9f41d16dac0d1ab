// Generator texts and Get_Generator_String: look-up by number and symbol, the error state, the layout the
// callers rely on, and that every text generates the group of its settings row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cctbx_reference.hpp"
#include "group_closure.hpp"
#include "symtab/generator_strings.hpp"
#include "symtab/settings_table.hpp"

using namespace TSML_Group_Tables;

namespace {

// The leading blank belongs to the expected value, since trimmed() only takes blanks off the end.
// In p21c it is the blank that follows the colon in the group's text.
const std::string error_text = " Error in the symbol or number of the space group";
const std::string p21c = " -x,y+1/2,-z+1/2; -x,-y,-z";

std::string trimmed(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
}

// The '#' fill shows what the call wrote: a look-up that succeeds replaces every character,
// padding with blanks, while one that fails leaves all the '#' in place.
std::string look_up(std::string_view spg, std::size_t length = 120) {
    std::string gen(length, '#');
    Get_Generator_String(spg, gen);
    return gen;
}

// Splits at ';' and strips the blanks around each piece, because some texts have "; " between
// generators and others a bare ";". The part after the last ';' is always added, so "a;b" gives
// two pieces and a trailing ';' would give an empty third one.
std::vector<std::string> pieces(std::string_view generators) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : generators) {
        if (c == ';') { out.push_back(cur); cur.clear(); }
        else cur += c;
    }
    out.push_back(cur);
    for (auto& p : out) {
        while (!p.empty() && p.front() == ' ') p.erase(0, 1);
        p = trimmed(p);
    }
    return out;
}

// A number ends at a blank or comma, so "14 a" still reads as 14. Symbols match in either case and
// with trailing blanks.
TEST(GeneratorStrings, NumberAndSymbolFormsThatFindGroup14) {
    for (const char* spg : {"14", "   14", "14,", "14 a", "+14", "P 21/c", "p 21/C", "P 21/C", "P 21/c              "}) {
        std::string gen = look_up(spg);
        EXPECT_FALSE(Err_Symtab.Err_Flag) << spg;
        // p21c has 26 characters, so 94 blanks must follow.
        EXPECT_EQ(gen, p21c + std::string(120 - p21c.size(), ' ')) << spg;
    }
}

TEST(GeneratorStrings, Failures) {
    // ",14" and "/" are null items that assign no number: they are symbols, and no symbol matches them.
    for (const char* spg : {"0", "231", "-1", "14.", "P 1 21/c 1", "P 21/c:1", "P21/c", "    ", "P 21/c     x", ",14", "/"}) {
        // Clears the flag left by the previous round, which would otherwise satisfy the check
        // below even if this look-up succeeded.
        Reset_Symtab_Error();
        std::string gen = look_up(spg);
        EXPECT_TRUE(Err_Symtab.Err_Flag) << spg;
        EXPECT_EQ(trimmed(Err_Symtab.Err_Text.view()), error_text) << spg;
        EXPECT_EQ(Err_Symtab.Err_Text.view().size(), 150u);
        EXPECT_EQ(gen, std::string(120, '#')) << spg; // left as it was
    }
}

// An empty argument succeeds with the generators of group 1, unlike the blank one in Failures. A
// symbol cut short finds the lowest numbered group that begins with it: "P 4 2" fits both 89 (P 4
// 2 2) and 90 (P 4 21 2) and gives 89.
TEST(GeneratorStrings, PrefixesAndEmptyArgument) {
    EXPECT_EQ(trimmed(look_up("")), " x,y,z");
    EXPECT_FALSE(Err_Symtab.Err_Flag);
    EXPECT_EQ(look_up("P 4"), look_up("75"));
    EXPECT_EQ(look_up("P 4 2"), look_up("89"));
    EXPECT_EQ(look_up("P"), look_up("1"));
    EXPECT_EQ(trimmed(look_up("48")), " -x+1/2,-y+1/2,z; -x+1/2,y,-z+1/2; -x,-y,-z");
}

TEST(GeneratorStrings, LengthOfTheCallersText) {
    // The text is cut without regard to generators: ten characters leave " -x,y+1/2,".
    EXPECT_EQ(look_up("14", 10), p21c.substr(0, 10));
    EXPECT_EQ(look_up("14", 0), "");
    EXPECT_EQ(look_up("14", 140), p21c + std::string(140 - p21c.size(), ' '));
}

// Success clears the flag but not the text, so callers must test Err_Flag and not whether a
// message is present.
TEST(GeneratorStrings, SuccessAfterFailureKeepsTheMessage) {
    look_up("231");
    ASSERT_TRUE(Err_Symtab.Err_Flag);
    look_up("14");
    EXPECT_FALSE(Err_Symtab.Err_Flag);
    EXPECT_EQ(trimmed(Err_Symtab.Err_Text.view()), error_text);
}

TEST(GeneratorStrings, TextsAsPrinted) {
    struct Case { int n; const char* text; };
    // Only the first element names Case: the list's element type is deduced from it, and the bare
    // braces after it then convert.
    for (Case c : {Case{1, "P 1       : x,y,z"}, {2, "P -1      : -x,-y,-z"},
                   {14, "P 21/c    : -x,y+1/2,-z+1/2; -x,-y,-z"},
                   {15, "C 2/c     : x+1/2,y+1/2,z; -x,y,-z+1/2; -x,-y,-z"},
                   {43, "F d d 2   : x+1/2,y+1/2,z; x+1/2,y,z+1/2; -x,-y,z; x+1/4,-y+1/4,z+1/4"},
                   {48, "P n n n   : -x+1/2,-y+1/2,z; -x+1/2,y,-z+1/2; -x,-y,-z"},
                   {62, "P n m a   : -x+1/2,-y,z+1/2; -x,y+1/2,-z; -x,-y,-z"},
                   {70, "F d d d   : x+1/2,y+1/2,z; x+1/2,y,z+1/2; -x+3/4,-y+3/4,z; -x+3/4,y,-z+3/4; -x,-y,-z"},
                   {92, "P 41 21 2 : -x,-y,z+1/2; -y+1/2,x+1/2,z+1/4; -x+1/2,y+1/2,-z+1/4"},
                   {146, "R 3       : x+1/3,y+2/3,z+2/3; -y,x-y,z"},
                   {167, "R -3 c    : x+1/3,y+2/3,z+2/3; -y,x-y,z; y,x,-z+1/2; -x,-y,-z"},
                   {194, "P 63/m m c: -y,x-y,z; -x,-y,z+1/2; y,x,-z; -x,-y,-z"},
                   {203, "F d -3    : x+1/2,y+1/2,z; x+1/2,y,z+1/2; -x+1/4,-y+1/4,z; -x+1/4,y,-z+1/4; z,x,y; -x,-y,-z"},
                   {227, "F d -3 m  : x+1/2,y+1/2,z; x+1/2,y,z+1/2;-x+3/4,-y+1/4,z+1/2;-x+1/4,y+1/2,-z+3/4;z,x,y;y+3/4,x+1/4,-z+1/2;-x,-y,-z"},
                   {230, "I a -3 d  : x+1/2,y+1/2,z+1/2; -x+1/2,-y,z+1/2; -x,y+1/2,-z+1/2; z,x,y; y+3/4,x+1/4,-z+1/4; -x,-y,-z"}}) {
        EXPECT_EQ(trimmed(generator_text(c.n)), c.text) << c.n;
    }
    EXPECT_EQ(trimmed(generator_text(0)), "");
}

TEST(GeneratorStrings, LayoutTheCallersRelyOn) {
    std::size_t longest = 0, longest_piece = 0, most = 0;
    for (int n = 1; n <= 230; ++n) {
        std::string_view t = generator_text(n);
        // Must stop the test on failure, as the indexing and substr(12) below depend on the
        // length.
        ASSERT_EQ(t.size(), 120u);
        EXPECT_EQ(t[10], ':') << n;
        EXPECT_EQ(t[11], ' ') << n;
        longest = std::max(longest, trimmed(t).size());
        std::string gens = trimmed(t.substr(12));
        EXPECT_NE(gens.back(), ';') << n;
        auto p = pieces(gens);
        most = std::max(most, p.size());
        for (const auto& piece : p) {
            EXPECT_FALSE(piece.empty()) << n;
            longest_piece = std::max(longest_piece, piece.size());
        }
        if (n >= 225 && n <= 228) {
            EXPECT_EQ(p.size(), 7u) << n;
        }
    }
    // Exact maxima, so a changed text may need new values here. Group 227 reaches all three: 12
    // characters before the generators plus 102 of generators make 114, in 7 pieces, with
    // "-x+3/4,-y+1/4,z+1/2" at 19.
    EXPECT_EQ(longest, 114u);
    EXPECT_EQ(most, 7u);
    EXPECT_EQ(longest_piece, 19u);
}

// Different generator lists can produce the same group, so the closed groups are compared and not
// the lists.
TEST(GeneratorStrings, EachTextGeneratesTheGroupOfItsSettingsRow) {
    Init_Settings_Table();
    // For these groups the text belongs to the second settings row, the one after the first row
    // found below. Group 48, for example, has its inversion -x,-y,-z at the origin.
    const std::vector<int> two_origins{48, 50, 59, 68, 70, 85, 86, 88, 125, 126, 129, 130, 133, 134, 137, 138,
                                       141, 142, 201, 203, 222, 224, 227, 228};
    std::vector<int> first(231, 0);
    // Runs downwards so that the lowest row of each number is written last and stays.
    for (int i = 612; i >= 1; --i) first[static_cast<std::size_t>(setting_row(i).number)] = i;
    for (int n = 1; n <= 230; ++n) {
        int row = first[static_cast<std::size_t>(n)];
        if (std::find(two_origins.begin(), two_origins.end(), n) != two_origins.end()) ++row;
        // Confirms that the step to the second row has not run into the next group.
        ASSERT_EQ(setting_row(row).number, n);
        std::vector<symtab_test::Op> gens;
        for (const auto& piece : pieces(generator_text(n).substr(12))) {
            auto op = symtab_test::triplet_op(piece);
            ASSERT_TRUE(op) << n << " " << piece;
            gens.push_back(*op);
        }
        auto group = symtab_test::close_group(gens);
        // Rows count from 1, the reference array from 0.
        const auto& ref = symtab_test::Settings_Groups[static_cast<std::size_t>(row - 1)];
        EXPECT_EQ(static_cast<int>(group.size()), ref.order) << n;
        EXPECT_EQ(symtab_test::fingerprint(group), ref.hash) << n;
    }
}

} // namespace
