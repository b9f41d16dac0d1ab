// The cell finder on angle sets and electron-diffraction tilt series written by the numpy/cctbx script
// from real cells: the adopted cell reduces to cctbx's Niggli cell, the F-centred cubic is reported as
// such, the planes are indexed consistently with their lengths; then the report lines, the refusals and
// the cell of three reflections.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "cell/niggli.hpp"
#include "orbika/cell_finder.hpp"
#include "orbika/data_files.hpp"
#include "orbika/ed_planes_file.hpp"
#include "orbika/point_producers.hpp"

using namespace Orbika;

namespace {

// An unopened file gives an empty text here without an error of its own, so the status assertions
// on the readers are the first place where a missing fixture can show.
std::vector<std::string> lines_of(const std::string& name) {
    std::ifstream in(std::string(TESSERA_TEST_DATA) + "/" + name);
    std::ostringstream s;
    s << in.rdbuf();
    return Split_Lines(s.str());
}

// One record is a name, three lengths and three angles; reading stops at the first record that
// does not parse, and a name that occurs twice keeps its last values. The tests look names up with
// at(), which throws on an absent one.
std::map<std::string, std::array<float, 6>> expected_niggli() {
    std::map<std::string, std::array<float, 6>> m;
    std::ifstream in(std::string(TESSERA_TEST_DATA) + "/finder_expected.txt");
    std::string name;
    std::array<float, 6> p;
    while (in >> name >> p[0] >> p[1] >> p[2] >> p[3] >> p[4] >> p[5]) m[name] = p;
    return m;
}

// With d_min 0.5 the nodes of the nets reach 1 / 0.5 = 2 at most, so limits of 9 on each axis make
// none of them inactive.
Xyz_Limits wide() { return {{{-9, 9}, {-9, 9}, {-9, 9}}}; }

// The Niggli cell of the adopted cell (of its primitive cell for the F-centred one), against cctbx's of
// the true one (0.1 % lengths, 0.1 degree).
void expect_niggli(const Cell_Type& adopted, const std::array<float, 6>& want, const std::string& what) {
    // The copy lets the F-centred case replace the cell by its primitive one; the other names go
    // to the reduction as they came.
    Cell_Type cell = adopted;
    if (what == "fcubic") {
        // The rows are the three half face diagonals. The determinant is 0.25, so the primitive
        // cell has a quarter of the cubic cell's volume, with edges a / sqrt(2) and angles of 60
        // degrees.
        const Mat3 prim{{{0, 0.5f, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0.5f, 0}}};
        TSML_Crystal_Metrics::Transformed_Cell(adopted, prim, cell);
    }
    // The reduction works in place: p goes in as the adopted cell and the loops below read the
    // Niggli cell from it.
    TSML_Crystal_Metrics::Cell_Parameters p{cell.Lengths[0], cell.Lengths[1], cell.Lengths[2],
                                            cell.Angles[0], cell.Angles[1], cell.Angles[2]};
    TSML_Crystal_Metrics::Niggli_From_Parameters(p);
    // The tolerance on a length is relative, since the edges differ in size, while the one on an
    // angle is absolute.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], want[i], 1e-3 * want[i]) << what << " length " << i;
    for (int i = 3; i < 6; ++i) EXPECT_NEAR(p[i], want[i], 0.1) << what << " angle " << i;
}

// The length of the reciprocal vector h is the square root of h.GR.h, with GR the reciprocal
// metric tensor. In a cubic cell of 4 angstrom GR has 1/16 on its diagonal, so (2, 0, 0) gives
// sqrt(4/16) = 0.5. The sum runs in double so that the single-precision tensor is the only source
// of rounding.
double metric_length(const Cell_Type& c, const Vec3i& h) {
    double s = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) s += h[i] * static_cast<double>(c.GR[i][j]) * h[j];
    return std::sqrt(s);
}

// Each name is a part of two fixture file names and the key of the expected cell, so a new entry
// needs both files and a record in finder_expected.txt. The name "fcubic" also selects the
// centring branch in expect_niggli.
const char* cell_names[] = {"orthorhombic", "monoclinic", "triclinic", "fcubic"};

} // namespace

