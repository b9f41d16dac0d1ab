// UB matrix and cell: the default UB's cell (values from cctbx), random cells of every crystal system
// under random rotations against cctbx in the same run, Busing-Levy B against cctbx's reciprocal metric,
// the report's layout, and the two-reflection construction.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "cell/crystal_cell.hpp"
#include "cell/crystal_vectors.hpp"
#include "maps/ub_matrix_cell.hpp"
#include "peer_python.hpp"
#include "peer_skip.hpp"

using namespace TSML_Diffractometer;

namespace {

// The columns are the reciprocal axes and the rows their x, y and z parts, in 1/A with no factor
// of 2 pi. The first column has length sqrt(0.00979 + 0.00451 + 0.01011) = 0.156, which is a*.
const Mat3 Default_UB{{{-0.0989455f, 0.0045075f, -0.1588914f},
                       {0.0671905f, -0.1487497f, -0.0460609f},
                       {-0.1005396f, -0.0642365f, 0.0607861f}}};

TEST(UbMatrixCell, DefaultUbCell) {
    // cctbx: uctbx.unit_cell(metrical_matrix=G*).reciprocal().parameters(), G* = UB^T UB in double
    const Cell_Parameters expect{6.69829f, 6.29271f, 5.88226f, 96.9006f, 104.6420f, 79.5486f};
    Cell_Parameters c{}, r{};
    Report_UB_Matrix(Default_UB, &c, &r);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(c[i], expect[i], 1e-4f);
    for (int i = 3; i < 6; ++i) EXPECT_NEAR(c[i], expect[i], 1e-3f);
    std::ostringstream out;
    Report_UB_Matrix(Default_UB, out);
    std::istringstream in(out.str());
    std::vector<std::string> l;
    for (std::string s; std::getline(in, s);) l.push_back(s);
    ASSERT_GE(l.size(), 17u);
    EXPECT_EQ(l[1], " => Parameters deduced from the UB matrix ");
    EXPECT_EQ(l[2], " => Direct     cell dimensions:      6.69829     6.29271     5.88226      96.9006 104.6420  79.5486");
    EXPECT_EQ(l[7], "             X(PH=0,CH=0)  Y(PH=90,CH=0)    Z(CHI=90)");
    EXPECT_EQ(l[14].substr(0, 25), "    (A*-X  B*-X  C*-X)  (");
    // The label with its opening bracket takes 25 characters, the three angles 12 each, and the
    // closing bracket one.
    EXPECT_EQ(l[14].size(), 25u + 36u + 1u);
}

TEST(UbMatrixCell, CubicReportAndOverflowLine) {
    const Mat3 ub{{{0.1f, 0, 0}, {0, 0.1f, 0}, {0, 0, 0.1f}}};
    Cell_Parameters c{}, r{};
    std::ostringstream out;
    Report_UB_Matrix(ub, out, &c, &r);
    EXPECT_NEAR(c[0], 10.0f, 1e-5f);
    EXPECT_FLOAT_EQ(c[5], 90.0f);
    EXPECT_NEAR(r[2], 0.1f, 1e-7f);
    EXPECT_NE(out.str().find("    (A*-X  B*-X  C*-X)  (      0.0000     90.0000     90.0000)"), std::string::npos);
    EXPECT_EQ(out.str().find("Error x"), std::string::npos);
    // a column that gives no cosine: one error line per angle of that column, the report goes on, and the
    // angle shown is the one of this matrix (not one kept from an earlier report)
    Mat3 u = ub;
    // c* now has length zero, so its angles with X, Y and Z are undefined, which accounts for the
    // three error lines expected below.
    u[0][2] = u[1][2] = u[2][2] = 0.0f;
    std::ostringstream o2;
    Report_UB_Matrix(u, o2);
    const std::string t = o2.str();
    int errors = 0;
    for (std::size_t p = t.find(" Error x >1.0! Values of x,ub,acal: "); p != std::string::npos;
         p = t.find(" Error x >1.0!", p + 1))
        ++errors;
    EXPECT_EQ(errors, 3);
    // The text stops after the second angle: A* and B* have no z part and stay at 90, while the
    // third angle belongs to the zero column.
    EXPECT_NE(t.find("    (A*-Z  B*-Z  C*-Z)  (     90.0000     90.0000"), std::string::npos);
}

// Random cells of every crystal system, turned by random rotations.
std::vector<std::pair<Cell_Parameters, Mat3>> random_ubs(int n) {
    // The seed fixes the generator, but the standard leaves the algorithm of the distributions to
    // the library, so cells may differ between platforms. The test allows this because its
    // reference values are computed in the same run.
    std::mt19937 rng(53);
    std::uniform_real_distribution<float> len(3.0f, 25.0f), ang(60.0f, 120.0f), unit(-1.0f, 1.0f), turn(0.0f, 360.0f);
    std::vector<std::pair<Cell_Parameters, Mat3>> out;
    for (int k = 0; k < n; ++k) {
        float a = len(rng), b = len(rng), c = len(rng), al = ang(rng), be = ang(rng), ga = ang(rng);
        switch (k % 7) {
        case 0: b = c = a, al = be = ga = 90; break;          // cubic
        case 1: b = a, al = be = ga = 90; break;              // tetragonal
        case 2: al = be = ga = 90; break;                     // orthorhombic
        case 3: b = a, al = be = 90, ga = 120; break;         // hexagonal
        // The chain assigns from right to left, so al is read before it is replaced. Angles of 60
        // to 120 become 70 to 90; 90, for example, gives 80.
        case 4: b = c = a, be = ga = al = 50.0f + al / 3; break; // rhombohedral
        case 5: al = ga = 90; break;                          // monoclinic
        default: break;                                       // triclinic
        }
        Cell_Type cell;
        TSML_Crystal_Metrics::Set_Cell({a, b, c}, {al, be, ga}, cell);
        // A cell that Set_Cell refuses is left out, so the list can be shorter than n and callers
        // must go by its size.
        if (TSML_Crystal_Metrics::Err_Cell.Err_Flag) continue;
        Mat3 B;
        Busing_Levy_B(cell, B);
        const Mat3 U = TSML_Crystal_Metrics::Rotation_About_Axis({unit(rng), unit(rng), unit(rng)}, turn(rng));
        // The rotation must not show in the cell: (U B)^T (U B) = B^T U^T U B = B^T B, since U^T U
        // is the identity. The cell deduced from UB is therefore the one that went in.
        out.push_back({Cell_Parameters{a, b, c, al, be, ga}, Mat_Mul(U, B)});
    }
    return out;
}

// An input line holds six cell parameters, then UB row by row. The answer is twelve numbers: the
// direct cell deduced from UB^T UB, then the reciprocal metric computed from the six parameters
// alone, without UB.
const char* cctbx_cells = R"(
import sys
from cctbx import uctbx
for line in sys.stdin:
    v = [float(x) for x in line.split()]
    if len(v) != 15: continue
    ub = [v[6:9], v[9:12], v[12:15]]
    g = [[sum(ub[k][i] * ub[k][j] for k in range(3)) for j in range(3)] for i in range(3)]
    rc = uctbx.unit_cell(metrical_matrix=(g[0][0], g[1][1], g[2][2], g[0][1], g[0][2], g[1][2]))
    bt = uctbx.unit_cell(v[0:6]).reciprocal_metrical_matrix()
    print(" ".join("%.9g" % x for x in rc.reciprocal().parameters() + tuple(bt)))
)";

