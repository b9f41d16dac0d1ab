// Moment constraints from site symmetry: the stabiliser search and the codes from the invariant
// subspace, including the primed two-fold along [110] that a single test vector gets wrong.
#include <gtest/gtest.h>

#include <sstream>

#include "magnetic/moment_constraints.hpp"

using namespace TSML_Mag_Structures;

namespace {

// Checks moment constraints on small hand-made groups whose results can be worked out by hand.
// group_of turns short operator triples into a full group record, which the tests hand to the
// stabiliser search or to the code assignment. Moment, codes and the last parameter number are
// changed in place, so each case starts from fresh values. The error state is global, so tests
// that look at it reset it just before the call.
struct Op {
    Rot3 r;
    Vec3f t;
    int theta;
};

// Expands along the first row. The result is +1 for proper rotations and -1 for Rmz and Rinv,
// which is what separates the moment matrix from the plain rotation.
int det(const Rot3& r) {
    return r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) - r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
           r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
}

// A group record from (R, t, time inversion) triples; moment_rot = theta det(R) R.
Magnetic_Space_Group_Type group_of(std::initializer_list<Op> list, std::initializer_list<const char*> texts = {}) {
    Magnetic_Space_Group_Type g;
    for (const Op& o : list) {
        // ops and mag_ops grow in the same pass, so one index means the same operator in both;
        // with_matrix below relies on this.
        g.ops.push_back({o.r, o.t});
        Mag_Oper_Type m;
        // A moment is an axial vector, hence the extra det. Rmz with theta 1 has det -1 and gives
        // diag(-1, -1, 1): the mirror keeps a moment along c and reverses one in the plane.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m.moment_rot[i][j] = o.theta * det(o.r) * o.r[i][j];
        m.phase = static_cast<float>(o.theta);
        g.mag_ops.push_back(m);
    }
    for (const char* t : texts) {
        g.op_texts.emplace_back(std::string_view(t));
        g.mag_op_texts.emplace_back(std::string_view(t));
    }
    g.multiplicity = static_cast<int>(g.ops.size());
    return g;
}

