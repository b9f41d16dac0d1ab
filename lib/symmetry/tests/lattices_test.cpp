// Lattice letters into the working lattice, lattice and centre of operator lists, and the naming of
// sets of centring vectors.
#include <gtest/gtest.h>

#include <cmath>

#include "symmetry/lattices.hpp"
#include "symmetry/operator_texts.hpp"
#include "symmetry/spacegroup.hpp"

using namespace TSML_Symmetry;

namespace {

// Rotations and translations are parallel lists: entry k of both makes one operator, so they must
// grow together.
struct OpList {
    std::vector<Rot3> r;
    std::vector<Vec3f> t;
};
OpList ops(std::initializer_list<const char*> texts) {
    OpList l;
    for (const char* s : texts) {
        Rot3 r{};
        Vec3f t{};
        Xyz_to_Op(s, 1, r, t);
        l.r.push_back(r);
        l.t.push_back(t);
    }
    return l;
}

// Collects all that the lattice analysis returns; deciding is its return value, the position of
// the inversion that settled the centre.
struct Type {
    int system = -1, centric = -1, code = -1, deciding = -1;
    Tessera::FixedText<2> symbol;
    Vec3f centre{};
    Tessera::FixedText<1> letter;
};
// Without a letter the analysis names the lattice from the operators; with one it collects their
// translations as centring vectors. Both ways also change the working lattice in Work_State, which
// the tests read afterwards.
Type type_of(const OpList& l, std::optional<std::string_view> given = std::nullopt) {
    Type t;
    t.deciding = Lattice_Type_From_Ops(t.system, t.centric, t.code, int(l.r.size()), l.r, l.t, t.symbol, t.centre,
                                       t.letter, given);
    return t;
}

// Sums the absolute differences without wrapping by a cell, so 0 and 1 count as different.
bool near(const Vec3f& a, const Vec3f& b) {
    return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]) < 1e-6f;
}

} // namespace

TEST(LatticeFromSymbol, Letters) {
    struct Case { const char* symbol; char letter; int code, count; };
    // A leading minus or blanks are skipped, lower case is accepted and the text after the letter
    // does not matter. The counts include the zero translation, which is why P has 1 and F has 4.
    const Case cases[] = {{"-I 4 2", 'I', 5, 2}, {"r", 'R', 6, 3},  {"P n m a", 'P', 1, 1}, {"c", 'C', 4, 2},
                          {"  -F 4 2 3", 'F', 7, 4}, {"A", 'A', 2, 2}, {"b 1 1 2", 'B', 3, 2}};
    for (const Case& c : cases) {
        Lattice_Trans_From_Symbol(c.symbol);
        EXPECT_FALSE(Err_Symmetry.Err_Flag) << c.symbol;
        EXPECT_EQ(Work_State.Work_Lattice_Letter[0], c.letter) << c.symbol;
        EXPECT_EQ(Work_State.Work_Lattice_Code, c.code) << c.symbol;
        EXPECT_EQ(Work_State.Work_Lattice_Count, c.count) << c.symbol;
    }
    Lattice_Trans_From_Symbol("-I 4 2");
    // Index 1 is the first real centring vector; index 0 belongs to the zero translation.
    EXPECT_TRUE(near(Work_State.Work_Centring_Vectors[1], {0.5f, 0.5f, 0.5f}));
    Lattice_Trans_From_Symbol("r");
    EXPECT_EQ(Work_State.Work_Centring_Vectors[1], (Vec3f{Two_Thirds, One_Third, One_Third}));
    EXPECT_EQ(Work_State.Work_Centring_Vectors[2], (Vec3f{One_Third, Two_Thirds, Two_Thirds}));
    Lattice_Trans_From_Symbol("F");
    EXPECT_EQ(Work_State.Work_Centring_Vectors[1], (Vec3f{0.5f, 0.5f, 0}));
    EXPECT_EQ(Work_State.Work_Centring_Vectors[3], (Vec3f{0, 0.5f, 0.5f}));
}

