// Orbits, multiplicities, stabilisers and lattice tests, checked on hand cases and, for every Wyckoff
// position of the 230 reference settings, against cctbx (tests/data/svc1_wyckoff_sites_cctbx.txt).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

#include "../src/real_matrix3.hpp"
#include "math/tolerance.hpp"
#include "math/vector_matrix.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/orbits.hpp"

namespace {

using namespace TSML_Symmetry;

// A failed build is reported through EXPECT, so the caller carries on with whatever record came
// back. The error state is global and is therefore read straight after Set_SpaceGroup, before
// another library call can change it.
SpaceGroup_Type build(std::string_view text, std::string_view mode = "HMS") {
    SpaceGroup_Type g;
    Set_SpaceGroup(text, g, mode);
    EXPECT_FALSE(Err_Symmetry.Err_Flag) << text << ": " << Err_Symmetry.message();
    return g;
}

TEST(Orbits, LatticeVectorByLetter) {
    struct Case {
        Vec3f v;
        const char* letter;
        bool expected;
    };
    const Case cases[] = {
        {{0.5f, 0.5f, 0}, "C", true},   {{0.5f, 0.5f, 0}, "c", true},   {{0.5f, 0.5f, 0}, "C ", true},
        {{0.5f, 0.5f, 0}, "CX", false}, {{0.5f, 0.5f, 0}, "P", false},  {{0.5f, 0.5f, 0}, "A", false},
        {{0.5f, 0.5f, 0}, "z", false},  {{0.5f, 0.5f, 0}, "F", true},   {{1, -2, 0}, "P", true},
        {{1, -2, 0}, "Q", true},        {{1, -2, 0}, "z", true},        {{1.0f / 3, 2.0f / 3, 2.0f / 3}, "R", true},
        {{1.0f / 3, 2.0f / 3, 2.0f / 3}, "r", true},
        {{1.0f / 3, 2.0f / 3, 2.0f / 3}, "F", false},
        {{1.0f / 3, 2.0f / 3, 2.0f / 3}, "I", false},
        {{-0.5f, 1.5f, 0.5f}, "I", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Is_Lattice_Vector(c.v, c.letter), c.expected) << c.letter << " " << c.v[0] << "," << c.v[1];
}

// The record form uses the group's own centring, not the working lattice of the group built last.
TEST(Orbits, LatticeVectorOfRecordIgnoresGroupBuiltLast) {
    SpaceGroup_Type z;
    // The two centring generators differ by (0,0,1/2), so the group holds (1/2,1/2,1/2),
    // (1/2,1/2,0) and (0,0,1/2) together. No ordinary centring letter covers that set, and the
    // record gets Z.
    const std::vector<std::string> gens{"x+1/2,y+1/2,z+1/2", "x+1/2,y+1/2,z", "-x,-y,z"};
    Set_SpaceGroup("", z, gens, 3, "GEN");
    ASSERT_FALSE(Err_Symmetry.Err_Flag) << Err_Symmetry.message();
    ASSERT_EQ(z.Lattice_Letter.view(), "Z");
    // This build must come after the one for z: it replaces the working lattice, so the checks on
    // z below pass only when the centring is read from the record.
    const SpaceGroup_Type p = build("P 1 2 1");
    EXPECT_TRUE(Is_Lattice_Vector({0, 0, 0.5f}, z));
    EXPECT_TRUE(Is_Lattice_Vector({0.5f, 0.5f, 0}, z));
    EXPECT_FALSE(Is_Lattice_Vector({0.5f, 0, 0}, z));
    // The letter form reads the working lattice, which now is that of P 1 2 1.
    EXPECT_FALSE(Is_Lattice_Vector({0, 0, 0.5f}, "Z"));
    EXPECT_FALSE(Is_Lattice_Vector({0, 0, 0.5f}, p));
}

TEST(Orbits, MultiplicityAndOrbitsInC2m) {
    const SpaceGroup_Type g = build("C 1 2/m 1");
    const Vec3f x{0.1f, 0.2f, 0.3f};
    // A general position: the four operators of 2/m times the two lattice points of the C cell
    // give 8.
    EXPECT_EQ(Site_Multiplicity(x, g), 8);
    int n = 0;
    std::vector<Vec3f> orbit;
    std::vector<int> ops;
    Orbit_Of_Point(x, g, n, orbit, &ops);
    EXPECT_EQ(n, 8);
    // With the sixth argument true, points that differ by a centring vector count once, so 8 falls
    // to 4. The list starts with the input point itself, exactly equal, made by operator 1.
    Orbit_Of_Point(x, g, n, orbit, &ops, true);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(ops[0], 1);
    EXPECT_EQ(orbit[0], x);
    EXPECT_EQ(TSML_Maths::Global_Tolerance, 1.0E-5f);

    const SpaceGroup_Type p1 = build("P 1");
    EXPECT_EQ(Site_Multiplicity({0.3f, 0.7f, 0.9f}, p1), 1);
}

TEST(Orbits, CountRestoresDefaultTolerance) {
    const SpaceGroup_Type g = build("P -1");
    // The count leaves the global tolerance at 1e-5 and does not bring back the 0.01 set here, so
    // a caller that wants its own value has to set it again afterwards.
    TSML_Maths::Set_Tolerance(0.01f);
    EXPECT_EQ(Site_Multiplicity({0.5f, 0, 0.5f}, g), 1);
    EXPECT_EQ(TSML_Maths::Global_Tolerance, 1.0E-5f);
    EXPECT_EQ(Site_Multiplicity({0.1f, 0, 0.5f}, g), 2);
    // A site on the fourfold axis has multiplicity 1 against 4 for a general position, hence 1/4.
    EXPECT_FLOAT_EQ(Site_Occupancy_Fraction({0, 0, 0.2f}, build("P 4")), 0.25f);
}

TEST(Orbits, OrbitSwitches) {
    const SpaceGroup_Type g = build("P -1");
    int n = 0;
    std::vector<Vec3f> orbit;
    Orbit_Of_Point({0.3f, 0.25f, 0.5f - 1.0e-6f}, g, n, orbit);
    ASSERT_EQ(n, 2);
    EXPECT_NEAR(orbit[1][0], 0.7f, 1e-6f);
    // The last switch keeps the raw operator result: 0.3 inverts to -0.3 instead of the folded
    // 0.7.
    Orbit_Of_Point({0.3f, 0.25f, 0.5f - 1.0e-6f}, g, n, orbit, nullptr, false, false, true);
    EXPECT_NEAR(orbit[1][0], -0.3f, 1e-6f);
    // The seventh argument folds into the range from -1/2 up to, but not including, 1/2: 0.75
    // becomes -0.25 and exactly 0.5 becomes -0.5. The z value lies 1e-6 below one half, within the
    // 1e-5 tolerance, yet must stay positive, so the cut is made without that tolerance.
    Orbit_Of_Point({0.75f, 0.25f, 0.5f - 1.0e-6f}, g, n, orbit, nullptr, false, true);
    EXPECT_FLOAT_EQ(orbit[0][0], -0.25f);
    EXPECT_FLOAT_EQ(orbit[0][1], 0.25f);
    EXPECT_FLOAT_EQ(orbit[0][2], 0.5f - 1.0e-6f);
    Orbit_Of_Point({0.5f, 0.1f, 0.1f}, g, n, orbit, nullptr, false, true);
    EXPECT_FLOAT_EQ(orbit[0][0], -0.5f);
}

TEST(Orbits, OrbitPartitionIntoSubgroupOrbits) {
    // P 2/m: the subgroup {1, 2} (identity and twofold) splits the general orbit of 4 into two classes.
    const SpaceGroup_Type g = build("P 1 2/m 1");
    int n = 0;
    std::vector<Vec3f> orbit;
    std::vector<int> classes;
    // The zero ends the list. Were operator 4 behind it read as well, it would link the two halves
    // of the orbit and all four points would fall into class 1.
    const std::vector<int> sub{1, 2, 0, 4};
    Orbit_Of_Point_Ops({0.1f, 0.2f, 0.3f}, g, sub, n, orbit, classes);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(classes[0], 1);
    EXPECT_EQ(classes[1], 1);
    EXPECT_EQ(classes[2], 2);
    EXPECT_EQ(classes[3], 2);
    // A list without the identity leaves a point unclassed while its number is used up.
    const std::vector<int> no_identity{2};
    // The first point opens class 1, but the twofold alone carries it to the second point, which
    // takes the number while the first keeps 0.
    Orbit_Of_Point_Ops({0.1f, 0.2f, 0.3f}, g, no_identity, n, orbit, classes);
    EXPECT_EQ(classes[0], 0);
    EXPECT_EQ(classes[1], 1);
}

TEST(Orbits, StabilizerOfInversionCentres) {
    const SpaceGroup_Type g = build("P -1");
    int n = 0;
    std::vector<int> ops;
    std::vector<Vec3f> l;
    Site_Stabilizer({0, 0, 0}, g, n, ops, l);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(ops[0], 1);
    EXPECT_EQ(ops[1], 2);
    EXPECT_EQ(l[1], (Vec3f{0, 0, 0}));
    // The returned vector is the translation that brings the image back onto the point: inversion
    // sends (1/2,1/2,1/2) to (-1/2,-1/2,-1/2), and adding (1,1,1) restores it.
    Site_Stabilizer({0.5f, 0.5f, 0.5f}, g, n, ops, l);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(l[1], (Vec3f{1, 1, 1}));
}

TEST(Orbits, LatticeLetterOfVectors) {
    struct Case {
        std::vector<Vec3f> v;
        int count;
        char expected;
    };
    const float t = 1.0f / 3, tt = 2.0f / 3;
    // The edge cases fix the matching rules: 0.5001 still counts as one half, a component of 1 is
    // not folded to 0, four copies of an A vector give Z because of their number, no vectors at
    // all give P, and 1e30 must fall through to Z.
    const Case cases[] = {
        {{{0.5f, 0.5f, 0}, {0, 0.5f, 0.5f}}, 2, 'F'},
        {{{tt, t, t}, {t, tt, tt}}, 2, 'R'},
        {{{0.5f, 0.5f, 0.5f}}, 1, 'I'},
        {{{0.5001f, 0.5f, 0}}, 1, 'C'},
        {{{0.25f, 0.25f, 0}}, 1, 'Z'},
        {{{0.5f, 0.5f, 1}}, 1, 'Z'},
        {{{0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f}}, 2, 'I'},
        {{{0, 0.5f, 0.5f}, {0, 0.5f, 0.5f}, {0, 0.5f, 0.5f}, {0, 0.5f, 0.5f}}, 4, 'Z'},
        {{}, 0, 'P'},
        {{{1.0e30f, 0, 0}}, 1, 'Z'},
    };
    for (const Case& c : cases) {
        char letter = '?';
        Lattice_Letter_Of_Vectors(c.count, c.v, letter);
        EXPECT_EQ(letter, c.expected) << c.count;
    }
}

// Every Wyckoff position of the 230 reference settings: multiplicity, orbit sizes and stabiliser order.
TEST(Orbits, WyckoffPositionsAgreeWithCctbx) {
    std::ifstream in(std::string(TESSERA_TEST_DATA) + "/svc1_wyckoff_sites_cctbx.txt");
    ASSERT_TRUE(in.good());
    std::string line, last_hall;
    SpaceGroup_Type g;
    int checked = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::stringstream ss(line);
        std::string hall, letter, mult, xyz;
        std::getline(ss, hall, '|');
        std::getline(ss, letter, '|');
        std::getline(ss, mult, '|');
        std::getline(ss, xyz);
        // Rows of one setting follow each other, so the group is built once per run of equal Hall
        // symbols. A failed build aborts the test, since the later counts would be made with the
        // wrong operators.
        if (hall != last_hall) {
            Set_SpaceGroup(hall, g);
            ASSERT_FALSE(Err_Symmetry.Err_Flag) << hall << ": " << Err_Symmetry.message();
            last_hall = hall;
        }
        Vec3f x{};
        std::stringstream(xyz) >> x[0] >> x[1] >> x[2];
        const int m = std::stoi(mult);
        const std::string where = hall + " " + letter;
        EXPECT_EQ(Site_Multiplicity(x, g), m) << where;
        int n = 0;
        std::vector<Vec3f> orbit;
        Orbit_Of_Point(x, g, n, orbit, nullptr, true);
        // The orbit was taken modulo the centring, so multiplying by the number of lattice points
        // must give back the full multiplicity.
        EXPECT_EQ(n * g.Lattice_Count, m) << where;
        int s = 0;
        std::vector<int> ops;
        std::vector<Vec3f> l;
        Site_Stabilizer(x, g, s, ops, l);
        // Orbit-stabiliser relation: the order of the site's stabiliser times its multiplicity is
        // the multiplicity of the general position, as in P -1, where an inversion centre gives 2
        // * 1 = 2.
        EXPECT_EQ(s * m, g.Multiplicity) << where;
        ++checked;
    }
    // The exact total guards against a shortened data file, with which the loop would pass without
    // checking everything.
    EXPECT_EQ(checked, 1731);
}

} // namespace

