// Magnetic moments: the worked alternations, folding, centring, a cycloid against numpy, the lists and
// the moment listing.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "file_text.hpp"

using Test_Support::File_Text;
#include "viewer/model.hpp"

using namespace viewer;

namespace {

// Builds a moment component with a purely real coefficient m along c, so the moment is m times the
// cosine of the phase. Both indices count from 1.
Moment_Input Along_C(float m, int k = 1, int msym = 1) {
    Moment_Input c;
    c.k_index = k;
    c.msym_index = msym;
    c.coeff = {std::complex<float>(0), std::complex<float>(0), std::complex<float>(m)};
    return c;
}

// Sets one k vector and the identity as the only operator, with moments unchanged and no added
// phase. What then varies from cell to cell comes from k and the lattice centring alone.
void Simple(Viewer_Model& m, const char* lattice, Vec3 k) {
    const std::vector<Vec3> kv{k};
    const std::vector<std::string> ops{"x,y,z"};
    m.Set_Magnetic_Structure(lattice, kv, ops, {{"u,v,w,0.0"}});
}

} // namespace

TEST(Moments, WorkedAlternationsFoldingAndCentring) {
    {
        Recording_Scene scene;
        Viewer_Model m(scene);
        Simple(m, "P", {0, 0, 0});
        const Moment_Input c = Along_C(2);
        ASSERT_TRUE(m.Add_Magnetic_Atom("Fe1", "Fe", {0, 0, 0}, {&c, 1}, 1, false, true));
        // With k = 0 the phase is the same in each cell, so the moment repeats exactly.
        for(int n = -1; n <= 1; ++n) EXPECT_EQ(m.Moment_At(m.Magnetic_Atoms()[0], 0, {float(n), 0, 0}), (Vec3{0, 0, 2}));
        // The atom is not added again: Moment_At has to use the k vector as it is now. Cell n gets
        // the phase n / 2 in turns, so n = 1 gives 2 cos(pi) = -2.
        m.Set_K_Vector(1, {0.5f, 0, 0});
        // In C++ a negative odd n leaves -1, not 1, so the test is against 0.
        for(int n = -2; n <= 2; ++n)
            EXPECT_NEAR(m.Moment_At(m.Magnetic_Atoms()[0], 0, {float(n), 0, 0})[2], n % 2 == 0 ? 2 : -2, 1e-5);
    }
    {
        // Folding (1.25, 0, 0) to (0.25, 0, 0) moves the phase by k . (-1), so the pattern stays.
        Recording_Scene scene;
        Viewer_Model m(scene);
        Simple(m, "P", {0.5f, 0, 0});
        const Moment_Input c = Along_C(2);
        ASSERT_TRUE(m.Add_Magnetic_Atom("Fe1", "Fe", {1.25f, 0, 0}, {&c, 1}, 1, false, true));
        const Magnetic_Atom& a = m.Magnetic_Atoms()[0];
        EXPECT_EQ(a.position, (Vec3{0.25f, 0, 0}));
        EXPECT_FLOAT_EQ(a.components[0].phase, -0.5f);
        // In cell 1 the phase is 0.5 * 1 - 0.5 = 0, which gives +2. In cell 0 only the -0.5 from
        // folding remains, which gives -2. Without that shift the two signs would be swapped.
        EXPECT_NEAR(m.Moment_At(a, 0, {1, 0, 0})[2], 2, 1e-5); // the given atom's own place
        EXPECT_NEAR(m.Moment_At(a, 0, {0, 0, 0})[2], -2, 1e-5);
    }
    {
        // I centring doubles the atoms; the centring vector enters the phase: k . (1/2,1/2,1/2) = 1/2.
        Recording_Scene scene;
        Viewer_Model m(scene);
        Simple(m, "I", {0, 0, 1});
        const Moment_Input c = Along_C(2);
        ASSERT_TRUE(m.Add_Magnetic_Atom("Fe1", "Fe", {0.1f, 0.1f, 0.1f}, {&c, 1}, 1, false, true));
        const Magnetic_Atom& a = m.Magnetic_Atoms()[0];
        // The second argument of Moment_At picks from this list: 0 is the atom as given, 1 its
        // centred copy at 0.1 + 0.5 = 0.6.
        ASSERT_EQ(a.gen_positions.size(), 2u);
        EXPECT_NEAR(a.gen_positions[1][0], 0.6f, 1e-6);
        EXPECT_NEAR(m.Moment_At(a, 0, {0, 0, 0})[2], 2, 1e-5);
        EXPECT_NEAR(m.Moment_At(a, 1, {0, 0, 0})[2], -2, 1e-5);
    }
}

