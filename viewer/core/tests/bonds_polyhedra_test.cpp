// Bond segments and polyhedra of real structures against a brute-force search, and the rules' edge cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "viewer/element_colours.hpp"
#include "viewer/model.hpp"

using namespace viewer;

namespace {

// Checks bond segments, bond drawing and coordination polyhedra, from known crystal structures
// down to rules made by hand. A test sets up the cell, group and atoms, then adds a bond rule and
// after it a polyhedron rule, because polyhedra take their ligands from bonds already found.
// Results are read both from the rules kept in the model and by replaying the recorded lists. The
// helpers count triangles in a list, where each begun triangle group counts as one, and turn
// segments into sorted Cartesian lengths.
int Count_Triangles(const Recording_Scene& scene, int list) {
    int n = 0;
    scene.replay(list, [&](const Drawn& d) {
        n += d.command->op == Op::Begin && d.command->i == int(Primitive::Triangles);
    });
    return n;
}

// Sorted, so the comparison with a rising list of lengths does not depend on the order in which
// bonds are found.
std::vector<float> Lengths(const Viewer_Model& m, const Bond_Segment_Set& s) {
    std::vector<float> out;
    for(const Segment& g : s.segments) {
        const Vec3 a = m.Frac_To_Cart(g.first), b = m.Frac_To_Cart(g.second);
        out.push_back(std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]));
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

// Lengths and drawn counts from tools/viewer_bond_values.py (sites expanded by cctbx, brute-force pairs).
TEST(Bonds, RutileAndPerovskiteAgreeWithBruteForce) {
    const struct {
        const char* name;
        const char* group;
        Vec3 lengths;
        Vec3 ti, o;
        std::vector<float> bonds;
        // drawn is the number of bonds that appear in the box, which can exceed the bonds found
        // per cell because translated copies are drawn too: rutile has 12 segments but 14 drawn
        // bonds.
        int drawn, centres;
    } cases[] = {
        {"rutile", "136", {4.594f, 4.594f, 2.959f}, {0, 0, 0}, {0.3049f, 0.3049f, 0},
         {1.9482f, 1.9482f, 1.9482f, 1.9482f, 1.9482f, 1.9482f, 1.9482f, 1.9482f, 1.9809f, 1.9809f, 1.9809f, 1.9809f},
         14, 2},
        {"perovskite", "221", {3.905f, 3.905f, 3.905f}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0},
         {1.9525f, 1.9525f, 1.9525f, 1.9525f, 1.9525f, 1.9525f}, 6, 1},
    };
    for(const auto& c : cases) {
        Recording_Scene scene;
        Viewer_Model m(scene);
        m.Set_Viewer_Space_Group(c.group);
        m.Set_Viewer_Cell(c.lengths, {90, 90, 90});
        m.Add_Atom("Ti1", "Ti", c.ti, 1, false);
        m.Add_Atom("O1", "O", c.o, 1, false);
        ASSERT_TRUE(m.Add_Conn_Rule("Ti", "O", 0, 2.2f, 1, false)) << c.name;
        const Bond_Rule& r = m.Bond_Rules().front();
        ASSERT_EQ(r.segment_sets.size(), 1u);
        const auto got = Lengths(m, r.segment_sets[0]);
        ASSERT_EQ(got.size(), c.bonds.size()) << c.name;
        for(std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], c.bonds[k], 2e-3) << c.name;
        // A bond is drawn as two half cylinders, one for each end's colour.
        EXPECT_EQ(scene.count(*m.Bonds_Master_List(), Op::Cylinder), 2 * c.drawn) << c.name;

        ASSERT_TRUE(m.Add_Poly_Rule("Ti1", false)) << c.name;
        const Poly_Rule& p = m.Poly_Rules().front();
        ASSERT_EQ(p.polyhedra.size(), 1u);
        const Polyhedron_Set& s = p.polyhedra[0];
        ASSERT_EQ(int(s.list_ids.size()), c.centres);
        for(std::size_t k = 0; k < s.list_ids.size(); ++k) {
            // Six ligands around a centre form an octahedron, whose hull has 8 triangular faces.
            EXPECT_EQ(s.ligands[k].size(), 6u) << c.name;
            EXPECT_EQ(Count_Triangles(scene, s.list_ids[k]), 8) << c.name;
        }
    }
}

