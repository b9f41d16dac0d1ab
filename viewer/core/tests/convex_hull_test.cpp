// The hull: regular solids, degenerate sets, and random sets against scipy.spatial.ConvexHull.
#include <gtest/gtest.h>

#include <cmath>

#include "viewer/convex_hull.hpp"

using namespace viewer;

namespace {

// Holds what one hull call draws, reports and returns, so a test can check all three. A second
// call on the same object meets the error and result left by the first, which the restart check
// below relies on.
struct Hull_Run {
    Recording_Scene scene;
    Hull_Error error;
    Hull_Result result;
    void hull(const std::vector<Vec3>& p, bool edges = true) {
        chull3D(scene, p, {1, 0, 0, 1}, edges, {0, 0, 0}, 1.5f, error, &result);
    }
};

// Sums the signed volumes a . (b x c) / 6 of the tetrahedra from the origin to each face. The
// origin may lie anywhere, as the parts outside the hull cancel, but all faces must wind the same
// way. For the unit tetrahedron the three faces through the origin give 0 and the slanted one
// gives 1/6.
double Volume(const Hull_Result& r) {
    double v = 0;
    for(const auto& f : r.faces) {
        const auto& a = f[0];
        const auto& b = f[1];
        const auto& c = f[2];
        // The casts make each product a double, so float rounding does not eat into the tolerance
        // of the checks.
        v += (double(a[0]) * (double(b[1]) * c[2] - double(b[2]) * c[1]) -
              double(a[1]) * (double(b[0]) * c[2] - double(b[2]) * c[0]) +
              double(a[2]) * (double(b[0]) * c[1] - double(b[1]) * c[0])) / 6;
    }
    return v;
}

// Makes the same points on every platform from a linear congruential generator, which the standard
// library's distributions do not promise. The stored face counts and volumes belong to this exact
// sequence, so the constants, the x, y, z order and the scaling must stay as they are.
std::vector<Vec3> Lcg_Points(unsigned seed, int n) {
    unsigned long long x = seed;
    std::vector<Vec3> p(n);
    for(auto& v : p)
        for(float& c : v) {
            // x stays below 2^31, so the product fits in 64 bits. Seed 1 gives 1103527590 first,
            // which the next line scales to about 0.02774.
            x = (1103515245ULL * x + 12345ULL) % 2147483648ULL;
            c = float(double(x) / 2147483648.0 * 2 - 1);
        }
    return p;
}

} // namespace