// Moments of a two-operator cycloid from numpy (tools/viewer_moment_values.py).
TEST(Moments, CycloidAgreesWithNumpy) {
    // m is the index of the generated position, n the cell and s the expected moment. As k has no
    // y part, rows that differ only in the second cell index agree.
    const struct {
        int m;
        Vec3 n, s;
    } cases[] = {
    {0, {-1, -1, -1}, {-0.309017f, -0.475528f, -0.282916f}},
    {0, {-1, -1, 0}, {0.951057f, -0.154508f, 0.223514f}},
    {0, {-1, -1, 1}, {0.309017f, 0.475528f, 0.282916f}},
    {0, {-1, 0, -1}, {-0.309017f, -0.475528f, -0.282916f}},
    {0, {-1, 0, 0}, {0.951057f, -0.154508f, 0.223514f}},
    {0, {-1, 0, 1}, {0.309017f, 0.475528f, 0.282916f}},
    {0, {-1, 1, -1}, {-0.309017f, -0.475528f, -0.282916f}},
    {0, {-1, 1, 0}, {0.951057f, -0.154508f, 0.223514f}},
    {0, {-1, 1, 1}, {0.309017f, 0.475528f, 0.282916f}},
    {0, {0, -1, -1}, {0.587785f, -0.404508f, 0.014532f}},
    {0, {0, -1, 0}, {0.809017f, 0.293893f, 0.360262f}},
    {0, {0, -1, 1}, {-0.587785f, 0.404508f, -0.014532f}},
    {0, {0, 0, -1}, {0.587785f, -0.404508f, 0.014532f}},
    {0, {0, 0, 0}, {0.809017f, 0.293893f, 0.360262f}},
    {0, {0, 0, 1}, {-0.587785f, 0.404508f, -0.014532f}},
    {0, {0, 1, -1}, {0.587785f, -0.404508f, 0.014532f}},
    {0, {0, 1, 0}, {0.809017f, 0.293893f, 0.360262f}},
    {0, {0, 1, 1}, {-0.587785f, 0.404508f, -0.014532f}},
    {0, {1, -1, -1}, {1.000000f, 0.000000f, 0.300000f}},
    {0, {1, -1, 0}, {0.000000f, 0.500000f, 0.200000f}},
    {0, {1, -1, 1}, {-1.000000f, 0.000000f, -0.300000f}},
    {0, {1, 0, -1}, {1.000000f, 0.000000f, 0.300000f}},
    {0, {1, 0, 0}, {0.000000f, 0.500000f, 0.200000f}},
    {0, {1, 0, 1}, {-1.000000f, 0.000000f, -0.300000f}},
    {0, {1, 1, -1}, {1.000000f, 0.000000f, 0.300000f}},
    {0, {1, 1, 0}, {0.000000f, 0.500000f, 0.200000f}},
    {0, {1, 1, 1}, {-1.000000f, 0.000000f, -0.300000f}},
    {1, {-1, -1, -1}, {-0.809017f, -0.293893f, 0.360262f}},
    {1, {-1, -1, 0}, {0.587785f, -0.404508f, -0.014532f}},
    {1, {-1, -1, 1}, {0.809017f, 0.293893f, -0.360262f}},
    {1, {-1, 0, -1}, {-0.809017f, -0.293893f, 0.360262f}},
    {1, {-1, 0, 0}, {0.587785f, -0.404508f, -0.014532f}},
    {1, {-1, 0, 1}, {0.809017f, 0.293893f, -0.360262f}},
    {1, {-1, 1, -1}, {-0.809017f, -0.293893f, 0.360262f}},
    {1, {-1, 1, 0}, {0.587785f, -0.404508f, -0.014532f}},
    {1, {-1, 1, 1}, {0.809017f, 0.293893f, -0.360262f}},
    {1, {0, -1, -1}, {-0.000000f, -0.500000f, 0.200000f}},
    {1, {0, -1, 0}, {1.000000f, 0.000000f, -0.300000f}},
    {1, {0, -1, 1}, {0.000000f, 0.500000f, -0.200000f}},
    {1, {0, 0, -1}, {-0.000000f, -0.500000f, 0.200000f}},
    {1, {0, 0, 0}, {1.000000f, 0.000000f, -0.300000f}},
    {1, {0, 0, 1}, {0.000000f, 0.500000f, -0.200000f}},
    {1, {0, 1, -1}, {-0.000000f, -0.500000f, 0.200000f}},
    {1, {0, 1, 0}, {1.000000f, 0.000000f, -0.300000f}},
    {1, {0, 1, 1}, {0.000000f, 0.500000f, -0.200000f}},
    {1, {1, -1, -1}, {0.809017f, -0.293893f, -0.125148f}},
    {1, {1, -1, 0}, {0.587785f, 0.404508f, -0.338139f}},
    {1, {1, -1, 1}, {-0.809017f, 0.293893f, 0.125148f}},
    {1, {1, 0, -1}, {0.809017f, -0.293893f, -0.125148f}},
    {1, {1, 0, 0}, {0.587785f, 0.404508f, -0.338139f}},
    {1, {1, 0, 1}, {-0.809017f, 0.293893f, 0.125148f}},
    {1, {1, 1, -1}, {0.809017f, -0.293893f, -0.125148f}},
    {1, {1, 1, 0}, {0.587785f, 0.404508f, -0.338139f}},
    {1, {1, 1, 1}, {-0.809017f, 0.293893f, 0.125148f}},
    };
    Recording_Scene scene;
    Viewer_Model m(scene);
    const std::vector<Vec3> kv{{0.15f, 0, 0.25f}};
    const std::vector<std::string> ops{"x,y,z", "-x,-y,z+1/2"};
    // Each operator has its own list of moment texts, in the same order as ops. The last number in
    // a text is a phase in turns, so the second operator adds a quarter turn.
    m.Set_Magnetic_Structure("P", kv, ops, {{"u,v,w,0.0"}, {"-u,-v,w,0.25"}});
    Moment_Input c;
    // The real x part and the imaginary y part are a quarter turn out of step, so the moment turns
    // from cell to cell instead of just changing its sign.
    c.coeff = {std::complex<float>(1, 0), std::complex<float>(0, 0.5f), std::complex<float>(0.3f, 0.2f)};
    // The moment is the real part of coeff * exp(-2 pi i phase). For the first atom in cell 0 the
    // phase is 0.1, giving x = cos 36 = 0.809 and y = 0.5 sin 36 = 0.294.
    c.phase = 0.1f;
    ASSERT_TRUE(m.Add_Magnetic_Atom("Mn1", "Mn", {0.1f, 0.2f, 0.3f}, {&c, 1}, 1, false, true));
    const Magnetic_Atom& a = m.Magnetic_Atoms()[0];
    // The second position comes out at (-0.1, -0.2, 0.8) and is folded by (1, 1, 0), which adds k
    // . (1, 1, 0) = 0.15. Its phase in cell 0 is 0.1 + 0.25 + 0.15 = 0.5, so x = -cos 180 = 1, as
    // in the table.
    ASSERT_EQ(a.gen_positions.size(), 2u);
    for(const auto& e : cases) {
        const Vec3 s = m.Moment_At(a, e.m, e.n);
        for(int i = 0; i < 3; ++i) EXPECT_NEAR(s[i], e.s[i], 2e-5) << e.m << " " << e.n[0] << e.n[1] << e.n[2];
    }
}

