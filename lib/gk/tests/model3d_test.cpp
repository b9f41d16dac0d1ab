// The 3D model store without a display: counts and capacities, the model transformation, solids of
// revolution, texts, refusals that leave the store as it was, and the DXF (.w3d) file, read back by
// python3-ezdxf where it is installed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "gk/application.hpp"
#include "gk/model3d.hpp"
#include "peer_skip.hpp"

namespace m3 = gk::model3d;

namespace {

// Only joins the text and creates nothing on disk, so a name with a folder in it points into a
// folder that exists only if something else made it. The failed-save test relies on this.
std::string scratch_file(const std::string& name) { return std::string(TESSERA_GK_SCRATCH) + "/" + name; }

// The surface of the plotting program's model: np points by nprof profiles, quadrilaterals closed by
// repeating their first vertex, as that program adds them.
void surface(m3::Model_Store& m, int np, int nprof) {
    // Needs np and nprof of at least 2, since each is divided by itself less one. It also needs an
    // empty store, because the facets below count their vertices from 1. The ASSERT lines require
    // a void function and leave only this helper, not the calling test.
    std::vector<double> x, y, z;
    // The points of one profile are added together, so the same point on the next profile lies np
    // numbers further on.
    for (int j = 0; j < nprof; ++j)
        for (int i = 0; i < np; ++i) {
            x.push_back(-1.5 + 3.0 * i / (np - 1));
            z.push_back(-1.0 + 2.0 * j / (nprof - 1));
            y.push_back(std::sin(i + j));
        }
    ASSERT_TRUE(m3::add_vertices(m, x, y, z));
    for (int j = 1; j < nprof; ++j)
        for (int i = 1; i < np; ++i) {
            // Vertex numbers start at 1. With np = 10, i = 1 and j = 1, a is 1 and the facet is 1,
            // 2, 12, 11 and 1 again.
            const int a = (j - 1) * np + i;
            const int f[5] = {a, a + 1, a + np + 1, a + np, a};
            ASSERT_TRUE(m3::add_facet(m, f));
        }
}

// The profile of the plotting program's axis ruler of length l (20 points).
void ruler_profile(double l, std::vector<double>& r, std::vector<double>& h) {
    // Read r and h in pairs: five discs of radius 0.025 and thickness 0.005 on a rod of radius
    // 0.005. The first and last radius are 0, which closes both ends on the axis.
    r = {0, 0.025, 0.025, 0.005, 0.005, 0.025, 0.025, 0.005, 0.005, 0.025,
         0.025, 0.005, 0.005, 0.025, 0.025, 0.005, 0.005, 0.025, 0.025, 0};
    // The heights do not rise throughout: at the last two discs they step back by 0.005, for l = 3
    // from 0.75 to 0.745 and from 1.5 to 1.495. Code using this profile must go by index, not by
    // sorted height.
    h = {-l / 2, -l / 2, -l / 2 + 0.005, -l / 2 + 0.005, -l / 4, -l / 4, -l / 4 + 0.005, -l / 4 + 0.005, -0.0025,
         -0.0025, 0.0025, 0.0025, l / 4, l / 4, l / 4 - 0.005, l / 4 - 0.005, l / 2, l / 2, l / 2 - 0.005,
         l / 2 - 0.005};
}

// Selectors 1 and 2 of count give the vertices and facets in use, 3 and 4 the capacities passed to
// init, and other selectors 0. Ten points by four profiles give 40 vertices and 9 * 3 = 27 facets.
TEST(Model_Store, CountsOfTheSurfaceAndItsCapacities) {
    m3::Model_Store m;
    ASSERT_TRUE(m3::init(m, 3 * 40, 9 * 40));
    surface(m, 10, 4);
    EXPECT_EQ(m3::count(m, 1), 40);
    EXPECT_EQ(m3::count(m, 2), 27);
    EXPECT_EQ(m3::count(m, 3), 120);
    EXPECT_EQ(m3::count(m, 4), 360);
    EXPECT_EQ(m3::count(m, 0), 0);
    EXPECT_EQ(m3::count(m, 5), 0);
    EXPECT_EQ(m.facets[0].vertices, (std::vector<int>{1, 2, 12, 11})); // the closing repeat is dropped
    // A new init empties the store.
    ASSERT_TRUE(m3::init(m, 10, 10));
    EXPECT_EQ(m3::count(m, 1), 0);
    EXPECT_EQ(m3::count(m, 2), 0);
}

// The call made last acts first on a vertex. In "scale then translate" the origin moves to (1,1,1)
// and is then scaled to (2,3,4); the opposite order would leave it at (1,1,1).
TEST(Model_Store, TransformationsActFirstOnWhatIsAddedNext) {
    const double base = 2.5 / 3, lx = 3, lz = 2;
    struct Case {
        const char* name;
        std::function<void(m3::Model_Store&)> ops;
        // The local point is what add_vertex receives, the world point what the store then holds:
        // the transformation is applied on adding, not on reading.
        m3::Vertex local, world;
    };
    // Angles are in degrees and turn by the right-hand rule. For the X ruler (0, 0.7, 0) is
    // shifted to (base, 0.7, 1.1), and the -90 turn about z takes (x, y) to (y, -x), giving (0.7,
    // -base, 1.1).
    const Case cases[] = {
        {"identity", [](m3::Model_Store&) {}, {1, 2, 3}, {1, 2, 3}},
        // The X ruler: its axis (local y) along world x, at height -base and depth 0.55 Lz.
        {"x ruler", [&](m3::Model_Store& m) { m3::rotate(m, 3, -90); m3::translate(m, base, 0, 0.55 * lz); },
         {0, 0.7, 0}, {0.7, -base, 0.55 * lz}},
        // The Z ruler: its axis along world z, at x = -0.55 Lx and height -base.
        {"z ruler", [&](m3::Model_Store& m) { m3::rotate(m, 1, 90); m3::translate(m, -0.55 * lx, 0, base); },
         {0, 0.7, 0}, {-0.55 * lx, -base, 0.7}},
        {"about y", [](m3::Model_Store& m) { m3::rotate(m, 2, 90); }, {1, 0, 0}, {0, 0, -1}},
        {"scale then translate", [](m3::Model_Store& m) { m3::scale(m, 2, 3, 4); m3::translate(m, 1, 1, 1); },
         {0, 0, 0}, {2, 3, 4}},
        {"reset", [](m3::Model_Store& m) { m3::scale(m, 2, 2, 2); m3::transform_reset(m); }, {1, 2, 3}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        // A new store for each case keeps one case's transformation out of the next.
        m3::Model_Store m;
        ASSERT_TRUE(m3::init(m, 4, 4));
        c.ops(m);
        ASSERT_TRUE(m3::add_vertex(m, c.local.x, c.local.y, c.local.z));
        // The tolerance is needed because the sine and cosine of a right angle in floating point
        // are not exactly 1 and 0.
        EXPECT_NEAR(m.vertices[0].x, c.world.x, 1e-12) << c.name;
        EXPECT_NEAR(m.vertices[0].y, c.world.y, 1e-12) << c.name;
        EXPECT_NEAR(m.vertices[0].z, c.world.z, 1e-12) << c.name;
    }
}

TEST(Model_Store, RevolvedRulerKeepsItsProfile) {
    m3::Model_Store m;
    ASSERT_TRUE(m3::init(m, 1000, 1000));
    std::vector<double> r, h;
    ruler_profile(3.0, r, h);
    // This turn takes local y to world x, so a profile height is read back as v.x and the radius
    // as the distance from the x axis.
    m3::rotate(m, 3, -90); // the revolution axis along x
    ASSERT_TRUE(m3::revolve(m, r, h, 8));
    // Each profile point gives a full ring of 8 vertices, even at radius 0, where all eight
    // coincide. Each of the 19 steps between rings gives 8 facets.
    EXPECT_EQ(m3::count(m, 1), 20 * 8);
    EXPECT_EQ(m3::count(m, 2), 19 * 8);
    for (std::size_t i = 0; i < m.vertices.size(); ++i) {
        const auto& v = m.vertices[i];
        // Vertices are stored ring by ring, so i / 8 is the index of the profile point: vertices 0
        // to 7 belong to point 0, 8 to 15 to point 1.
        EXPECT_NEAR(v.x, h[i / 8], 1e-12);
        EXPECT_NEAR(std::hypot(v.y, v.z), r[i / 8], 1e-12);
    }
    // The end caps keep four corners too, although two of them meet on the axis.
    for (const auto& f : m.facets) EXPECT_EQ(f.vertices.size(), 4u);
}

TEST(Model_Store, TextStrokesAndAlignment) {
    m3::Model_Store m;
    ASSERT_TRUE(m3::init(m, 1000, 1000));
    ASSERT_TRUE(m3::text_font(m, 102, 1.0));
    ASSERT_TRUE(m3::text(m, "10.0"));
    const int facets = m3::count(m, 2);
    EXPECT_GT(facets, 4);
    // Every stroke facet brings its own four vertices; none are shared between strokes.
    EXPECT_EQ(m3::count(m, 1), 4 * facets);
    // Measures the x range from the given vertex on, so a text added later is measured without the
    // earlier ones. It also checks that the text stays flat in z = 0.
    auto extent = [&](std::size_t from) {
        double lo = 1e9, hi = -1e9;
        for (std::size_t i = from; i < m.vertices.size(); ++i) {
            lo = std::min(lo, m.vertices[i].x);
            hi = std::max(hi, m.vertices[i].x);
            EXPECT_EQ(m.vertices[i].z, 0.0);
        }
        return std::pair{lo, hi};
    };
    const double w = m3::text_width(m, "10.0");
    auto [lo0, hi0] = extent(0);
    EXPECT_NEAR(lo0, 0, 0.1);
    EXPECT_NEAR(hi0, w, 0.1);
    // Alignment 1 centres the text on the origin and 2 ends it there. For a width of 2 the ranges
    // are -1 to 1 and -2 to 0. Each text starts from the origin again, as drawing one does not
    // move the next.
    for (int align : {1, 2}) {
        const std::size_t from = m.vertices.size();
        ASSERT_TRUE(m3::text_align(m, align));
        ASSERT_TRUE(m3::text(m, "10.0"));
        auto [lo, hi] = extent(from);
        EXPECT_NEAR(lo, -0.5 * align * w, 0.1) << align;
        EXPECT_NEAR(hi, w - 0.5 * align * w, 0.1) << align;
    }
}

TEST(Model_Store, RefusedItemsLeaveTheStoreAsItWas) {
    const double nan = std::nan("");
    struct Case {
        const char* name;
        std::function<bool(m3::Model_Store&)> op;
        const char* words; // a piece of the message
    };
    const Case cases[] = {
        {"vertex capacity", [](m3::Model_Store& m) {
             // Three more vertices on top of the four present exceed six. The count must still be
             // four afterwards, so a batch is refused whole rather than filled up to the limit.
             const double x[3] = {0, 1, 2};
             return m3::add_vertices(m, x, x, x); }, "at most 6 vertices"},
        {"facet capacity", [](m3::Model_Store& m) {
             // The first two facets are accepted and stay; only the third is refused. This is why
             // the check below allows up to two facets.
             const int f[3] = {1, 2, 3};
             return m3::add_facet(m, f) && m3::add_facet(m, f) && m3::add_facet(m, f); }, "at most 2 facets"},
        {"missing vertex", [](m3::Model_Store& m) { const int f[3] = {1, 2, 9}; return m3::add_facet(m, f); },
         "vertex 9 does not exist"},
        {"vertex 0", [](m3::Model_Store& m) { const int f[3] = {0, 1, 2}; return m3::add_facet(m, f); },
         "vertex 0 does not exist"},
        {"two corners", [](m3::Model_Store& m) { const int f[3] = {1, 2, 1}; return m3::add_facet(m, f); },
         "at least three"},
        {"material 0", [](m3::Model_Store& m) { return m3::select_material(m, 0); }, "material 0 is not defined"},
        {"material 31", [](m3::Model_Store& m) { return m3::material(m, 31, 0); }, "material 31 is not defined"},
        {"zero scale", [](m3::Model_Store& m) { return m3::scale(m, 1, 0, 1); }, "zero scale"},
        {"axis 4", [](m3::Model_Store& m) { return m3::rotate(m, 4, 10); }, "axis 4"},
        {"short profile", [](m3::Model_Store& m) {
             const double r[1] = {1};
             return m3::revolve(m, r, r, 8); }, "at least two points"},
        {"no segments", [](m3::Model_Store& m) {
             const double r[2] = {1, 1}, h[2] = {0, 1};
             return m3::revolve(m, r, h, 0); }, "segments"},
        {"revolve beyond capacity", [](m3::Model_Store& m) {
             // Two profile points by two segments need 4 vertices, and 4 + 4 exceeds 6, so the
             // refusal comes from the capacity and not from the number of segments.
             const double r[2] = {1, 1}, h[2] = {0, 1};
             return m3::revolve(m, r, h, 2); }, "at most 6 vertices"},
        {"non-finite vertex", [nan](m3::Model_Store& m) { return m3::add_vertex(m, 0, nan, 0); }, "non-finite"},
        {"non-finite translation", [nan](m3::Model_Store& m) { return m3::translate(m, nan, 0, 0); }, "not finite"},
        {"eye at the origin", [](m3::Model_Store& m) { return m3::eye(m, 0, 0, 0); }, "origin"},
        {"eye on the up axis", [](m3::Model_Store& m) { return m3::eye(m, 0, 5, 0); }, "up axis"},
        {"non-finite light", [nan](m3::Model_Store& m) { return m3::light(m, nan, 1, 1); }, "not finite"},
        {"text beyond capacity", [](m3::Model_Store& m) { return m3::text(m, "W"); }, "at most"},
    };
    for (const Case& c : cases) {
        m3::Model_Store m;
        // The small capacities are part of the cases: the messages quote 6 and 2, and the four
        // vertices added next leave room for just two more.
        ASSERT_TRUE(m3::init(m, 6, 2));
        const double x[4] = {0, 1, 0, 1}, y[4] = {0, 0, 1, 1}, z[4] = {0, 0, 0, 0};
        ASSERT_TRUE(m3::add_vertices(m, x, y, z));
        const auto before = m.vertices.size();
        const auto transform = m.transform;
        const auto view = m.view;
        // The error state is shared by all calls, so it is emptied first; otherwise an earlier
        // case's flag and message could satisfy the checks.
        gk::Err_GK.reset();
        EXPECT_FALSE(c.op(m)) << c.name;
        EXPECT_TRUE(gk::Err_GK.Err_Flag) << c.name;
        EXPECT_NE(gk::Err_GK.message().find(c.words), std::string::npos) << c.name << ": " << gk::Err_GK.message();
        EXPECT_EQ(m.vertices.size(), before) << c.name;
        EXPECT_LE(m.facets.size(), 2u) << c.name;
        EXPECT_EQ(m.transform, transform) << c.name;
        EXPECT_EQ(m.view.eye.x, view.eye.x) << c.name;
        EXPECT_EQ(m.view.eye.y, view.eye.y) << c.name;
    }
    gk::Err_GK.reset();
}

// A triangle and a quadrilateral, the file as a DXF reader expects it (written out by hand).
TEST(Model_Store, DxfTextOfASmallModel) {
    m3::Model_Store m;
    ASSERT_TRUE(m3::init(m, 10, 10));
    const double x[5] = {0, 1, 0, 1, 0.5}, y[5] = {0, 0, 1, 1, -2.25}, z[5] = {0, 0, 0, 3, 1e-3};
    ASSERT_TRUE(m3::add_vertices(m, x, y, z));
    const int tri[3] = {1, 2, 3}, quad[4] = {2, 4, 5, 1};
    ASSERT_TRUE(m3::add_facet(m, tri));
    ASSERT_TRUE(m3::add_facet(m, quad));
    // Group codes 10, 20, 30 hold the first corner's x, y, z, and 11 to 13 with their partners the
    // others. A 3DFACE has four corners, so the triangle repeats its third one, (0,1,0). Numbers
    // are written short: 1 without decimals, 1e-3 as 0.001.
    const std::string expected =
        "0\nSECTION\n2\nENTITIES\n"
        "0\n3DFACE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n0\n22\n1\n32\n0\n13\n0\n23\n1\n33\n0\n"
        "0\n3DFACE\n8\n0\n10\n1\n20\n0\n30\n0\n11\n1\n21\n1\n31\n3\n12\n0.5\n22\n-2.25\n32\n0.001\n13\n0\n23\n0\n33\n0\n"
        "0\nENDSEC\n0\nEOF\n";
    EXPECT_EQ(m3::dxf_text(m), expected);
}

TEST(Model_Store, SavedFileReadByEzdxf) {
    m3::Model_Store m;
    ASSERT_TRUE(m3::init(m, 1000, 1000));
    // Added before the turn, so only the ruler is rotated, and into an empty store, as the
    // helper's numbering needs. Together they make 20 + 152 = 172 facets.
    surface(m, 6, 5);
    std::vector<double> r, h;
    ruler_profile(2.0, r, h);
    m3::rotate(m, 1, 90);
    ASSERT_TRUE(m3::revolve(m, r, h, 8));
    const std::string path = scratch_file("model.w3d");
    ASSERT_TRUE(m3::save_dxf(m, path));
    // Asked only after the save, so writing the file is tested even where the reader is absent.
    if (std::system("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null") != 0) {
        TESSERA_PEER_SKIP() << "python3-ezdxf is not installed";
    }
    const std::string out = scratch_file("model.w3d.txt");
    // The script prints the number of faces, then twelve coordinates per face. Python's repr gives
    // enough digits to read back the same double.
    const std::string cmd = "/usr/bin/python3 -c \"import ezdxf,sys\n"
                            "d=ezdxf.readfile(sys.argv[1])\nfs=d.modelspace().query('3DFACE')\nprint(len(fs))\n"
                            "for f in fs:\n  print(' '.join(repr(c) for k in range(4) for c in f.dxf.get('vtx%d' % k)))\" " +
                            path + " > " + out;
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(out);
    int n = 0;
    in >> n;
    // Must stop the test on a mismatch, since the loop below reads a fixed twelve numbers for each
    // stored facet.
    ASSERT_EQ(n, m3::count(m, 2));
    for (const auto& f : m.facets) {
        for (int k = 0; k < 4; ++k) {
            // Turns the 1-based vertex number into an index, and repeats the last corner for a
            // facet with fewer than four.
            const auto& v = m.vertices[static_cast<std::size_t>(f.vertices[std::min<std::size_t>(k, f.vertices.size() - 1)] - 1)];
            double a, b, c;
            in >> a >> b >> c;
            // Exact equality is intended: the file must carry every coordinate without loss.
            EXPECT_EQ(a, v.x);
            EXPECT_EQ(b, v.y);
            EXPECT_EQ(c, v.z);
        }
    }
}

TEST(Model_Store, FailedSavesNameTheFileAndLeaveNothing) {
    m3::Model_Store m;
    ASSERT_TRUE(m3::init(m, 4, 4));
    struct Case {
        std::string path, words;
    };
    const Case cases[] = {{"", "blank file name"}, {"   ", "blank file name"},
                          {scratch_file("no_such_folder/model.w3d"), "no_such_folder/model.w3d: No such file"}};
    for (const Case& c : cases) {
        gk::Err_GK.reset();
        EXPECT_FALSE(m3::save_dxf(m, c.path)) << c.path;
        EXPECT_NE(gk::Err_GK.message().find(c.words), std::string::npos) << gk::Err_GK.message();
    }
    // Saving must not create missing folders on the way to the file.
    EXPECT_FALSE(std::filesystem::exists(scratch_file("no_such_folder")));
    // A folder in the way of the name: the rename fails and the temporary file goes.
    const std::string folder = scratch_file("a_folder.w3d");
    std::filesystem::create_directories(folder + "/inside");
    gk::Err_GK.reset();
    EXPECT_FALSE(m3::save_dxf(m, folder));
    EXPECT_NE(gk::Err_GK.message().find("a_folder.w3d"), std::string::npos);
    // The name must match the one save_dxf gives its temporary file, the target with ".part~"
    // added; if that changes and this line does not, the check passes without testing anything.
    EXPECT_FALSE(std::filesystem::exists(folder + ".part~"));
    gk::Err_GK.reset();
}

} // namespace
