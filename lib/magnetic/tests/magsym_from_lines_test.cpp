// Control-file magnetic groups: the operator forms and counts, completion of the list, identity
// placement, the mode switch to the data base and the error texts; orbits, form-factor keys and the
// structure record made from a group.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "magnetic/magnetic_orbits.hpp"
#include "magnetic/magstructure_from_group.hpp"
#include "magnetic/magsym_from_lines.hpp"
#include "magnetic/magsym_from_ops.hpp"

using namespace TSML_Mag_Structures;

namespace {

std::vector<std::string> Block(const std::string& counts, const std::vector<std::string>& tail) {
    std::vector<std::string> l{
        "Pn'ma'  number: 62.448     <--Magnetic Space group symbol (BNS symbol & number)",
        "Transform to standard: a,b,c;0,0,0     <--Basis transformation from current to standard",
        "Parent Space Group: Pnma  IT_number:   62    <--Non-magnetic Parent Group",
        "! Nsym   Cen  N_Clat N_Ant",
        counts,
    };
    // The tail goes in unchanged, so a test can leave out a heading, add comment lines or stop
    // early to shape the block it needs.
    l.insert(l.end(), tail.begin(), tail.end());
    return l;
}

TEST(MsgFromPcrLines, OperatorFormsAndCompletion) {
    // Centric flag 2, one centring and one anti-centring vector: 4 x 2 x (2 + 1) = 24 operators.
    const auto lines = Block("   4   2   1   1",
                             {"! Centring vectors", "  0.5 0.5 0.0", "! Anti-Centring vectors", "  0.0 0.0 0.5",
                              "! Operators", "  1 x,y,z                  mx,my,mz   +1",
                              "! a comment between operators", "  2 -x+1/2,-y,z+1/2       -mx,-my,mz  +1",
                              "3 -x,y+1/2,-z          mx,-my,mz  -1", "  4 x+1/2,-y+1/2,-z+1/2   -mx,my,-mz  -1",
                              "  5 x,y,z mx,my,mz +1"});
    Magnetic_Space_Group_Type g;
    Reset_Mag_Structures_Error();
    // The range is given as first and last line counted from 1 with the last one included, hence 1
    // and size() rather than 0 and size() - 1.
    Msg_From_Pcr_Lines(lines, 1, static_cast<int>(lines.size()), g, "PCR");
    ASSERT_FALSE(Err_Mag_Structures.Err_Flag) << Err_Mag_Structures.message();
    EXPECT_EQ(g.bns_symbol.trimmed(), "Pn'ma'");
    EXPECT_EQ(g.bns_number.trimmed(), "62.448");
    EXPECT_EQ(g.parent_symbol.trimmed(), "Pnma");
    EXPECT_EQ(g.parent_number, 62);
    EXPECT_EQ(g.transform_to_standard.trimmed(), "a,b,c;0,0,0"); // the "<--" comment is no part of it
    // The block holds five operator lines but announces four. Reading the fifth as well would give
    // 5 x 2 x 3 = 30, so 24 also shows that reading stops at the announced count.
    EXPECT_EQ(g.multiplicity, 24);
    // The anti-centring vector 0,0,1/2 joins a translation to time inversion, which makes a
    // black-white lattice and therefore type 4.
    EXPECT_EQ(g.magnetic_type, 4);
    EXPECT_EQ(g.centred, 2);
    // The counts line announces one centring vector, but the group also counts the zero
    // translation, giving 2. The anti-centring count gets no such extra entry and stays at the 1
    // that was read.
    EXPECT_EQ(g.num_centring, 2);
    EXPECT_EQ(g.num_anticentring, 1);
    EXPECT_TRUE(g.mxyz_notation);
    // Index 2 is the third operator line, the first with time inversion -1. Its sign is kept in
    // phase, while the moment text is stored as written.
    EXPECT_EQ(g.mag_ops[2].phase, -1.0f);
    EXPECT_EQ(g.mag_op_texts[2].trimmed(), "mx,-my,mz");
    // Inverted copies keep the moment part; anti-centring copies change its sign.
    EXPECT_EQ(g.op_texts[4].trimmed(), "-x,-y,-z");
    // The completed list has a fixed order: 0 to 3 as read, 4 to 7 their inverted copies, 8 to 15
    // those eight shifted by the centring vector, 16 to 23 the eight shifted by the anti-centring
    // vector. Index 4 is thus the inverse of operator 0, and a moment, being an axial vector, does
    // not change under unprimed inversion.
    EXPECT_EQ(g.mag_ops[4].moment_rot, g.mag_ops[0].moment_rot);
    EXPECT_EQ(g.op_texts[8].trimmed(), "x+1/2,y+1/2,z");
    EXPECT_EQ(g.op_texts[16].trimmed(), "x,y,z+1/2");
    // Operator 16 comes from operator 0, whose phase is +1, so the anti-centring vector turns it
    // into -1 and reverses all three moment components. The translation is the vector itself.
    EXPECT_EQ(g.mag_ops[16].phase, -1.0f);
    EXPECT_EQ(g.mag_op_texts[16].trimmed(), "-mx,-my,-mz");

    // With the notation argument the moment texts are in u, v, w.
    Msg_From_Pcr_Lines(lines, 1, static_cast<int>(lines.size()), g, "pcr", "uvw");
    EXPECT_FALSE(g.mxyz_notation);
    EXPECT_EQ(g.mag_op_texts[2].trimmed(), "u,-v,w");
}

// The vectors in the Fortran forms every other line of the control file takes (D exponents, a point
// without digits on one side, a plus sign) give the group of the plain forms; a value beyond single
// precision or no number is refused.
TEST(MsgFromPcrLines, CentringVectorsReadByTheRuleOfEveryNumber) {
    const std::vector<std::string> ops{"! Operators", "  1 x,y,z                  mx,my,mz   +1",
                                       "  2 -x+1/2,-y,z+1/2       -mx,-my,mz  +1"};
    // Builds and reads one block that differs only in its two vector lines. The error record is
    // global and is reset here before reading, so the caller inspects the outcome after the call,
    // and only until the next call.
    auto group = [&](const std::string& centring, const std::string& anti) {
        std::vector<std::string> tail{"! Centring vectors", centring, "! Anti-Centring vectors", anti};
        tail.insert(tail.end(), ops.begin(), ops.end());
        const auto lines = Block("   2   0   1   1", tail);
        Magnetic_Space_Group_Type g;
        Reset_Mag_Structures_Error();
        Msg_From_Pcr_Lines(lines, 1, static_cast<int>(lines.size()), g, "PCR");
        return g;
    };
    const auto plain = group("  0.5 0.5 0.0", "  0.0 0.0 0.5");
    ASSERT_FALSE(Err_Mag_Structures.Err_Flag) << Err_Mag_Structures.message();
    // Two operators, no inverted copies for flag 0, and three translations (zero, centring,
    // anti-centring) give 2 x 1 x 3 = 6.
    ASSERT_EQ(plain.multiplicity, 6);
    // Both pairs spell the plain vectors differently: 0.5D0, 5.D-1, .5E+00 and 5D-1 are all one
    // half, while +.0 and 0. are zero. Results must therefore agree exactly, not just within a
    // tolerance.
    for (const auto& [c, a] : {std::pair{"  0.5D0 5.D-1 0.0", "  0 +.0 .5E+00"}, std::pair{"  .5 0.5d0 0.", "  0.0 0.0 5D-1"}}) {
        const auto g = group(c, a);
        ASSERT_FALSE(Err_Mag_Structures.Err_Flag) << c << " / " << a << ": " << Err_Mag_Structures.message();
        // This has to stop the test on a mismatch, because the loop below uses the plain group's
        // count to index the texts of both groups.
        ASSERT_EQ(g.multiplicity, plain.multiplicity) << c;
        // Operators are compared index by index, so the order of the completed list has to match
        // too, not only its contents.
        for (int i = 0; i < plain.multiplicity; ++i)
            EXPECT_EQ(g.op_texts[i].trimmed(), plain.op_texts[i].trimmed()) << c << " / " << a << ", operator " << i;
    }
    // 1e39 is a valid number but lies above the largest single-precision value of about 3.4e38.
    // The other two fail as text: NaN is refused as a vector component, and 0.5x has a letter left
    // after the number.
    for (const char* bad : {"  0.5 0.5 1e39", "  0.5 0.5 NaN", "  0.5 0.5 0.5x"}) {
        // The returned group is dropped on purpose, since only the error record left by the call
        // matters here.
        group(bad, "  0.0 0.0 0.5");
        EXPECT_EQ(Err_Mag_Structures.message(), Tessera::trim(std::string(" Error reading a centring vector: ") + bad)) << bad;
    }
}

// A failure names the line of the block it concerns (the caller turns it into the file's line).
TEST(MsgFromPcrLines, FailuresNameTheirLine) {
    const struct {
        std::vector<std::string> lines;
        int line;
    } rows[] = {
        {Block("   2   0", {"! Operators", "  1 x,y,z,+1"}), 5},
        {Block("   1   0   1   0", {"! Centring vectors", "  0.5 0.5 0.5x", "! Operators", "  1 x,y,z,+1"}), 7},
        {Block("   2   0   0   0", {"! Operators", "  1 x,y,z,+1", "  2 x,y,q,+1", "!Atom"}), 8},
        {Block("   1   0   0   0", {"! Operators", "  1 x,y,z,a"}), 7},
        {Block("   1   0   0   0", {"! Operators", "  1 x,y,z,+1"}), 0},
    };
    for (const auto& r : rows) {
        Magnetic_Space_Group_Type g;
        Reset_Mag_Structures_Error();
        // Starting at -1, a value no row expects, makes the 0 of the successful row proof that the
        // call wrote the result itself.
        int line = -1;
        Msg_From_Pcr_Lines(r.lines, 1, static_cast<int>(r.lines.size()), g, "PCR", std::nullopt, nullptr, &line);
        EXPECT_EQ(line, r.line) << Err_Mag_Structures.message();
        // Flag and line must agree: the flag is set exactly in the rows whose expected line is not
        // 0.
        EXPECT_EQ(Err_Mag_Structures.Err_Flag, r.line != 0) << Err_Mag_Structures.message();
    }
}

TEST(MsgFromPcrLines, HeaderItemsEndAtTheirComment) {
    // Each item ends where its line's "<--" comment begins; a line without one gives the whole rest.
    struct Case {
        // The first two fields are input lines of the header, the last two the texts expected from
        // them. The pair of rows differs in whether a "<--" comment follows the item.
        std::string parent, from_parent, symbol, transform;
    } cases[] = {
        {"Parent Space Group: Pnma     <--Non-magnetic Parent Group", "Transform from Parent: a,2b,c;0,0,0  <--from parent",
         "Pnma", "a,2b,c;0,0,0"},
        {"Parent Space Group: Pnma", "Transform from Parent: 2a,b,c;1/2,0,0", "Pnma", "2a,b,c;1/2,0,0"},
    };
    for (const auto& c : cases) {
        // These blocks are written out in full because the shared helper has no "Transform from
        // Parent" line. The operator follows the counts directly, without an "! Operators"
        // heading, and is still found.
        const std::vector<std::string> lines{
            "Pn'ma'  number: 62.448     <--Magnetic Space group symbol (BNS symbol & number)",
            "Transform to standard: a,b,c;-1/4,0,0<--Basis transformation", c.parent, c.from_parent,
            "! Nsym   Cen  N_Clat N_Ant", "   1   1   0   0", "  1 x,y,z   mx,my,mz   +1"};
        Magnetic_Space_Group_Type g;
        Reset_Mag_Structures_Error();
        Msg_From_Pcr_Lines(lines, 1, static_cast<int>(lines.size()), g, "PCR");
        ASSERT_FALSE(Err_Mag_Structures.Err_Flag) << Err_Mag_Structures.message();
        // Here the "<--" touches the last digit with no blank between, so the cut must be made at
        // the marker and not at a following space.
        EXPECT_EQ(g.transform_to_standard.trimmed(), "a,b,c;-1/4,0,0");
        EXPECT_EQ(g.parent_symbol.trimmed(), c.symbol);
        EXPECT_EQ(g.transform_from_parent.trimmed(), c.transform);
    }
}

TEST(MsgFromPcrLines, TwoWordFormAndIdentityFirst) {
    // The third line would supply the identity, but the count of 2 ends reading before it. The
    // second line is x,y,z with time inversion -1, which does not pass for the identity.
    const auto lines = Block("   2   0   0   0", {"  1 -x,-y,-z,+1", "  2 x,y,z,-1", "  3 x,y,z,+1"});
    Magnetic_Space_Group_Type g;
    Reset_Mag_Structures_Error();
    Msg_From_Pcr_Lines(lines, 1, static_cast<int>(lines.size()), g, "PCR");
    // Only two operator lines are read and neither is the identity.
    EXPECT_EQ(Err_Mag_Structures.message(), " The identity operator is not provided in the PCR file");

    const auto ok = Block("   3   1   0   0", {"  1 -x,-y,-z,+1", "  2 x,y,z,+1", "3 x,-y,z,-1"});
    Reset_Mag_Structures_Error();
    Msg_From_Pcr_Lines(ok, 1, static_cast<int>(ok.size()), g, "PCR");
    ASSERT_FALSE(Err_Mag_Structures.Err_Flag) << Err_Mag_Structures.message();
    // Centric flag 1 adds no inverted copies and no vectors are announced, so the three operators
    // read remain three. Completion does not test whether they close into a group.
    EXPECT_EQ(g.multiplicity, 3);
    EXPECT_EQ(g.centred, 0);
    // The identity was on the second line and is moved to index 0, which pushes the inversion from
    // the first line to index 1. The third operator keeps its place.
    EXPECT_EQ(g.ops[0].Rotation, TSML_Symmetry::Identity_Rotation);
    EXPECT_EQ(g.ops[1].Rotation, TSML_Symmetry::Inversion_Rotation);
    EXPECT_EQ(g.mag_ops[1].moment_rot, TSML_Symmetry::Identity_Rotation); // det -1 times -1
    EXPECT_EQ(g.mag_ops[1].phase, 1.0f);
    EXPECT_EQ(g.mag_ops[2].phase, -1.0f);
}

TEST(MsgFromPcrLines, Errors) {
    struct Row {
        std::vector<std::string> lines;
        const char* message;
    };
    // Several rows pin down less obvious rules. A count of 0 is reported as a missing count, a
    // vector written with fractions such as 1/2 is refused although operators may use them, and
    // announced vectors need their heading line. In the second-last row it is the symbol q that
    // cannot be read, in the last one the moment part a,b,c.
    const std::vector<Row> rows{
        {{"Pnma  number: 62.441"}, " The Magnetic Space Group symbol is not provided in the PCR file! "},
        {{"P1  number: 1.1   <--Magnetic Space group", "nothing"},
         " The number of symmetry operators is not provided in the PCR file! "},
        {Block("   0   0   0   0", {}), " The number of symmetry operators is not provided in the PCR file! "},
        {Block("   2   0", {}), " Error reading the counts line:    2   0"},
        {Block("   1   0   1   0", {"  1 x,y,z,+1"}), " 'Centring vectors' line is not provided in the PCR file! "},
        {Block("   1   0   0   1", {"  1 x,y,z,+1"}), " 'Anti-Centring vectors' line is not provided in the PCR file! "},
        {Block("   1   0   1   0", {"! Centring vectors", " 1/2 1/2 0", "  1 x,y,z,+1"}),
         " Error reading a centring vector:  1/2 1/2 0"},
        {Block("   1   0   0   0", {""}), " Error in Shubnikov operator: "},
        {Block("   1   0   0   0", {"  1 x,y,z,a"}), " Error reading the time inversion in line:   1 x,y,z,a"},
        {Block("   2   0   0   0", {"  1 x,y,z,+1"}), " Fewer operator lines than announced: 1 of 2"},
        {Block("   1   0   0   0", {"  1 x,y,q,+1"}), " Error reading the symmetry operator in line:   1 x,y,q,+1"},
        {Block("   1   0   0   0", {"  1 x,y,z  a,b,c"}), " Error in Shubnikov operator:   1 x,y,z  a,b,c"},
    };
    for (const auto& r : rows) {
        Magnetic_Space_Group_Type g;
        // The error record outlives each call, so without this reset a row that failed to raise an
        // error would still see the one before.
        Reset_Mag_Structures_Error();
        Msg_From_Pcr_Lines(r.lines, 1, static_cast<int>(r.lines.size()), g, "PCR");
        EXPECT_TRUE(Err_Mag_Structures.Err_Flag) << r.message;
        // Some expected texts end in a blank, which trim removes before the comparison.
        EXPECT_EQ(Err_Mag_Structures.message(), Tessera::trim(r.message));
    }
    // "tsl" writes its line and leaves the group empty; unknown modes do nothing.
    std::ostringstream out;
    Magnetic_Space_Group_Type g;
    Reset_Mag_Structures_Error();
    const std::vector<std::string> one{"x"};
    Msg_From_Pcr_Lines(one, 1, 1, g, "TSL", std::nullopt, &out);
    // The notice goes to the stream passed in and not to the error record, so a caller that checks
    // only the flag sees no failure.
    EXPECT_EQ(out.str(), " => TSL file not yet implemented!\n");
    EXPECT_FALSE(Err_Mag_Structures.Err_Flag);
    // Any letter case of the key switches to the data-base form, which then needs the exact key.
    const std::vector<std::string> db{"62.448   <--Magnetic Space group", "TRANSFORM FROM STANDARD: a,b,c;0,0,0"};
    Msg_From_Pcr_Lines(db, 1, 2, g, "PCR");
    EXPECT_EQ(Err_Mag_Structures.message(), " The transformation from standard is needed even if it is: a,b,c;0,0,0");
}

TEST(MagneticOrbits, OrbitsAndMoments) {
    Magnetic_Space_Group_Type g;
    // Only the count, the operators and their moment parts are filled, because the orbit functions
    // are tested without any of the derived fields.
    g.multiplicity = 4;
    g.ops = {{TSML_Symmetry::Identity_Rotation, {0, 0, 0}},
             {{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, {0, 0.5f, 0}},
             {TSML_Symmetry::Inversion_Rotation, {0, 0, 0}},
             {{{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, {0, 0.5f, 0}}};
    // 2y unprimed, -1' primed, my primed: moments M = det(R) theta R.
    g.mag_ops = {{TSML_Symmetry::Identity_Rotation, 1},
                 {{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, 1},
                 {TSML_Symmetry::Inversion_Rotation, -1},
                 {{{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, -1}};
    int n = 0;
    std::vector<Vec3f> pos, mom;
    std::vector<int> ops;
    // The inversion takes x = 1.1 to -1.1, which folds to 0.9 in the cell. Its moment part is det
    // -1 times theta -1 times the inversion, so the moment (1,2,3) becomes (-1,-2,-3).
    Magnetic_Orbit({1.1f, 0.2f, 0.3f}, {1, 2, 3}, g, n, pos, mom, &ops);
    ASSERT_EQ(n, 4);
    EXPECT_FLOAT_EQ(pos[0][0], 1.1f); // first position unchanged, not folded
    EXPECT_NEAR(pos[2][0], 0.9f, 1e-6);
    EXPECT_EQ(mom[2], (Vec3f{-1, -2, -3}));
    EXPECT_EQ(mom[1], (Vec3f{-1, 2, -3}));
    // Operator numbers are returned counting from 1, one for each orbit position, in the order of
    // the positions.
    EXPECT_EQ(ops, (std::vector<int>{1, 2, 3, 4}));
    // On a special position the orbit halves: -1 and 2_1 give the same image.
    Magnetic_Position_Orbit({0.0f, 0.25f, 0.0f}, g, n, pos, &ops);
    EXPECT_EQ(n, 2);
    // Operator 2 sends y = 0.25 to 0.75, operator 3 gives -0.25 and so 0.75 again, and operator 4
    // returns the starting point. The first operator that reaches a position is the one recorded.
    // The reused vector held four entries before, so the call must also clear it.
    EXPECT_EQ(ops, (std::vector<int>{1, 2}));
}

TEST(MagneticOrbits, FormKeysAndComplexProduct) {
    // Rare-earth keys begin with J and the others with M. A species without a charge still gets
    // one in its key: Mn becomes 2, Gd and Ho become 3.
    const std::pair<const char*, const char*> keys[] = {
        {"Fe3+", "MFE3"}, {"Mn", "MMN2"}, {"Nd3+", "JND3"}, {"Gd", "JGD3"}, {"Ce4+", "JCE4"}, {"Co2+", "MCO2"},
        {"Ho", "JHO3"}, {"Cu+", "MCU1"}};
    for (const auto& [species, key] : keys) EXPECT_EQ(Tessera::trim(Magnetic_Form_Key(species)), key) << species;
    // Keys have a fixed width of six characters with trailing blanks, which is why the loop above
    // trims them before comparing.
    EXPECT_EQ(Magnetic_Form_Key("Fe3+").size(), 6u);

    Mag_Oper_Type op{TSML_Symmetry::Inversion_Rotation, 0.25f};
    const auto w = Magnetic_Op_Complex_Product(op, {{{1, 0}, {0, 1}, {2, 0}}});
    // The phase counts in full turns: 0.25 gives the factor exp(2 pi i / 4) = i. With the
    // inversion, 1 becomes -1 x i = -i, and the second component i becomes -i x i = 1.
    EXPECT_NEAR(w[0].real(), 0.0f, 1e-6);
    EXPECT_NEAR(w[0].imag(), -1.0f, 1e-6);
    EXPECT_NEAR(w[1].real(), 1.0f, 1e-6);
    op.phase = -1.0f;
    // A phase of -1 is a whole turn and multiplies by 1, leaving just the -1 of the inversion. If
    // it were applied as a time-inversion sign, the result would be +1.
    EXPECT_NEAR(Magnetic_Op_Complex_Product(op, {{{1, 0}, {0, 0}, {0, 0}}})[0].real(), -1.0f, 1e-6);
}

TEST(MagStructureFromMsg, ModesAndTexts) {
    Magnetic_Space_Group_Type g;
    g.multiplicity = 2;
    g.ops = {{TSML_Symmetry::Identity_Rotation, {0, 0, 0}}, {TSML_Symmetry::Inversion_Rotation, {0, 0, 0}}};
    g.mag_ops = {{TSML_Symmetry::Identity_Rotation, 1}, {TSML_Symmetry::Inversion_Rotation, -1}};
    g.op_texts = {"x,y,z", "-x,-y,-z"};
    g.mag_op_texts = {"mx,my,mz", "-mx,-my,-mz"};
    g.mxyz_notation = true;
    g.bns_symbol = "P-1'";
    auto s = std::make_unique<Magnetic_Structure_Type>();
    Reset_Mag_Structures_Error();
    Mag_Structure_From_Msg(g, "MC", *s);
    ASSERT_FALSE(Err_Mag_Structures.Err_Flag);
    EXPECT_EQ(s->model_name.trimmed(), "Using the magnetic cell");
    EXPECT_EQ(s->num_ops, 2);
    // The moment text is converted from mx,my,mz to u,v,w and given a phase of 0.0. The operator's
    // time inversion of -1 does not appear there, since the moment rotation already includes it.
    EXPECT_EQ(s->mag_op_texts[1][0].trimmed(), "-u,-v,-w, 0.0");
    EXPECT_EQ(s->op_texts[1].trimmed(), "-x,-y,-z");
    EXPECT_EQ(s->bns_symbol.trimmed(), "P-1'");
    // Mode CC is refused because the group has neither a parent nor a transformation. The
    // lower-case key is understood, and the new message replaces whatever the record held.
    Mag_Structure_From_Msg(g, "cc", *s);
    EXPECT_EQ(Err_Mag_Structures.message(),
              " This option is available only if the parent group and the transformation has ben provided! Use mode MC!");
    // The first MC call succeeded without this flag being set by the test, so it is true by
    // default. Clearing it makes the same mode fail.
    g.has_magnetic_cell = false;
    Mag_Structure_From_Msg(g, "mc", *s);
    EXPECT_EQ(Err_Mag_Structures.message(),
              " The magnetic cell in the Magnetic_Space_Group_Type is not provided! Use mode CC!");
    Msg_From_Mag_Structure(*s, g);
    EXPECT_EQ(Err_Mag_Structures.message(), " Msg_From_Mag_Structure is not implemented");
    // The group had two operators before the call, so 0 shows that the refused conversion also
    // empties its output argument.
    EXPECT_EQ(g.multiplicity, 0);
}

} // namespace
