// The strain, size and peak-shift models on their own: the worked cases of the models (quartic m-3m
// h00 and hhh, the constant Y00 term, the size parity classes, the tetragonal shift), the symmetry
// of every harmonic set, and each model's derivatives against differences of its own value.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cell/crystal_cell.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/point_groups.hpp"
#include "symmetry/spacegroup_record.hpp"
#include "cycle_test_state.hpp"
#include "refine/intensities/microstructure_models.hpp"

namespace {

using refine::Metric_Coefficients;
using refine::Micro_Derivatives;
using refine::Micro_Vec3;

// Checks the strain, size and shift models by calling them directly on a small engine state, with
// no control file or pattern calculation. A test picks a model through the selectors of phase 1,
// writes its coefficients into the profile parameter slots and compares the returned value with a
// closed form, a symmetry-equivalent value or a numerical difference. Strain coefficients start at
// slot 18, size at 51, the axis shift is slot 38 and the other shift models start at 64. Selectors
// and coefficients persist in the state between calls, so a test that changes model must also
// reset what the next call would read.
constexpr float K_CW = 0.000182037431f;
constexpr float Lambda = 1.54056f;

// One phase in one pattern, with the models wrapped so that a test gives only the indices. The
// metric g is handed to every wrapped call and also stored in the state, so the cell must be
// changed through cell(), which updates both; writing one of them alone would leave the two in
// disagreement.
struct Model_State {
    std::unique_ptr<refine::Engine_State> st = cycle_test::Small_State(50, 50, 30, 10);
    Metric_Coefficients g;