TEST(Moments, BadIndicesAndKVectorEdits) {
    Recording_Scene scene;
    Viewer_Model m(scene);
    Simple(m, "", {0, 0, 0});
    EXPECT_EQ(m.Magnetic().lattice_letter, "P"); // no letter given
    // One k vector and one moment text are set, so k index 2 and moment index 3 both point past
    // the end.
    const Moment_Input bad_k = Along_C(1, 2), bad_msym = Along_C(1, 1, 3);
    EXPECT_FALSE(m.Add_Magnetic_Atom("Fe1", "Fe", {0, 0, 0}, {&bad_k, 1}, 1, false, true));
    EXPECT_FALSE(m.Add_Magnetic_Atom("Fe1", "Fe", {0, 0, 0}, {&bad_msym, 1}, 1, false, true));
    // A refused atom must leave nothing behind, so the indices are to be checked before the atom
    // is stored.
    EXPECT_TRUE(m.Magnetic_Atoms().empty());
    // An operator text that does not read is left out of the orbit.
    const std::vector<Vec3> kv{{0, 0, 0}};
    // The second text has "q" where a coordinate belongs. The atom is still accepted, with one
    // position instead of two.
    const std::vector<std::string> ops{"x,y,z", "x,q,z"};
    m.Set_Magnetic_Structure("P", kv, ops, {{"u,v,w,0"}, {"u,v,w,0"}});
    const Moment_Input ok = Along_C(1);
    ASSERT_TRUE(m.Add_Magnetic_Atom("Fe1", "Fe", {0, 0, 0}, {&ok, 1}, 1, false, true));
    EXPECT_EQ(m.Magnetic_Atoms()[0].gen_positions.size(), 1u);

    // K vectors count from 1, so with one stored both 0 and 2 are out of range, and these calls
    // change nothing.
    m.Set_K_Vector(0, {1, 1, 1});
    m.Set_K_Vector(2, {1, 1, 1});
    EXPECT_EQ(m.Magnetic().kvec, (std::vector<Vec3>{{0, 0, 0}}));
    m.Remove_K_Vector(1);
    EXPECT_TRUE(m.Magnetic().kvec.empty());
    // Removing from an empty list is allowed and does nothing, and a vector can still be added
    // afterwards.
    m.Remove_K_Vector(1);
    m.Add_K_Vector({0.5f, 0, 0});
    EXPECT_EQ(m.Magnetic().kvec.size(), 1u);
}