TEST(LatticeFromSymbol, ZLattices) {
    const std::vector<Vec3f> v{{0.5f, 0.5f, 0}, {0, 0, 0.5f}};
    Lattice_Trans_From_Symbol("Z", 2, v);
    EXPECT_FALSE(Err_Symmetry.Err_Flag);
    // Two given vectors plus the zero translation. Their sum (1/2,1/2,1/2) is not added, so this
    // call does not complete the lattice as Lattice_Letter_From_Vectors does.
    EXPECT_EQ(Work_State.Work_Lattice_Count, 3);
    EXPECT_EQ(Work_State.Work_Lattice_Code, 8);
    EXPECT_EQ(Work_State.Work_Centring_Vectors[2], (Vec3f{0, 0, 0.5f}));
    Lattice_Trans_From_Symbol("X", 2, v);
    // X given with vectors is stored under the letter Z.
    EXPECT_EQ(Work_State.Work_Lattice_Letter[0], 'Z');
    Lattice_Trans_From_Symbol("Z");
    EXPECT_EQ(Err_Symmetry.message(), "Unconventional Lattice Symbol Z needs centring vectors");
    // The failed call falls back to the zero translation alone, so the three vectors of the call
    // before do not linger.
    EXPECT_EQ(Work_State.Work_Lattice_Count, 1);
    Centring_Vectors_From_Letter("z");
    EXPECT_TRUE(Err_Symmetry.Err_Flag);
    // More vectors than the working lattice holds.
    const std::vector<Vec3f> many(192, Vec3f{0.5f, 0, 0});
    // 192 vectors and the zero translation would need 193 places, one more than the working
    // lattice has.
    Lattice_Trans_From_Symbol("Z", 192, many);
    EXPECT_EQ(Err_Symmetry.message(), " Too many lattice centring vectors (more than 191)");
    Lattice_Trans_From_Symbol("Z", 191, many);
    EXPECT_FALSE(Err_Symmetry.Err_Flag);
    // 191 vectors just fit. All of them are equal and still each takes a place, so duplicates are
    // not merged here.
    EXPECT_EQ(Work_State.Work_Lattice_Count, 192);
    // A count beyond the vectors given is limited to them.
    Lattice_Trans_From_Symbol("Z", 50, v);
    // Of the 50 announced only two exist, which makes three with the zero translation.
    EXPECT_EQ(Work_State.Work_Lattice_Count, 3);
}

TEST(LatticeFromSymbol, WrongLetters) {
    // Sets a known code first, so that the check below can tell an untouched code from a reset
    // one.
    Lattice_Trans_From_Symbol("C");
    const int code = Work_State.Work_Lattice_Code;
    Lattice_Trans_From_Symbol("Q 2 2");
    EXPECT_EQ(Err_Symmetry.message(), "Wrong Lattice Symbol Q");
    EXPECT_EQ(Work_State.Work_Lattice_Count, 1);
    // After a wrong letter the count and letter are replaced but the code keeps its earlier value,
    // so the three do not describe one lattice until a valid call follows.
    EXPECT_EQ(Work_State.Work_Lattice_Code, code);
    EXPECT_EQ(Work_State.Work_Lattice_Letter[0], 'Q');
    for (const char* s : {"-", "", "   "}) {
        Lattice_Trans_From_Symbol(s);
        // With no letter to report, a blank stands in its place. The comparison covers 22
        // characters, 20 of words and two blanks, because the second blank is the missing letter.
        EXPECT_EQ(Err_Symmetry.Err_Text.str().substr(0, 22), "Wrong Lattice Symbol  ") << '"' << s << '"';
    }
}

