// The setting-transformation table: record layout by column, the identity and exception counts of each
// field, Schoenflies symbols, determinants, and conjugations of known operations.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "group_closure.hpp"
#include "symtab/settings_table.hpp"
#include "symtab/transform_table.hpp"

using namespace TSML_Group_Tables;

namespace {

// Trims both ends, since a field of this table can begin with a placement blank as well as end in
// padding.
std::string trimmed(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return std::string(s);
}

class TransformTable : public ::testing::Test {
protected:
    void SetUp() override { was_present = Transform_Table_Present(); Init_Transform_Table(); }
    void TearDown() override { if (!was_present) Free_Transform_Table(); }
    bool was_present = false;
};

int determinant(const symtab_test::Affine& a) {
    const auto& m = a.m;
    return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) + m[2] * (m[3] * m[7] - m[4] * m[6]);
}

TEST_F(TransformTable, RecordsAndFieldCounts) {
    std::map<std::string, int> identities;
    int full_symbols = 0;
    for (int n = 1; n <= 230; ++n) {
        const auto& r = transform_record(n);
        ASSERT_EQ(r.text.size(), 91u) << n;
        if (r.Schoenflies_Symbol().back() != ' ') ++full_symbols;
        for (const char* code : {"ML", "KO", "BC", "ZA"}) {
            std::string_view f = r.field(code);
            auto a = symtab_test::read_triplet(f);
            ASSERT_TRUE(a) << n << " " << code << " [" << f << "]";
            if (trimmed(f) == "x,y,z") ++identities[code];
            // The placement blank: ML never, the others before a letter (KO 38-41 and 57 also before "-").
            bool blank = f[0] == ' ';
            std::string t = trimmed(f);
            bool want = std::string(code) != "ML" &&
                        (t[0] != '-' || (std::string(code) == "KO" && ((n >= 38 && n <= 41) || n == 57)));
            EXPECT_EQ(blank, want) << n << " " << code;
        }
    }
    EXPECT_EQ(identities, (std::map<std::string, int>{{"ML", 181}, {"KO", 130}, {"BC", 75}, {"ZA", 183}}));
    EXPECT_EQ(full_symbols, 49);
    EXPECT_EQ(transform_record(0).text.size(), 91u);
    // A number beyond 230 gives a record of blanks, and an unknown field code gives an empty text,
    // so neither look-up fails.
    EXPECT_EQ(transform_record(231).field("ML"), std::string(17, ' '));
    EXPECT_EQ(transform_record(1).field("IT"), "");
}

TEST_F(TransformTable, SchoenfliesSymbols) {
    struct Case { int n; const char* s; };
    for (Case c : {Case{1, "C1_1"}, {2, "C1_i"}, {14, "C5_2h"}, {81, "S1_4"}, {99, "C1_4v"}, {110, "C12_4v"},
                   {174, "C1_3h"}, {195, "T1"}, {200, "T1_h"}, {207, "O1"}, {230, "O10_h"}}) {
        EXPECT_EQ(trimmed(transform_record(c.n).Schoenflies_Symbol()), c.s) << c.n;
    }
}

TEST_F(TransformTable, ColumnsOfTelltaleRows) {
    const auto& r1 = transform_record(1);
    // Fields are found by column: the symbol takes 0-5, ML 6-22, KO 23-40, BC 41-72 and ZA 73-90,
    // 91 in all. The identity starts one column later in KO, BC and ZA because of the placement
    // blank.
    EXPECT_EQ(r1.text.substr(0, 11), "C1_1  x,y,z");
    EXPECT_EQ(r1.text.substr(24, 5), "x,y,z");
    EXPECT_EQ(r1.text.substr(42, 5), "x,y,z");
    EXPECT_EQ(r1.text.substr(74, 5), "x,y,z");
    const auto& r14 = transform_record(14);
    EXPECT_EQ(trimmed(r14.ML_Transform()), "z,x,y");
    EXPECT_EQ(r14.text.substr(23, 15), "-z+1/4,x,-y+1/4");
    EXPECT_EQ(r14.text.substr(42, 15), "z-1/4,-x,-y+1/4");
    EXPECT_EQ(r14.text.substr(73, 6), "-x,z,y");
    EXPECT_EQ(transform_record(57).KO_Transform().substr(0, 13), " -z,-y-1/4,-x");
    EXPECT_EQ(transform_record(70).BC_Transform(), " x+y+z-15/8,-x-y+z+5/8,x-y-z+5/8");
    EXPECT_EQ(transform_record(203).KO_Transform(), " x-7/8,y-7/8,z-7/8");
    EXPECT_EQ(transform_record(203).text.substr(41, 30), "-x+y+z-7/8,x-y+z-7/8,x+y-z-7/8");
    // KO fills its 18 columns here, so BC follows with no separator; only the column positions
    // tell the fields apart.
    EXPECT_EQ(transform_record(48).text.substr(23, 36), " x-1/4,y-1/4,z-1/4-y+1/4,x-1/4,z-1/4");
}