TEST(UbMatrixCell, RandomCellsAgainstCctbx) {
    const auto ubs = random_ubs(140);
    std::ostringstream in;
    // Nine significant digits restore a float exactly, so cctbx works on the same matrices as the
    // code under test.
    in.precision(9);
    for (const auto& [p, ub] : ubs) {
        for (float x : p) in << x << ' ';
        for (const auto& row : ub)
            for (float x : row) in << x << ' ';
        in << '\n';
    }
    std::istringstream out(Maps_Test::Run_Python(cctbx_cells, "", in.str()));
    std::size_t k = 0;
    // Answers are paired with inputs by their order alone. k counts the answers: none leads to the
    // skip, and too few fail the comparison with ubs.size() at the end.
    for (std::string line; std::getline(out, line) && k < ubs.size(); ++k) {
        std::istringstream ls(line);
        double ref[12];
        for (double& x : ref) ls >> x;
        Cell_Parameters c{};
        Report_UB_Matrix(ubs[k].second, &c);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(c[i], ref[i], 1e-4) << "cell " << k;
        for (int i = 3; i < 6; ++i) EXPECT_NEAR(c[i], ref[i], 1e-3) << "cell " << k;
        // B^T B of Busing_Levy_B is the reciprocal metric (cctbx order g11 g22 g33 g12 g13 g23)
        const Mat3& ub = ubs[k].second;
        auto g = [&](int i, int j) {
            double s = 0;
            for (int r = 0; r < 3; ++r) s += double(ub[r][i]) * ub[r][j];
            return s;
        };
        const double rel[6] = {g(0, 0), g(1, 1), g(2, 2), g(0, 1), g(0, 2), g(1, 2)};
        // Right-angled cells have zero off-diagonal elements, where a relative bound alone would
        // leave no room for rounding.
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(rel[i], ref[6 + i], 1e-6 + 1e-5 * std::fabs(ref[6 + i])) << "cell " << k;
    }
    if (k == 0) TESSERA_PEER_SKIP() << "python3-cctbx under /usr/bin/python3";
    EXPECT_EQ(k, ubs.size());
}