TEST(LatticeTypeFromOps, DetectionWithoutLetter) {
    Type t = type_of(ops({"x,y,z", "x+1/2,y+1/2,z"}));
    EXPECT_EQ(t.letter[0], 'C');
    EXPECT_EQ(t.code, 4);
    // Only identity rotations are present, so the crystal system letter is the triclinic "a".
    EXPECT_EQ(t.symbol.str(), "aC");
    t = type_of(ops({"x,y,z", "x+1/2,y+1/2,z", "x,y+1/2,z+1/2"}));
    EXPECT_EQ(t.letter[0], 'F');
    // (1/2,1/2,0) + (0,1/2,1/2) gives (1/2,0,1/2) modulo a cell, so two vectors are enough for F,
    // and all four lattice points are stored.
    EXPECT_EQ(Work_State.Work_Lattice_Count, 4);
    t = type_of(ops({"x,y,z", "x+1/3,y,z"}));
    EXPECT_EQ(t.letter[0], 'Z');
    // Only the listed 1/3 is kept beside zero; its double 2/3 is not added for a Z lattice.
    EXPECT_EQ(Work_State.Work_Lattice_Count, 2);
    t = type_of(ops({"x,y,z", "x+2/3,y+1/3,z+1/3", "-y,x-y,z", "-x+y,-x,z"}));
    // One of the two rhombohedral vectors is enough to recognise R.
    EXPECT_EQ(t.letter[0], 'R');
    EXPECT_EQ(t.symbol.str(), "hR");
    EXPECT_EQ(t.system, 5);
    // An empty list is valid input and gives a primitive lattice without an error.
    t = type_of(OpList{});
    EXPECT_EQ(t.letter[0], 'P');
    EXPECT_FALSE(Err_Symmetry.Err_Flag);
}

TEST(LatticeTypeFromOps, GivenLetterCollects) {
    Type t = type_of(ops({"x,y,z", "x+1/2,y+1/2,z"}), "C");
    // A given letter is not confirmed: the collected vector is exactly the C centring, yet the
    // lattice is reported as Z.
    EXPECT_EQ(t.letter[0], 'Z');
    EXPECT_EQ(t.code, 8);
    EXPECT_EQ(Work_State.Work_Lattice_Count, 2);
    EXPECT_EQ(Work_State.Work_Centring_Vectors[1], (Vec3f{0.5f, 0.5f, 0}));
    t = type_of(ops({"x,y,z", "-x,-y,z"}), "Z");
    // No translation was collected, so the given Z gives way to P, and the twofold axis makes the
    // system monoclinic.
    EXPECT_EQ(t.letter[0], 'P');
    EXPECT_EQ(t.symbol.str(), "mP");
    t = type_of(ops({"x,y,z"}), "I");
    EXPECT_EQ(t.letter[0], 'P');
}

TEST(LatticeTypeFromOps, CentreOfSymmetry) {
    Type t = type_of(ops({"x,y,z", "-x,-y,-z", "-x+1/2,-y,-z"}));
    EXPECT_EQ(t.centric, 2); // one inversion at the origin decides, whatever follows
    // Positions count from 1, so 2 is the first operator after the identity; 0 below means that no
    // inversion was found.
    EXPECT_EQ(t.deciding, 2);
    t = type_of(ops({"x,y,z", "-x+1/2,-y,-z"}));
    EXPECT_EQ(t.centric, 0);
    // The centre is half the translation of the inversion: 1/2 along x puts it at 1/4.
    EXPECT_TRUE(near(t.centre, {0.25f, 0, 0}));
    EXPECT_EQ(t.deciding, 2);
    t = type_of(ops({"x,y,z", "-x+1/2,-y,-z", "-x,-y+1/2,-z"}));
    EXPECT_EQ(t.centric, 0); // the last one decides
    EXPECT_TRUE(near(t.centre, {0, 0.25f, 0}));
    EXPECT_EQ(t.deciding, 3);
    t = type_of(ops({"x,y,z", "-x,-y,z"}));
    EXPECT_EQ(t.centric, 1);
    EXPECT_EQ(t.deciding, 0);
    // An inversion whose translation is a whole-cell or centring translation is at the origin.
    t = type_of(ops({"x,y,z", "-x+1,-y,-z"}));
    EXPECT_EQ(t.centric, 2);
    t = type_of(ops({"x,y,z", "x+1/2,y,z+1/2", "-x+1/2,-y,-z+1/2"}), "B");
    EXPECT_EQ(t.centric, 2);
    EXPECT_TRUE(near(t.centre, {0, 0, 0}));
    t = type_of(ops({"x,y,z", "x+1/2,y+1/2,z", "-x+1/2,-y,-z+1/2"}), "C");
    EXPECT_EQ(t.centric, 0);
    // The same translation (1/2,0,1/2) that B absorbs is no C centring vector, so here the centre
    // stays off the origin at half of it.
    EXPECT_TRUE(near(t.centre, {0.25f, 0, 0.25f}));
}

