// Group closure: full operator lists of every setting close to the cctbx group; the lattice comes from
// products as well as inputs; inversions that arise as products; bad generator sets.
#include "symmetry/closure.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "build_fixture.hpp"
#include "symmetry/operator_texts.hpp"
#include "symmetry/spacegroup.hpp"

using namespace TSML_Symmetry;

namespace {

struct Closure_Result {
    int system = -1, centric = -1, lattice = -1, count = 0, generators = -1;
    char letter = '?';
    Tessera::FixedText<2> symbol;
    Vec3f centre{};
    std::vector<Sym_Oper_Type> table; // chosen first, then the skipped ones
    std::vector<Vec3f> centring;
};

Closure_Result close(const std::vector<Sym_Oper_Type>& input) {
    Closure_Result r;
    std::vector<Rot3> rot(std::max<std::size_t>(input.size(), Max_Closure_Table));
    std::vector<Vec3f> tra(rot.size());
    for (std::size_t k = 0; k < input.size(); ++k) {
        rot[k] = input[k].Rotation;
        tra[k] = input[k].Translation;
    }
    r.count = int(input.size());
    int ncent = -1;
    Group_Closure(r.system, r.centric, r.lattice, r.count, rot, tra, r.symbol, r.centre, r.generators, r.letter,
                  &ncent, &r.centring);
    for (std::size_t k = 0; k < Max_Closure_Table; ++k) r.table.push_back({rot[k], tra[k]});
    return r;
}

std::vector<Sym_Oper_Type> ops_of(std::initializer_list<const char*> texts) {
    std::vector<Sym_Oper_Type> ops;
    for (const char* t : texts) {
        Sym_Oper_Type op;
        Xyz_to_Op(t, 1, op.Rotation, op.Translation);
        EXPECT_FALSE(Err_Symmetry.Err_Flag) << t;
        ops.push_back(op);
    }
    return ops;
}

Sym_Oper_Type op_of_token(const std::string& tok) {
    Sym_Oper_Type op;
    for (int i = 0; i < 9; ++i) op.Rotation[i / 3][i % 3] = tok[std::size_t(i)] == '-' ? -1 : tok[std::size_t(i)] == '+' ? 1 : 0;
    for (int i = 0; i < 3; ++i) {
        const char c = tok[std::size_t(9 + i)];
        op.Translation[std::size_t(i)] = float(c >= 'a' ? c - 'a' + 10 : c - '0') / 12.0f;
    }
    return op;
}

std::vector<Vec3f> with_null(std::vector<Vec3f> v) {
    v.insert(v.begin(), Vec3f{0, 0, 0});
    return v;
}

std::vector<Sym_Oper_Type> chosen(const Closure_Result& r) {
    return std::vector<Sym_Oper_Type>(r.table.begin(), r.table.begin() + r.count);
}

} // namespace

TEST(Group_Closure, EveryFullOperatorListClosesToItsGroup) {
    for (const auto& g : symbuild_test::Expected_Groups()) {
        std::vector<Sym_Oper_Type> input;
        for (const auto& tok : g.ops) input.push_back(op_of_token(tok));
        const Closure_Result r = close(input);
        ASSERT_FALSE(Err_Symmetry.Err_Flag) << g.row << " " << Err_Symmetry.message();
        EXPECT_EQ(int(r.centring.size()) + 1, g.lattice_points) << g.row;
        EXPECT_EQ(r.centric != 1, g.centric) << g.row;
        EXPECT_EQ(symbuild_test::Expand(chosen(r), r.centric, r.centre, with_null(r.centring)), g.ops) << g.row;
    }
}

// Whatever the order of a full list, the group is the same: the list reversed, and turned half round
// so that it starts inside.
TEST(Group_Closure, FullListsInAnyOrderCloseToTheirGroup) {
    for (const auto& g : symbuild_test::Expected_Groups()) {
        std::vector<Sym_Oper_Type> input;
        for (const auto& tok : g.ops) input.push_back(op_of_token(tok));
        std::vector<Sym_Oper_Type> reversed(input.rbegin(), input.rend());
        std::vector<Sym_Oper_Type> turned = input;
        std::rotate(turned.begin(), turned.begin() + long(turned.size() / 2), turned.end());
        for (const auto* list : {&reversed, &turned}) {
            const Closure_Result r = close(*list);
            ASSERT_FALSE(Err_Symmetry.Err_Flag) << g.row << " " << Err_Symmetry.message();
            EXPECT_EQ(int(r.centring.size()) + 1, g.lattice_points) << g.row;
            EXPECT_EQ(symbuild_test::Expand(chosen(r), r.centric, r.centre, with_null(r.centring)), g.ops) << g.row;
        }
    }
}