// Runs the chain from angle records to points to cell. There is no plane set here, hence the null
// pointer, and the upper length comes from d_min alone.
TEST(CellFinder, AngleSetsOfRealCells) {
    const auto want = expected_niggli();
    for (const char* name : cell_names) {
        std::vector<Angle_Refl_Type> recs;
        int n = 0;
        ASSERT_TRUE(Read_Angle_Lines(lines_of(std::string("finder_") + name + "_angles.dat"), "a", 1, 1.0f, 0.0f,
                                     recs, n).ok);
        Point_List pts;
        Reflec_Ang_3D(recs, 1, 1.0f, 0.0f, wide(), pts);
        std::ostringstream out;
        // The search also writes the indices of the points into pts.hkl, which the loop at the end
        // compares with the indexing matrix.
        const Finder_Result r = Search_Shortest_Vectors(pts, nullptr, 1.0f, out);
        ASSERT_TRUE(r.ok) << name << "\n" << out.str();
        expect_niggli(r.cell, want.at(name), name);
        if (std::string(name) == "fcubic") EXPECT_EQ(r.ranking.front().cell_type, "Cubic, F-centred cell");
        // Every point is indexed integrally: M x is within 0.05 of its nint.
        for (int s = 0; s < pts.count(); ++s) {
            const auto& p = pts.points[static_cast<std::size_t>(s)];
            // Row i of the matrix gives index i from the Cartesian coordinates, so the matrix
            // belongs to the front entry of the ranking and to the unrotated points.
            const Mat3& M = r.ranking.front().indexing;
            for (int i = 0; i < 3; ++i) {
                const float h = M[i][0] * p.x + M[i][1] * p.y + M[i][2] * p.z;
                EXPECT_NEAR(h, pts.hkl[static_cast<std::size_t>(s)][i], 0.05) << name;
            }
        }
    }
}

// The same stream goes through all three steps, because the line looked for further down is part
// of what the search reports.
TEST(CellFinder, PlaneSetsOfRealCells) {
    const auto want = expected_niggli();
    for (const char* name : cell_names) {
        ED_Plane_Set set;
        std::ostringstream out;
        ASSERT_TRUE(Read_Input_ED(lines_of(std::string("finder_") + name + "_planes.txt"), "p", set, out).ok);
        Point_List pts;
        // This step must come before the search: it stores in each plane the numbers of its two
        // basis points, through which the search finds the indices of u1 and u2.
        ASSERT_TRUE(Gen_Cartesian_ED(set, 0.5f, wide(), pts, out).ok);
        const Finder_Result r = Search_Shortest_Vectors(pts, &set, 0.5f, out);
        ASSERT_TRUE(r.ok) << name << "\n" << out.str();
        expect_niggli(r.cell, want.at(name), name);
        if (std::string(name) == "fcubic") EXPECT_EQ(r.ranking.front().cell_type, "Cubic, F-centred cell");
        // Line H of the first plane, and its zone axis perpendicular to both basis vectors.
        const auto& p1 = set.planes[0];
        char h[200];
        const Vec3i& z = set.zone_axes[0];
        // The indices are taken from the planes themselves, so this checks that the report agrees
        // with the set; whether the indices are right is settled by the length checks below.
        std::snprintf(h, sizeof h, "  Reciprocal plane #  1  basis indices: (%5d%5d%5d)  (%5d%5d%5d)    uvw =[%5d%5d%5d]\n",
                      p1.u1_hkl[0], p1.u1_hkl[1], p1.u1_hkl[2], p1.u2_hkl[0], p1.u2_hkl[1], p1.u2_hkl[2], z[0], z[1], z[2]);
        EXPECT_NE(out.str().find(h), std::string::npos) << name;
        // The zone law h u + k v + l w = 0 holds exactly in integers, so no tolerance is needed.
        EXPECT_EQ(z[0] * p1.u1_hkl[0] + z[1] * p1.u1_hkl[1] + z[2] * p1.u1_hkl[2], 0);
        EXPECT_EQ(z[0] * p1.u2_hkl[0] + z[1] * p1.u2_hkl[1] + z[2] * p1.u2_hkl[2], 0);
        // A zero axis would satisfy both products above without meaning anything.
        EXPECT_NE(z, (Vec3i{0, 0, 0}));
        for (const auto& p : set.planes) {
            // An index set belongs to its basis vector only if the metric of the found cell gives
            // back the measured length, here within 0.5 %.
            EXPECT_NEAR(metric_length(r.cell, p.u1_hkl), p.u1_mod, 5e-3 * p.u1_mod) << name;
            EXPECT_NEAR(metric_length(r.cell, p.u2_hkl), p.u2_mod, 5e-3 * p.u2_mod) << name;
        }
    }
}