TEST(Bonds, RuleEdgeCases) {
    Recording_Scene scene;
    Viewer_Model m(scene);
    m.Set_Viewer_Cell({5, 5, 5}, {90, 90, 90});
    m.Set_Viewer_Space_Group("P 2 2 2");
    m.Add_Atom("O1", "O", {0.1f, 0.2f, 0.3f}, 1, false);
    ASSERT_EQ(m.Atoms()[0].multiplicity, 4);
    // A label that matches no atom refuses the rule, and nothing is stored.
    EXPECT_FALSE(m.Add_Bond_Rule("O1", "X9", 0, 3, 1, false));
    EXPECT_TRUE(m.Bond_Rules().empty());
    // One atom with itself: one set; no position bonds to itself under the zero translation.
    ASSERT_TRUE(m.Add_Bond_Rule("O1", "O1", 0, 10, 1, false, Colour{0, 0, 1, 1}));
    const auto& s = m.Bond_Rules()[0].segment_sets;
    ASSERT_EQ(s.size(), 1u);
    for(const Segment& g : s[0].segments) EXPECT_GT(std::hypot(g.first[0] - g.second[0], g.first[1] - g.second[1], g.first[2] - g.second[2]), 0.001f);
    // A colour given with the rule covers both halves; without one, as in the second rule below,
    // the half takes its element's colour.
    EXPECT_EQ(s[0].colour1, (Colour{0, 0, 1, 1}));
    EXPECT_EQ(s[0].colour2, (Colour{0, 0, 1, 1}));
    // A window that excludes every distance: one zero column, drawn nowhere.
    ASSERT_TRUE(m.Add_Bond_Rule("O1", "O1", 50, 60, 1, false));
    ASSERT_EQ(m.Bond_Rules()[1].segment_sets[0].segments.size(), 1u);
    EXPECT_EQ(m.Bond_Rules()[1].segment_sets[0].segments[0].first, (Vec3{0, 0, 0}));
    EXPECT_EQ(scene.count(m.Bond_Rules()[1].list_id, Op::Cylinder), 0);
    EXPECT_EQ(m.Bond_Rules()[1].segment_sets[0].colour1, Element_Colour("O "));
}

TEST(Bonds, SegmentsAcrossTheBoxFace) {
    // The segment runs from 0.9 to 1.1 and is drawn only where both ends fit in the box. From 0 to
    // 1 neither it nor its copy from -0.1 to 0.1 fits. From -0.15 to 1.15 both do, starting at
    // -0.1 and 0.9. From 0.8 to 1.2 only the original does.
    const struct {
        Box box;
        std::vector<float> starts; // x of the drawn first halves
    } cases[] = {{{0, 1, 0, 1, 0, 1}, {}},
                 {{-0.15f, 1.15f, -0.15f, 1.15f, -0.15f, 1.15f}, {-0.1f, 0.9f}},
                 {{0.8f, 1.2f, 0, 1, 0, 1}, {0.9f}}};
    for(const auto& c : cases) {
        Recording_Scene scene;
        Viewer_Model m(scene);
        m.Set_Box(c.box[0], c.box[1], c.box[2], c.box[3], c.box[4], c.box[5]);
        // The replay finds cylinders by following calls into this list, so it has to be compiled
        // first.
        Build_Cylinder_List(m.shapes, scene);
        Bond_Rule r;
        // The rule is filled by hand, which tests the drawing without the search. The second
        // segment has no length, like the placeholder of an empty search, and must add no
        // cylinder.
        r.segment_sets.push_back({{1, 0, 0, 1}, {0, 1, 0, 1}, {{{0.9f, 0.5f, 0.5f}, {1.1f, 0.5f, 0.5f}},
                                                              {{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}}}});
        r.list_id = scene.gen_lists(1);
        m.Build_Bond_List(r);
        std::vector<float> starts;
        std::vector<Colour> colours;
        scene.replay(r.list_id, [&](const Drawn& d) {
            if(d.command->op == Op::Cylinder) {
                // The unit cylinder's axis start, in the frame of the half: only the first halves sit at x.
                starts.push_back(d.position()[0]);
                colours.push_back(d.material);
            }
        });
        std::vector<float> firsts;
        // Halves are recorded in pairs: even entries are first halves in colour1, odd ones second
        // halves in colour2.
        for(std::size_t k = 0; k < starts.size(); k += 2) firsts.push_back(starts[k]);
        ASSERT_EQ(firsts.size(), c.starts.size());
        for(std::size_t k = 0; k < firsts.size(); ++k) {
            EXPECT_NEAR(firsts[k], c.starts[k], 1e-5);
            EXPECT_EQ(colours[2 * k], (Colour{1, 0, 0, 1}));
            EXPECT_EQ(colours[2 * k + 1], (Colour{0, 1, 0, 1}));
        }
    }
}