    Model_State() {
        st->Pat.Uni(1) = 0;
        // Both wavelengths are set to the same value, so a result does not depend on which of the
        // two is read.
        st->Pat.Lambda1_2(1, 1) = Lambda;
        st->Pat.Lambda1_2(2, 1) = Lambda;
        cell(5, 5, 5, 90, 90, 90);
    }
    // The cell of phase 1 in pattern 1 and its metric coefficients in slots 6..11.
    void cell(float a, float b, float c, float al, float be, float ga) {
        TSML_Crystal_Metrics::Cell_Type t;
        TSML_Crystal_Metrics::Set_Cell({a, b, c}, {al, be, ga}, t);
        const float v[6] = {a, b, c, al, be, ga};
        for (int i = 0; i < 6; ++i) st->PP.Phase_Cell(1, i + 1, 1) = v[i];
        // The off-diagonal terms are doubled because the form is written with each cross product
        // once: 1/d^2 = A h^2 + B k^2 + C l^2 + D kl + E hl + F hk. For the cubic cell with a = 5
        // this gives A = B = C = 0.04 and no cross terms, so (1 2 3) has 1/d^2 = 0.56.
        g = {t.GR[0][0], t.GR[1][1], t.GR[2][2], 2 * t.GR[1][2], 2 * t.GR[0][2], 2 * t.GR[0][1]};
        const float s[6] = {g.A, g.B, g.C, g.D, g.E, g.F};
        for (int i = 0; i < 6; ++i) st->PP.Prof_Par(1, 6 + i, 1) = s[i];
    }
    // Returns a reference into the state, so a test can both set a coefficient and read back the
    // one in force.
    float& par(int slot) { return st->PP.Prof_Par(1, slot, 1); }
    void clear_coefficients() {
        // Slots 18 to 84 span the strain, size and shift coefficients; the metric in slots 6 to 11
        // is left alone.
        for (int k = 18; k <= 84; ++k) par(k) = 0.0f;
    }
    float M(const Micro_Vec3& h) const { return refine::Inverse_D2(g, h); }
    float strain(const Micro_Vec3& h, Micro_Derivatives* d = nullptr) {
        return refine::STRAIN(*st, 1, 1, h, 1, M(h), g, d);
    }
    float size(const Micro_Vec3& h, Micro_Derivatives* d = nullptr, int refl = 1) {
        return refine::Size_Broadening(*st, 1, refl, 1, h, 1, M(h), g, d);
    }
    // Constant wavelength: tan(theta) of the reflection as the reflection step gives it.
    float shift(const Micro_Vec3& h, Micro_Derivatives* d = nullptr) {
        // Bragg's law gives sin^2(theta) = Lambda^2 / (4 d^2), and tan^2 = s2 / (1 - s2). For (1 2
        // 3) with a = 5, s2 = 0.5933 * 0.56 = 0.332 and the tangent is 0.705. The reflection must
        // be reachable at this wavelength: with s2 at 1 or above the root has no finite value.
        const float s2 = 0.25f * Lambda * Lambda * M(h);
        return refine::Hkl_Shift(*st, 1, 1, 1, h, 1, std::sqrt(s2 / (1 - s2)), M(h), g, d);
    }
};

TEST(StrainModels, QuarticCubicH00AndHhhWhateverH) {
    Model_State m;
    m.st->Ph.Strain_Model(1) = 14;
    m.par(18) = 0.3f; // S_400
    // The fourth power of the 5 A edge. For h00 the variance S h^4 is divided by (h^2 / a^2)^2,
    // which leaves S a^4 for any h. For hhh the sum is 3 S h^4 over (3 h^2 / a^2)^2, which leaves
    // S a^4 / 3.
    const float a4 = 625.0f;
    // Str -1 holds the same S_HKL lines (beside a quadratic size).
    for (int str : {1, -1}) {
        m.st->Ph.Str(1) = str;
        for (float h : {1.0f, 2.0f, 3.0f, 4.0f}) {
            EXPECT_NEAR(m.strain({h, 0, 0}), K_CW * 0.3f * a4, 1e-6f * K_CW * a4) << h;
            EXPECT_NEAR(m.strain({0, 0, h}), K_CW * 0.3f * a4, 1e-6f * K_CW * a4) << h;
            EXPECT_NEAR(m.strain({h, h, h}), K_CW * 0.3f * a4 / 3, 1e-6f * K_CW * a4) << h;
        }
    }
}

TEST(StrainModels, ConstantHarmonicTermIsTheSameForEveryReflection) {
    Model_State m;
    m.cell(5.2f, 6.1f, 7.3f, 90, 104, 90);
    m.st->Ph.Str(1) = 4;
    // The coefficient enters squared: with only the constant term set, the harmonic sum is 0.7 for
    // any direction and the result is K_CW * 0.49. A class that read its first function from
    // another slot, or gave it a dependence on direction, would fail here.
    m.par(18) = 0.7f; // Y00 or K00
    for (int laue : {1, 2, -2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}) {
        m.st->Ph.Strain_Model(1) = laue;
        for (Micro_Vec3 h : {Micro_Vec3{1, 0, 0}, Micro_Vec3{1, 2, 3}, Micro_Vec3{-2, 1, 4}, Micro_Vec3{0, 0, 5}})
            EXPECT_NEAR(m.strain(h), K_CW * 0.49f, 1e-9f) << laue;
    }
}

TEST(StrainModels, OutsideTheListsGivesZeroAndZeroDerivatives) {
    Model_State m;
    // All coefficients are non-zero, so a zero result has to come from the choice of model and not
    // from empty parameters.
    for (int k = 18; k <= 32; ++k) m.par(k) = 0.1f * float(k - 17);
    const std::vector<std::pair<int, int>> cases = {{1, 15}, {1, -1}, {1, 0}, {4, 0}, {4, -3}, {0, 12}, {0, -1}};
    for (auto [str, model] : cases) {
        m.st->Ph.Str(1) = str;
        m.st->Ph.Strain_Model(1) = model;
        Micro_Derivatives d;
        // Filled with a value that no case expects, so the zeros checked below prove that the call
        // itself clears the derivatives even when the model does not apply.
        d.fill(9.0f);
        EXPECT_EQ(m.strain({1, 2, 3}, &d), 0.0f) << str << " " << model;
        for (float v : d) EXPECT_EQ(v, 0.0f) << str << " " << model;
    }
}

TEST(MicrostructureModels, UnknownPatternKindGivesZeroForEveryModel) {
    Model_State m;
    // Kinds 0, 1 and 2 are the ones the other tests use. The models selected below would give a
    // non-zero result for them with these coefficients, so the zeros depend on the pattern kind
    // alone.
    m.st->Pat.Uni(1) = 5;
    for (int k = 18; k <= 84; ++k) m.par(k) = 0.5f;
    m.st->Ph.Str(1) = 1;
    m.st->Ph.Strain_Model(1) = 14;
    m.st->Ph.Size_Model(1) = 25;
    m.st->Ph.ModS(1) = 114;
    EXPECT_EQ(m.strain({1, 1, 0}), 0.0f);
    EXPECT_EQ(m.size({1, 1, 0}), 0.0f);
    EXPECT_EQ(refine::Hkl_Shift(*m.st, 1, 1, 1, {1, 1, 0}, 1, 0.3f, m.M({1, 1, 0}), m.g), 0.0f);
}

TEST(StrainModels, TooManyReflectionsStopsTheRun) {
    Model_State m;
    m.st->Ph.Str(1) = 1;
    m.st->Ph.Strain_Model(1) = 14;
    const Micro_Vec3 h{1, 0, 0};
    // The limit is inclusive: reflection MaxREFLX is still accepted on the next line, and the
    // first number above it raises the stop.
    EXPECT_THROW(refine::STRAIN(*m.st, 1, m.st->Dims.MaxREFLX + 1, h, 1, m.M(h), m.g), refine::Fatal_Stop);
    EXPECT_NO_THROW(refine::STRAIN(*m.st, 1, m.st->Dims.MaxREFLX, h, 1, m.M(h), m.g));
}

// Each harmonic set keeps its value under the operations of its Laue class (Cartesian frame: z the
// polar axis, y for 2/m with b unique), and has the count of the class table.
TEST(StrainModels, HarmonicSetsAreInvariantUnderTheirLaueClass) {
    using Op = std::function<Micro_Vec3(const Micro_Vec3&)>;
    // Cosine and sine of 60 degrees for the sixfold rotation; the threefold one is made below by
    // applying it twice.
    const float c60 = 0.5f, s60 = std::sqrt(3.0f) / 2;
    const Op two_z = [](const Micro_Vec3& u) { return Micro_Vec3{-u[0], -u[1], u[2]}; };
    const Op two_y = [](const Micro_Vec3& u) { return Micro_Vec3{-u[0], u[1], -u[2]}; };
    const Op m_x = [](const Micro_Vec3& u) { return Micro_Vec3{-u[0], u[1], u[2]}; };
    const Op m_y = [](const Micro_Vec3& u) { return Micro_Vec3{u[0], -u[1], u[2]}; };
    const Op m_z = [](const Micro_Vec3& u) { return Micro_Vec3{u[0], u[1], -u[2]}; };
    const Op four_z = [](const Micro_Vec3& u) { return Micro_Vec3{-u[1], u[0], u[2]}; };
    const Op six_z = [=](const Micro_Vec3& u) {
        return Micro_Vec3{c60 * u[0] - s60 * u[1], s60 * u[0] + c60 * u[1], u[2]};
    };
    const Op three_111 = [](const Micro_Vec3& u) { return Micro_Vec3{u[1], u[2], u[0]}; };
    const Op swap_xy = [](const Micro_Vec3& u) { return Micro_Vec3{u[1], u[0], u[2]}; };
    const Op inv = [](const Micro_Vec3& u) { return Micro_Vec3{-u[0], -u[1], -u[2]}; };
    struct Case {
        int laue, count;
        std::vector<Op> ops;
    };
    // The operations generate the class rather than list it: invariance under each generator
    // implies invariance under every product of them. Classes 6 and 8 share a count and
    // generators, and so do not tell the two settings apart here.
    const std::vector<Case> cases = {
        {1, 6, {inv}},
        {2, 9, {inv, two_y}},
        {-2, 9, {inv, two_z}},
        {3, 6, {inv, m_x, m_y, m_z}},
        {4, 8, {inv, four_z, m_z}},
        {5, 6, {inv, four_z, m_z, m_x}},
        {6, 5, {inv, [&](const Micro_Vec3& u) { return six_z(six_z(u)); }}},
        {8, 5, {inv, [&](const Micro_Vec3& u) { return six_z(six_z(u)); }}},
        {7, 7, {inv, [&](const Micro_Vec3& u) { return six_z(six_z(u)); }, m_x}},
        {11, 6, {inv, six_z, m_z}},
        {12, 5, {inv, six_z, m_z, m_y}},
        {13, 5, {inv, three_111, m_x, m_y, m_z}},
        {14, 4, {inv, three_111, m_x, m_y, m_z, swap_xy}},
    };
    // Unit vectors, as 0.48^2 + 0.6^2 + 0.64^2 = 1. The harmonics are evaluated on directions, so
    // an added vector must have length one too. The first two lie off the axes and mirror planes;
    // the third has z = 0.
    const std::vector<Micro_Vec3> dirs = {{0.48f, 0.6f, 0.64f}, {0.8f, -0.36f, 0.48f}, {-0.28f, 0.96f, 0.0f}};
    for (const Case& c : cases) {
        for (const Micro_Vec3& u : dirs) {
            // Nine is the largest count in the table, reached by the two monoclinic settings. Both
            // arrays are reused without clearing, so only the first count entries may be compared.
            std::array<float, 9> y{}, yo{};
            ASSERT_EQ(refine::Strain_Harmonics(c.laue, u, y), c.count) << c.laue;
            for (const Op& op : c.ops) {
                refine::Strain_Harmonics(c.laue, op(u), yo);
                for (int j = 0; j < c.count; ++j) EXPECT_NEAR(yo[j], y[j], 2e-5f) << c.laue << " function " << j + 1;
            }
        }
    }
    // A few values by hand: the Legendre terms at the pole, K41 along an axis and K62 at zero there.
    std::array<float, 9> y{};
    // At the pole the Legendre polynomials of order 2, 4 and 6 are all one, whatever their other
    // coefficients.
    refine::Strain_Harmonics(12, {0, 0, 1}, y);
    EXPECT_FLOAT_EQ(y[1], 1.0f);
    EXPECT_FLOAT_EQ(y[2], 1.0f);
    EXPECT_FLOAT_EQ(y[3], 1.0f);
    refine::Strain_Harmonics(13, {1, 0, 0}, y);
    EXPECT_FLOAT_EQ(y[1], 1.0f);
    // The three terms add up to 0.5625, written out so that each coefficient of the polynomial can
    // be recognised.
    EXPECT_FLOAT_EQ(y[2], 21.65625f + 8.4375f - 29.53125f);
    EXPECT_FLOAT_EQ(y[3], 0.0f);
    // The bracket is 97.5 - 17.5 - 182 + 105 = 3, so the function is one along the axis.
    EXPECT_FLOAT_EQ(y[4], (97.5f - 17.5f - 182.0f + 105.0f) / 3.0f);
    // 6/m with x = 1: Y66+ = 1; 4/m at (x, y) = (1, 1)/sqrt 2: Y44+ = -1.
    refine::Strain_Harmonics(11, {1, 0, 0}, y);
    EXPECT_FLOAT_EQ(y[4], 1.0f);
    refine::Strain_Harmonics(4, {0.70710678f, 0.70710678f, 0}, y);
    EXPECT_NEAR(y[3], -1.0f, 1e-6f);
    // A class outside the table reports a count of zero, which a caller can use as the number of
    // functions to sum.
    EXPECT_EQ(refine::Strain_Harmonics(0, dirs[0], y), 0);
}

// The reciprocal direction of the cell for the pattern: z along c, the length one.
TEST(StrainModels, ReciprocalDirectionFollowsTheCell) {
    Model_State m;
    m.cell(5.2f, 6.1f, 7.3f, 90, 104, 90);
    // With b unique, b* is perpendicular to both a and c, so it coincides with the second
    // Cartesian axis and the other two components vanish.
    const Micro_Vec3 z = refine::Reciprocal_Direction(*m.st, 1, 1, {0, 1, 0});
    EXPECT_NEAR(z[1], 1.0f, 1e-6f); // b* along b with b unique
    const Micro_Vec3 u = refine::Reciprocal_Direction(*m.st, 1, 1, {1, 2, 3});
    EXPECT_NEAR(u[0] * u[0] + u[1] * u[1] + u[2] * u[2], 1.0f, 1e-6f);
    // The angle between two reciprocal vectors as the metric gives it.
    const Micro_Vec3 h{1, 2, 3}, k{-1, 0, 2};
    const Micro_Vec3 v = refine::Reciprocal_Direction(*m.st, 1, 1, k);
    // The cosine comes from the metric alone, without any Cartesian frame: the dot product of the
    // two reciprocal vectors over the product of their lengths, where M is the squared length.
    // Agreement with the dot product of the unit directions shows that the frame keeps angles as
    // well as lengths.
    const float cosm = refine::Reciprocal_Dot(m.g, h, k) / std::sqrt(m.M(h) * m.M(k));
    EXPECT_NEAR(u[0] * v[0] + u[1] * v[1] + u[2] * v[2], cosm, 1e-5f);
}

// Every trigonal setting: the harmonic set of the model (size models 16 and 20, strain classes 6 to 10)
// takes the same values at every index equivalent under the phase's group (h R for each operator of
// the library's group), so that every width is the same over a family. Corundum's cell on hexagonal
// axes and its rhombohedral form; the -3m sets need x along a mirror normal, the rhombohedral ones z
// along [111]. A P -1 phase with the corundum cell takes the model's setting (-3m1 for size model 16).
TEST(StrainModels, TrigonalHarmonicsAreEqualOverEquivalentIndices) {
    struct Case {
        const char* group;
        bool rhombohedral_axes;
        int set; // strain class of the set, or -16 / -20 for the size models
    };
    const std::vector<Case> cases = {
        {"P -3 m 1", false, 9},  {"P -3 m 1", false, -16}, {"R -3 m", false, 9},   {"R -3 c", false, 9},
        {"R -3 c", false, -16},  {"P -3 1 m", false, 10},  {"P -3 1 m", false, -16}, {"P -3", false, 8},
        {"R -3", false, -20},    {"R -3 m :R", true, 7},   {"R -3 c :R", true, 7},  {"R -3 c :R", true, -16},
        {"R -3 :R", true, 6},    {"P -3 m 1", false, 7},
    };
    // Corundum: a 4.7589, c 12.991; on rhombohedral axes a 5.128, alpha 55.28.
    const float ah = 4.7589f, ch = 12.991f;
    // The rhombohedral edge runs from the origin to a lattice point at one third of c and a /
    // sqrt(3) from the axis, so its square is a^2 / 3 + c^2 / 9 = 7.55 + 18.75. Two such edges are
    // separated by the hexagonal a, which gives sin(alpha / 2) = a / (2 ar).
    const float ar = std::sqrt(ah * ah / 3 + ch * ch / 9), alr = 2 * std::asin(ah / (2 * ar)) * 57.2957795f;
    std::vector<Micro_Vec3> hkl;
    // The filter thins the grid to indices whose sum 7h + 3k + l leaves remainder 1. The C++
    // remainder of a negative number is never positive, so a sum of 5 is kept and a sum of -3 is
    // not, and a reflection is never listed together with its opposite.
    for (int h = -3; h <= 3; ++h)
        for (int k = -3; k <= 3; ++k)
            for (int l = -4; l <= 4; ++l)
                if ((h != 0 || k != 0 || l != 0) && (h * 7 + k * 3 + l) % 4 == 1) hkl.push_back({float(h), float(k), float(l)});
    for (const Case& c : cases) {
        Model_State m;
        if (c.rhombohedral_axes) m.cell(ar, ar, ar, alr, alr, alr);
        else m.cell(ah, ah, ch, 90, 90, 120);
        TSML_Symmetry::SpaceGroup_Type g;
        TSML_Symmetry::Set_SpaceGroup(c.group, g);
        // A symbol that yields no operators would leave nothing to compare, and the case would
        // pass without testing anything.
        ASSERT_GT(g.Multiplicity, 0) << c.group;
        const int laue = TSML_Symmetry::Laue_Number_From_Symbol(g.Laue_Class.str());
        ASSERT_TRUE(laue >= 6 && laue <= 10) << c.group;
        m.st->Ph.LAUE_CLASS(1) = laue;
        // The direction must be taken in the frame of the same set as the harmonics. A strain
        // class is its own set; size model 16 uses the frame of set 9 and model 20 that of set 8.
        const auto values = [&](const Micro_Vec3& h) {
            // Cleared on each call, so entries that a set does not fill are zero on both sides and
            // the comparison can run over all nine.
            std::array<float, 9> y{};
            if (c.set > 0) {
                refine::Strain_Harmonics(c.set, refine::Reciprocal_Direction(*m.st, 1, 1, h, c.set), y);
            } else {
                const int model = -c.set, set = model == 16 ? 9 : 8;
                refine::Size_Harmonics(model, refine::Reciprocal_Direction(*m.st, 1, 1, h, set), y);
            }
            return y;
        };
        for (const Micro_Vec3& h : hkl) {
            const std::array<float, 9> y = values(h);
            for (const auto& op : g.Ops) {
                // Indices transform as a row vector, e_j = sum over i of h_i R_ij. For the
                // hexagonal threefold operator -y, x-y, z the reflection (1 0 0) goes to (0 -1 0).
                // Multiplying R by a column instead would give (0 1 0), which is the image under a
                // different rule and is not what acts on reflections.
                Micro_Vec3 e{};
                for (int j = 0; j < 3; ++j)
                    for (int i = 0; i < 3; ++i) e[std::size_t(j)] += h[std::size_t(i)] * float(op.Rotation[i][j]);
                const std::array<float, 9> ye = values(e);
                for (int j = 0; j < 9; ++j)
                    EXPECT_NEAR(ye[std::size_t(j)], y[std::size_t(j)], 2e-5f)
                        << c.group << " set " << c.set << " (" << h[0] << " " << h[1] << " " << h[2] << ") against ("
                        << e[0] << " " << e[1] << " " << e[2] << ") function " << j + 1;
            }
        }
    }
}

// The cell-distribution model: with only one deviation the variance is (sigma dM/dp)^2 of M(cell).
TEST(StrainModels, CellDistributionPropagatesTheCellDeviations) {
    Model_State m;
    m.st->Ph.Str(1) = 2;
    const float cell[6] = {5.2f, 6.1f, 7.3f, 90, 104, 90};
    m.cell(cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]);
    // Class 2 makes the model read its four deviations as a, b, c and beta, the order that M_of
    // follows.
    m.st->Ph.LAUE_CLASS(1) = 2;
    const Micro_Vec3 h{2, 1, -3};
    // The form h G* h of (2 1 -3) with one cell parameter moved by dp. The whole cell is rebuilt
    // each time, so the coupling between beta and the reciprocal a and c is included.
    const auto M_of = [&](int i, double dp) {
        float c[6];
        std::copy(cell, cell + 6, c);
        // The four free parameters are packed: index 3 means beta, which sits at position 4 of the
        // six cell values, after alpha.
        const int at = i < 3 ? i : 4; // a, b, c, beta
        c[at] += float(dp);
        TSML_Crystal_Metrics::Cell_Type t;
        TSML_Crystal_Metrics::Set_Cell({c[0], c[1], c[2]}, {c[3], c[4], c[5]}, t);
        double q = 0;
        for (int r = 0; r < 3; ++r)
            for (int s = 0; s < 3; ++s) q += double(h[r]) * t.GR[r][s] * h[s];
        return q;
    };
    for (int i = 0; i < 4; ++i) {
        // Removes the deviation of the previous parameter, so the expected value needs only one
        // term of the propagation.
        m.clear_coefficients();
        const float sigma = i < 3 ? 0.01f : 0.2f;
        m.par(18 + i) = sigma;
        const double step = i < 3 ? 1e-3 : 0.05;
        // For beta the step is in degrees, and so is sigma, so their product needs no conversion
        // to radians. For b the difference is close to -2 k^2 / b^3 = -2 / 226.98 = -0.00881 per
        // angstrom, and with sigma 0.01 the deviation of M is 8.8e-5.
        const double dM = (M_of(i, step) - M_of(i, -step)) / (2 * step);
        const double M = m.M(h);
        const double expect = K_CW * (sigma * dM) * (sigma * dM) / (M * M);
        EXPECT_NEAR(m.strain(h), expect, 2e-3 * expect) << "parameter " << i + 1;
    }
}