// The inline folds into the cell are those of std::trunc and the library's Fold_To_Cell, to the bit:
// around whole numbers, below -10, past 2^23, at the infinities and NaN, and over a sweep of values.
TEST(Orbits, InlineFoldsAreThoseOfTrunc) {
    std::vector<float> values{0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -0.5f, -10.0f, -10.5f, -11.0f, -1e-30f, 1e-30f,
                              0.99999994f, -0.99999994f, 8388607.5f, -8388607.5f, 8388608.0f, 1e20f, -1e20f,
                              -8388618.0f, std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::denorm_min(), std::nextafter(-10.0f, 0.0f)};
    // The sweep covers about -29.24 to 29.24, so it crosses -10, where v + 10 changes sign.
    for (int k = -40000; k <= 40000; ++k) values.push_back(float(k) * 0.000731f);
    auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    for (const float v : values) {
        const float y = v + 10.0f;
        // Adding 10 first makes moderate negative values fold upwards: -0.5 gives 9.5 - 9 = 0.5.
        // Below -10 the sum is negative and so is the result: -10.5 gives -0.5.
        const float folded = y - std::trunc(y);
        const float r = TSML_Symmetry::real3::fold(v);
        // Infinity minus infinity is NaN, and NaN payloads may differ, so NaN is tested by kind.
        // Other results are compared as bits, which also tells -0 from +0.
        if (std::isnan(folded)) EXPECT_TRUE(std::isnan(r)) << v;
        else EXPECT_EQ(bits(r), bits(folded)) << v;
        const float library = TSML_Maths::Fold_To_Cell(v), inline_fold = TSML_Symmetry::real3::fold_to_cell(v);
        if (std::isnan(library)) EXPECT_TRUE(std::isnan(inline_fold)) << v;
        else EXPECT_EQ(bits(inline_fold), bits(library)) << v;
    }
}
