// Reflection-condition search: banners and no-condition lines, integral, zonal and serial conditions
// of real groups, the guard order of the sixfold screw axes, and the lines returned in memory.
#include <gtest/gtest.h>

#include <sstream>

#include "hkl_fixture.hpp"
#include "reflections/hkl_conditions.hpp"

using namespace TSML_Hkl_Tools;

namespace {

// Checks the reflection-condition search by the condition numbers in its report, and the printed
// report against the lines returned in memory. A symbol is turned into a group, Search_Extinctions
// fills the lines and their count, and the numbers are cut out of the text. The tests therefore
// depend on the column layout of the report as well as on the crystallography.
std::vector<int> numbers(const std::vector<std::string>& lines, int count) {
    std::vector<int> out;
    // Only the first count lines belong to the report, as the vector may be longer. Columns 6 and
    // 7 hold the number: "     #12:" gives 12, and "     # 7:" gives 7 because stoi skips the
    // blank.
    for (int i = 0; i < count; ++i)
        if (lines[size_t(i)].rfind("     #", 0) == 0) out.push_back(std::stoi(lines[size_t(i)].substr(6, 2)));
    return out;
}

std::vector<int> search(const char* symbol) {
    int n = 0;
    std::vector<std::string> lines;
    Search_Extinctions(hkl_test::group(symbol), n, lines);
    return numbers(lines, n);
}

} // namespace

TEST(Search_Extinctions, IdentityGroupGivesTheBannersOnly) {
    SpaceGroup_Type g;
    g.Multiplicity = g.Reduced_Op_Count = 1;
    g.Ops.push_back({TSML_Symmetry::Identity_Rotation, {0, 0, 0}});
    // Prefilled with x, so that a line neither written nor blanked would show.
    std::vector<std::string> lines(20, std::string(132, 'x'));
    int n = 0;
    Search_Extinctions(g, n, lines);
    // Three sections of five lines each: blank, banner, rule, blank, verdict.
    ASSERT_EQ(n, 15);
    const std::vector<std::string> want{
        "",
        "  >>> Integral reflections conditions for centred lattices:",
        " " + std::string(58, '-'),
        "",
        "      =====>>> no general reflection condition",
        "",
        "  >>> Zonal reflections conditions for glide planes:",
        " " + std::string(51, '-'),
        "",
        "      =====>>> no zonal reflection condition",
        "",
        "  >>> Serial reflections conditions for screw axes:",
        " " + std::string(51, '-'),
        "",
        "      =====>>> no serial reflection condition"};
    for (int i = 0; i < 15; ++i) EXPECT_EQ(Tessera::trim(lines[size_t(i)]), want[size_t(i)]) << i;
    EXPECT_EQ(lines[0].size(), 132u);
    // Lines beyond the report are blanked at their full width, not left as they were.
    for (int i = 15; i < 20; ++i) EXPECT_EQ(lines[size_t(i)], std::string(132, ' '));
    std::vector<std::string> none;
    Search_Extinctions(g, n, none); // an empty array grows to the report
    EXPECT_EQ(none.size(), 15u);
}

TEST(Search_Extinctions, ConditionsOfRealGroups) {
    struct Case {
        const char* group;
        std::vector<int> numbers;
    };
    // Expected: each test set decided with cctbx sgtbx is_sys_absent (Debian python3-cctbx), guards
    // from its crystal system and Laue group (origin choice 2 where there are two).
    const Case cases[] = {
        {"P 1 21/c 1", {12, 44, 48}},
        {"P 21 21 21", {40, 44, 48}},
        {"C m c m", {1, 7, 11, 12, 13, 17, 40, 44, 48}},
        {"F m -3 m", {1, 2, 3, 5, 7, 8, 9, 11, 12, 13, 15, 16, 17, 40, 41, 44, 45, 48, 49}},
        {"F d -3 m", {1, 2, 3, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51}},
        {"P 61", {52, 53, 54, 55, 56, 57, 58}},
        {"P 63/m m c", {22, 23, 24, 25, 52}},
        {"I 41/a", {4, 9, 13, 15, 16, 17, 25, 26, 27, 28, 30, 40, 44, 49, 50, 51}},
        {"R -3 c", {6, 19, 20, 21, 52, 53, 54}},
        {"P 42/n b c", {7, 11, 17, 25, 28, 30, 40, 44, 49}},
        {"I a -3 d", {4, 7, 8, 9, 11, 12, 13, 15, 16, 17, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51}},
    };
    // Numbers must match in order too. P 21 21 21 has neither centring nor glide planes, so 40, 44
    // and 48 come from its three screw axes. Weaker conditions are listed along with stronger
    // ones: l=6n for P 61 implies l=2n, so it also reports 52, the one serial condition of P 63/m
    // m c.
    for (const Case& c : cases) EXPECT_EQ(search(c.group), c.numbers) << c.group;
}

TEST(Write_Extinctions, LinesAndNoUnit) {
    const SpaceGroup_Type g = hkl_test::group("P 1 21/c 1");
    // Without a stream the call still loads the condition texts, which the next two checks rely
    // on.
    Write_Extinctions(g); // nothing written, the table loaded
    EXPECT_TRUE(Condition_Texts_Loaded);
    EXPECT_EQ(Condition_Texts[0].size(), 80u);
    std::ostringstream out;
    Write_Extinctions(g, &out);
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    int n = 0;
    std::vector<std::string> found;
    Search_Extinctions(g, n, found);
    ASSERT_EQ(int(lines.size()), n);
    // The printed lines may carry trailing blanks, while lines returned into an initially empty
    // vector do not, so only the printed side is trimmed.
    for (int i = 0; i < n; ++i) EXPECT_EQ(Tessera::trim(lines[size_t(i)]), found[size_t(i)]);
    // The prefix takes 10 characters and the text is padded to 80, which makes the 90 checked
    // below.
    const std::string c12 = "     #12: " + Tessera::fixed("(  h  0  l)     l=2n : (010) glide plane with c/2 translation (c)", 80);
    EXPECT_NE(std::find(lines.begin(), lines.end(), c12), lines.end());
    EXPECT_EQ(c12.size(), 90u);
    std::ostringstream fo;
    Write_Extinctions(hkl_test::group("I a -3 d"), &fo);
    // The leading newline pins the match to the start of a line; numbers below 10 are padded with
    // a blank.
    EXPECT_NE(fo.str().find("\n     #39: ( -h  k  h)  2h+k=4n"), std::string::npos);
    EXPECT_NE(fo.str().find("\n     # 7: (  0  k  l)     k=2n"), std::string::npos);
}
