// Hall interpreter: every Hall symbol of the settings table against the cctbx groups, the strict
// grammar, the "-1" term and the change of origin that moves the centre.
#include "symmetry/hall_symbols.hpp"

#include <gtest/gtest.h>

#include "build_fixture.hpp"
#include "symmetry/operator_texts.hpp"
#include "symmetry/spacegroup.hpp"

using namespace TSML_Symmetry;

namespace {

// The -1 defaults make a value the interpreter leaves unset stand out from real codes, which start
// at 0.
struct Hall_Result {
    int system = -1, centric = -1, lattice = -1, count = -1, generators = -1;
    std::vector<Sym_Oper_Type> ops;
    Tessera::FixedText<2> symbol;
    Vec3f centre{};
};

// Interprets one symbol into fixed arrays of 24 slots and copies out only the first count
// operators, so a failed symbol with count 0 gives an empty list. The lattice is not returned
// here: it stays in Work_State until the next call.
Hall_Result read(std::string_view symbol) {
    Hall_Result r;
    std::array<Rot3, 24> rot{};
    std::array<Vec3f, 24> tra{};
    Interpret_Hall_Symbol(r.system, r.centric, r.lattice, r.count, rot, tra, r.symbol, r.centre, r.generators, symbol);
    for (int k = 0; k < r.count; ++k) r.ops.push_back({rot[std::size_t(k)], tra[std::size_t(k)]});
    return r;
}

// Copies the centring vectors left by the last interpreted symbol. The list includes the zero
// translation, so a primitive lattice gives one entry. Call it before another read, which replaces
// the shared lattice.
std::vector<Vec3f> work_lattice() {
    std::vector<Vec3f> v;
    for (int k = 0; k < Work_State.Work_Lattice_Count; ++k) v.push_back(Work_State.Work_Centring_Vectors[std::size_t(k)]);
    return v;
}

} // namespace

TEST(Hall_Symbols, EveryTableSymbolGivesTheCctbxGroup) {
    const auto& groups = symbuild_test::Expected_Groups();
    // Stops here if the reference list has another length, since the loop would otherwise pass on
    // a short or empty list.
    ASSERT_EQ(groups.size(), 612u);
    for (const auto& g : groups) {
        const Hall_Result r = read(g.hall);
        ASSERT_FALSE(Err_Symmetry.Err_Flag) << g.row << " " << g.hall << ": " << Err_Symmetry.message();
        // Codes 0 (centre off the origin) and 2 (centre at the origin) are both centrosymmetric;
        // only 1 means no centre.
        EXPECT_EQ(r.centric != 1, g.centric) << g.row << " " << g.hall;
        EXPECT_EQ(Work_State.Work_Lattice_Count, g.lattice_points) << g.hall;
        // The result holds reduced operators, so centre and lattice must be multiplied in before
        // comparing with the full group.
        EXPECT_EQ(symbuild_test::Expand(r.ops, r.centric, r.centre, work_lattice()), g.ops) << g.row << " " << g.hall;
    }
}

namespace {
// Keeps the interpreter's order, so tests that compare the whole vector pin the order of the
// operators too.
std::vector<std::string> texts(const Hall_Result& r) {
    std::vector<std::string> t;
    for (const auto& op : r.ops) t.push_back(Op_to_Xyz(op.Rotation, op.Translation));
    return t;
}
// For examples where an operator must be present but its position is not part of the test.
bool has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }
} // namespace