// A lattice translation brings its images under the rotations: (1/2,0,1/2) with a fourfold axis along z
// is an F lattice, whichever comes first; with a twofold axis it stays B.
TEST(Group_Closure, LatticeTranslationsTakeTheirImagesUnderTheRotations) {
    struct Case {
        std::initializer_list<const char*> ops;
        char letter;
        std::size_t centring;
    };
    const Case cases[] = {
        {{"y,-x,z", "x+1/2,y,z+1/2"}, 'F', 3},
        {{"x+1/2,y,z+1/2", "y,-x,z"}, 'F', 3},
        {{"x+1/2,y,z+1/2", "-x,-y,z", "y,-x,z"}, 'F', 3},
        {{"x+1/2,y,z+1/2", "-x,-y,z"}, 'B', 1},
        {{"-x+1/2,-y,z+1/2", "-x,-y,z", "z,x,y"}, 'F', 3},
    };
    for (const Case& c : cases) {
        const Closure_Result r = close(ops_of(c.ops));
        ASSERT_FALSE(Err_Symmetry.Err_Flag) << *c.ops.begin() << " " << Err_Symmetry.message();
        EXPECT_EQ(r.letter, c.letter) << *c.ops.begin();
        EXPECT_EQ(r.centring.size(), c.centring) << *c.ops.begin();
    }
}

TEST(Group_Closure, PartEdgeCases) {
    {
        const Closure_Result r = close(std::vector<Sym_Oper_Type>{});
        EXPECT_EQ(r.letter, 'P');
        EXPECT_EQ(r.lattice, 1);
        EXPECT_EQ(r.count, 1);
        EXPECT_EQ(r.generators, 0);
        EXPECT_EQ(r.centric, 1);
        EXPECT_EQ(r.symbol.str(), "aP");
    }
    {
        const Closure_Result r = close(ops_of({"x,y,z", "-x,-y,-z"}));
        EXPECT_EQ(r.centric, 2);
        EXPECT_EQ(r.count, 1);
        EXPECT_EQ(r.generators, 0);
    }
    {
        const Closure_Result r = close(ops_of({"x+1/2,y+1/2,z"}));
        EXPECT_EQ(r.letter, 'C');
        EXPECT_EQ(r.centring.size(), 1u);
        EXPECT_EQ(r.generators, 0);
    }
    {
        const Closure_Result r = close(ops_of({"x,y+1/2,z+1/2", "x+1/2,y,z+1/2"}));
        EXPECT_EQ(r.letter, 'F');
        ASSERT_EQ(r.centring.size(), 3u);
        EXPECT_EQ(r.centring[0], (Vec3f{0.5f, 0.5f, 0}));
        EXPECT_EQ(r.centring[2], (Vec3f{0, 0.5f, 0.5f}));
    }
    {
        // 2y with the mirror perpendicular to it: the pair gives -1, removed; the 2-fold stays.
        const Closure_Result r = close(ops_of({"-x,y,-z", "x,-y,z"}));
        EXPECT_EQ(r.centric, 2);
        EXPECT_EQ(r.count, 2);
        EXPECT_EQ(r.generators, 1);
    }
    {
        // 2z, 2y, m_x: table E 2z 2y m_x 2x m_y m_z -1, the first four chosen.
        const Closure_Result r = close(ops_of({"-x,-y,z", "-x,y,-z", "-x,y,z"}));
        EXPECT_EQ(r.count, 4);
        EXPECT_EQ(r.generators, 3);
        EXPECT_EQ(r.centric, 2);
        const char* order[] = {"x,y,z", "-x,-y,z", "-x,y,-z", "-x,y,z", "x,-y,-z", "x,-y,z", "x,y,-z", "-x,-y,-z"};
        for (int k = 0; k < 8; ++k) EXPECT_EQ(Op_to_Xyz(r.table[std::size_t(k)].Rotation, r.table[std::size_t(k)].Translation), order[k]) << k;
    }
    {
        // A repeated operator counts once.
        const Closure_Result r = close(ops_of({"-x,y+1/2,-z", "-x,y+1/2,-z"}));
        EXPECT_EQ(r.generators, 1);
        EXPECT_EQ(r.count, 2);
    }
    {
        // Same rotation, translations differing by (1/2,1/2,1/2): one generator and an I lattice.
        const Closure_Result r = close(ops_of({"-x,-y,z", "-x+1/2,-y+1/2,z+1/2"}));
        EXPECT_EQ(r.letter, 'I');
        EXPECT_EQ(r.generators, 1);
    }
}

