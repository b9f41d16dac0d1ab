// Hermann-Mauguin symbols: the reading and checks of the notation, the generator recipes on the
// examples of their description, and every settings-table key read by the interpreter against cctbx.
#include "symmetry/hm_symbols.hpp"

#include <gtest/gtest.h>

#include "build_fixture.hpp"
#include "symmetry/hm_generators.hpp"
#include "symmetry/operator_texts.hpp"
#include "symmetry/spacegroup.hpp"
#include "symtab/settings_table.hpp"

using namespace TSML_Symmetry;

namespace {

// Holds the operators twice, as matrices for expanding the group and as texts for comparing with
// the examples.
struct HM_Result {
    int system = -1, centric = -1, lattice = -1, count = -1;
    Tessera::FixedText<2> symbol;
    std::vector<Sym_Oper_Type> ops;
    std::vector<std::string> texts;
};

// Copies the first count operators from the 24 slots and writes each as text at the same index. As
// with the Hall reader, the centring vectors remain in Work_State and belong to the latest call
// only.
HM_Result read(std::string_view symbol) {
    HM_Result r;
    std::array<Rot3, 24> rot{};
    std::array<Vec3f, 24> tra{};
    Interpret_HM_Symbol(r.system, r.centric, r.lattice, r.count, rot, tra, r.symbol, symbol);
    for (int k = 0; k < r.count; ++k) {
        r.ops.push_back({rot[std::size_t(k)], tra[std::size_t(k)]});
        r.texts.push_back(Op_to_Xyz(rot[std::size_t(k)], tra[std::size_t(k)]));
    }
    return r;
}

// Must be called before the next read, because it takes whatever lattice the last symbol left,
// zero translation included.
std::vector<Vec3f> work_lattice() {
    std::vector<Vec3f> v;
    for (int k = 0; k < Work_State.Work_Lattice_Count; ++k) v.push_back(Work_State.Work_Centring_Vectors[std::size_t(k)]);
    return v;
}

// The settings rows that are always built from their Hall symbol.
constexpr int Exception_Rows[] = {211, 213, 215, 375, 429, 457, 463};

} // namespace

// Compares whole groups, so the interpreter is free to choose other representatives than the
// reference, as long as centre and lattice complete them to the same set.
TEST(HM_Symbols, EveryKeyWithoutSuffixGivesItsGroup) {
    // The table has to be set up before setting_row reads keys from it below.
    TSML_Group_Tables::Init_Settings_Table();
    const auto& groups = symbuild_test::Expected_Groups();
    int tried = 0;
    for (const auto& g : groups) {
        const std::string key = Tessera::trim(TSML_Group_Tables::setting_row(g.row).hm_symbol);
        // A colon starts a setting suffix, as in "R 3 m:r"; those keys are outside this test.
        if (key.find(':') != std::string::npos) continue;
        if (std::find(std::begin(Exception_Rows), std::end(Exception_Rows), g.row) != std::end(Exception_Rows)) continue;
        ++tried;
        const HM_Result r = read(key);
        ASSERT_FALSE(Err_Symmetry.Err_Flag) << g.row << " " << key << ": " << Err_Symmetry.message();
        // Only code 2 counts as centric here, and the expansion below is given the origin as
        // centre, so a centre reported anywhere else would fail.
        EXPECT_EQ(r.centric == 2, g.centric) << g.row << " " << key;
        EXPECT_EQ(symbuild_test::Expand(r.ops, r.centric, {0, 0, 0}, work_lattice()), g.ops) << g.row << " " << key;
    }
    // Guards the two skips above: if they began to drop too many rows, the loop would pass while
    // testing little.
    EXPECT_GT(tried, 500);
}