TEST(Hall_Symbols, Examples) {
    Hall_Result r = read("P 1");
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.centric, 1);
    EXPECT_EQ(r.lattice, 1);
    EXPECT_EQ(read("-P 1").centric, 2);
    EXPECT_EQ(texts(read("P 2yb")), (std::vector<std::string>{"x,y,z", "-x,y+1/2,-z"}));
    EXPECT_EQ(texts(read("p 2yb")), (std::vector<std::string>{"x,y,z", "-x,y+1/2,-z"}));
    r = read("-P 2ac 2n");
    // Four, not eight: the centre is reported through the centric code and its operators are not
    // listed.
    EXPECT_EQ(r.count, 4);
    EXPECT_EQ(r.centric, 2);
    EXPECT_EQ(r.lattice, 1);
    EXPECT_EQ(r.system, 3);
    EXPECT_EQ(r.generators, 2);
    r = read("C -2yc");
    EXPECT_EQ(texts(r), (std::vector<std::string>{"x,y,z", "x,-y,z+1/2"}));
    EXPECT_EQ(r.lattice, 4);
    // The count includes the zero translation beside (1/2,1/2,0).
    EXPECT_EQ(Work_State.Work_Lattice_Count, 2);
    r = read("P 31 2c (0 0 1)");
    EXPECT_EQ(r.count, 6);
    // The change of origin is in twelfths. Shifting by 1/12 along z adds 2/12 to an operator that
    // reverses z, so the 1/2 of 2c becomes 1/2 + 1/6 = 2/3.
    EXPECT_TRUE(has(texts(r), "-y,-x,-z+2/3"));
    r = read("P 4 -1n");
    EXPECT_EQ(r.count, 4);
    EXPECT_EQ(r.centric, 0);
    // The inversion carries n = (1/2,1/2,1/2), and its fixed point is half of that. The "-1n" term
    // is not counted among the generators, which leaves one.
    EXPECT_EQ(r.centre, (Vec3f{0.25f, 0.25f, 0.25f}));
    EXPECT_EQ(r.generators, 1);
    r = read("R 3");
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(r.lattice, 6);
    // This fills all 24 slots of the operator arrays; F centring is kept apart from the count.
    EXPECT_EQ(read("F 4d 2 3").count, 24);
    r = read("P 61 2 (0 0 -1)");
    EXPECT_EQ(r.count, 12);
    EXPECT_TRUE(has(texts(r), "x-y,x,z+1/6"));
    // The shift of -1/12 adds -1/6 to the reversed z, which wraps to 5/6, while the sixfold axis
    // keeps its 1/6.
    EXPECT_TRUE(has(texts(r), "-y,-x,-z+5/6"));
    // Each axis gains 2/12 = 1/6 only on the coordinates it reverses: x and y for the axis along
    // z, y and z for the one along x.
    EXPECT_EQ(texts(read("P 2 2 (1 1 1)")),
              (std::vector<std::string>{"x,y,z", "-x+1/6,-y+1/6,z", "x,-y+1/6,-z+1/6", "-x+1/6,y,-z+1/6"}));
    r = read("P");
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.generators, 0);
}

TEST(Hall_Symbols, InversionTermAndCentre) {
    // "-1" is never a rotation term: P 2 -1 is P 1 1 2/m with the centre at the origin.
    Hall_Result r = read("P 2 -1");
    EXPECT_EQ(texts(r), (std::vector<std::string>{"x,y,z", "-x,-y,z"}));
    EXPECT_EQ(r.centric, 2);
    EXPECT_EQ(r.generators, 1);
    r = read("P -1");
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.centric, 2);
    EXPECT_EQ(r.generators, 0);
    // An inversion that arises as a product: same group as -P 2, one operator per pair.
    r = read("P 2 -2z");
    // -2z is x,y,-z, and its product with -x,-y,z is -x,-y,-z, so the centre is found although no
    // term names it.
    EXPECT_EQ(r.centric, 2);
    EXPECT_EQ(texts(r), (std::vector<std::string>{"x,y,z", "-x,-y,z"}));
    r = read("-P 2 -1");
    // Giving the centre twice, by the leading minus and by "-1", is accepted and adds no operator.
    EXPECT_FALSE(Err_Symmetry.Err_Flag);
    EXPECT_EQ(r.count, 2);
    r = read("P 4 -2 3");
    EXPECT_EQ(r.count, 24);
    EXPECT_EQ(r.centric, 2);
    // An inversion whose translation is a centring vector is at the origin.
    r = read("B 2ab 2c -1ac");
    // The translation of -1ac is (1/2,0,1/2), which is the B centring vector itself.
    EXPECT_EQ(r.centric, 2);
    EXPECT_EQ(r.centre, (Vec3f{0, 0, 0}));
    r = read("C 2bc 2n -1ab");
    EXPECT_EQ(r.centric, 2);
    // The change of origin moves the inversion centre too.
    r = read("-P 2 (0 0 1)");
    // The code changes from 2 to 0 as soon as the centre leaves the origin, even though the symbol
    // starts with a minus.
    EXPECT_EQ(r.centric, 0);
    EXPECT_EQ(r.centre, (Vec3f{0, 0, 1.0f / 12.0f}));
    EXPECT_TRUE(has(texts(r), "-x,-y,z"));
    r = read("-P 2 (0 0 6)");
    // Six twelfths move the centre to z = 1/2. The inversion then reads -z+1, which equals -z
    // modulo a cell, so there is a centre at the origin again.
    EXPECT_EQ(r.centric, 2);
}