TEST(Group_Closure, LatticeTranslationsThatArriveAsProducts) {
    // B -1: the product of the two inversions is the pure translation (1/2,0,1/2).
    const Closure_Result b = close(ops_of({"-x+1/2,-y,-z+1/2", "-x,-y,-z"}));
    EXPECT_EQ(b.letter, 'B');
    EXPECT_EQ(b.centric, 2);
    EXPECT_EQ(b.count, 1);
    // (1/2,1/2,1/2) with (1/2,1/2,0) makes four lattice points, not an I lattice.
    const Closure_Result z = close(ops_of({"x+1/2,y+1/2,z+1/2", "x+1/2,y+1/2,z"}));
    EXPECT_EQ(z.letter, 'Z');
    EXPECT_EQ(z.lattice, 8);
    EXPECT_EQ(z.centring.size(), 3u);
    // A whole-cell translation is no centring.
    EXPECT_EQ(close(ops_of({"x+1,y,z"})).letter, 'P');
    // An R centring with a C centring: six lattice points, an unconventional lattice.
    const Closure_Result rc = close(ops_of({"x+2/3,y+1/3,z+1/3", "x+1/2,y+1/2,z"}));
    EXPECT_EQ(rc.lattice, 8);
    EXPECT_EQ(rc.centring.size(), 5u);
    // A pure translation off the reference rows gives Z.
    const Closure_Result t = close(ops_of({"x+1/3,y,z"}));
    EXPECT_EQ(t.letter, 'Z');
    EXPECT_EQ(t.centring.size(), 2u);
    // An inversion as the last generator: a rotation off its point and the inversion commute only up to a
    // lattice translation, which joins the lattice whichever generator comes first (the screw's own
    // powers bring theirs too). The same groups as the element-wise closure finds, and as before the
    // closure checked a doubling generator by its products with the generators alone.
    struct Case {
        std::initializer_list<const char*> ops;
        char letter;
        std::size_t centring;
        int centric;
    };
    const Case commuting[] = {
        {{"-x+1/4,-y,z", "-x,-y,-z"}, 'Z', 1, 2},
        {{"-x,-y,-z", "-x+1/4,-y,z"}, 'Z', 1, 2},
        {{"-x,-y+1/4,z+1/4", "-x,-y,-z"}, 'Z', 3, 2},
        {{"-x,-y,-z", "-x,-y+1/4,z+1/4"}, 'Z', 3, 2},
        {{"y,-x,z+1/4", "-x+1/4,-y+1/4,-z+1/4"}, 'F', 3, 0},
        {{"-x+1/4,-y+1/4,-z+1/4", "y,-x,z+1/4"}, 'F', 3, 0},
        {{"y+1/4,-x,z", "-x,-y,-z"}, 'Z', 3, 2},
        {{"-x,-y,-z", "y+1/4,-x,z"}, 'Z', 3, 2},
        {{"-x,-y,z+1/2", "-x+1/2,-y,-z"}, 'P', 0, 0},
        // Other generators that double the group: a mirror off the fourfold axis, a glide across a
        // twofold one, a mirror of a threefold one; a diagonal glide with a threefold axis does not
        // double it (32 lattice points come of it).
        {{"y,-x,z", "-x+1/2,y,z"}, 'C', 1, 1},
        {{"-x+1/2,y,z", "y,-x,z"}, 'C', 1, 1},
        {{"-x,-y,z", "x+1/4,-y,z"}, 'Z', 1, 1},
        {{"x+1/4,-y,z", "-x,-y,z"}, 'Z', 1, 1},
        {{"-y,x-y,z", "y,x,z+1/2"}, 'P', 0, 1},
        {{"y,x,z+1/2", "-y,x-y,z"}, 'P', 0, 1},
        {{"z,x,y", "y+1/4,x,z"}, 'Z', 31, 1},
        {{"y+1/4,x,z", "z,x,y"}, 'Z', 31, 1},
    };
    for (const Case& c : commuting) {
        const Closure_Result r = close(ops_of(c.ops));
        ASSERT_FALSE(Err_Symmetry.Err_Flag) << *c.ops.begin() << " " << Err_Symmetry.message();
        EXPECT_EQ(r.letter, c.letter) << *c.ops.begin();
        EXPECT_EQ(r.centring.size(), c.centring) << *c.ops.begin();
        EXPECT_EQ(r.centric, c.centric) << *c.ops.begin();
    }
}

