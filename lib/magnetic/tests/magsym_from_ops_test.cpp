// Reduction of full operator lists: identity and primed inversion placed, lattice and
// anti-translations found, magnetic type and centrosymmetry codes, the canonical rebuild and the
// failures. Lists are written by hand; shuffled data-base groups check the round trip.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "magnetic/magsym_from_ops.hpp"
#include "symmetry/operator_texts.hpp"

using namespace TSML_Mag_Structures;

namespace {

// Turns pairs of operator text and time inversion into an unreduced group in the given order. The
// moment texts are sized but left empty, so any text a test finds there was written by the
// reduction.
Magnetic_Space_Group_Type From_Texts(const std::vector<std::pair<std::string, int>>& ops) {
    Magnetic_Space_Group_Type g;
    g.multiplicity = static_cast<int>(ops.size());
    g.ops.resize(ops.size());
    g.mag_ops.resize(ops.size());
    g.op_texts.resize(ops.size());
    g.mag_op_texts.resize(ops.size());
    for (std::size_t i = 0; i < ops.size(); ++i) {
        TSML_Symmetry::Xyz_to_Op(ops[i].first, 1, g.ops[i].Rotation, g.ops[i].Translation);
        const auto& r = g.ops[i].Rotation;
        // The determinant is +1 for proper and -1 for improper rotations. It is needed because a
        // moment is an axial vector and transforms with det x theta x R, not with R alone.
        const int det = r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) -
                        r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
                        r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) g.mag_ops[i].moment_rot[a][b] = det * ops[i].second * r[a][b];
        // The sign is also stored on its own, since it cannot be read off the moment matrix
        // without knowing the determinant: for the primed inversion, det -1 times theta -1 gives
        // 1, and the moment matrix equals the rotation.
        g.mag_ops[i].phase = static_cast<float>(ops[i].second);
        g.op_texts[i] = ops[i].first;
    }
    return g;
}

struct Case {
    const char* name;
    std::vector<std::pair<std::string, int>> ops;
    // These are the expected codes and counts after reduction. The centring count includes the
    // zero translation, so a primitive group has 1, while the anti count is 0 when there is no
    // anti-translation.
    int type, centred, reduced, centring, anti;
    const char* centre;
};

TEST(MsgFromOperatorList, TypesCentringAndRepresentatives) {
    const std::vector<Case> cases{
        // P-1' : the primed inversion stays a representative at position 2.
        {"P-1'", {{"-x,-y,-z", -1}, {"x,y,z", 1}}, 3, 0, 2, 1, 0, Centro_Text_Acentric},
        // P-11': grey, anti-translation (0,0,0).
        {"P-11'", {{"x,y,z", -1}, {"-x,-y,-z", 1}, {"x,y,z", 1}, {"-x,-y,-z", -1}}, 2, 2, 1, 1, 1, Centro_Text_At_Origin},
        // P_S-1: black-white lattice, type 4.
        {"P_S-1",
         {{"x,y,z", 1}, {"-x,-y,-z", 1}, {"x,y,z+1/2", -1}, {"-x,-y,-z+1/2", -1}},
         4, 2, 1, 1, 1, Centro_Text_At_Origin},
        // P2_1/c with the centre off the origin only (origin shifted by 1/4 along a).
        {"P2_1/c shifted",
         {{"x,y,z", 1}, {"-x+1/2,y+1/2,-z+1/2", 1}, {"-x+1/2,-y,-z", 1}, {"x,-y+1/2,z+1/2", 1}},
         1, 1, 4, 1, 0, Centro_Text_Off_Origin},
        // C2'/m': C-centred, 8 operators, centric at the origin.
        {"C2'/m'",
         {{"x,y,z", 1}, {"-x,y,-z", -1}, {"-x,-y,-z", 1}, {"x,-y,z", -1},
          {"x+1/2,y+1/2,z", 1}, {"-x+1/2,y+1/2,-z", -1}, {"-x+1/2,-y+1/2,-z", 1}, {"x+1/2,-y+1/2,z", -1}},
         3, 2, 2, 2, 0, Centro_Text_At_Origin},
    };
    for (const auto& c : cases) {
        // A modifiable copy is needed because the reduction rewrites the group in place.
        auto g = From_Texts(c.ops);
        Reset_Mag_Structures_Error();
        Msg_From_Operator_List(g);
        ASSERT_FALSE(Err_Mag_Structures.Err_Flag) << c.name << ": " << Err_Mag_Structures.message();
        EXPECT_EQ(g.magnetic_type, c.type) << c.name;
        EXPECT_EQ(g.centred, c.centred) << c.name;
        EXPECT_EQ(g.num_reduced_ops, c.reduced) << c.name;
        EXPECT_EQ(g.num_centring, c.centring) << c.name;
        EXPECT_EQ(g.num_anticentring, c.anti) << c.name;
        EXPECT_EQ(g.centrosymmetry, c.centre) << c.name;
        // The identity must come first wherever it stood in the input: second in P-1' and third in
        // the grey group.
        EXPECT_EQ(g.op_texts[0].trimmed(), "x,y,z") << c.name;
        EXPECT_EQ(g.mag_op_texts[0].trimmed(), "mx,my,mz") << c.name;
        // The counts must multiply back to the input size: representatives, times 2 when the
        // centred code is 2, times centring plus anti-centring. For C2'/m' this is 2 x 2 x 2 = 8,
        // for the grey group 1 x 2 x (1 + 1) = 4.
        EXPECT_EQ(g.multiplicity, static_cast<int>(c.ops.size())) << c.name;
    }
}