TEST(CellFinder, ReportLinesAndRefusals) {
    // A primitive cubic lattice of 4 angstrom, nodes up to index 2.
    Point_List pts;
    for (int h = -2; h <= 2; ++h)
        for (int k = -2; k <= 2; ++k)
            for (int l = -2; l <= 2; ++l) {
                // The origin has no direction; without it 5 x 5 x 5 - 1 = 124 points remain.
                if (!h && !k && !l) continue;
                pts.points.push_back({h * 0.25f, k * 0.25f, l * 0.25f, 100, 1});
                // The points, the active flags and the indices are parallel arrays, so each point
                // adds an entry to all three.
                pts.active.push_back(true);
                pts.hkl.push_back({});
            }
    std::ostringstream out;
    Finder_Result r = Search_Shortest_Vectors(pts, nullptr, 1.0f, out);
    ASSERT_TRUE(r.ok);
    EXPECT_NEAR(r.cell.Lengths[0], 4.0, 1e-3);
    const std::string text = out.str();
    // Searching backwards from position 0 can match only at the start, so this asks that the
    // report begins with the line.
    EXPECT_EQ(text.rfind(" => Number of spot + inter-spot vectors: ", 0), 0u);
    EXPECT_NE(text.find(" non-parallel vectors\n"), std::string::npos);
    // In units of 0.25 the vectors run up to length 4. Of the 256 nonzero integer vectors in that
    // sphere 38 are multiples of shorter ones, and the other 218 pair up with their opposites to
    // 109 directions. The count 100 along the first axis is the two points (-1, 0, 0) and (1, 0,
    // 0) plus 98 pairs one step apart: 4 x 25 = 100 pairs in the full grid, less the two that
    // would use the origin.
    EXPECT_NE(text.find(" => There are    109 non-parallel vectors\n     1   100    0.2500: [   -0.2500    0.0000    0.0000]\n"), std::string::npos);
    EXPECT_NE(text.find(" different cells has been found\n"), std::string::npos);
    EXPECT_NE(text.find("Niggli Cell:     4.0000    4.0000    4.0000   90.0000   90.0000   90.0000\n"),
              std::string::npos);
    // The lattice is exactly cubic, so both the R factor and the delta print as zero.
    EXPECT_NE(text.find(" => Printing the list of distinct cells\n -> Cell #   1:    4.000   4.000   4.000   90.00"
                        "   90.00   90.00  RFactor:   0.0000  Delta:  0.000  Cell-Type: "),
              std::string::npos);
    // No active point: zero everywhere and no cell.
    for (std::size_t i = 0; i < pts.active.size(); ++i) pts.active[i] = false;
    // A fresh stream, because the whole report is compared below and not just a part of it.
    std::ostringstream none;
    r = Search_Shortest_Vectors(pts, nullptr, 1.0f, none);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(none.str(), " => Number of spot + inter-spot vectors:      0\n => There are      0 non-parallel vectors\n"
                          " => A total of    0 different cells has been found\n");
    // More than 5000 active points are refused with a message.
    Point_List many;
    // One point more than the limit, and all are made active, since the message counts active
    // points. The coordinates do not matter for this refusal.
    many.resize(5001);
    for (std::size_t i = 0; i < 5001; ++i) many.active[i] = true;
    r = Search_Shortest_Vectors(many, nullptr, 1.0f, none);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "The cell finder takes at most 5000 active points (5001 are active): narrow the XYZ limits");
}