TEST(Group_Closure, InversionAsProductKeepsOneOfEachPair) {
    // -1 only as a product: the chosen half holds one of each {g, -g}.
    const Closure_Result r = close(ops_of({"x,y,-z", "-y,x,z"}));
    EXPECT_EQ(r.centric, 2);
    ASSERT_EQ(r.count, 4);
    for (int a = 0; a < r.count; ++a)
        for (int b = 0; b < r.count; ++b) {
            Rot3 m = r.table[std::size_t(b)].Rotation;
            for (auto& row : m)
                for (int& v : row) v = -v;
            EXPECT_NE(r.table[std::size_t(a)].Rotation, m);
        }
    // The 48 operations of m-3m with the improper ones first still build P m -3 m.
    const auto& g = symbuild_test::Expected_Groups()[589 - 1];
    ASSERT_EQ(g.number, 221);
    std::vector<Sym_Oper_Type> input;
    for (const auto& tok : g.ops) input.push_back(op_of_token(tok));
    std::stable_partition(input.begin(), input.end(), [](const Sym_Oper_Type& op) {
        const Rot3& m = op.Rotation;
        const int det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                        m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        return det < 0;
    });
    const Closure_Result c = close(input);
    ASSERT_FALSE(Err_Symmetry.Err_Flag) << Err_Symmetry.message();
    EXPECT_EQ(c.count, 24);
    EXPECT_EQ(c.centric, 2);
    EXPECT_EQ(symbuild_test::Expand(chosen(c), c.centric, c.centre, {Vec3f{0, 0, 0}}), g.ops);
}

TEST(Group_Closure, GeneratorsOfNoCrystallographicGroupFail) {
    struct Case {
        std::vector<Rot3> rot;
        std::vector<Vec3f> tra;
    };
    const Rot3 four_z{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
    const Rot3 three_hex{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}};
    const Rot3 shear{{{1, 1, 0}, {0, 1, 0}, {0, 0, 1}}};
    const Rot3 big{{{1, 5000, 0}, {0, 1, 0}, {0, 0, 1}}};
    const Case cases[] = {
        {{four_z, three_hex}, {{0, 0, 0}, {0, 0, 0}}}, // an infinite point group
        {{shear}, {{0, 0, 0}}},                         // trace 3 but no identity
        {{big}, {{0, 0, 0}}},
        {{Rot3{}}, {{0, 0, 0}}},                        // the zero matrix
        {{Identity_Rotation, Identity_Rotation}, {{1.0f / 12, 0, 0}, {0, 1.0f / 12, 0}}}, // 144 lattice points
    };
    for (const Case& c : cases) {
        std::vector<Rot3> rot = c.rot;
        std::vector<Vec3f> tra = c.tra;
        rot.resize(Max_Closure_Table);
        tra.resize(Max_Closure_Table);
        int system, centric, lattice, count = int(c.rot.size()), generators;
        char letter;
        Tessera::FixedText<2> symbol;
        Vec3f centre;
        Group_Closure(system, centric, lattice, count, rot, tra, symbol, centre, generators, letter);
        if (c.rot.size() == 2 && c.rot[0] == Identity_Rotation) {
            // 144 points fit (at most 192): a Z lattice, no error.
            EXPECT_FALSE(Err_Symmetry.Err_Flag);
            EXPECT_EQ(letter, 'Z');
            EXPECT_EQ(Work_State.Work_Lattice_Count, 144);
            continue;
        }
        EXPECT_TRUE(Err_Symmetry.Err_Flag);
        EXPECT_EQ(Err_Symmetry.message(), " Generators do not form a crystallographic space group");
    }
    // 1/12 along all three axes: 1728 lattice points, more than a record holds.
    std::vector<Rot3> rot(Max_Closure_Table, Identity_Rotation);
    std::vector<Vec3f> tra(Max_Closure_Table);
    tra[0] = {1.0f / 12, 0, 0};
    tra[1] = {0, 1.0f / 12, 0};
    tra[2] = {0, 0, 1.0f / 12};
    int system, centric, lattice, count = 3, generators;
    char letter;
    Tessera::FixedText<2> symbol;
    Vec3f centre;
    Group_Closure(system, centric, lattice, count, rot, tra, symbol, centre, generators, letter);
    EXPECT_EQ(Err_Symmetry.message(), " Generators do not form a crystallographic space group");
}

