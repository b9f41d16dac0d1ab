// The m-3m and 6/mmm reference tables: their self-consistency (texts against matrices, negated halves,
// closure, labels, moment texts) and the look-ups of numbers, symbols, moment and Seitz texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "symmetry/operator_texts.hpp"
#include "symmetry/reference_tables.hpp"
#include "symmetry/spacegroup.hpp"

using namespace TSML_Symmetry;

namespace {

Rot3 rot(std::string s) {
    // The table texts carry brackets that are taken off before parsing: (-y, x, z) becomes -y, x,
    // z. The string is passed by value, so the table is not touched.
    s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == '(' || c == ')'; }), s.end());
    Rot3 r{};
    Xyz_to_Op(s, 1, r);
    EXPECT_FALSE(Err_Symmetry.Err_Flag) << s;
    return r;
}
Rot3 moment_rot(std::string s) {
    // Dropping each M turns a moment text into an ordinary operator text: (-My, Mx, Mz) becomes
    // (-y, x, z), which rot can parse.
    for (std::size_t p; (p = s.find('M')) != std::string::npos;) s.erase(p, 1);
    return rot(s);
}
Rot3 neg(Rot3 r) {
    for (auto& row : r)
        for (int& e : row) e = -e;
    return r;
}
// Matrix product a times b, summed into a zeroed result; as an operation, b acts first and a
// second.
Rot3 mul(const Rot3& a, const Rot3& b) {
    Rot3 c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
    return c;
}
Rot3 matrix_of(int number) {
    // Numbers count from 1 and their sign selects the matrix or its negative, so -26 is the
    // negative of entry 25 of the array. Zero is not a valid number here, because it would index
    // before the start.
    const Rot3& m = Reference_Rotations[std::size_t(std::abs(number) - 1)];
    return number > 0 ? m : neg(m);
}

template <std::size_t N> void check_table(const std::array<Reference_Row, N>& table, std::size_t op_width) {
    std::set<std::string> labels;
    for (std::size_t k = 0; k < N; ++k) {
        const Reference_Row& row = table[k];
        // The columns have fixed widths, blanks included, and the texts built from them rely on
        // this. The operator width is 10 in the cubic table and 14 in the hexagonal one.
        EXPECT_EQ(std::string(row.Operator_Text).size(), op_width);
        EXPECT_EQ(std::string(row.Symbol_Text).size(), 14u);
        EXPECT_EQ(std::string(row.Moment_Text).size(), 19u);
        EXPECT_EQ(std::string(row.Label).size(), 3u);
        EXPECT_EQ(rot(row.Operator_Text), matrix_of(row.Number)) << k + 1;
        EXPECT_EQ(moment_rot(row.Moment_Text), matrix_of(row.Number)) << k + 1; // R itself, not det(R) R
        // The second half repeats the first with the inversion applied, in the same order: in the
        // cubic table row 25 must carry the negative of row 1's number.
        if (k >= N / 2) {
            EXPECT_EQ(row.Number, -table[k - N / 2].Number);
        }
        labels.insert(Tessera::trim_both(row.Label));
    }
    // N rows that contain all of h1 to hN can hold no label twice, so this proves uniqueness as
    // well as completeness.
    for (std::size_t k = 1; k <= N; ++k) EXPECT_EQ(labels.count("h" + std::to_string(k)), 1u) << k;
}

} // namespace

TEST(ReferenceTables, CountsAndSampleRows) {
    EXPECT_EQ(Cubic_Reference_Table.size(), 48u);
    EXPECT_EQ(Hexagonal_Reference_Table.size(), 24u);
    EXPECT_EQ(Reference_Rotations.size(), 36u);
    EXPECT_EQ(Seitz_Fractions.size(), 16u);
    // Row 16 bears the label h14, so labels cannot be worked out from the row's position.
    const Reference_Row& c16 = Cubic_Reference_Table[15];
    EXPECT_STREQ(c16.Operator_Text, "(-y, x, z)");
    EXPECT_STREQ(c16.Symbol_Text, " 4+ ( 0, 0, z)");
    EXPECT_STREQ(c16.Moment_Text, "(-My, Mx, Mz)      ");
    EXPECT_STREQ(c16.Label, "h14");
    const Reference_Row& h2 = Hexagonal_Reference_Table[1];
    EXPECT_STREQ(h2.Operator_Text, "(  -y, x-y, z)");
    EXPECT_STREQ(h2.Symbol_Text, " 3+ ( 0, 0, z)");
    EXPECT_STREQ(h2.Label, " h3");
    EXPECT_STREQ(Seitz_Fractions[0].Text, " 0 ");
    EXPECT_STREQ(Seitz_Fractions[15].Text, "4  ");
}