TEST_F(TransformTable, Determinants) {
    const std::vector<int> rhombohedral{146, 148, 155, 160, 161, 166, 167};
    auto is_rh = [&](int n) { return std::find(rhombohedral.begin(), rhombohedral.end(), n) != rhombohedral.end(); };
    std::map<int, int> bc;
    for (int n = 1; n <= 230; ++n) {
        const auto& r = transform_record(n);
        auto det = [&](const char* code) { return determinant(*symtab_test::read_triplet(r.field(code))); };
        EXPECT_EQ(det("ML"), 1) << n;
        // A determinant of 3 belongs to the step from the triple hexagonal cell to the primitive
        // rhombohedral cell with a third of its volume.
        EXPECT_EQ(det("ZA"), is_rh(n) ? 3 : 1) << n;
        // For these five numbers the KO triplet changes the handedness of the axes, hence -1.
        int ko = (n == 26 || n == 30 || n == 62 || n == 63 || n == 64) ? -1 : (is_rh(n) ? 3 : 1);
        EXPECT_EQ(det("KO"), ko) << n;
        ++bc[det("BC")];
    }
    // BC leads to a primitive cell, so the determinant is the number of lattice points in the
    // starting cell: 3 for the seven rhombohedral groups, 4 for the sixteen face-centred ones. The
    // counts add up to 230.
    EXPECT_EQ(bc, (std::map<int, int>{{1, 149}, {2, 58}, {3, 7}, {4, 16}}));
}

// (P,p) op (P,p)^-1 for a unimodular P, translations reduced modulo 1.
symtab_test::Op conjugate(const symtab_test::Affine& t, const symtab_test::Op& op) {
    symtab_test::Op p;
    p.r = t.m;
    p.t = t.c;
    // Inverse of an integer matrix of determinant +-1 by its adjugate.
    const auto& m = t.m;
    // With d = +1 or -1, dividing by d is the same as multiplying by it, which keeps the inverse
    // in integers. Entries with determinant 2, 3 or 4 must not be passed in.
    int d = determinant(t);
    symtab_test::Op inv;
    inv.r = {(m[4] * m[8] - m[5] * m[7]) * d, (m[2] * m[7] - m[1] * m[8]) * d, (m[1] * m[5] - m[2] * m[4]) * d,
             (m[5] * m[6] - m[3] * m[8]) * d, (m[0] * m[8] - m[2] * m[6]) * d, (m[2] * m[3] - m[0] * m[5]) * d,
             (m[3] * m[7] - m[4] * m[6]) * d, (m[1] * m[6] - m[0] * m[7]) * d, (m[0] * m[4] - m[1] * m[3]) * d};
    for (int i = 0; i < 3; ++i) {
        int s = 0;
        // The inverse of x' = P x + p is x = P^-1 x' - P^-1 p, hence the minus sign and the
        // product with the inverse matrix.
        for (int j = 0; j < 3; ++j) s -= inv.r[static_cast<std::size_t>(3 * i + j)] * t.c[static_cast<std::size_t>(j)];
        inv.t[static_cast<std::size_t>(i)] = s;
    }
    // Read from the right: back to the old axes, the operation there, then forward to the new
    // ones. With a shift of -6 along each axis, the inversion gets -6 - 6 = -12, reduced to 12, or
    // 1/2.
    return symtab_test::multiply(symtab_test::multiply(p, op), inv);
}