TEST(Standard_Lattice_Letter, ReferenceRows) {
    char letter = '?';
    const std::vector<Vec3f> ai{{0, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}};
    Standard_Lattice_Letter(2, ai, letter);
    EXPECT_EQ(letter, 'I');
    const std::vector<Vec3f> bc{{0.5f, 0, 0.5f}, {0.5f, 0.5f, 0}};
    Standard_Lattice_Letter(2, bc, letter);
    EXPECT_EQ(letter, 'F');
    Standard_Lattice_Letter(0, {}, letter);
    EXPECT_EQ(letter, 'P');
}

// The twelfths of a translation and the grid test, against the same formulas written with the
// library's floor and round: whole and half twelfths, values beside them, negative, large and
// non-finite values.
TEST(Twelfths, AgreeWithTheLibraryRounding) {
    auto twelfths = [](float x) {
        if (!std::isfinite(x)) return 0;
        const double r = double(x) - std::floor(double(x));
        return Mod12(int(std::lround(12.0 * r)));
    };
    auto on_grid = [](float x) {
        if (!std::isfinite(x)) return false;
        const double r = 12.0 * (double(x) - std::floor(double(x)));
        return std::fabs(r - std::round(r)) <= 12.0 * double(Grid_Tolerance);
    };
    std::vector<float> values{0.0f, -0.0f, 1e-9f, -1e-9f, 3e7f, -3e7f, 1e20f, -1e20f, 1e38f,
                              std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::denorm_min()};
    for (int k = -300; k <= 300; ++k)
        for (const double d : {0.0, 0.5, 0.25, -0.25, 1e-4, -1e-4, 0.999e-3 * 12, 1.001e-3 * 12}) {
            const float x = float((k + d) / 12.0);
            values.push_back(x);
            values.push_back(std::nextafter(x, 1e9f));
            values.push_back(std::nextafter(x, -1e9f));
        }
    for (const float x : values) {
        EXPECT_EQ(Twelfths_Of(x), twelfths(x)) << x;
        EXPECT_EQ(On_Twelfths_Grid(Vec3f{x, 0.25f, 0.5f}), on_grid(x)) << x;
        EXPECT_EQ(On_Twelfths_Grid(Vec3f{0.5f, 0.25f, x}), on_grid(x)) << x;
    }
}

// The code of a rotation against its definition (base-3 digits of the entries plus one, row by row):
// every matrix with entries in -2..2, so each entry is met in and out of range at each place, and
// entries far out of range at each place (a 16-bit view of them must not bring them back in).
TEST(Rotation_Code, AgreesWithTheBaseThreeDigits) {
    auto reference = [](const Rot3& r) {
        int code = 0;
        for (int k = 0; k < 9; ++k) {
            const int e = r[std::size_t(k / 3)][std::size_t(k % 3)];
            if (e < -1 || e > 1) return -1;
            code = 3 * code + e + 1;
        }
        return code;
    };
    int mismatches = 0;
    Rot3 r{};
    for (int n = 0; n < 1953125; ++n) { // 5^9
        for (int k = 0, m = n; k < 9; ++k, m /= 5) r[std::size_t(k / 3)][std::size_t(k % 3)] = m % 5 - 2;
        if (Rotation_Code(r) != reference(r)) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
    for (const int far : {32767, 32768, 65535, 65536, 65537, -32768, -32769, -65535, -65536, -65537,
                          std::numeric_limits<int>::max(), std::numeric_limits<int>::min()})
        for (int k = 0; k < 9; ++k) {
            Rot3 q = Identity_Rotation;
            q[std::size_t(k / 3)][std::size_t(k % 3)] = far;
            EXPECT_EQ(Rotation_Code(q), -1) << far << " at " << k;
        }
    // The identity's digits are 2 1 1 / 1 2 1 / 1 1 2; a negated rotation's are two less each.
    EXPECT_EQ(Rotation_Code(Identity_Rotation), 16484);
    EXPECT_EQ(Rotation_Code(Inversion_Rotation), 19682 - 16484);
}