// Lattices a little off a higher symmetry: the adopted cell has the higher lattice's angles exactly and
// its equivalent lengths averaged, the delta (the largest angle between a two-fold axis and its normal)
// is reported, both as cctbx's highest metric subgroup within 5 degrees gives them
// (tools/orbika/pseudo_symmetric_cells.py).
TEST(CellFinder, PseudoSymmetricCellsAdoptTheSymmetrisedCellAndShowTheDelta) {
    // The distorted cell that makes the points, the symmetrised cell expected from them, the
    // expected delta in degrees and the cell type.
    struct Case { std::array<double, 6> cell, want; double delta; const char* type; };
    // In the second case the edges 5.0 and 5.003 average to 5.0015. In the third the equivalent
    // vectors a, b and a + b measure 4, 4 and 3.99758, which average to 3.99919.
    const Case cases[] = {
        {{5.2, 7.1, 9.3, 90, 90.03, 90}, {5.2, 7.1, 9.3, 90, 90, 90}, 0.03000, "Orthorhombic, Primitive cell"},
        {{5.0, 5.003, 8.0, 90.02, 90, 90}, {5.0015, 5.0015, 8.0, 90, 90, 90}, 0.03716, "Tetragonal, Primitive cell"},
        {{4.0, 4.0, 6.5, 90, 90, 120.04}, {3.99919, 3.99919, 6.5, 90, 90, 120}, 0.04001, "Hexagonal, Primitive cell"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Direct axes a along x, b in the x-y plane; the reciprocal axes from their cross products.
        const double d2r = M_PI / 180.0;
        const double ca = std::cos(c.cell[3] * d2r), cb = std::cos(c.cell[4] * d2r), cg = std::cos(c.cell[5] * d2r),
                     sg = std::sin(c.cell[5] * d2r);
        using V = std::array<double, 3>;
        const V a{c.cell[0], 0, 0}, b{c.cell[1] * cg, c.cell[1] * sg, 0};
        // cx is c along a; cy then follows from b.c = |b||c| cos(alpha), and the remaining
        // component below from the length of c.
        const double cx = c.cell[2] * cb, cy = c.cell[2] * (ca - cb * cg) / sg;
        const V cv{cx, cy, std::sqrt(c.cell[2] * c.cell[2] - cx * cx - cy * cy)};
        const auto cross = [](const V& u, const V& v) {
            return V{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        };
        const V bc = cross(b, cv), ca_ = cross(cv, a), ab = cross(a, b);
        // The volume is a.(b x c). Dividing the cross products by it makes a.a* = 1, the
        // convention without 2 pi in which lengths are 1/d.
        const double vol = a[0] * bc[0] + a[1] * bc[1] + a[2] * bc[2];
        Point_List pts;
        for (int h = -2; h <= 2; ++h)
            for (int k = -2; k <= 2; ++k)
                for (int l = -2; l <= 2; ++l) {
                    if (!h && !k && !l) continue;
                    V x{};
                    // The node is summed in double and rounded to single precision once, as the
                    // distortions are only a few parts in ten thousand.
                    for (int i = 0; i < 3; ++i) x[i] = (h * bc[i] + k * ca_[i] + l * ab[i]) / vol;
                    pts.points.push_back({float(x[0]), float(x[1]), float(x[2]), 100, 1});
                    pts.active.push_back(true);
                    pts.hkl.push_back({});
                }
        std::ostringstream out;
        const Finder_Result r = Search_Shortest_Vectors(pts, nullptr, 0.5f, out);
        ASSERT_TRUE(r.ok) << out.str();
        const Finder_Cell& best = r.ranking.front();
        EXPECT_EQ(best.cell_type, c.type);
        std::array<double, 3> L{r.cell.Lengths[0], r.cell.Lengths[1], r.cell.Lengths[2]}, W{c.want[0], c.want[1], c.want[2]};
        // the finder orders the axes by its own rules: compare the sorted lengths
        std::sort(L.begin(), L.end());
        std::sort(W.begin(), W.end());
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(L[i], W[i], 2e-4) << "length " << i;
        // The angles keep their order and are compared without a tolerance: they must be set to 90
        // or 120 by the symmetry, not merely come close, and the 120 of the hexagonal cell must be
        // the third.
        std::array<float, 3> angles{r.cell.Angles[0], r.cell.Angles[1], r.cell.Angles[2]};
        std::array<float, 3> want_angles{float(c.want[3]), float(c.want[4]), float(c.want[5])};
        EXPECT_EQ(angles, want_angles);
        EXPECT_NEAR(best.delta, c.delta, 2e-4);
        char delta[16];
        // The report has three decimals, so 0.03716 is looked for as 0.037.
        std::snprintf(delta, sizeof delta, "%6.3f", c.delta);
        EXPECT_NE(out.str().find(std::string("  Delta: ") + delta + "  Cell-Type: " + c.type + "\n"), std::string::npos)
            << out.str();
    }
}

// A plane whose basis points are missing or inactive is not indexed.
TEST(CellFinder, PlanesWithoutBasisPoints) {
    ED_Plane_Set set;
    std::ostringstream out;
    ASSERT_TRUE(Read_Input_ED(lines_of("finder_orthorhombic_planes.txt"), "p", set, out).ok);
    Point_List pts;
    ASSERT_TRUE(Gen_Cartesian_ED(set, 0.5f, wide(), pts, out).ok);
    // The number of a basis point counts from 1 and 0 stands for no point, which is what a node
    // beyond the sphere leaves.
    set.planes[0].i_u1 = 0;
    // The number counts from 1, hence the minus 1. The point stays in the list and is only
    // switched off.
    pts.active[static_cast<std::size_t>(set.planes[1].i_u2 - 1)] = false;
    const Finder_Result r = Search_Shortest_Vectors(pts, &set, 0.5f, out);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(set.planes[0].u1_hkl, (Vec3i{0, 0, 0}));
    EXPECT_EQ(set.planes[1].u2_hkl, (Vec3i{0, 0, 0}));
    // The loss is confined to the planes concerned: the third one still gets its indices.
    EXPECT_NE(set.planes[2].u2_hkl, (Vec3i{0, 0, 0}));
}

TEST(CellFromThreeReflections, CasesAndRefusals) {
    Cell_Type cell;
    Mat3 t{};
    bool valid = false;
    std::string type;
    // Orthorhombic 4, 5, 6 from a*, b*, c*.
    Get_Cell_From_3Reflections(0.25f, 0.2f, 1.0f / 6, 90, 90, 90, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, cell, t, valid, type);
    // The type string carries the reason when no cell is found, so it is printed on failure.
    ASSERT_TRUE(valid) << type;
    // The order of the axes is the function's own choice, so the lengths are sorted: 1 / 0.25 = 4
    // first and 1 / (1/6) = 6 last.
    std::array<float, 3> L{cell.Lengths[0], cell.Lengths[1], cell.Lengths[2]};
    std::sort(L.begin(), L.end());
    EXPECT_NEAR(L[0], 4.0, 1e-3);
    EXPECT_NEAR(L[2], 6.0, 1e-3);
    EXPECT_NE(type.find("Orthorhombic"), std::string::npos);
    // A triclinic lattice: its Niggli cell with the triclinic text.
    Get_Cell_From_3Reflections(0.25f, 0.2f, 0.18f, 70, 80, 65, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, cell, t, valid, type);
    EXPECT_TRUE(valid);
    EXPECT_EQ(type, "Triclinic cell (Niggli Cell)");
    // (1, 1, 0) is the sum of the other two, so the determinant of the indices is zero and nothing
    // fixes the third axis.
    Get_Cell_From_3Reflections(0.25f, 0.2f, 0.18f, 90, 90, 90, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, cell, t, valid, type);
    EXPECT_FALSE(valid);
    EXPECT_EQ(type, "indices are linearly dependent");
    // No three directions have these angles: two steps of 10 degrees reach 20 at most and cannot
    // join directions that are 90 apart.
    Get_Cell_From_3Reflections(0.25f, 0.2f, 0.18f, 10, 10, 90, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, cell, t, valid, type);
    EXPECT_FALSE(valid);
    EXPECT_EQ(type, "angles of reflection 3 place it nowhere");
}

// The direction index marks what a scan of every later vector marks: random points with directions near
// the 5 and 175 degree bounds, against that scan written out plainly.
TEST(CellFinder, DirectionGroupsEqualThePlainScan) {
    // The fixed seed gives the same generator sequence in each run.
    std::mt19937 gen(84);
    std::uniform_real_distribution<float> u(-0.6f, 0.6f);
    Point_List pts;
    for (int i = 0; i < 160; ++i) {
        pts.points.push_back({u(gen), u(gen), u(gen), 100, 1});
        // Every seventh point from the first is inactive, 23 of the 160, which leaves 137 points
        // and 137 x 136 / 2 = 9316 differences before the length window.
        pts.active.push_back(i % 7 != 0);
        pts.hkl.push_back({});
    }
    std::ostringstream out;
    const Finder_Result r = Search_Shortest_Vectors(pts, nullptr, 1.0f, out);
    // The plain scan.
    std::vector<std::pair<Vec3, float>> cand;
    std::vector<Vec3> act;
    for (int i = 0; i < pts.count(); ++i)
        if (pts.active[i]) act.push_back({pts.points[i].x, pts.points[i].y, pts.points[i].z});
    // Points and differences pass through the same window, from 0.008 to 1 / d_min = 1, both ends
    // included.
    auto add = [&](const Vec3& v) {
        const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (l >= 0.008f && l <= 1.0f) cand.push_back({v, l});
    };
    for (const auto& v : act) add(v);
    // Written as i + 1 < size because size - 1 would wrap round for an empty list.
    for (std::size_t i = 0; i + 1 < act.size(); ++i)
        for (std::size_t j = i + 1; j < act.size(); ++j) add({act[i][0] - act[j][0], act[i][1] - act[j][1], act[i][2] - act[j][2]});
    // Shorter vectors lead the groups, and the stable sort keeps equal lengths in the order points
    // first, then differences. Another order would change the leaders and with them the groups.
    std::stable_sort(cand.begin(), cand.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    const std::size_t m = cand.size();
    // 0 means not yet taken, i + 1 a vector in the group led by i, and -(i + 1) one that points
    // the opposite way. The shift by 1 keeps 0 free for the first leader.
    std::vector<int> marker(m, 0);
    int groups = 0;
    std::vector<int> members;
    for (std::size_t i = 0; i < m; ++i) {
        if (marker[i] == 0) marker[i] = static_cast<int>(i) + 1;
        // A vector already taken by a shorter one leads no group.
        if (marker[i] != static_cast<int>(i) + 1) continue;
        ++groups;
        for (std::size_t j = i + 1; j < m; ++j) {
            // The first leader within the bounds keeps the vector, even when a later one lies
            // closer in direction.
            if (marker[j] != 0) continue;
            const auto& a = cand[i];
            const auto& b = cand[j];
            float c = (a.first[0] * b.first[0] + a.first[1] * b.first[1] + a.first[2] * b.first[2]) / a.second / b.second;
            // Rounding can push the cosine of parallel vectors just past 1, where acos gives NaN;
            // both comparisons below would then fail and the vector would stay unmarked.
            c = std::clamp(c, -1.0f, 1.0f);
            const float t = std::acos(c) * 57.2957795f;
            if (t < 5.0f) marker[j] = static_cast<int>(i) + 1;
            else if (t > 175.0f) marker[j] = -(static_cast<int>(i) + 1);
        }
        // Counts the members of either sign whose length is within 0.008 of the leader's, the
        // leader included; multiples of it belong to the group but are not counted.
        int k = 0;
        for (std::size_t j = 0; j < m; ++j)
            if (std::abs(marker[j]) == static_cast<int>(i) + 1 && std::fabs(cand[j].second - cand[i].second) < 0.008f) ++k;
        members.push_back(k);
    }
    EXPECT_EQ(r.candidates, static_cast<int>(m));
    EXPECT_EQ(r.groups, groups);
    std::istringstream lines(out.str());
    std::string line;
    std::vector<int> got;
    // A group line has the number in columns 0 to 5, the count in 6 to 11 and the length in 12 to
    // 21, so the bracket mark at column 22 tells it from the other report lines.
    while (std::getline(lines, line))
        if (line.size() > 14 && line.find(": [") == 22) got.push_back(std::stoi(line.substr(6, 6)));
    // Comparing the lists in order also checks the order of the groups.
    EXPECT_EQ(got, members);
    // Guards against a comparison that passes on a nearly empty list.
    EXPECT_GT(groups, 300);
}

// The length window: a vector of exactly Lmax (1/d_min) or exactly 0.008 is a candidate, a difference
// below 0.008 is not; inactive points do not enter.
TEST(CellFinder, LengthWindow) {
    Point_List pts;
    const Point_3D ps[] = {{0.25f, 0, 0, 1, 1}, {0.25f, 0.005f, 0, 1, 1}, {0.25f, 0.008f, 0, 1, 1}, {0.1f, 0.1f, 0, 1, 1}};
    for (const auto& p : ps) {
        pts.points.push_back(p);
        pts.active.push_back(true);
        pts.hkl.push_back({});
    }
    // This point, of length 0.141, would be a candidate if it were active.
    pts.active[3] = false;
    std::ostringstream out;
    // The upper length is 1 / 4 = 0.25. Points 2 and 3 are just beyond it (0.25005 and 0.25013),
    // and the difference of points 1 and 2 is 0.005, below the lower end.
    const Finder_Result r = Search_Shortest_Vectors(pts, nullptr, 4.0f, out);
    // (0.25, 0, 0) itself, point 1 - point 3 (0.008) and point 2 - point 3 (0.003: out).
    EXPECT_EQ(r.candidates, 2);
    EXPECT_EQ(r.groups, 2);
    // The two candidates span a plane only, so no cell can come from them.
    EXPECT_FALSE(r.ok);
}

// In electron-diffraction mode the upper length is u2_mod of the tenth plane: no group is longer.
TEST(CellFinder, UpperLengthFromTheTenthPlane) {
    ED_Plane_Set set;
    for (int i = 0; i < 14; ++i) {
        ED_Plane_Type p;
        p.u1_mod = 0.25f;
        // The lengths run 0.20, 0.21 and so on, so the ninth plane has 0.28 and the tenth 0.29;
        // each plane has its own value, which shows which one sets the bound.
        p.u2_mod = 0.2f + 0.01f * i;
        p.angle_u1u2 = 90;
        p.ref_angle = 12.0f * i;
        p.active = true;
        set.planes.push_back(p);
    }
    // The set is built by hand, so the zone axes are given one entry per plane here.
    set.zone_axes.assign(14, {});
    Point_List pts;
    std::ostringstream out;
    // The sphere has radius 1 / 2 = 0.5, wider than 0.29, so d_min is not what limits the lengths.
    ASSERT_TRUE(Gen_Cartesian_ED(set, 2.0f, wide(), pts, out).ok);
    std::ostringstream rep;
    Search_Shortest_Vectors(pts, &set, 2.0f, rep);
    std::istringstream lines(rep.str());
    float longest = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.size() > 24 && line.find(": [") == 22) longest = std::max(longest, std::stof(line.substr(12, 10)));
    // The printed length has four decimals, hence the allowance of 1e-4.
    EXPECT_LE(longest, set.planes[9].u2_mod + 1e-4f);
    // The longest group must pass 0.28, otherwise a bound taken from an earlier plane would also
    // satisfy the line above.
    EXPECT_GT(longest, set.planes[8].u2_mod);
}