TEST_F(TransformTable, ConjugationsOfKnownOperations) {
    // For number 14 ML is z,x,y, so y+1/2, the second component of the screw operation, becomes
    // the third as z+1/2, and -z+1/2 moves to the first as -x+1/2.
    struct Case { int n; const char* code; const char* op; const char* expected; };
    for (Case c : {Case{3, "ML", "-x,y,-z", "-x,-y,z"}, {3, "KO", "-x,y,-z", "-x,-y,z"},
                   {3, "BC", "-x,y,-z", "-x,-y,z"}, {3, "ZA", "-x,y,-z", "-x,-y,z"},
                   {14, "ML", "-x,y+1/2,-z+1/2", "-x+1/2,-y,z+1/2"}, {14, "ML", "-x,-y,-z", "-x,-y,-z"},
                   {14, "KO", "-x,y+1/2,-z+1/2", "-x,-y,z+1/2"}, {14, "KO", "-x,-y,-z", "-x+1/2,-y,-z+1/2"},
                   {14, "BC", "-x,y+1/2,-z+1/2", "-x,-y,z+1/2"}, {14, "BC", "-x,-y,-z", "-x+1/2,-y,-z+1/2"},
                   {14, "ZA", "-x,y+1/2,-z+1/2", "-x,-y+1/2,z+1/2"}, {14, "ZA", "-x,-y,-z", "-x,-y,-z"},
                   {48, "ML", "-x+1/2,-y+1/2,z", "-x,-y,z"}, {48, "ML", "-x,-y,-z", "-x+1/2,-y+1/2,-z+1/2"}}) {
        auto t = symtab_test::read_triplet(transform_record(c.n).field(c.code));
        auto op = symtab_test::triplet_op(c.op);
        auto want = symtab_test::triplet_op(c.expected);
        ASSERT_TRUE(t && op && want);
        EXPECT_EQ(conjugate(*t, *op), *want) << c.n << " " << c.code << " " << c.op;
    }
}

TEST_F(TransformTable, PrimitiveCellsTurnCentringsIntoLatticeVectors) {
    // BC of 229 maps (1/2,1/2,1/2) to (1,1,1); BC of 225 maps the three face centrings to lattice vectors.
    struct Case { int n; std::array<int, 3> centring; };
    for (Case c : {Case{229, {12, 12, 12}}, {225, {0, 12, 12}}, {225, {12, 0, 12}}, {225, {12, 12, 0}}}) {
        auto t = *symtab_test::read_triplet(transform_record(c.n).BC_Transform());
        for (int i = 0; i < 3; ++i) {
            int s = 0;
            for (int j = 0; j < 3; ++j) s += t.m[static_cast<std::size_t>(3 * i + j)] * c.centring[static_cast<std::size_t>(j)];
            // Only the matrix acts on a centring vector, since it is a difference of two points
            // and the shift cancels. For 229 each sum is 24, one whole lattice step; any multiple
            // of 24, also a negative one, passes.
            EXPECT_EQ(s % 24, 0) << c.n;
        }
    }
}

} // namespace

namespace {

// The origin shift of the ML entry (KO for 227 and 228) carries each origin-choice-2 group of the settings
// table onto its origin-choice-1 group: x1 = x2 + p.
TEST_F(TransformTable, OriginShiftsRelateTheOriginChoiceRows) {
    // The fixture looks after the transform table only, so this test notes and restores the
    // settings table itself.
    bool had_settings = Settings_Table_Present();
    Init_Settings_Table();
    int pairs = 0;
    for (int i = 1; i < Num_Settings; ++i) {
        const auto &r1 = setting_row(i), &r2 = setting_row(i + 1);
        // Codes such as "1cab" are not equal to "1", so only the pairs with the plain codes take
        // part.
        if (trimmed(r1.setting_code) != "1") continue;
        ASSERT_EQ(trimmed(r2.setting_code), "2");
        int n = r1.number;
        auto shift = *symtab_test::read_triplet(transform_record(n).field(n == 227 || n == 228 ? "KO" : "ML"));
        std::vector<symtab_test::Op> moved;
        for (const auto& op : symtab_test::hall_group(trimmed(r2.hall_symbol))) {
            symtab_test::Op o = op;
            for (int k = 0; k < 3; ++k) {
                int rp = 0;
                for (int j = 0; j < 3; ++j) rp += op.r[static_cast<std::size_t>(3 * k + j)] * shift.c[static_cast<std::size_t>(j)];
                // The same t + p - R p as in hall_group. For number 48 the inversion of row 284
                // has R = -1, so a shift of 1/4 gives 6 + 6 = 12, the translation of "-1n" in row
                // 283.
                o.t[static_cast<std::size_t>(k)] = symtab_test::mod24(op.t[static_cast<std::size_t>(k)] + shift.c[static_cast<std::size_t>(k)] - rp);
            }
            moved.push_back(o);
        }
        // The shift changes the translations and with them the order, while hall_group returns a
        // sorted list; vectors compare element by element.
        std::sort(moved.begin(), moved.end());
        EXPECT_EQ(moved, symtab_test::hall_group(trimmed(r1.hall_symbol))) << i << " " << r1.hm_symbol;
        ++pairs;
    }
    // Matches the 24 rows with code "1" in the settings histogram.
    EXPECT_EQ(pairs, 24);
    if (!had_settings) Free_Settings_Table();
}

} // namespace