TEST(UbMatrixCell, TwoReflectionsAndPlane) {
    Cell_Type cell;
    TSML_Crystal_Metrics::Set_Cell({5.1f, 6.3f, 7.2f}, {90.0f, 101.0f, 90.0f}, cell);
    const float wave = 1.2f, omega = 17.0f;
    const Vec3 h1{1, 2, 0}, h2{0, 1, 3};
    Mat3 ub{};
    bool ok = false;
    std::string msg;
    UB_From_Two_Reflections(wave, cell, h1, h2, omega, ub, ok, msg);
    ASSERT_TRUE(ok) << msg;
    // Length of the reciprocal vector h, sqrt(h^T GR h), in 1/A: the inverse of the plane spacing,
    // not the spacing itself.
    auto d = [&](const Vec3& h) {
        float s = 0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) s += h[i] * cell.GR[i][j] * h[j];
        return std::sqrt(s);
    };
    const float d1 = d(h1), d2 = d(h2);
    // Bragg's law with an inverse spacing: sin(theta) = wave * d2 / 2. Here d2 is about 0.453, so
    // theta is about 15.8 degrees and omega - t2 about 1.2.
    const float t2 = std::asin(wave * d2 / 2) * 57.2957795f;
    const float a12 = std::acos((h1[0] * (cell.GR[0][0] * h2[0] + cell.GR[0][1] * h2[1] + cell.GR[0][2] * h2[2]) +
                                 h1[1] * (cell.GR[1][0] * h2[0] + cell.GR[1][1] * h2[1] + cell.GR[1][2] * h2[2]) +
                                 h1[2] * (cell.GR[2][0] * h2[0] + cell.GR[2][1] * h2[1] + cell.GR[2][2] * h2[2])) /
                                (d1 * d2)) * 57.2957795f;
    // The second reflection sets the orientation: it lies in the xy plane at omega - t2. The first
    // follows at the angle between the two, about 66.9 degrees further on, so at about 68.2.
    const Vec3 z1 = Mat_Vec(ub, h1), z2 = Mat_Vec(ub, h2);
    const float r = 0.0174532925f;
    EXPECT_NEAR(z2[0], d2 * std::cos((omega - t2) * r), 1e-5f);
    EXPECT_NEAR(z2[1], d2 * std::sin((omega - t2) * r), 1e-5f);
    EXPECT_NEAR(z2[2], 0.0f, 1e-5f);
    EXPECT_NEAR(z1[0], d1 * std::cos((omega - t2 + a12) * r), 1e-5f);
    EXPECT_NEAR(z1[1], d1 * std::sin((omega - t2 + a12) * r), 1e-5f);

    const Mat3 kept = ub;
    // (2, 4, 0) is twice h1, so the two vectors span no plane. The failed call must leave the
    // earlier matrix as it was.
    UB_From_Two_Reflections(wave, cell, h1, {2, 4, 0}, omega, ub, ok, msg);
    EXPECT_FALSE(ok);
    EXPECT_EQ(msg, "The two provided reflections are co-linear, no UB-matrix can be calculated");
    EXPECT_EQ(ub, kept);

    Zone_Plane_Type zone;
    zone.Axis = {0, 0, 1};
    // A reflection belongs to the zone when its product with the axis is zero; here it is 0.5 or
    // -0.5. Both signs are tried because the minus takes the place of a blank in the 8-character
    // number field.
    for (const Vec3& h : {Vec3{1, 0, 0.5f}, Vec3{1, 0, -0.5f}}) {
        Reflection_Plane(wave, cell, zone, h, omega, ub, ok, msg);
        EXPECT_FALSE(ok);
        EXPECT_EQ(msg, "The given reflection:    1.000   0.000" + std::string(h[2] > 0 ? "   0.500" : "  -0.500") +
                           " is not perpendicular to:    0.000   0.000   1.000");
    }
    // The product with the axis is 0, so this one is accepted and placed at omega minus its own
    // theta, as h2 was above.
    Reflection_Plane(wave, cell, zone, {1, 1, 0}, omega, ub, ok, msg);
    ASSERT_TRUE(ok) << msg;
    const Vec3 z = Mat_Vec(ub, {1, 1, 0});
    const float dz = d({1, 1, 0}), th = std::asin(wave * dz / 2) * 57.2957795f;
    EXPECT_NEAR(z[0], dz * std::cos((omega - th) * r), 1e-5f);
    EXPECT_NEAR(z[2], 0.0f, 1e-5f);
}

TEST(UbMatrixCell, DspacingFromCell) {
    Cell_Type cell;
    TSML_Crystal_Metrics::Set_Cell({4, 4, 4}, {90, 90, 90}, cell);
    float d = 0, th = 0;
    int status = 7;
    // For the 4 A cube, sin(theta) = 1 / (2 * 4) = 0.125, which is about 7.18 degrees.
    Dspacing_From_Cell(1.0f, {1, 0, 0}, cell, d, th, status);
    EXPECT_FLOAT_EQ(d, 4.0f);
    EXPECT_NEAR(th, std::asin(0.125) * 57.29577951, 1e-5);
    EXPECT_EQ(status, 7); // left as the caller set it
    // Indices that are all zero describe no set of planes and so have no spacing.
    Dspacing_From_Cell(1.0f, {0, 0, 0}, cell, d, th, status);
    EXPECT_EQ(status, 1);
    // The wavelength is too long for this spacing: 10 / (2 * 4) = 1.25 exceeds 1, so no angle
    // exists.
    Dspacing_From_Cell(10.0f, {1, 0, 0}, cell, d, th, status);
    EXPECT_EQ(status, 2);
}

} // namespace