TEST(Bonds, NamesDataAndDeletes) {
    Recording_Scene scene;
    Viewer_Model m(scene);
    m.Set_Viewer_Cell({4, 4, 4}, {90, 90, 90});
    m.Add_Atom("Fe1", "Fe", {0, 0, 0}, 1, false);
    m.Add_Atom("O1", "O", {0.5f, 0, 0}, 1, false);
    ASSERT_TRUE(m.Add_Conn_Rule("Fe", "O", 0, 2.5f, 1, false));
    // The last argument hides the rule: it is stored and named like the other but not called from
    // the master list.
    ASSERT_TRUE(m.Add_Bond_Rule("Fe1", "O1", 0, 2.5f, 1, true));
    EXPECT_EQ(m.Bond_Name_List(), (std::vector<std::string>{"Fe--O                 ", "Fe1--O1               ",
                                                             "-New bond-            "}));
    // Rules are numbered from 1, so 3 is past the end and returns default data.
    const Bond_Rule_Data none = m.Get_Bond_Rule(3);
    EXPECT_EQ(none.name1, "???");
    EXPECT_FLOAT_EQ(none.dmax, 2.0f);
    EXPECT_TRUE(none.by_species);
    EXPECT_EQ(none.colour, (Colour{1, 1, 1, 1}));
    EXPECT_TRUE(m.Get_Bond_Rule(2).hidden);
    // With no colour given, the rule reports the colour of its first element.
    EXPECT_EQ(m.Get_Bond_Rule(1).colour, Element_Colour("Fe"));
    // The hidden rule is not called; a deleted rule's number leaves the master list at once.
    const auto* master = scene.list(*m.Bonds_Master_List());
    ASSERT_EQ(master->size(), 1u);
    const int first = m.Bond_Rules()[0].list_id;
    m.Delete_Bond_Rule(7);
    EXPECT_EQ(m.Bond_Rules().size(), 2u);
    // This removes the visible rule. The hidden one remains, so the master list gains its single
    // call only when the bonds are shown again below.
    m.Delete_Bond_Rule(1);
    for(const Command& c : *scene.list(*m.Bonds_Master_List())) EXPECT_NE(c.i, first);
    m.Set_Bonds_Hidden(false);
    EXPECT_EQ(scene.list(*m.Bonds_Master_List())->size(), 1u);
    m.Free_Bond_Rules();
    // Freeing the rules gives up the master list as well, unlike hiding them.
    EXPECT_FALSE(m.Bonds_Master_List());
}

TEST(Polyhedra, RulesNeedBondsAndKeepEveryPosition) {
    Recording_Scene scene;
    Viewer_Model m(scene);
    m.Set_Viewer_Cell({4, 4, 4}, {90, 90, 90});
    m.Add_Atom("Ni1", "Ni", {0.5f, 0.5f, 0.5f}, 1, false);
    // The four atoms at 0.1 and 0.9 lie 0.4 * 4 = 1.6 from the nickel, inside the window of 1.5 to
    // 1.7. The one at z = 0.05 lies 0.45 * 4 = 1.8 away, outside it.
    for(const Vec3& p : {Vec3{0.5f, 0.5f, 0.05f}, Vec3{0.1f, 0.5f, 0.5f}, Vec3{0.9f, 0.5f, 0.5f}, Vec3{0.5f, 0.1f, 0.5f},
                         Vec3{0.5f, 0.9f, 0.5f}})
        m.Add_Atom("O1", "O", p, 1, false);
    // No bond rule yet: nothing kept.
    EXPECT_FALSE(m.Add_Poly_Rule("Ni1", false));
    EXPECT_TRUE(m.Poly_Rules().empty());
    // Four coplanar ligands (the O at z = 0.05 lies beyond this rule's window): the list stays empty.
    ASSERT_TRUE(m.Add_Bond_Rule("Ni1", "O1", 1.5f, 1.7f, 1, false));
    ASSERT_TRUE(m.Add_Poly_Rule("Ni1", false, Colour{0, 1, 0, 0.5f}));
    const Polyhedron_Set& flat = m.Poly_Rules()[0].polyhedra[0];
    EXPECT_EQ(flat.ligands[0].size(), 4u);
    // The centre's list exists but holds no commands: the flat hull is reported through
    // hull_error, and the rule is still kept.
    EXPECT_TRUE(scene.list(flat.list_ids[0])->empty());
    EXPECT_EQ(m.hull_error.text, "The Hull is coplanar.");
    EXPECT_EQ(flat.colour, (Colour{0, 1, 0, 0.5f}));

}