TEST(HM_Symbols, GeneratorExamples) {
    struct Case {
        const char* symbol;
        int count, centric;
        // Starts at the second operator because the identity is checked on its own below.
        std::vector<std::string> ops; // operators 2.. (all of them when given)
    };
    // The translations follow from repeating the generator modulo a cell. For P 65, z gains 5/6,
    // then 10/6 = 2/3, 15/6 = 1/2, 1/3 and 1/6. For I 41/a, applying the first operator twice
    // gives x: -(x+1/4)+3/4 = -x+1/2 and y: -y+3/4+1/4 = -y, the second operator listed.
    const Case cases[] = {
        {"P 21/c", 2, 2, {"-x,y+1/2,-z+1/2"}},
        {"p 21/c", 2, 2, {"-x,y+1/2,-z+1/2"}},
        {"P21/c", 2, 2, {"-x,y+1/2,-z+1/2"}},
        {"P n m a", 4, 2, {"x+1/2,-y+1/2,-z+1/2", "-x,y+1/2,-z", "-x+1/2,-y,z+1/2"}},
        {"P 21 21 21", 4, 1, {"x+1/2,-y+1/2,-z", "-x,y+1/2,-z+1/2", "-x+1/2,-y,z+1/2"}},
        {"F d d 2", 4, 1, {"-x+1/4,y+1/4,z+1/4", "x+1/4,-y+1/4,z+1/4", "-x,-y,z"}},
        {"C m c a", 4, 2, {"x+1/2,-y+1/2,-z", "-x+1/2,y,-z+1/2", "-x,-y+1/2,z+1/2"}},
        {"I 41/a", 4, 2, {"-y+3/4,x+1/4,z+1/4", "-x+1/2,-y,z+1/2", "y+3/4,-x+3/4,z+3/4"}},
        {"P 41 21 2", 8, 1,
         {"-y+1/2,x+1/2,z+1/4", "-x,-y,z+1/2", "y+1/2,-x+1/2,z+3/4", "y,x,-z", "x+1/2,-y+1/2,-z+3/4", "-y,-x,-z+1/2",
          "-x+1/2,y+1/2,-z+1/4"}},
        {"R -3 m", 6, 2, {"-y,x-y,z", "-x+y,-x,z", "-y,-x,z", "-x+y,y,z", "x,x-y,z"}},
        {"P 63/m m c", 12, 2,
         {"x-y,x,z+1/2", "-y,x-y,z", "-x,-y,z+1/2", "-x+y,-x,z", "y,-x+y,z+1/2", "-y,-x,z", "-x,-x+y,z+1/2",
          "-x+y,y,z", "y,x,z+1/2", "x,x-y,z", "x-y,-y,z+1/2"}},
        {"P -1", 1, 2, {}},
        {"P 1", 1, 1, {}},
        {"P", 2, 1, {"x,-y,z"}},
        {"P 2/m", 2, 2, {"-x,y,-z"}},
        {"P 1 2/m 1", 2, 2, {"-x,y,-z"}},
        {"P 1 1 2/m", 2, 2, {"-x,-y,z"}},
        {"P 21/m 1 1", 2, 2, {"x+1/2,-y,-z"}},
        {"P 1 1 2", 2, 1, {"-x,-y,z"}},
        {"P 21 1 1", 2, 1, {"x+1/2,-y,-z"}},
        {"P m m m", 4, 2, {"x,-y,-z", "-x,y,-z", "-x,-y,z"}},
        {"P 2/m 2/m 2/m", 4, 2, {"x,-y,-z", "-x,y,-z", "-x,-y,z"}},
        {"P n n n", 4, 2, {"x,-y+1/2,-z+1/2", "-x+1/2,y,-z+1/2", "-x+1/2,-y+1/2,z"}},
        {"P 2 2 21", 4, 1, {"x,-y,-z", "-x,y,-z+1/2", "-x,-y,z+1/2"}},
        {"P 21 21 2", 4, 1, {"x+1/2,-y+1/2,-z", "-x+1/2,y+1/2,-z", "-x,-y,z"}},
        {"P m n 21", 4, 1, {"-x,y,z", "x+1/2,-y,z+1/2", "-x+1/2,-y,z+1/2"}},
        {"P c a 21", 4, 1, {"-x+1/2,y,z+1/2", "x+1/2,-y,z", "-x,-y,z+1/2"}},
        {"P 4 m", 4, 1, {"-y,x,z", "-x,-y,z", "y,-x,z"}},
        {"P 65", 6, 1, {"x-y,x,z+5/6", "-y,x-y,z+2/3", "-x,-y,z+1/2", "-x+y,-x,z+1/3", "y,-x+y,z+1/6"}},
    };
    for (const Case& c : cases) {
        const HM_Result r = read(c.symbol);
        ASSERT_FALSE(Err_Symmetry.Err_Flag) << c.symbol << ": " << Err_Symmetry.message();
        // The count leaves out the operators that centre and centring add: P n m a has 4 here and
        // 8 with its centre.
        EXPECT_EQ(r.count, c.count) << c.symbol;
        EXPECT_EQ(r.centric, c.centric) << c.symbol;
        EXPECT_EQ(r.texts[0], "x,y,z");
        // Compares position by position, so the order of the operators is part of the contract.
        // The bound on r.texts is needed because a wrong count above is reported without stopping
        // the test.
        for (std::size_t k = 0; k < c.ops.size() && k + 1 < r.texts.size(); ++k)
            EXPECT_EQ(r.texts[k + 1], c.ops[k]) << c.symbol << " operator " << k + 2;
    }
    // C m m m is not shifted (I m m a is, and checked with every key against cctbx).
    EXPECT_EQ(read("C m m m").texts[1], "x,-y,-z");
    // 6 2 2 has no translations; F -4 d 2 gives the operators of F -4 m 2.
    for (const std::string& t : read("P 6 2 2").texts) EXPECT_EQ(t.find('/'), std::string::npos) << t;
    EXPECT_EQ(read("F -4 d 2").texts, read("F -4 m 2").texts);
    // The full symbol P 4/m -3 2/m is read as tetragonal: the eight operators of 4/mmm.
    const HM_Result full = read("P 4/m -3 2/m");
    // System 4 is tetragonal; a cubic reading would give 7, as for F m -3 m below.
    EXPECT_EQ(full.system, 4);
    EXPECT_EQ(full.count, 8);
}

