// Operators: application, equality with and without lattice translations, products, membership,
// the hexagonal-columns test, the symbol predicates and the integer vector list.
#include <gtest/gtest.h>

#include "symmetry/lattices.hpp"
#include "symmetry/spacegroup.hpp"
#include "symmetry/sym_oper.hpp"

using namespace TSML_Symmetry;

namespace {
Sym_Oper_Type op(Rot3 r, Vec3f t) { return {r, t}; }
const Rot3 E = Identity_Rotation;
const Rot3 C2z{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
} // namespace

// The x and y signs change and z becomes 0.75 + 0.5 = 1.25. Negative values and values above 1
// must come back as they are; a caller that wants a point in the cell has to fold it.
TEST(SymOper, TransformPointIsNotFolded) {
    const Vec3f x = Transform_Point(op(C2z, {0, 0, 0.5f}), {0.25f, 0.5f, 0.75f});
    EXPECT_FLOAT_EQ(x[0], -0.25f);
    EXPECT_FLOAT_EQ(x[1], -0.5f);
    EXPECT_FLOAT_EQ(x[2], 1.25f);
}

TEST(SymOper, EqualOperatorToleranceIsInclusive) {
    // A shift of 0.0002 still counts as equal and one of 0.0003 does not, so the limit is pinned
    // between them.
    EXPECT_TRUE(Equal_Operator(op(E, {0.5f, 0, 0}), op(E, {0.5002f, 0, 0})));
    EXPECT_FALSE(Equal_Operator(op(E, {0.5f, 0, 0}), op(E, {0.5003f, 0, 0})));
    Rot3 r = E;
    // One changed rotation entry is enough to make the operators differ, even with identical
    // translations.
    r[2][1] = 1;
    EXPECT_FALSE(Equal_Operator(op(E, {0, 0, 0}), op(r, {0, 0, 0})));
}

TEST(SymOper, EqualOperatorLatticeByLetter) {
    const Sym_Oper_Type a = op(E, {0, 0, 0});
    const Sym_Oper_Type body = op(E, {0.5f, 0.5f, 0.5f});
    // (1/2,1/2,1/2) is the centring vector of I, in either letter case. C centres only (1/2,1/2,0)
    // and P nothing, so both refuse it.
    EXPECT_TRUE(Equal_Operator_Lattice(a, body, "I"));
    EXPECT_TRUE(Equal_Operator_Lattice(a, body, "i"));
    EXPECT_FALSE(Equal_Operator_Lattice(a, body, "C"));
    EXPECT_FALSE(Equal_Operator_Lattice(a, body, "P"));
    // Whole cell translations are equivalent under every letter tried here, including a blank and
    // the unknown Q.
    for (const char* l : {"P", "A", "F", " ", "Q", "Z"})
        EXPECT_TRUE(Equal_Operator_Lattice(a, op(E, {1, 0, -1}), l)) << l;
    EXPECT_TRUE(Equal_Operator_Lattice(op(E, {One_Third, Two_Thirds, Two_Thirds}), a, "R"));
    // Taking one cell off y leaves (1/2,1/2,0), a face-centring vector of F.
    EXPECT_TRUE(Equal_Operator_Lattice(op(E, {0.5f, 1.5f, 0}), a, "F"));
    // Lattice-equivalent translations but different rotations.
    EXPECT_FALSE(Equal_Operator_Lattice(a, op(C2z, {1, 0, 0}), "P"));
}

TEST(SymOper, EqualOperatorLatticeZReadsWorkingLattice) {
    // Work_State is shared by the whole program, so it is saved here and put back at the end. The
    // checks between are EXPECT, not ASSERT, because an early return would skip the restore and
    // leak the lattice into later tests.
    const Symmetry_Work_State saved = Work_State;
    const Sym_Oper_Type a = op(E, {0, 0, 0}), b = op(E, {0, 0, 0.5f});
    Lattice_Trans_From_Symbol("P");
    // Only the letter is changed; the lattice translations are still those of P. This shows that Z
    // gets its vectors from the working state and not from the letter.
    Work_State.Work_Lattice_Letter = "Z";
    EXPECT_FALSE(Equal_Operator_Lattice(a, b, "Z")); // one lattice point: like P
    const std::array<Vec3f, 1> v{{{0, 0, 0.5f}}};
    // Registers (0,0,1/2) as the one extra lattice vector, which is exactly the difference between
    // a and b.
    Lattice_Trans_From_Symbol("Z", 1, v);
    EXPECT_TRUE(Equal_Operator_Lattice(a, b, "Z"));
    EXPECT_TRUE(Equal_Operator_Lattice(a, b, "z"));
    Work_State = saved;
}

TEST(SymOper, ProductsWithAndWithoutFolding) {
    const Sym_Oper_Type s = op(C2z, {0, 0, 0.5f});
    // A twofold screw applied twice gives the identity rotation and the translation 1/2 + 1/2 = 1
    // along z. The plain product keeps that whole cell.
    const Sym_Oper_Type p = Operator_Product(s, s);
    EXPECT_EQ(p.Rotation, E);
    EXPECT_EQ(p.Translation, (Vec3f{0, 0, 1}));
    EXPECT_EQ(Operator_Product_In_Cell(s, s).Translation, (Vec3f{0, 0, 0}));
    // Passing false turns the folding off, so the result is again that of the plain product.
    EXPECT_EQ(Operator_Product_In_Cell(s, s, false).Translation, (Vec3f{0, 0, 1}));
    // Order: apply b first. 4+ along z after a translation along x.
    const Rot3 C4z{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
    // The shift (1/4,0,0) is turned by the fourfold axis into (0,1/4,0). In the opposite order it
    // would stay along x.
    const Sym_Oper_Type q = Operator_Product(op(C4z, {0, 0, 0}), op(E, {0.25f, 0, 0}));
    EXPECT_EQ(q.Translation, (Vec3f{0, 0.25f, 0}));
}

TEST(SymOper, IsNewOperator) {
    const std::vector<Sym_Oper_Type> list{op(E, {0, 0, 0}), op(C2z, {0, 0, 0.5f})};
    // With a count of 0 no entry is compared, so even an operator that is in the list counts as
    // new.
    EXPECT_TRUE(Is_New_Operator(op(E, {0, 0, 0}), 0, list));
    EXPECT_FALSE(Is_New_Operator(op(C2z, {0, 0, 0.5001f}), 2, list));
    // The matching entry is the second one, outside the count of 1.
    EXPECT_TRUE(Is_New_Operator(op(C2z, {0, 0, 0.5f}), 1, list));
    EXPECT_FALSE(Is_New_Operator(op(C2z, {0, 0, 0.5f}), 99, list)); // count limited to the list
}

TEST(SymOper, HexagonalColumns) {
    // The second column of this threefold matrix, (-1,-1,0), has two non-zero entries, as happens
    // on hexagonal axes.
    const Rot3 C3z{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}};
    EXPECT_TRUE(Has_Hexagonal_Columns(2, std::vector<Rot3>{E, C3z}));
    // The same threefold matrix as the only operator gives false, so a count of 1 is not enough.
    EXPECT_FALSE(Has_Hexagonal_Columns(1, std::vector<Rot3>{C3z}));
    // The last matrix is a threefold axis along a cube diagonal. It has a single non-zero entry in
    // each column and must not be taken for hexagonal.
    EXPECT_FALSE(Has_Hexagonal_Columns(3, std::vector<Rot3>{E, C2z, {{{0, 1, 0}, {0, 0, -1}, {-1, 0, 0}}}}));
    EXPECT_FALSE(Has_Hexagonal_Columns(5, std::vector<Rot3>{E})); // count limited to the list
}

TEST(SymOper, CharacterPredicates) {
    struct Case { const char* text; bool rot, dec, glide, coord; };
    // The rows pin where the predicates part: 7 is a decimal but not a rotation digit, a glide
    // letter must be upper case, and a coordinate letter may be either case.
    const Case cases[] = {
        {"1", true, true, false, false},  {"6", true, true, false, false}, {"7", false, true, false, false},
        {"0", false, true, false, false}, {"5 ", true, false, false, false}, {"12", false, true, false, false},
        {"A", false, false, true, false}, {"a", false, false, false, false}, {"N", false, false, true, false},
        {"x ", false, false, false, true}, {"Z", false, false, false, true}, {"w", false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Is_Rotation_Digit(c.text), c.rot) << c.text;
        EXPECT_EQ(Is_Decimal_Digit(c.text), c.dec) << c.text;
        EXPECT_EQ(Is_Glide_Letter(c.text), c.glide) << c.text;
        EXPECT_EQ(Is_Coordinate_Letter(c.text), c.coord) << c.text;
    }
}

TEST(SymOper, AllocateIntVectorList) {
    Int_Vector_List l;
    Allocate_Int_Vector_List(l, 4, true);
    // With the flag set, a count of 4 gives 16 vectors while Count stays 4, so the size of Vectors
    // is not the count.
    EXPECT_EQ(l.Vectors.size(), 16u);
    EXPECT_EQ(l.Count, 4);
    // A non-zero value is planted so that the next call can be seen to clear it.
    l.Aux_Count = 7;
    Allocate_Int_Vector_List(l, 0);
    EXPECT_TRUE(l.allocated);
    EXPECT_TRUE(l.Vectors.empty());
    EXPECT_EQ(l.Aux_Count, 0);
    // A negative count is kept in Count but creates no vectors. Code that loops must not take
    // Count for the size of the array.
    Allocate_Int_Vector_List(l, -3);
    EXPECT_EQ(l.Count, -3);
    EXPECT_TRUE(l.Vectors.empty());
}

TEST(SpaceGroupRecord, ResetRestoresTheInitialValue) {
    SpaceGroup_Type g;
    g.Number = 14;
    g.HM_Symbol = "P 1 21/c 1";
    g.Hexagonal = true;
    g.Ops.resize(4);
    g.Op_Texts.resize(4);
    g.Centring_Vectors.resize(1);
    // Writing to the Wyckoff data goes through edit(), while the checks below read it through the
    // arrow operator.
    g.Wyckoff.edit().Orbit_Count = 3;
    g.Wyckoff.edit().Orbits[0].Positions[0] = "0,0,0";
    g.Asym_Unit[0][1] = 1;
    Reset_SpaceGroup(g);
    EXPECT_EQ(g.Number, 0);
    EXPECT_TRUE(g.HM_Symbol.blank());
    // Blank does not mean zero length here: the symbol keeps its fixed width of 20, unlike the
    // Wyckoff position text, which becomes empty.
    EXPECT_EQ(g.HM_Symbol.str().size(), 20u);
    EXPECT_FALSE(g.Hexagonal);
    EXPECT_TRUE(g.Ops.empty() && g.Op_Texts.empty() && g.Centring_Vectors.empty());
    EXPECT_EQ(g.Wyckoff->Orbit_Count, 0);
    EXPECT_TRUE(g.Wyckoff->Orbits[0].Positions[0].empty());
    EXPECT_EQ(g.Asym_Unit[0][1], 0.0f);
}

TEST(SpaceGroupRecord, FixedTexts) {
    for (const char* s : Bravais_Texts) EXPECT_LE(std::string(s).size(), 51u);
    EXPECT_EQ(std::string(Bravais_Texts[6]).size(), 51u);
    EXPECT_EQ(std::string(Bravais_Texts[7]).size(), 51u);
    EXPECT_EQ(std::string(Bravais_Texts[0]).size(), 12u);
    EXPECT_EQ(std::string(Centre_Texts[0]).size(), 26u);
    EXPECT_EQ(std::string(Lattice_Code_Letters), "PABCIRFZ");
    // The length is passed explicitly, so the array needs no terminating null. The letter h stands
    // at both index 4 and index 5, so a search by letter finds only the first.
    EXPECT_EQ(std::string(Crystal_Family_Letters.data(), 7), "amothhc");
}