TEST(ReferenceTables, SelfConsistent) {
    check_table(Cubic_Reference_Table, 10);
    check_table(Hexagonal_Reference_Table, 14);
    // Matrices 1-24 form 432 and 25-36 form 622.
    for (auto [lo, hi] : {std::pair{0, 24}, std::pair{24, 36}}) {
        // A finite set of invertible matrices that is closed under multiplication is a group, so
        // testing the products of all pairs is enough. The two blocks are tested apart because
        // together they are not closed.
        const std::vector<Rot3> g(Reference_Rotations.begin() + lo, Reference_Rotations.begin() + hi);
        for (const Rot3& a : g)
            for (const Rot3& b : g) EXPECT_NE(std::find(g.begin(), g.end(), mul(a, b)), g.end());
    }
    EXPECT_EQ(Reference_Rotations[0], Identity_Rotation);
    EXPECT_EQ(Reference_Rotations[24], Identity_Rotation);
}

TEST(ReferenceOpNumber, Search) {
    struct Case { const char* op; int first, last, number; };
    // The lowest match wins, so x,y,z gives 1 over the full range and 25 when the search starts
    // there. A match with the negated matrix gives a negative number: y,-x+y,-z is minus entry 26.
    // Limits such as -5 and 99 are cut to the table, and the reversed range 30 to 20 finds
    // nothing.
    const Case cases[] = {{"x,y,z", 1, 36, 1},       {"-x,-y,-z", 1, 36, -1}, {"-y,x-y,z", 1, 24, 0},
                          {"-y,x-y,z", 25, 36, 26}, {"-x,-y,z", 25, 36, 28}, {"y,-x+y,-z", 1, 36, -26},
                          {"x,y,z", 25, 36, 25},    {"-x,-y,z", -5, 99, 2},   {"x,y,z", 30, 20, 0}};
    for (const Case& c : cases) {
        Rot3 r{};
        Xyz_to_Op(c.op, 1, r);
        int n = 99;
        Reference_Op_Number(r, c.first, c.last, n);
        EXPECT_EQ(n, c.number) << c.op;
        EXPECT_EQ(Err_Symmetry.Err_Flag, c.number == 0) << c.op;
        // The record form must give the same number with a translation of (1/2,0,0), which plays
        // no part in the search.
        EXPECT_EQ(Reference_Op_Number(Sym_Oper_Type{r, {0.5f, 0, 0}}, c.first, c.last), c.number);
    }
    Rot3 r{};
    Xyz_to_Op("-y,x-y,z", 1, r);
    Reference_Op_Number(r, 1, 24);
    // The advice names the group that belongs to the range searched: P m -3 m for 1 to 24, P 6/m m
    // m for 25 to 36, and both for the full range.
    EXPECT_EQ(Err_Symmetry.message(), " Try to re-write your S.O. using a rotational part identical to a S.O. of the "
                                      "space group P m -3 m");
    Xyz_to_Op("z,x,y", 1, r);
    Reference_Op_Number(r, 25, 36);
    EXPECT_EQ(Err_Symmetry.message().substr(Err_Symmetry.message().size() - 9), "P 6/m m m");
    Reference_Op_Number(Rot3{}, 1, 36);
    EXPECT_EQ(Err_Symmetry.message().substr(Err_Symmetry.message().size() - 21), "P m -3 m or P 6/m m m");
}