TEST(MsgFromOperatorList, CentreOffOriginAndPrimedInversionTexts) {
    auto g = From_Texts({{"x,y,z", 1}, {"-x+1/2,y+1/2,-z+1/2", 1}, {"-x+1/2,-y,-z", 1}, {"x,-y+1/2,z+1/2", 1}});
    Msg_From_Operator_List(g);
    ASSERT_FALSE(Err_Mag_Structures.Err_Flag);
    // The operator -x+1/2,-y,-z leaves fixed the point with x = 1/2 - x, so the centre lies at x =
    // 1/4 and y = 0, half its translation.
    EXPECT_FLOAT_EQ(g.centre_at[0], 0.25f);
    EXPECT_FLOAT_EQ(g.centre_at[1], 0.0f);

    auto p = From_Texts({{"x,y,z", 1}, {"-x,-y,-z", -1}});
    Msg_From_Operator_List(p);
    EXPECT_EQ(p.op_texts[1].trimmed(), "-x,-y,-z");
    // The moment text was empty on input and is built from the matrix, which for the primed
    // inversion is minus the identity.
    EXPECT_EQ(p.mag_op_texts[1].trimmed(), "-mx,-my,-mz");
    EXPECT_EQ(p.mag_ops[1].phase, -1.0f);
}

TEST(MsgFromOperatorList, CentricCCentredLayout) {
    // Cmmm, 16 operators shuffled: 4 representatives, their inverses, then the centring copies.
    std::vector<std::pair<std::string, int>> ops{{"x,y,z", 1}, {"-x,y,-z", 1}, {"-x,-y,-z", 1}, {"x,-y,z", 1},
                                                 {"-x,-y,z", 1}, {"x,-y,-z", 1}, {"x,y,-z", 1}, {"-x,y,z", 1}};
    // A separate copy is looped over, because appending to the vector being walked could
    // reallocate it and invalidate the iterators.
    const auto base = ops;
    for (const auto& o : base) ops.push_back(o);
    for (std::size_t i = 8; i < 16; ++i) {
        // The text is cut at its two commas and 1/2 is added to the first two parts, so "-x,y,-z"
        // becomes "-x+1/2,y+1/2,-z".
        std::string t = base[i - 8].first;
        const auto c1 = t.find(',');
        t = t.substr(0, c1) + "+1/2," + t.substr(c1 + 1, t.find(',', c1 + 1) - c1 - 1) + "+1/2," +
            t.substr(t.find(',', c1 + 1) + 1);
        ops[i].first = t;
    }
    // The identity stays at the front and the other 15 are mixed. The fixed seed makes a failure
    // repeatable.
    std::shuffle(ops.begin() + 1, ops.end(), std::mt19937(7));
    auto g = From_Texts(ops);
    Msg_From_Operator_List(g);
    ASSERT_FALSE(Err_Mag_Structures.Err_Flag) << Err_Mag_Structures.message();
    EXPECT_EQ(g.centred, 2);
    EXPECT_EQ(g.num_reduced_ops, 4);
    EXPECT_EQ(g.num_centring, 2);
    // 4 representatives, their 4 inverses, then 8 centring copies.
    for (int i = 0; i < 4; ++i) {
        // Representatives must be taken from the copies without the centring shift, although the
        // shuffle can place a shifted copy ahead of the unshifted one.
        EXPECT_FLOAT_EQ(g.ops[i].Translation[0], 0.0f);
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) EXPECT_EQ(g.ops[i + 4].Rotation[a][b], -g.ops[i].Rotation[a][b]);
    }
    // The second half of the list repeats the first eight operators with the vector 1/2,1/2,0
    // added.
    for (int i = 8; i < 16; ++i) EXPECT_FLOAT_EQ(g.ops[i].Translation[0], 0.5f);
}

TEST(MsgFromOperatorList, Failures) {
    // No identity; a primed identity is not the identity.
    for (const auto& ops : std::vector<std::vector<std::pair<std::string, int>>>{
             {{"-x,-y,-z", 1}, {"x,y,z+1/2", 1}}, {{"x,y,z", -1}, {"-x,-y,-z", 1}}}) {
        auto g = From_Texts(ops);
        Reset_Mag_Structures_Error();
        Msg_From_Operator_List(g);
        EXPECT_TRUE(Err_Mag_Structures.Err_Flag);
        EXPECT_EQ(Err_Mag_Structures.message(), "The identity operator is not provided in the mCIF file");
    }
    // A list that is not a group of its lattice.
    auto g = From_Texts({{"x,y,z", 1}, {"-x,-y,z", 1}, {"x+1/2,y+1/2,z", 1}});
    Msg_From_Operator_List(g);
    EXPECT_TRUE(Err_Mag_Structures.Err_Flag);
    EXPECT_EQ(Err_Mag_Structures.message(), " Warning! Multip=   3 Calculated Multip:    4");
    // Arrays shorter than the multiplicity are refused, not read past.
    Magnetic_Space_Group_Type s;
    // The count claims four operators while only two exist and the moment array is empty.
    s.multiplicity = 4;
    s.ops.resize(2);
    Msg_From_Operator_List(s);
    EXPECT_TRUE(Err_Mag_Structures.Err_Flag);
}

} // namespace