TEST(HM_Symbols, CrystalSystemAndLatticeSymbol) {
    struct Case {
        const char* symbol;
        int system;
        const char* lattice;
    };
    // The first letter of the symbol comes from the crystal system and the second from the
    // lattice. Systems 5 and 6 share "h", and C 6 is reported as hP, so the second letter need not
    // be the one that was typed.
    const Case cases[] = {{"P -1", 1, "aP"}, {"P 1", 1, "aP"},   {"P 2/m", 2, "mP"},        {"P 2 2 2", 3, "oP"},
                          {"R 3", 5, "hR"},  {"C 6", 6, "hP"},   {"F m -3 m", 7, "cF"},     {"P 4/m -3 2/m", 4, "tP"},
                          {"P", 2, "mP"},    {"I 41/a", 4, "tI"}, {"P 1 1 2/m", 2, "mP"}};
    for (const Case& c : cases) {
        const HM_Result r = read(c.symbol);
        EXPECT_FALSE(Err_Symmetry.Err_Flag) << c.symbol;
        EXPECT_EQ(r.system, c.system) << c.symbol;
        EXPECT_EQ(r.symbol.str(), c.lattice) << c.symbol;
    }
    // Called only for the lattice it leaves behind: the zero translation and the two rhombohedral
    // centring vectors.
    read("R 3");
    EXPECT_EQ(Work_State.Work_Lattice_Count, 3);
}

TEST(HM_Symbols, NotationErrors) {
    // The two longer messages have a carriage return between their halves, so they are joined from
    // pieces at run time.
    const std::string cr(1, '\r');
    struct Case {
        const char* symbol;
        std::string message; // empty: no error
    };
    // Blanks separate the directions, which is what decides most cases: "P 2 mc" has two planes in
    // one direction and fails, "P 2 m c" has one in each and passes. A second digit is a screw
    // subscript, so 65 is a sixfold screw and not a fivefold axis. The subscript must be below the
    // order of the axis, which refuses 23 and 12, while 22 gets the message for a repeated symbol.
    const Case cases[] = {
        {"Q 2", " Wrong space-group symbol: Q 2"},
        {"", " Wrong space-group symbol: "},
        {"P 1 2 X", " The symbol: X is not allowed"},
        {"P 1 5 1", " The fivefold axis is not allowed"},
        {"P 1 65 1", ""},
        {"P 22", " The symbol: 2 has been repeated within the same symmetry direction"},
        {"P 2/m/", " The symbol: / has been repeated within the same symmetry direction"},
        {"P1", ""},
        {"P 2m", " A rotation axis cannot be immediately followed by a plane" + cr + " within the same symmetry direction"},
        {"P m2", " A mirror plane cannot be immediately followed by a rotation axis" + cr + " within the same symmetry direction"},
        {"P 2 mc", " There is more than one plane within the same symmetry direction"},
        {"P 2 m c", ""},
        {"P 23 1 1", " Screw axis: 2 3 not allowed"},
        {"P 12", " Screw axis: 1 2 not allowed"},
        {"P 63/m", ""},
        {"P 42/n", ""},
        {"P 21/c/m", " Wrong space-group symbol: P 21/c/m"},
        // Tables that name no group.
        {"P 1 1 1", " Wrong space-group symbol: P 1 1 1"},
        {"P /3 m 1", " Wrong space-group symbol: P /3 m 1"},
    };
    for (const Case& c : cases) {
        const HM_Result r = read(c.symbol);
        // Every failure here must carry a text, so an empty expected message also means that the
        // flag stays clear.
        EXPECT_EQ(Err_Symmetry.Err_Flag, !c.message.empty()) << c.symbol;
        EXPECT_EQ(Err_Symmetry.message(), Tessera::trim(c.message)) << c.symbol;
        if (!c.message.empty()) {
            // A refused symbol leaves a count of 1, unlike the Hall interpreter, which leaves 0.
            // Callers must look at the flag and not at the count.
            EXPECT_EQ(r.count, 1) << c.symbol;
        }
    }
    // A fifth character in one direction is refused rather than written over the fourth: P 21/c/m was
    // once read as P 1 21/m 1.
    EXPECT_EQ(read("P 21/c/m").count, 1);
    HM_Direction_Table blank;
    for (auto& row : blank) row.fill(' ');
    // Plants an old error to show that the check clears the state itself before it looks at the
    // directions.
    Err_Symmetry.set("old");
    Check_HM_Directions(blank);
    // Blank directions are no error for this check; it judges only the characters that are
    // present.
    EXPECT_FALSE(Err_Symmetry.Err_Flag);
    // The flat text holds three directions of four characters each. Both 2s lie in the first one,
    // so a repeat is found even with blanks between them.
    Check_HM_Directions(std::string_view("2  2        "));
    EXPECT_EQ(Err_Symmetry.message(), " The symbol: 2 has been repeated within the same symmetry direction");
}