TEST(Polyhedra, AnyPositionWithLigandsKeepsTheRule) {
    // The bonds are found while the centre has one position; the group then doubles it, and only the
    // first position starts segments. The rule stays, and each position keeps its own ligand list.
    Recording_Scene scene;
    Viewer_Model m(scene);
    m.Set_Viewer_Cell({4, 4, 4}, {90, 90, 90});
    m.Add_Atom("Ni1", "Ni", {0.5f, 0.5f, 0.4f}, 1, false);
    // All six atoms lie 0.4 * 4 = 1.6 from the centre, so the first position has a full
    // octahedron.
    for(const Vec3& p : {Vec3{0.5f, 0.5f, 0.0f}, Vec3{0.5f, 0.5f, 0.8f}, Vec3{0.1f, 0.5f, 0.4f}, Vec3{0.9f, 0.5f, 0.4f},
                         Vec3{0.5f, 0.1f, 0.4f}, Vec3{0.5f, 0.9f, 0.4f}})
        m.Add_Atom("O1", "O", p, 1, false);
    ASSERT_TRUE(m.Add_Bond_Rule("Ni1", "O1", 1.5f, 1.7f, 1, false));
    // The order matters here. The bonds were found with one position; the inversion then adds
    // (0.5, 0.5, 0.6), and Draw_Atoms brings the positions up to date without searching for bonds
    // again.
    m.Set_Viewer_Space_Group("P -1");
    m.Draw_Atoms();
    ASSERT_EQ(m.Atoms()[0].multiplicity, 2);
    ASSERT_TRUE(m.Add_Poly_Rule("Ni1", false));
    const Polyhedron_Set& two = m.Poly_Rules()[0].polyhedra[0];
    ASSERT_EQ(two.ligands.size(), 2u);
    EXPECT_EQ(two.ligands[0].size(), 6u);
    EXPECT_EQ(two.ligands[1].size(), 0u);
    // The count comes from the position that has ligands, not from the empty second one.
    EXPECT_EQ(two.n_ligands, 6);
    EXPECT_EQ(Count_Triangles(scene, two.list_ids[0]), 8);
    EXPECT_EQ(Count_Triangles(scene, two.list_ids[1]), 0);
    // Deleting the rule frees its lists and leaves the master list without it.
    const int id = m.Poly_Rules()[0].list_id;
    // Copied, because two refers into the rule that the next call deletes.
    const std::vector<int> centres = two.list_ids;
    m.Delete_Poly_Rule(1);
    EXPECT_FALSE(scene.exists(id));
    for(int c : centres) EXPECT_FALSE(scene.exists(c));
    // The master list itself stays, with nothing in it.
    EXPECT_TRUE(scene.list(*m.Polyhedra_Master_List())->empty());
}

TEST(Polyhedra, CentresTranslateIntoTheBox) {
    Recording_Scene scene;
    Viewer_Model m(scene);
    Poly_Rule r;
    Polyhedron_Set s;
    s.centres = {{0.95f, 0.5f, 0.5f}};
    // Only a number is reserved and no hull is recorded, since the test looks just at the
    // translations around the call.
    s.list_ids = {scene.gen_lists(1)};
    r.polyhedra.push_back(s);
    r.list_id = scene.gen_lists(1);
    m.Build_Poly_List(r);
    std::vector<float> xs;
    // Reads the commands of this list directly, without a replay. The centre at 0.95 shifted by -1
    // lies at -0.05, still inside the default box, so the shifts are -1 and 0, in that order.
    for(const Command& c : *scene.list(r.list_id))
        if(c.op == Op::Translate) xs.push_back(c.v[0]);
    EXPECT_EQ(xs, (std::vector<float>{-1, 0}));
}