TEST(LatticeTypeFromOps, Failures) {
    OpList l = ops({"x,y,z"});
    // A diagonal of 3, 1, 1 belongs to no crystallographic rotation, which makes the analysis stop
    // with the lattice symbol still blank.
    l.r.push_back({{{3, 0, 0}, {0, 1, 0}, {0, 0, 1}}});
    l.t.push_back({0, 0, 0});
    Type t = type_of(l);
    EXPECT_EQ(Err_Symmetry.message(), " Axes rotation wrong");
    EXPECT_TRUE(t.symbol.blank());
    OpList big;
    // Entry 0 is the zero translation, so 193 operators bring 192 distinct centring vectors, one
    // over the limit.
    for (int k = 0; k < 193; ++k) {
        big.r.push_back(Identity_Rotation);
        big.t.push_back({float(k) / 193.0f, 0, 0});
    }
    t = type_of(big, "Z");
    EXPECT_EQ(Err_Symmetry.message(), " Too many lattice centring vectors (more than 191)");
}

TEST(LatticeLetterFromVectors, CompletesAndNames) {
    struct Case { std::vector<Vec3f> v; int count; char letter; };
    // Here the count leaves out the zero translation, unlike Work_Lattice_Count. Repeated, zero,
    // nearly zero (0.0001) and NaN vectors are dropped, and missing sums are added: 1/3 along x
    // brings 2/3, so one vector becomes two.
    const std::vector<Case> cases{
        {{{Two_Thirds, One_Third, One_Third}}, 2, 'R'},
        {{{0, 0.5f, 0.5f}, {0.5f, 0, 0.5f}}, 3, 'F'},
        {{{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}}, 1, 'I'},
        {{{0, 0, 0}, {0.0001f, 0, 0}}, 0, 'P'},
        {{}, 0, 'P'},
        {{{0.5f, 0.5f, 0}}, 1, 'C'},
        {{{0, 0.5f, 0.5f}}, 1, 'A'},
        {{{0.5f, 0, 0.5f}}, 1, 'B'},
        {{{0.5f, 0, 0}}, 1, 'Z'},
        {{{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0}}, 3, 'Z'}, // (0,0,1/2) completes it
        {{{One_Third, 0, 0}}, 2, 'Z'},
        {{{std::nanf(""), 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}}, 1, 'I'},
    };
    for (const Case& c : cases) {
        // Works on a copy, because the call rewrites both the vector list and its count.
        std::vector<Vec3f> v = c.v;
        int n = int(v.size());
        char letter = '?';
        // Clears errors left by earlier calls, which would otherwise fail the check of the flag
        // below.
        Reset_Symmetry_Error();
        Lattice_Letter_From_Vectors(n, v, letter);
        EXPECT_EQ(n, c.count) << c.letter;
        EXPECT_EQ(int(v.size()), c.count);
        EXPECT_EQ(letter, c.letter);
        EXPECT_FALSE(Err_Symmetry.Err_Flag);
    }
    std::vector<Vec3f> r{{Two_Thirds, One_Third, One_Third}};
    int n = 1;
    char letter = ' ';
    Lattice_Letter_From_Vectors(n, r, letter);
    // Twice (2/3,1/3,1/3) is (4/3,2/3,2/3), which reduces to this vector.
    EXPECT_TRUE(near(r[1], {One_Third, Two_Thirds, Two_Thirds}));
}

TEST(LatticeLetterFromVectors, StopsAtTheLatticeLimit) {
    // Multiples of 1/200 would need 199 nonzero vectors to close the lattice, so completion runs
    // into the limit of 191.
    std::vector<Vec3f> v{{1.0f / 200.0f, 0, 0}};
    int n = 1;
    char letter = ' ';
    Reset_Symmetry_Error();
    Lattice_Letter_From_Vectors(n, v, letter);
    EXPECT_EQ(Err_Symmetry.message(), " Too many lattice centring vectors (more than 191)");
    EXPECT_EQ(n, 191);
    // The letter is still set when completion stops early, so only the error tells that the set is
    // incomplete.
    EXPECT_EQ(letter, 'Z');
}
