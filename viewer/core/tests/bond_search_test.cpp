// The bond builder's grid search against the look at every pair, on cells and groups where images across
// the cell faces matter; and a polyhedron rule over hundreds of ligands, which draws no hull.
#include <gtest/gtest.h>

#include <random>

#include "viewer/model.hpp"

using namespace viewer;

namespace {

// Compares the grid search for bonds with a plain search over all pairs, then checks windows that
// give no bonds and a centre with too many ligands. The first test fills several cells with random
// atoms and wants both searches to return identical segments. The second wants a usable result
// from odd distance windows. The third goes through the rules for bonds and polyhedra and reads
// the outcome from the model's error state and the recorded scene.
TEST(Bond_Search, TheGridFindsWhatEveryPairGives) {
    struct Case {
        const char* group;
        Vec3 lengths, angles;
        float dmin, dmax;
        bool by_species;
    } cases[] = {
        {"P 21/c", {5.1f, 6.3f, 7.2f}, {90, 103.5f, 90}, 0.5f, 2.6f, true},
        {"P -1", {4.2f, 4.9f, 5.5f}, {77, 85, 101}, 0, 3.2f, true},
        {"F m -3 m", {4.2f, 4.2f, 4.2f}, {90, 90, 90}, 0, 3.0f, false},
        {"P 63/m m c", {3.1f, 3.1f, 5.0f}, {90, 90, 120}, 1.0f, 2.9f, true},
    };
    // A fixed seed gives the same sequence of random numbers on each run, so a failure can be
    // repeated.
    std::mt19937 random(57);
    std::uniform_real_distribution<float> u(0, 1);
    for(const Case& c : cases) {
        Recording_Scene scene;
        Viewer_Model m(scene);
        m.Set_Viewer_Cell(c.lengths, c.angles);
        m.Set_Viewer_Space_Group(c.group);
        for(int k = 0; k < 6; ++k)
            m.Add_Atom((k % 2 ? "O" : "Fe") + std::to_string(k + 1), k % 2 ? "O" : "Fe", {u(random), u(random), u(random)},
                       1, false);
        // The case by label pairs Fe1 with itself, so only its own symmetry images and
        // translations can form bonds.
        const auto s1 = c.by_species ? m.Select_Atoms_By_Species("Fe") : m.Select_Atoms_By_Label("Fe1");
        const auto s2 = c.by_species ? m.Select_Atoms_By_Species("O") : m.Select_Atoms_By_Label("Fe1");
        // The second round searches the first selection against itself, Fe with Fe in the cases by
        // species.
        for(const auto& second : {s2, s1}) {
            const auto grid = m.Build_Bond_Segments(s1, second, c.dmin, c.dmax, c.by_species);
            const auto all = m.Build_Bond_Segments_All_Pairs(s1, second, c.dmin, c.dmax, c.by_species);
            ASSERT_EQ(grid.size(), all.size()) << c.group;
            std::size_t segments = 0;
            for(std::size_t i = 0; i < all.size(); ++i) {
                ASSERT_EQ(grid[i].segments.size(), all[i].segments.size()) << c.group << " set " << i;
                for(std::size_t k = 0; k < all[i].segments.size(); ++k) {
                    // Exact and index by index: the grid must return the same values in the same
                    // order, not merely the same set.
                    EXPECT_EQ(grid[i].segments[k].first, all[i].segments[k].first);
                    EXPECT_EQ(grid[i].segments[k].second, all[i].segments[k].second);
                }
                EXPECT_EQ(grid[i].colour2, all[i].colour2);
                segments += all[i].segments.size();
            }
            // Two empty results would agree as well. A search without bonds still returns one zero
            // segment, hence more than 1.
            EXPECT_GT(segments, 1u) << c.group << ": the case finds bonds";
        }
    }
}

TEST(Bond_Search, WindowsWithoutBondsKeepOneZeroSet) {
    Recording_Scene scene;
    Viewer_Model m(scene);
    m.Set_Viewer_Cell({5, 5, 5}, {90, 90, 90});
    m.Add_Atom("Fe1", "Fe", {0, 0, 0}, 1, false);
    m.Add_Atom("O1", "O", {0.3f, 0, 0}, 1, false);
    // An inverted window, one too narrow for the Fe-O distance of 0.3 * 5 = 1.5, a negative one
    // and a huge one. The single zero segment is checked only for the two with dmax below 1; the
    // others need only return a set.
    for(const auto& [dmin, dmax] : {std::pair{3.0f, 2.0f}, {0.0f, 0.005f}, {0.0f, -1.0f}, {0.0f, 1e30f}}) {
        const auto s = m.Build_Bond_Segments(m.Select_Atoms_By_Label("Fe1"), m.Select_Atoms_By_Label("O1"), dmin, dmax,
                                             false);
        ASSERT_GE(s.size(), 1u) << dmax;
        if(dmax < 1) {
            ASSERT_EQ(s.size(), 1u);
            EXPECT_EQ(s[0].segments.size(), 1u);
        }
    }
}

TEST(Polyhedra, HundredsOfLigandsDrawNoHull) {
    Recording_Scene scene;
    Viewer_Model m(scene);
    m.Set_Viewer_Cell({3, 3, 3}, {90, 90, 90});
    m.Add_Atom("Fe1", "Fe", {0.5f, 0.5f, 0.5f}, 1, false);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> u(0, 1);
    // A sphere of radius 4.4 has a volume of about 357, some 13 cells of 27, so 40 atoms per cell
    // give roughly 500 ligands, well past the limit of 200.
    for(int k = 0; k < 40; ++k) m.Add_Atom("O" + std::to_string(k + 1), "O", {u(random), u(random), u(random)}, 1, false);
    ASSERT_TRUE(m.Add_Conn_Rule("Fe", "O", 0, 4.4f, 1, false));
    m.Add_Poly_Rule("Fe1", false);
    ASSERT_EQ(m.Poly_Rules().size(), 1u);
    EXPECT_GT(m.Poly_Rules()[0].polyhedra[0].ligands[0].size(), 200u);
    EXPECT_TRUE(m.hull_error.flag);
    EXPECT_EQ(m.hull_error.text, " More than 200 ligands: no polyhedron drawn");
    EXPECT_EQ(scene.count(m.Poly_Rules()[0].polyhedra[0].list_ids[0], Op::Vertex), 0);
}

} // namespace