TEST(Moments, ArrowsAndEnvelopes) {
    // The list count follows the options, not what is drawn: one for the arrow, one more for an
    // envelope and one more for its edge. The last row thus has two lists though its envelope
    // stays undrawn.
    const struct {
        bool group, envelope, edge;
        float moment;
        int arrows, surfaces, outlines, lists;
    } cases[] = {
        {true, false, false, 2, 1, 0, 0, 1},
        {true, true, false, 2, 1, 1, 0, 2},
        {true, true, true, 2, 1, 1, 1, 3},
        {true, true, false, 0, 0, 1, 0, 2}, // no arrow for a zero moment, the envelope still
        {false, true, false, 2, 1, 0, 0, 2}, // envelope without GROUP: none drawn
    };
    for(const auto& c : cases) {
        Recording_Scene scene;
        Viewer_Model m(scene);
        // The narrow box lets in only the atom at (0.5, 0.5, 0.5), so the counts below are those
        // of a single atom.
        m.Set_Box(0.2f, 0.8f, 0.2f, 0.8f, 0.2f, 0.8f);
        Simple(m, "P", {0, 0, 0});
        Moment_Input in = Along_C(c.moment);
        Magnetic_Options o;
        o.envelope = c.envelope;
        o.edge = c.edge;
        ASSERT_TRUE(m.Add_Magnetic_Atom("Fe1", "Fe", {0.5f, 0.5f, 0.5f}, {&in, 1}, 1, false, c.group, o));
        // This refers into the model's own list, so it must not be read once the atom is deleted
        // below.
        const Magnetic_Atom& a = m.Magnetic_Atoms()[0];
        EXPECT_EQ(a.list_count, c.lists);
        int arrows = 0, fans = 0, strips = 0;
        scene.replay(*m.Moments_Master_List(), [&](const Drawn& d) {
            arrows += d.command->op == Op::Cylinder;
            // A Begin command carries its primitive in i: a triangle fan is an envelope's surface,
            // a line strip its outline.
            fans += d.command->op == Op::Begin && d.command->i == int(Primitive::Triangle_Fan);
            strips += d.command->op == Op::Begin && d.command->i == int(Primitive::Line_Strip);
        });
        EXPECT_EQ(arrows, 2 * c.arrows); // shaft and head
        EXPECT_EQ(fans, c.surfaces);
        EXPECT_EQ(strips, c.outlines);
        if(c.envelope) {
            // No colour was given in the options, so this checks the half transparent default.
            EXPECT_EQ(a.envelope_colour[3], 0.5f);
        }
        m.Delete_Magnetic_Atom(1);
        // Deletion, with atoms counted from 1, empties the master list but keeps the list itself,
        // otherwise there would be nothing to dereference here.
        EXPECT_TRUE(scene.list(*m.Moments_Master_List())->empty());
    }
}

TEST(Moments, ListingMatchesTheGoldenFile) {
    Recording_Scene scene;
    Viewer_Model m(scene);
    std::ostringstream empty;
    m.Write_Moment_Listing(empty);
    EXPECT_EQ(empty.str(), "No moments found\n");
    m.Set_Viewer_Cell({4, 4, 4}, {90, 90, 90});
    // In x the box takes in both 0 and 1, in y and z only 0.5, so the atom appears twice. With k =
    // (1/2, 0, 0) the two moments are +2 and -2.
    m.Set_Box(-0.15f, 1.15f, 0.2f, 0.8f, 0.2f, 0.8f);
    Simple(m, "P", {0.5f, 0, 0});
    const Moment_Input c = Along_C(2);
    ASSERT_TRUE(m.Add_Magnetic_Atom("Fe1", "Fe", {0, 0.5f, 0.5f}, {&c, 1}, 1, false, true));
    std::ostringstream out;
    m.Write_Moment_Listing(out);
    // TESSERA_TEST_DATA has to be a string literal from the build, since it is joined to the file
    // name at compile time. The whole text is compared, so a change of spacing in the listing also
    // needs a new golden file.
    EXPECT_EQ(out.str(), File_Text(TESSERA_TEST_DATA "/moments_alternation.txt"));
}