TEST(ConvexHull, RegularSolids) {
    const std::vector<Vec3> cube{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    const std::vector<Vec3> octahedron{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<Vec3> octahedron_centre = octahedron;
    octahedron_centre.push_back({0, 0, 0});
    const std::vector<Vec3> tetrahedron{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // First three colinear: the seed moves on; the middle one stays a vertex on an edge, splitting its two
    // faces (6 triangles, the edge drawn as two segments). Repeated points and a point on a face are dropped.
    const std::vector<Vec3> colinear_start{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}};
    const std::vector<Vec3> repeated{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, 1}, {0.25f, 0.25f, 0}};
    // The edge count is that of the drawn edges, without the diagonals inside flat faces: the
    // cube's 12 triangles have 18 edges, of which 12 are drawn. The colinear start has 9 and draws
    // 7, leaving out the two that run from (1, 0, 0) across flat faces. The points are held by
    // reference, so the vectors above must outlive this table.
    const struct {
        const char* name;
        const std::vector<Vec3>& points;
        int faces, edges;
        double volume;
    } cases[] = {{"tetrahedron", tetrahedron, 4, 6, 1.0 / 6}, {"cube", cube, 12, 12, 1.0},
                 {"octahedron", octahedron, 8, 12, 4.0 / 3}, {"octahedron and centre", octahedron_centre, 8, 12, 4.0 / 3},
                 {"colinear start", colinear_start, 6, 7, 8.0 / 6}, {"repeated", repeated, 4, 6, 1.0 / 6}};
    for(const auto& c : cases) {
        Hull_Run r;
        r.hull(c.points);
        EXPECT_FALSE(r.error.flag) << c.name << r.error.text;
        EXPECT_EQ(int(r.result.faces.size()), c.faces) << c.name;
        EXPECT_EQ(int(r.result.drawn_edges.size()), c.edges) << c.name;
        EXPECT_NEAR(Volume(r.result), c.volume, 1e-5) << c.name; // positive: faces wind outward
        // Three vertices for each triangle and two for each drawn segment: the cube gives 36 + 24
        // = 60.
        EXPECT_EQ(r.scene.count(0, Op::Vertex), 3 * c.faces + 2 * c.edges) << c.name;
    }
}

TEST(ConvexHull, DegenerateSetsDrawNothing) {
    // The rows show the order of the checks: three points with two rows report the point count,
    // not the dimension. Four equal points count as colinear. Texts are compared exactly, leading
    // blanks included.
    const struct {
        std::vector<Vec3> points;
        int rows;
        const char* text;
    } cases[] = {
        {{}, 3, " At least 4 points are required for 3D convex Hull"},
        {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 3, " At least 4 points are required for 3D convex Hull"},
        {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 2, " At least 4 points are required for 3D convex Hull"},
        {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 4, " Points not of dimension 3"},
        {{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}}, 3, "All points are colinear."},
        {{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, 3, "All points are colinear."},
        {{{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}}, 3, "The Hull is coplanar."},
        {{{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0.5f, 0.5f, 0}, {1, 0, 0}}, 3, "The Hull is coplanar."},
        {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, NAN}}, 3, " Points not finite"},
    };
    for(const auto& c : cases) {
        Recording_Scene scene;
        Hull_Error error;
        Hull_Result result;
        chull3D(scene, c.points, {1, 0, 0, 1}, true, {0, 0, 0}, 1, error, &result, c.rows);
        EXPECT_TRUE(error.flag) << c.text;
        EXPECT_EQ(error.text, c.text);
        // The error has to be found before the first drawing command, otherwise part of a hull
        // would be left in the scene.
        EXPECT_TRUE(scene.immediate().empty());
        EXPECT_TRUE(result.faces.empty());
    }
    // A second call starts afresh.
    Hull_Run r;
    r.hull({{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}});
    r.hull({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    // The square before it set the flag in this same error object, so the flag is down only if the
    // call clears it.
    EXPECT_FALSE(r.error.flag);
    EXPECT_EQ(r.result.faces.size(), 4u);
}

// Face counts and volumes from scipy.spatial.ConvexHull (tools/viewer_hull_values.py).
TEST(ConvexHull, RandomSetsAgreeWithScipy) {
    // A closed hull of triangles with V vertices has 2V - 4 faces, so the counts are even: seed 1
    // has 12 faces, thus 8 of its 10 points are vertices. This holds as random points have no four
    // on one face.
    const struct {
        unsigned seed;
        int n, faces;
        double volume;
    } cases[] = {
        {1, 10, 12, 1.201948}, {2, 14, 14, 1.744696}, {3, 18, 22, 2.669363}, {4, 22, 30, 2.892417},
        {5, 26, 36, 2.838440}, {6, 30, 22, 3.046574}, {7, 34, 30, 4.356520}, {8, 38, 30, 4.317331},
        {9, 42, 34, 3.570438}, {10, 46, 48, 3.962595},
    };
    for(const auto& c : cases) {
        Hull_Run r;
        r.hull(Lcg_Points(c.seed, c.n), false);
        EXPECT_FALSE(r.error.flag);
        EXPECT_EQ(int(r.result.faces.size()), c.faces) << c.seed;
        // The tolerance is relative, since the volumes are stored to six decimals and the points
        // are floats.
        EXPECT_NEAR(Volume(r.result), c.volume, 1e-4 * c.volume) << c.seed;
    }
}

// Found by the fuzz target: coordinates whose volumes overflow let one point seem to see every face, and
// the cone then replaced the whole hull, leaving no face and no error.
TEST(ConvexHull, OverflowingCoordinatesNeverLeaveAnEmptyHullWithoutError) {
    // The values run from about 1e30 down to subnormal floats. A product of two of the large ones
    // is near 1e60, far above the float limit of about 3.4e38.
    const std::vector<Vec3> points{{1.00000002e+30f, 0, 0},
                                   {0, 5.60196527e-39f, 0},
                                   {9.96668746e-33f, 5.53402498e+19f, -8.00204441e+30f},
                                   {-8.03938148e+30f, 1.02294788e-43f, 2.77555756e-17f},
                                   {8.79609302e+12f, 3.55924436e-17f, 3.55924436e-17f},
                                   {3.55924436e-17f, 3.55924436e-17f, 56.0352936f}};
    Hull_Run r;
    r.hull(points);
    // Either outcome will do, an error or at least one face. No volume is compared, as it would
    // mean little at these sizes.
    EXPECT_TRUE(r.error.flag || !r.result.faces.empty()) << r.error.text;
}