const Rot3 I3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
const Rot3 R2z{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
const Rot3 Rmz{{{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}};
// Takes (x, y, z) to (y, x, -z) with det +1. Primed, its moment matrix takes (a, b, c) to (-b, -a,
// c), so an allowed moment has b = -a.
const Rot3 R2xy{{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}};
const Rot3 Rinv{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};

TEST(MomentConstraints, StabilizerOrderAndTranslationsBeyondOne) {
    const auto g = group_of({{I3, {}, 1}, {R2z, {}, 1}, {Rinv, {}, 1}, {Rmz, {}, 1}});
    Site_Stabilizer s;
    Magnetic_Site_Stabilizer({0.5f, 0.0f, 0.0f}, g, s);
    ASSERT_EQ(s.num_stab, 4);
    // Operators count from 1. The identity and Rmz fix x = 0.5 with no translation, while R2z and
    // Rinv send it to -0.5 and need +1 along a, so 1 and 4 come before 2 and 3.
    EXPECT_EQ(s.stab_ops, (std::vector<int>{1, 4, 2, 3})); // by translation, then operator
    EXPECT_EQ(s.stab_trans[2], (Vec3f{1.0f, 0.0f, 0.0f}));
    // The position is taken as given: a far image needs a translation of 2.
    Magnetic_Site_Stabilizer({1.0f, 1.0f, 0.3f}, g, s);
    // R2z gives (-1, -1, 0.3), which a shift of (2, 2, 0) brings back. Rinv and Rmz turn z into
    // -0.3 and would need a shift of 0.6, which is no lattice translation.
    ASSERT_EQ(s.num_stab, 2);
    EXPECT_EQ(s.stab_ops[1], 2);
    EXPECT_EQ(s.stab_trans[1], (Vec3f{2.0f, 2.0f, 0.0f}));
}

TEST(MomentConstraints, CodesFromSiteSymmetry) {
    const auto p2 = group_of({{I3, {}, 1}, {R2z, {}, 1}});
    const auto p2p = group_of({{I3, {}, 1}, {R2z, {}, -1}});
    const auto diag = group_of({{I3, {}, 1}, {R2xy, {}, -1}}); // primed two-fold along [110]
    const struct Case {
        const char* what;
        const Magnetic_Space_Group_Type* g;
        // An output code is ten times the parameter number plus the multiplier: 21 is parameter 2
        // times 1, and -11 is parameter 1 times -1. Inputs below ten carry no number yet and get
        // the next one, but 71 keeps its 7. Numbers can be used up by components that symmetry
        // then sets to zero: the two-fold along c ends with 31 and last = 3. A zero input code
        // takes no number, so the last component of {1, 0, 3} gets 21.
        Vec3f x, codes_in, moment_out, codes_out;
        int last_out;
    } cases[] = {
        {"general position", &p2, {0.1f, 0.2f, 0.3f}, {1, 2, 3}, {1, 2, 3}, {11, 21, 31}, 3},
        {"two-fold along c", &p2, {0.0f, 0.0f, 0.3f}, {1, 2, 3}, {0, 0, 3}, {0, 0, 31}, 3},
        {"primed two-fold along c", &p2p, {0.5f, 0.5f, 0.7f}, {1, 2, 3}, {1, 2, 0}, {11, 21, 0}, 3},
        {"primed two-fold along [110]", &diag, {0.2f, 0.2f, 0.0f}, {1, 2, 3}, {1, -1, 3}, {11, -11, 31}, 3},
        {"bound component not refined", &diag, {0.2f, 0.2f, 0.0f}, {1, 0, 3}, {1, -1, 3}, {11, 0, 21}, 2},
        {"negative input multiplier", &p2, {0.1f, 0.2f, 0.3f}, {-1, 2, 3}, {1, 2, 3}, {-11, 21, 31}, 3},
        {"existing parameter numbers", &p2, {0.0f, 0.0f, 0.3f}, {51, 61, 71}, {0, 0, 3}, {0, 0, 71}, 0},
    };
    for (const Case& c : cases) {
        Vec3f moment{1.0f, 2.0f, 3.0f};
        Vec3f codes = c.codes_in;
        int last = 0;
        Reset_Mag_Structures_Error();
        Magnetic_Moment_Codes(c.x, moment, *c.g, last, codes);
        EXPECT_FALSE(Err_Mag_Structures.Err_Flag) << c.what;
        EXPECT_EQ(moment, c.moment_out) << c.what;
        EXPECT_EQ(codes, c.codes_out) << c.what;
        EXPECT_EQ(last, c.last_out) << c.what;
    }
}

TEST(MomentConstraints, ZeroCodesAndGivenStabilizer) {
    const auto p2 = group_of({{I3, {}, 1}, {R2z, {}, 1}});
    std::ostringstream out;
    Vec3f moment{1, 2, 3}, codes{0, 0, 0};
    // A nonzero start shows that numbering continues from the caller's value: the all-zero codes
    // leave it at 4, and the second call then hands out 5, 6 and 7.
    int last = 4;
    Magnetic_Moment_Codes({0, 0, 0}, moment, p2, last, codes, nullptr, &out);
    // The site lies on the two-fold axis, yet the moment keeps its a and b parts: with all codes
    // zero the call does nothing.
    EXPECT_EQ(moment, (Vec3f{1, 2, 3}));
    EXPECT_EQ(last, 4);
    EXPECT_EQ(out.str(), "");

    // An empty given stabiliser binds nothing, even on the axis.
    Site_Stabilizer none;
    codes = {1, 2, 3};
    Magnetic_Moment_Codes({0, 0, 0.3f}, moment, p2, last, codes, &none, &out);
    EXPECT_EQ(codes, (Vec3f{51, 61, 71}));
    // rfind with position 0 tests only the start of the text, so the rest of the listing is left
    // open.
    EXPECT_EQ(out.str().rfind(" => Magnetic stabilizer without identity, order:  0\n", 0), 0u);
}

TEST(MomentConstraints, Listing) {
    const auto p2 = group_of({{I3, {}, 1}, {R2z, {}, 1}}, {"x,y,z", "-x,-y,z"});
    std::ostringstream out;
    Vec3f moment{1, 2, 3}, codes{1, 2, 3};
    int last = 0;
    Magnetic_Moment_Codes({0, 0, 0.3f}, moment, p2, last, codes, nullptr, &out);
    // The identity counts in the order but gets no operator line. The figures fit a trial vector
    // (17, 7, 5): the two-fold turns it into (-17, -7, 5), and the sum with the identity is (0, 0,
    // 10). The operator line is 26 characters long up to its first text, so the padding puts the
    // moment text at offset 54.
    const std::string expected =
        " => Magnetic stabilizer without identity, order:  2\n"
        "     Operator  2:  -x,-y,z" + std::string(54 - 26, ' ') + "-x,-y,z   -17.0    -7.0     5.0\n"
        "     Codes on Moments     :     0.0000    0.0000   31.0000\n"
        "     Codes and multipliers: 0    0    c      0.000  0.000  1.000\n"
        "     Moment_TOT vector    :       0.0000      0.0000     10.0000\n";
    EXPECT_EQ(out.str(), expected);
}

TEST(MomentConstraints, RelationsCodesCannotExpress) {
    // Non-standard moment matrices (involutions in skew axes): a ratio 3/2, and a plane a+b+c = 0.
    auto with_matrix = [](const Rot3& m) {
        auto g = group_of({{I3, {}, 1}, {R2z, {}, 1}});
        // Only the moment matrix changes. The rotation stays R2z, so the site on the axis still
        // has this operator in its stabiliser.
        g.mag_ops[1].moment_rot = m;
        return g;
    };
    // Fixed moments satisfy b = 3a - b and c = -c, so b = 3a/2 and c = 0.
    const Rot3 ratio{{{1, 0, 0}, {3, -1, 0}, {0, 0, -1}}};
    // Fixed moments satisfy a = -b - c. Here a depends on two free parameters, while a code names
    // just one.
    const Rot3 plane{{{-1, -2, -2}, {0, 1, 0}, {0, 0, 1}}};
    for (const Rot3& m : {ratio, plane}) {
        const auto g = with_matrix(m);
        Vec3f moment{1, 2, 3}, codes{1, 2, 3};
        int last = 0;
        Reset_Mag_Structures_Error();
        Magnetic_Moment_Codes({0, 0, 0.3f}, moment, g, last, codes);
        EXPECT_TRUE(Err_Mag_Structures.Err_Flag);
        EXPECT_EQ(Err_Mag_Structures.message(), " Moment constraints of this site cannot be expressed by codes");
        // A refused site must leave both moment and codes as they came in, with no half-applied
        // constraint.
        EXPECT_EQ(moment, (Vec3f{1, 2, 3}));
        EXPECT_EQ(codes, (Vec3f{1, 2, 3}));
    }
}

} // namespace