// Each model's derivatives against central differences of its own value, coefficient by coefficient.
TEST(MicrostructureModels, DerivativesAgreeWithDifferences) {
    enum class Which { Strain, Size, Shift };
    // One model to differentiate. The cell and Laue class belong to the case because the model
    // must be tried where its coefficients have an effect: the monoclinic cell brings in the cross
    // terms of the metric.
    struct Case {
        Which which;
        int str, model;
        int ncoef;
        bool monoclinic = false;
        int laue_class = 0;
    };
    const std::vector<Case> cases = {
        {Which::Strain, 1, 1, 15},  {Which::Strain, 1, 2, 9},   {Which::Strain, 1, -2, 9},
        {Which::Strain, 1, 3, 6},   {Which::Strain, 1, 5, 4},   {Which::Strain, 1, 7, 4},
        {Which::Strain, 1, 10, 3},  {Which::Strain, 1, 14, 2},  {Which::Strain, 4, 1, 6, true},
        {Which::Strain, 4, 2, 9, true}, {Which::Strain, 4, -2, 9, true}, {Which::Strain, 4, 4, 8},
        {Which::Strain, 4, 7, 7},   {Which::Strain, 4, 11, 6},  {Which::Strain, 4, 13, 5},
        {Which::Strain, 4, 14, 4},  {Which::Strain, 0, 1, 1},   {Which::Strain, 0, 2, 1},
        {Which::Strain, 0, 3, 1},   {Which::Strain, 0, 4, 2},   {Which::Strain, 0, 5, 3},
        {Which::Strain, 0, 6, 3},   {Which::Strain, 0, 7, 1},   {Which::Strain, 0, 8, 3},
        {Which::Strain, 0, 9, 4},   {Which::Strain, 0, 10, 6},  {Which::Strain, 0, 11, 8},
        {Which::Strain, 2, 0, 3, false, 12}, {Which::Strain, 3, 0, 10, true, 2},
        {Which::Size, 0, 1, 1, true}, {Which::Size, 0, -1, 1, true}, {Which::Size, 0, 25, 1},
        {Which::Size, 0, 15, 9, true}, {Which::Size, 0, 16, 7}, {Which::Size, 0, 17, 5},
        {Which::Size, 0, 22, 6, true}, {Which::Size, 0, 30, 6, true}, {Which::Size, 2, 0, 6, true},
        {Which::Shift, 0, 1, 1, true}, {Which::Shift, 0, -1, 1, true}, {Which::Shift, 0, 101, 21, true},
        {Which::Shift, 0, 102, 21, true}, {Which::Shift, 0, -102, 21, true}, {Which::Shift, 0, 104, 21},
        {Which::Shift, 0, 107, 21}, {Which::Shift, 0, 110, 21}, {Which::Shift, 0, 114, 21},
    };
    const std::vector<Micro_Vec3> refl = {{2, 1, 3}, {-1, 3, 2}, {3, 0, -1}, {1, 1, 1}};
    for (const Case& c : cases) {
        Model_State m;
        if (c.monoclinic) m.cell(5.2f, 6.1f, 7.3f, 90, 104, 90);
        else m.cell(5.2f, 6.1f, 7.3f, 90, 90, 90);
        auto& P = m.st->Ph;
        P.LAUE_CLASS(1) = c.laue_class;
        P.Strain_Axis(1, 1) = P.Size_Axis(1, 1) = P.Shift_Axis(1, 1) = 1;
        P.Strain_Axis(1, 3) = P.Size_Axis(1, 3) = P.Shift_Axis(1, 3) = 2;
        // The fourth element of an axis holds the squared reciprocal length of its three indices,
        // here those of (1 0 2). It has to be recomputed whenever the cell or the axis changes, or
        // the cosine to the axis would be wrongly normalised.
        const float L = m.M({1, 0, 2});
        P.Strain_Axis(1, 4) = P.Size_Axis(1, 4) = P.Shift_Axis(1, 4) = L;
        int first = 18;
        switch (c.which) {
        case Which::Strain:
            P.Str(1) = c.str;
            P.Strain_Model(1) = c.model;
            break;
        case Which::Size:
            P.Str(1) = c.str;
            P.Size_Model(1) = c.model;
            first = 51;
            break;
        case Which::Shift:
            P.ModS(1) = c.model;
            // The models along an axis keep their single coefficient in slot 38; the others start
            // at 64, where 21 coefficients end exactly at slot 84.
            first = std::abs(c.model) == 1 ? 38 : 64;
            break;
        }
        const auto slot = [&](int j) { return first + j - 1; };
        for (int j = 1; j <= 21; ++j) {
            // The coefficients differ from each other, from 0.063 for the first to 0.323 for the
            // last, so a derivative stored under the wrong index does not agree by accident.
            const int s = slot(j);
            if (s <= 84) m.par(s) = 0.05f + 0.013f * float(j); // angles and deviations alike
        }
        if (c.str >= 2 && c.which == Which::Strain) {
            // Coefficients 5 to 10 become 45 to 80. The condition also takes in Str 4, where these
            // slots are harmonic coefficients and simply get larger values.
            for (int j = 5; j <= 10; ++j) m.par(slot(j)) = 10.0f + 7.0f * float(j); // correlation angles
        }
        const auto value = [&](const Micro_Vec3& h, Micro_Derivatives* d) {
            switch (c.which) {
            case Which::Strain: return m.strain(h, d);
            case Which::Size: return m.size(h, d);
            default: return m.shift(h, d);
            }
        };
        for (const Micro_Vec3& h : refl) {
            Micro_Derivatives d;
            const float v0 = value(h, &d);
            const std::string label = std::to_string(int(c.which)) + " str " + std::to_string(c.str) + " model " +
                                      std::to_string(c.model) + " hkl " + std::to_string(int(h[0])) +
                                      std::to_string(int(h[1])) + std::to_string(int(h[2]));
            // The tolerance is scaled by the largest of the value and its derivatives. A
            // derivative that is zero or small is then judged against the size of the model, since
            // the single precision difference of two large values has a rounding error of that
            // order.
            double big = std::fabs(v0);
            for (int j = 1; j <= 21; ++j) big = std::max(big, double(std::fabs(d[j - 1])));
            // The loop covers 21 coefficients whatever the model uses. Where a slot does not enter
            // the value the difference is zero, and the model's derivative has to be zero there
            // too.
            for (int j = 1; j <= 21; ++j) {
                // Shift models: the class monomials run 1..6 (quadratic) and 7..21 (quartic).
                const int s = slot(j);
                if (s > 84) break;
                const float keep = m.par(s);
                // Relative for large parameters and absolute for small ones: 0.045 for a
                // coefficient of 45, but 0.001 for one of 0.063.
                const float step = 1e-3f * std::max(1.0f, std::fabs(keep));
                m.par(s) = keep + step;
                const double up = value(h, nullptr);
                m.par(s) = keep - step;
                const double down = value(h, nullptr);
                // Put back before the next coefficient is moved, so each difference is partial;
                // the derivatives in d were taken at these same values.
                m.par(s) = keep;
                const double fd = (up - down) / (2.0 * double(step));
                EXPECT_NEAR(d[j - 1], fd, 2e-3 * big + 1e-3 * std::fabs(fd)) << label << " coefficient " << j;
            }
        }
    }
}