TEST(ReferenceTexts, MomentSymbolAndLabel) {
    auto r = [](const char* s) {
        Rot3 m{};
        Xyz_to_Op(s, 1, m);
        return m;
    };
    for (bool hex : {false, true}) {
        EXPECT_EQ(Moment_Text_Of_Op(r("-x,-y,-z"), hex), "(-Mx,-My,-Mz)      ");
        EXPECT_EQ(Moment_Text_Of_Op(r("y,-x+y,-z"), hex), "(    My,-Mx+My,-Mz)"); // hexagonal row in both
        EXPECT_EQ(Moment_Text_Of_Op(r("-y,x-y,z"), hex), "(   -My, Mx-My, Mz)");
        // This operation exists in the cubic table alone, yet its moment text is also found with
        // the hexagonal flag set. The symbol look-up further down does not cross over like this:
        // z,x,y gives blanks there.
        EXPECT_EQ(Moment_Text_Of_Op(r("-z,-y,-x"), hex), "(-Mz,-My,-Mx)      ");
        EXPECT_EQ(Reference_Symbol_Of_Op(r("y,x,z"), hex), "  m ( x, x, z)");
        EXPECT_EQ(Reference_Symbol_Of_Op(r("-y,-x,z"), hex), "  m ( x,-x, z)");
    }
    EXPECT_EQ(Reference_Symbol_Of_Op(r("-y,x,z"), false), " 4+ ( 0, 0, z)");
    EXPECT_EQ(Reference_Symbol_Of_Op(r("x-y,x,z"), true), " 6+ ( 0, 0, z)");
    EXPECT_EQ(Op_Symbol_And_Label(r("-y,x,z"), false), " 4+ ( 0, 0, z) -> h14");
    EXPECT_EQ(Op_Symbol_And_Label(r("x,y,-z"), true), "  m ( x, y, 0) -> h16");
    EXPECT_EQ(Reference_Symbol_Of_Op(r("z,x,y"), true), std::string(14, ' '));
    EXPECT_TRUE(Err_Symmetry.Err_Flag);
    EXPECT_EQ(Err_Symmetry.message().substr(Err_Symmetry.message().size() - 9), "P 6/m m m");
    // The blank result keeps the full width: 14 for the symbol, 4 for the arrow with its blanks
    // and 3 for the label make 21.
    EXPECT_EQ(Op_Symbol_And_Label(r("z,x,y"), true), std::string(21, ' '));
    EXPECT_EQ(Moment_Text_Of_Op(Rot3{}, false), std::string(19, ' '));
    // The flagless forms read the flag of the group built last.
    const bool saved = Work_State.Work_Hexagonal;
    // The flag is global, so it is set by hand for both cases and put back at the end to keep
    // later tests unaffected.
    Work_State.Work_Hexagonal = true;
    EXPECT_EQ(Reference_Symbol_Of_Op(r("x-y,x,z")), " 6+ ( 0, 0, z)");
    Work_State.Work_Hexagonal = false;
    EXPECT_EQ(Reference_Symbol_Of_Op(r("-y,x,z")), " 4+ ( 0, 0, z)");
    Work_State.Work_Hexagonal = saved;
}

TEST(ReferenceTexts, Seitz) {
    std::string t(30, '#');
    Seitz_Text_Of_Ref_Op(2, {0, 0, 0.5f}, t, false);
    // The text takes 23 characters of the 30, and the rest of the string is left alone.
    EXPECT_EQ(t, "{-x,-y, z|  0   0  1/2}#######");
    std::string e;
    Seitz_Text_Of_Ref_Op(1, {-0.25f, 0, 0.3f}, e, false);
    // Each fraction takes four places, a sign and three characters. The value 0.3 is not in the
    // fraction table and adds nothing, so the closing bracket comes right after the second
    // component: 10 + 4 + 4 + 1 = 19.
    EXPECT_EQ(e, "{ x, y, z|-1/4  0 }");
    EXPECT_EQ(e.size(), 19u);
    // Clearing matters: an empty string takes the length of the result, whereas the 19 characters
    // already there would cut it short.
    e.clear();
    Seitz_Text_Of_Ref_Op(2, {0, 0, 1.0f / 3.0f}, e, true);
    EXPECT_EQ(e, "{  -y, x-y, z|  0   0  1/3}");
    // Rows outside the table give a blank text.
    std::string b(10, '#');
    // The hexagonal table ends at row 24. A row out of range blanks the whole string but keeps its
    // length of 10.
    Seitz_Text_Of_Ref_Op(25, {0, 0, 0}, b, true);
    EXPECT_EQ(b, std::string(10, ' '));
    b.assign(10, '#');
    Seitz_Text_Of_Ref_Op(0, {0, 0, 0}, b, false);
    EXPECT_EQ(b, std::string(10, ' '));
    // Row 48 is the last valid cubic row. The ten places hold just the operator part, and what
    // does not fit is dropped.
    Seitz_Text_Of_Ref_Op(48, {0, 0, 0}, b, false);
    EXPECT_EQ(b, "{ z, y, x|");
}