// A face-diagonal axis in the first term refers to c (Hall's default first axis): the groups as cctbx
// builds them (sgtbx.space_group(symbol).all_ops(), as_xyz()).
TEST(Hall_Symbols, FaceDiagonalAxisOfTheFirstTerm) {
    struct Case {
        const char* symbol;
        std::vector<std::string> ops;
    };
    // The lists hold whole groups, with inverted and centred operators written out: C 2"c has two
    // operators times two lattice points, four in all.
    const Case cases[] = {
        {"P 2\"", {"x,y,z", "y,x,-z"}},
        {"P 2'", {"x,y,z", "-y,-x,-z"}},
        {"-P 2\"", {"x,y,z", "y,x,-z", "-x,-y,-z", "-y,-x,z"}},
        {"P -2\"", {"x,y,z", "-y,-x,z"}},
        {"C 2\"c", {"x,y,z", "y,x,-z+1/2", "x+1/2,y+1/2,z", "y+1/2,x+1/2,-z+1/2"}},
        {"P 2\"n", {"x,y,z", "y+1/2,x+1/2,-z+1/2"}},
        {"P 2\" 2", {"x,y,z", "y,x,-z", "x,-y,-z", "-y,x,z", "-y,-x,-z", "-x,-y,z", "-x,y,-z", "y,-x,z"}},
    };
    for (const Case& c : cases) {
        const Hall_Result r = read(c.symbol);
        ASSERT_FALSE(Err_Symmetry.Err_Flag) << c.symbol << ": " << Err_Symmetry.message();
        std::vector<Sym_Oper_Type> want;
        for (const std::string& t : c.ops) {
            Sym_Oper_Type op;
            Xyz_to_Op(t, 1, op.Rotation, op.Translation);
            want.push_back(op);
        }
        EXPECT_EQ(symbuild_test::Expand(r.ops, r.centric, r.centre, work_lattice()),
                  symbuild_test::Sorted_Tokens(want))
            << c.symbol;
    }
}

TEST(Hall_Symbols, TextsOutsideTheGrammar) {
    struct Case {
        const char* symbol;
        const char* message; // "" for the flag with a blank text
    };
    // "P 1a" fails because an identity rotation with a translation of 1/2 would be a centring that
    // the letter P does not have.
    const Case cases[] = {
        {"Q 1", " IBRAVL is Equal Zero"},
        {"", " IBRAVL is Equal Zero"},
        {"-", " IBRAVL is Equal Zero"},
        {"P  2", ""},
        {"P 5", ""},
        {"P 2 21", ""},
        {"P 1*", ""},
        {"P 4'", ""},
        {"P 2 3\"", ""},
        {"P21/c", " Wrong Hall symbol: P21/c"},
        {"P 21/c", ""},
        {"P 4/n:2", " Wrong Hall symbol: P 4/n:2"},
        {"P 2 2 2 2 2", " Wrong Hall symbol: P 2 2 2 2 2"},
        {"P 2 2 2 2 2 2 2 2 2", " Wrong Hall symbol: P 2 2 2 2 2 2 2 2 2"},
        {"P 3*1", " Wrong Hall symbol: P 3*1"},
        {"P 2 (0 0 1 1)", " Wrong Hall symbol: P 2 (0 0 1 1)"},
        {"P 2 (0 0 a)", " Wrong Hall symbol: P 2 (0 0 a)"},
        {"P 2 (0 0 1", " Wrong Hall symbol: P 2 (0 0 1"},
        {"P -1 2", " Wrong Hall symbol: P -1 2"},
        {"-P 2 -1a", " Wrong Hall symbol: -P 2 -1a"},
        {"P 2 2 2a", " Generators do not form a crystallographic space group"},
        {"P 6 4", " Dimension of Table exceeded (II)"},
        {"P 1a", " Generators do not form a crystallographic space group"},
    };
    for (const Case& c : cases) {
        const Hall_Result r = read(c.symbol);
        // The flag is checked apart from the text, because for the blank messages it is the only
        // sign of failure.
        EXPECT_TRUE(Err_Symmetry.Err_Flag) << c.symbol;
        EXPECT_EQ(Err_Symmetry.message(), Tessera::trim(c.message)) << c.symbol;
        // A refused symbol leaves no operators at all, not even the identity.
        EXPECT_EQ(r.count, 0) << c.symbol;
    }
}