TEST(SizeModels, ZeroModelGivesNothingWhateverLorSiz) {
    Model_State m;
    m.par(51) = 0.2f;
    m.st->Ph.Size_Model(1) = 0;
    for (Micro_Vec3 h : {Micro_Vec3{1, 0, 0}, Micro_Vec3{2, 3, 1}}) EXPECT_EQ(m.size(h), 0.0f);
}

TEST(SizeModels, ClassConditionsOnTheNearestIndices) {
    Model_State m;
    m.par(51) = 0.2f;
    // The factor from the coefficient to the size term at this wavelength, about 0.0562. A
    // reflection that meets its condition gets t * 0.2 = 0.01124, and the derivative is t because
    // the term is linear in the coefficient.
    const float t = 0.0364756249f * Lambda;
    struct Case {
        int model;
        Micro_Vec3 h;
        bool broadened;
    };
    // Each model is tried with indices it accepts or refuses. For model 2 the indices (0.2 0 3)
    // count as (0 0 3), because 0.2 rounds to 0. Model -14 takes mixed parity such as (2 1 0) and
    // refuses all odd (1 1 1) and all even (2 0 0).
    const std::vector<Case> cases = {
        {2, {0, 0, 3}, true},    {2, {0, 0, -2}, true},  {2, {1, 0, 3}, false},  {2, {0, 0, 0}, false},
        {2, {0.2f, 0, 3}, true}, {3, {0, 2, 0}, true},   {4, {1, 0, 0}, true},   {4, {1, 1, 0}, false},
        {5, {1, 2, 0}, true},    {6, {1, 0, 2}, true},   {7, {0, 1, 2}, true},   {9, {1, 3, 2}, true},
        {9, {1, 2, 2}, false},   {10, {1, 0, 1}, true},  {10, {1, 0, 2}, false}, {11, {1, 2, 0}, true},
        {11, {2, 2, 1}, false},  {12, {3, 0, 0}, true},  {13, {2, 1, 0}, true},  {13, {1, 1, 0}, false},
        {14, {1, 0, 1}, true},   {14, {2, 2, 1}, false}, {-14, {1, 0, 0}, true}, {-14, {2, 1, 0}, true},
        {-14, {1, 1, 1}, false}, {-14, {2, 0, 0}, false}, {-14, {0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        m.st->Ph.Size_Model(1) = c.model;
        Micro_Derivatives d;
        EXPECT_NEAR(m.size(c.h, &d), c.broadened ? t * 0.2f : 0.0f, 1e-7f) << c.model;
        EXPECT_NEAR(d[0], c.broadened ? t : 0.0f, 1e-7f) << c.model;
    }
    // Model 8: the satellites (IHKL not 0).
    m.st->Ph.Size_Model(1) = 8;
    // Marks reflection 3 alone. The two calls below use the same indices and differ only in the
    // reflection number, so the choice rests on this mark.
    m.st->Dyn.IHKL(3, 1) = 1;
    EXPECT_NEAR(m.size({1, 0, 0}, nullptr, 3), t * 0.2f, 1e-7f);
    EXPECT_EQ(m.size({1, 0, 0}, nullptr, 4), 0.0f);
    // Outside -14 .. 22 and -13 .. -10: the isotropic term.
    for (int model : {23, 40, -15, -10, -13}) {
        m.st->Ph.Size_Model(1) = model;
        EXPECT_NEAR(m.size({1, 2, 3}), t * 0.2f, 1e-7f) << model;
    }
}

TEST(SizeModels, QuadraticFormOnACubicPhaseGivesTaSquared) {
    Model_State m; // a = 5
    // With three equal coefficients the form is (h^2 + k^2 + l^2) / M, and M is the same sum over
    // a^2, so the ratio is a^2 = 25 for every reflection.
    m.par(51) = m.par(52) = m.par(53) = 1.0f;
    const float t = 0.0364756249f * Lambda;
    // Size-Model 30, or Str 2, 3 or -1 whatever the size model.
    for (auto [str, model] : {std::pair{0, 30}, std::pair{2, 0}, std::pair{3, 5}, std::pair{-1, 0}}) {
        m.st->Ph.Str(1) = str;
        m.st->Ph.Size_Model(1) = model;
        for (Micro_Vec3 h : {Micro_Vec3{1, 0, 0}, Micro_Vec3{1, 2, 3}, Micro_Vec3{-2, 2, 1}})
            EXPECT_NEAR(m.size(h), t * 25.0f, 1e-5f) << str << " " << model;
    }
    m.st->Ph.Str(1) = 0;
    m.st->Ph.Size_Model(1) = 30;
    // The fourth coefficient multiplies 2kl, the sixth 2hk.
    m.par(51) = m.par(52) = m.par(53) = 0.0f;
    m.par(54) = 1.0f;
    const Micro_Vec3 h{1, 2, 3};
    // For (1 2 3) the numerator is 2 * 2 * 3 = 12 and M = 14 / 25 = 0.56, so the ratio is 21.4.
    // The sixth coefficient below gives 2 * 1 * 2 = 4 over the same M.
    EXPECT_NEAR(m.size(h), t * 12.0f / m.M(h), 1e-5f);
    m.par(54) = 0.0f;
    m.par(56) = 1.0f;
    EXPECT_NEAR(m.size(h), t * 4.0f / m.M(h), 1e-5f);
}

// The platelet and needle models, and the peak shift along an axis, in a monoclinic cell: the axis
// parallel to the reflection's normal gives the full term whatever the cross terms of the metric.
TEST(MicrostructureModels, AxisModelsParallelAndPerpendicular) {
    Model_State m;
    m.cell(5.2f, 6.1f, 7.3f, 90, 104, 90);
    const float t = 0.0364756249f * Lambda;
    auto& P = m.st->Ph;
    const Micro_Vec3 u{1, 0, 1};
    for (int i = 0; i < 3; ++i) P.Size_Axis(1, i + 1) = P.Shift_Axis(1, i + 1) = u[i];
    P.Size_Axis(1, 4) = P.Shift_Axis(1, 4) = m.M(u);
    m.par(51) = 0.2f;
    m.par(38) = 0.05f;
    // (2 0 2) is twice the axis, so the cosine must not depend on the order of reflection. (0 3 0)
    // is perpendicular because b* is normal to a* and c* in this cell, although a* and c* are not
    // normal to each other.
    const Micro_Vec3 parallel{2, 0, 2}, perpendicular{0, 3, 0};
    P.Size_Model(1) = 1;
    EXPECT_NEAR(m.size(parallel), t * 0.2f, 1e-6f);
    EXPECT_NEAR(m.size(perpendicular), 0.0f, 1e-6f);
    P.Size_Model(1) = -1;
    // This zero is held to 2e-4, about 2 percent of the full term of 0.0112.
    EXPECT_NEAR(m.size(parallel), 0.0f, 2e-4f);
    EXPECT_NEAR(m.size(perpendicular), t * 0.2f, 1e-6f);
    P.ModS(1) = 1;
    EXPECT_NEAR(m.shift(parallel), 0.05f, 1e-6f);
    EXPECT_NEAR(m.shift(perpendicular), 0.0f, 1e-6f);
    P.ModS(1) = -1;
    EXPECT_NEAR(m.shift(parallel), 0.0f, 5e-5f);
    EXPECT_NEAR(m.shift(perpendicular), 0.05f, 1e-6f);
}

TEST(SizeModels, IndexConditionsFirstMetWithSigns) {
    Model_State m;
    auto& P = m.st->Ph;
    const float t = 0.0364756249f * Lambda;
    // A negative model gives the number of conditions, and N_Size_Cond is subtracted from it:
    // three here, two once the offset is 1.
    P.Size_Model(1) = -3;
    P.N_Size_Cond(1) = 0;
    // 1: h + k = 2n; 2: l = 3n + 1, only for h > 0, k = 0, l > 0; 3: h = 0 (n5 = n4 and p = 0).
    const float cond[3][5] = {{1, 1, 0, 2, 0}, {0, 0, 1, 3, 1}, {1, 0, 0, 5, 5}};
    const int signs[3][3] = {{0, 0, 0}, {1, 0, 1}, {0, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        // The field of a condition is the first index and the condition the second, the reverse of
        // the local table. Condition i takes its size from slot 51 + i.
        for (int c = 0; c < 5; ++c) P.Size_Cond(c + 1, i + 1, 1) = cond[i][c];
        for (int c = 0; c < 3; ++c) P.Size_Cond_Aux(c + 1, i + 1, 1) = signs[i][c];
        m.par(51 + i) = 0.1f * float(i + 1);
    }
    struct Case {
        Micro_Vec3 h;
        int which; // 0 none
    };
    // The first condition met decides. (0 1 1) has h + k odd, meets l = 3n + 1 with n = 0 but not
    // h > 0, and so reaches the third. (-1 0 4) meets l = 4 = 3 + 1 but fails on the sign of h,
    // and its h is not 0, so no condition applies.
    const std::vector<Case> cases = {{{1, 1, 0}, 1}, {{1, 0, 4}, 2}, {{-1, 0, 4}, 0}, {{0, 1, 1}, 3}, {{2, 1, 2}, 0}};
    for (const Case& c : cases) {
        Micro_Derivatives d;
        const float v = m.size(c.h, &d);
        EXPECT_NEAR(v, c.which ? t * 0.1f * float(c.which) : 0.0f, 1e-7f) << c.which;
        for (int j = 1; j <= 3; ++j) EXPECT_NEAR(d[j - 1], j == c.which ? t : 0.0f, 1e-7f);
    }
    // The count offset leaves the last condition out.
    P.N_Size_Cond(1) = 1;
    EXPECT_EQ(m.size({0, 1, 1}), 0.0f);
}

TEST(ShiftModels, TetragonalWorkedExampleAndZeroModel) {
    Model_State m;
    auto& P = m.st->Ph;
    m.par(64) = 1.0f; // D2_200
    const Micro_Vec3 h{2, 1, 0};
    // The metric is made up to give M = 0.2 * 4 + 0.2 * 1 = 1 for (2 1 0), in agreement with the
    // 1.0 passed below.
    const Metric_Coefficients g{0.2f, 0.2f, 0.1f, 0, 0, 0}; // h^2 + k^2 = 5 at d = 1
    P.ModS(1) = 0;
    EXPECT_EQ(refine::Hkl_Shift(*m.st, 1, 1, 1, h, 1, std::tan(0.5235988f), 1.0f, g), 0.0f);
    P.ModS(1) = 104;
    Micro_Derivatives d;
    // With theta = 30 degrees the shift is 0.02 * 0.57735 * 5 = 0.057735. The coefficient is one,
    // so the derivative on the next line has the same value.
    EXPECT_NEAR(refine::Hkl_Shift(*m.st, 1, 1, 1, h, 1, std::tan(0.5235988f), 1.0f, g, &d), 0.0577350f, 1e-6f);
    EXPECT_NEAR(d[0], 0.02f * std::tan(0.5235988f) * 5.0f, 1e-7f);
    // Time of flight: -Shift d^3 Dtt1 1e-2; energy: Shift 0.5 Dtt1/d 1e-2.
    m.st->Pat.Dtt1_Eff(1) = 5000.0f;
    m.st->Pat.Uni(1) = 1;
    EXPECT_NEAR(refine::Hkl_Shift(*m.st, 1, 1, 1, h, 1, 1.0f, 1.0f, g), -0.01f * 5000.0f * 5.0f, 1e-3f);
    m.st->Pat.Uni(1) = 2;
    EXPECT_NEAR(refine::Hkl_Shift(*m.st, 1, 1, 1, h, 1, 1.0f, 1.0f, g), 0.005f * 5000.0f * 5.0f, 1e-3f);
    // Cubic: the quadratic term is h^2 + k^2 + l^2.
    m.st->Pat.Uni(1) = 0;
    P.ModS(1) = 114;
    const Micro_Vec3 c{1, 2, 3};
    EXPECT_NEAR(refine::Hkl_Shift(*m.st, 1, 1, 1, c, 1, 0.5f, 1.0f, g), 0.02f * 0.5f * 14.0f, 1e-6f);
}

TEST(ShiftModels, ConditionListStopsAtAnUnmetZero) {
    Model_State m;
    auto& P = m.st->Ph;
    P.ModS(1) = -2;
    P.N_Shift_Cond(1) = 0;
    // 1: h = 2n + 1 (n5 differs from n4: p = 0 ends the search); 2: k = 1n + 0.
    const int cond[2][5] = {{1, 0, 0, 2, 1}, {0, 1, 0, 1, 0}};
    for (int i = 0; i < 2; ++i)
        for (int c = 0; c < 5; ++c) P.Shift_Cond(c + 1, i + 1, 1) = cond[i][c];
    m.par(64) = 0.3f;
    m.par(65) = 0.7f;
    const Metric_Coefficients g{1, 1, 1, 0, 0, 0};
    const auto shift = [&](const Micro_Vec3& h) { return refine::Hkl_Shift(*m.st, 1, 1, 1, h, 1, 0.5f, 1.0f, g); };
    const float e = 0.02f * 0.5f;
    EXPECT_NEAR(shift({3, 2, 0}), e * 0.3f, 1e-7f); // the first condition
    EXPECT_NEAR(shift({2, 2, 0}), e * 0.7f, 1e-7f); // the second
    // Here k = 2 would meet the second condition, but the search ends at the first, so the order
    // of the conditions changes the result. The case before has h = 2, which fails the first
    // without ending the search.
    EXPECT_EQ(shift({0, 2, 0}), 0.0f);              // p = 0 in the first: no shift at all
}

TEST(SizeModels, QuadraticSigmaFromTheCovariance) {
    std::array<std::array<float, 6>, 6> V{};
    for (int i = 0; i < 6; ++i) V[i][i] = 0.01f * float(i + 1);
    V[0][1] = 0.002f;
    // A large value that would dominate the sum if it were added, which makes any use of the lower
    // triangle visible.
    V[1][0] = 99.0f; // the lower triangle is not read
    const std::array<float, 6> g{1, 2, 0, 0, 0, 1};
    // The form g V g with the off-diagonal term counted twice: 0.01 + 0.08 + 0.06 + 0.008 = 0.158.
    // The last argument multiplies the variance before the root, giving sqrt(0.316) = 0.562.
    const double q = 0.01 * 1 + 0.02 * 4 + 0.06 * 1 + 2 * 0.002 * 2;
    EXPECT_NEAR(refine::Size_Quadratic_Sigma(V, g, 2.0f), std::sqrt(q * 2), 1e-6);
    // The cross term is now -40 and the variance negative; the result must be zero and not the
    // undefined root.
    V[0][1] = -10.0f;
    EXPECT_EQ(refine::Size_Quadratic_Sigma(V, g, 1.0f), 0.0f);
}

} // namespace
