// Rigid groups: labels and masses, the group set-up (positions computed independently from the
// group's definition, satellites, three points, TLS values, refusals), free atoms of a rigid-group
// phase against python3-cctbx's direct summation, every derivative against central differences, the
// TLS exponent and rotated-position derivatives, and the TLS analysis.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../../sfac/tests/sfac_fixture.hpp"
#include "atoms/rotations.hpp"
#include "cell/crystal_cell.hpp"
#include "math/units.hpp"
#include "molecules/molecule_conversions.hpp"
#include "refine/codes/reset.hpp"
#include "refine/rigid/rigid_groups.hpp"
#include "scratch_dir.hpp"
#include "tables/element_lookups.hpp"

namespace {

using namespace refine;
using namespace sfac_test;
#include "../../sfac/tests/data/sfac_cctbx_cases.inc"

// Checks the rigid-group code from label splitting up to full derivative runs. Most tests fill a
// small one-phase state through a builder, call the structure factor to trigger the set-up, and
// read positions, groups or messages back from the state. Expected values come from other routes:
// library rotation matrices, tabulated structure factors, hand-written tables and central
// differences of the kernel's own value. The builder's value function clears the set-up marks,
// which lets a changed parameter take effect within one cycle. Later tests cover molecule
// conversions, the quiet set-up, the reset and the listing.
TEST(RigidLabels, SplitLabelTable) {
    struct Case {
        const char* label;
        const char* symbol;
        // The symbol takes at most two letters, is padded to two characters and keeps its case.
        // The number is the first run of digits and is 0 without one: Oxy gives Ox and 0, and C1A
        // gives 1 with the trailing A dropped.
        int number;
    } cases[] = {{"C1", "C ", 1},   {"Fe12", "Fe", 12}, {"O", "O ", 0},  {"Oxy", "Ox", 0},
                 {"CL3", "CL", 3},  {"Cla1", "Cl", 1},  {"12", "  ", 12}, {"C1A", "C ", 1}};
    for (const auto& c : cases) {
        std::string s;
        int n = -1;
        Split_Label(c.label, s, n);
        EXPECT_EQ(s, c.symbol) << c.label;
        EXPECT_EQ(n, c.number) << c.label;
    }
}

TEST(RigidLabels, ElementMassTable) {
    // The set drops repeated symbols, so a size of 98 shows that the table has 98 different ones.
    // The sum of the masses then catches a change in a single value that the cases below do not
    // touch.
    std::set<std::string> symbols;
    double sum = 0;
    for (const auto& e : Element_Mass_Table) {
        symbols.insert(e.symbol);
        sum += e.mass;
    }
    EXPECT_EQ(symbols.size(), 98u);
    EXPECT_NEAR(sum, 12569.38, 0.01);
    struct Case {
        const char* in;
        const char* out;
        float mass;
        int error;
    } cases[] = {{"fe", "FE", 55.85f, 0}, {"D ", "D ", 2.0f, 0}, {"Xe", "XE", -1.0f, 1},
                 {"He", "HE", -1.0f, 1},  {"O2", "O2", -1.0f, 1}, {"lr", "LR", 260.0f, 0}};
    for (const auto& c : cases) {
        std::string s = c.in;
        // The error starts at -1, a value no case expects, so the function has to set it. For an
        // unknown symbol the mass is expected to be -1, which is also its start value. The symbol
        // comes back in upper case even when it is not found.
        float m = -1.0f;
        int err = -1;
        Element_Mass(s, m, err);
        EXPECT_EQ(s, c.out);
        EXPECT_EQ(err, c.error) << c.in;
        EXPECT_FLOAT_EQ(m, c.mass) << c.in;
    }
    // The masses the table shares with the library's atomic weights agree to the table's rounding.
    for (const char* e : {"C ", "O ", "FE", "PB", "U ", "CU"}) {
        // The library looks names up without the padding, so "C " goes in as "C" there but stays
        // padded for Element_Mass.
        std::string s = e, name = e;
        float m = 0;
        int err = 0;
        Element_Mass(s, m, err);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        EXPECT_NEAR(m, TSML_Element_Tables::Elem_Atomic_Weight(name), 0.05) << e;
    }
}

// A rigid-group phase of one pattern: a monoclinic cell, a group by its Hall symbol, one species
// per element with an X-ray record (the f'' of O makes the imaginary parts count).
struct Phase_Builder {
    std::unique_ptr<Engine_State> st = New_State();
    // Both count from 1: nat is the number of the last atom line, and codes is the last parameter
    // number given out.
    int nat = 0, codes = 0;
    // Derivatives indexed by parameter number, so the size is codes + 1 and entry 0 stays unused.
    std::vector<float> d;

    explicit Phase_Builder(const char* hall = "P 2yb") {
        auto& ph = st->Ph;
        TSML_Symmetry::Set_SpaceGroup(hall, ph.Phase_SpaceGroup(1), "HAL");
        ph.Isy(1) = 0;
        ph.Jbt(1) = 4;
        ph.Cen(1) = 1;
        ph.Nsym(1) = int(ph.Phase_SpaceGroup(1).Ops.size());
        // With both multiplicity factors at 1 the result is the bare sum of squares, and the
        // stored amplitude equals Re and Im without a scale.
        ph.Sym_Mult(1) = 1.0f;
        ph.Sym_Mult_Sq(1) = 1;
        auto& cell = ph.Phase_Metrics(1);
        TSML_Crystal_Metrics::Set_Cell({7.1f, 8.3f, 9.2f}, {90.0f, 103.0f, 90.0f}, cell);
        // The state keeps flat copies of the two cell matrices beside the cell itself, column
        // after column from index 1: row 1, column 2 (from 0) lands at 1 + 1 + 6 = 8. A test that
        // changes the cell has to renew these copies.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                ph.Phase_Cr_Orth(1 + r + 3 * c, 1) = cell.Cr_Orth_cel[r][c];
                ph.Phase_Orth_Cr(1 + r + 3 * c, 1) = cell.Orth_Cr_cel[r][c];
            }
        st->PP.Jtyp(1, 1) = 0;
        st->Pat.Nsc(1) = 0;
        const double C[9] = {2.31, 20.8439, 1.02, 10.2075, 1.5886, 0.5687, 0.865, 51.6512, 0.2156};
        const double O[9] = {3.0485, 13.2771, 2.2868, 5.7011, 1.5463, 0.3239, 0.867, 32.9089, 0.2508};
        for (int m = 0; m < 9; ++m) {
            st->Pat.Scat_Coef(m + 1, 1, 1) = float(C[m]);
            st->Pat.Scat_Coef(m + 1, 2, 1) = float(O[m]);
        }
        st->Pat.Scat_Val1(2, 1) = 0.05f;
        st->Pat.Scat_Val2(2, 1) = 0.4f;
        st->Ctl.Cycle_Now = 1;
        st->Ctl.NCY = 3;
    }
    // An atom line: label, species (1 C, 2 O), columns 1..16, kind.
    int atom(const char* label, int species, std::initializer_list<float> cols, int kind = 0) {
        const int i = ++nat;
        st->Ph.Nat(1) = nat;
        st->At.Atom_Label(i) = label;
        st->At.Atom_Typ(i) = species == 1 ? "C" : "O";
        st->PP.Atom_Scat(i, 1, 1) = species;
        // Values fill the columns from 1 on in list order. A list of 11 stops at column 11 and
        // leaves the later columns as the new state had them.
        int c = 1;
        for (float v : cols) st->At.Atom_Par(i, c++) = v;
        st->At.Mag(i) = kind;
        return i;
    }
    void code(int i, int c) {
        // Each call hands out the next parameter number with multiplier 1. MAXS has to follow,
        // because the kernel forms no derivatives while it is 0.
        st->At.Atom_Code(i, c) = ++codes;
        st->At.Atom_Mult(i, c) = 1.0f;
        st->Ctl.MAXS = codes;
    }
    void tls_codes() {
        // Slots 98 to 118 hold T, L and S in that order: T11 is 98, L11 is 104, S11 is 110. The
        // skipped t = 14 is slot 111, so 20 codes are given out.
        for (int t = 1; t <= 21; ++t) {
            if (t == 14) continue; // S22 follows S11 and S33
            st->PP.Prof_Code(1, 97 + t, 1) = ++codes;
            st->PP.Prof_Mult(1, 97 + t, 1) = 1.0f;
        }
        st->Ctl.MAXS = codes;
    }
    float value(const std::array<float, 3>& h, float* deriv = nullptr) {
        // Clearing the marks forces a new set-up although the cycle number stays 1. Without this a
        // central difference would shift a parameter while the atoms stayed at their old
        // positions, and the difference would come out wrong.
        if (st->Rigid) st->Rigid->Done.fill(0);
        float r = 0.0f;
        Sfac_Rigid_Groups_Deriv(*st, 1, 1, 1, st->Ph.Nsym(1), nat, 0, st->Ph.Cen(1), h, s2(h), r, deriv);
        return r;
    }
    // Forms s = F^T h and returns |s|^2 / 4, the s2 that multiplies Biso in the kernel. For (0, 1,
    // 0) and b = 8.3 this is 1 / (4 x 68.89) = 0.00363.
    float s2(const std::array<float, 3>& h) const {
        const auto& F = st->Ph.Phase_Metrics(1).Orth_Cr_cel;
        double q = 0;
        for (int c = 0; c < 3; ++c) {
            double s = 0;
            for (int k = 0; k < 3; ++k) s += F[k][c] * h[k];
            q += s * s;
        }
        return float(q / 4.0);
    }
    std::array<double, 3> xyz(int i) const {
        return {st->At.Atom_Par(i, 1), st->At.Atom_Par(i, 2), st->At.Atom_Par(i, 3)};
    }
};

constexpr float Rad = 0.017453292519943295f;

// Cartesian offset of a local (r, theta, phi) in the frame of the Euler angles, from the library.
std::array<double, 3> offset(float theta, float phi, float chi, float r, float t, float p) {
    // The library takes phi before theta, while the arguments here come as theta, phi, chi.
    // Exchanging them would still compile and give a wrong frame.
    const auto M = TSML_Geometry::Matrix_Rot_Euler(phi, theta, chi);
    const double v[3] = {r * std::sin(t) * std::cos(p), r * std::sin(t) * std::sin(p), r * std::cos(t)};
    return {M[0][0] * v[0] + M[0][1] * v[1] + M[0][2] * v[2], M[1][0] * v[0] + M[1][1] * v[1] + M[1][2] * v[2],
            M[2][0] * v[0] + M[2][1] * v[1] + M[2][2] * v[2]};
}
std::array<double, 3> frac(const Engine_State& st, const std::array<double, 3>& origin, const std::array<double, 3>& cart) {
    // Orth_Cr_cel takes Cartesian to fractional, so the offset in Angstroms is converted and then
    // added to an origin that is already fractional.
    const auto& F = st.Ph.Phase_Metrics(1).Orth_Cr_cel;
    std::array<double, 3> x{};
    for (int r = 0; r < 3; ++r) x[r] = origin[r] + F[r][0] * cart[0] + F[r][1] * cart[1] + F[r][2] * cart[2];
    return x;
}

TEST(RigidSetup, GroupAtomsFromTheirDefinition) {
    Phase_Builder b;
    const float th = 40 * Rad, ph = 25 * Rad, chi = 70 * Rad;
    b.atom("O", 2, {0.1f, 0.2f, 0.3f, 0.5f, 1.0f});
    // The first atom carries the group's parameters: option in column 6, theta and phi in 7 and 8,
    // origin in 12 to 14, chi in 15. Columns 9 to 11 are the atom's own local coordinates, here 0,
    // which puts it on the origin.
    const int c1 = b.atom("C1", 1, {0, 0, 0, 1.0f, 1.0f, 0.0f, th, ph, 0.0f, 0.0f, 0.0f, 0.25f, 0.3f, 0.35f, chi});
    const int c2 = b.atom("C2", 1, {0, 0, 0, 1.0f, 1.0f, 0, 0, 0, 1.5f, 80 * Rad, 30 * Rad});
    const int c3 = b.atom("C3", 1, {0, 0, 0, 1.0f, 1.0f, 0, 0, 0, 0.4f, -1.1f, 0.9f}, 1); // Cartesian
    const int c4 = b.atom("C4", 1, {0, 0, 0, 1.0f, 1.0f, 0, 0, 0, 1.2f, 150 * Rad, -0.6f}, 2); // cylindrical
    // The indices do not matter here. The call is made for its set-up, which writes the positions
    // into columns 1 to 3.
    b.value({1, 2, 3});
    EXPECT_FLOAT_EQ(b.st->At.Atom_Par(c1, 6), 1.0f) << "P6 0 is a standard group";
    const std::array<double, 3> o{0.25, 0.3, 0.35};
    auto expect_at = [&](int i, const std::array<double, 3>& cart) {
        const auto want = frac(*b.st, o, cart);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(b.xyz(i)[c], want[c], 2e-6) << "atom " << i << " axis " << c;
    };
    expect_at(c1, {0, 0, 0});
    expect_at(c2, offset(th, ph, chi, 1.5f, 80 * Rad, 30 * Rad));
    // Cartesian (0.4, -1.1, 0.9) and cylindrical (1.2, 150 deg, -0.6) as spherical coordinates.
    const double r3 = std::sqrt(0.16 + 1.21 + 0.81);
    expect_at(c3, offset(th, ph, chi, float(r3), float(std::acos(0.9 / r3)), float(std::atan2(-1.1, 0.4))));
    // The cylindrical radius 1.2 and height -0.6 give a distance of 1.342 and a polar angle of
    // 116.6 degrees. The azimuth of 150 degrees carries over unchanged.
    const double r4 = std::sqrt(1.44 + 0.36);
    expect_at(c4, offset(th, ph, chi, float(r4), float(std::acos(-0.6 / r4)), 150 * Rad));
    EXPECT_FLOAT_EQ(b.st->At.Atom_Par(1, 1), 0.1f) << "free atoms stay";
    EXPECT_EQ(b.st->Rigid->Phase_Groups[1], 1);
}

TEST(RigidSetup, SatellitesThreePointsAndTls) {
    Phase_Builder b;
    b.st->PP.Prof_Par(1, 98, 1) = 0.02f;   // T11
    b.st->PP.Prof_Par(1, 110, 1) = 0.01f;  // S11
    // Chosen far from the zero-trace value, so that a set-up which kept it would show at once. The
    // replacement is -(0.01 + 0.003) = -0.013.
    b.st->PP.Prof_Par(1, 111, 1) = 0.5f;   // S22, replaced
    b.st->PP.Prof_Par(1, 112, 1) = 0.003f; // S33
    // The option -5.01 splits into group option -5 and IPG 1. The sign does not switch TLS off, as
    // the checks on the group below show.
    const int c1 = b.atom("C1", 1, {0, 0, 0, 1, 1, -5.01f, 0.3f, 0.2f, 0, 0, 0, 0.1f, 0.2f, 0.3f, 0.4f});
    const int c2 = b.atom("C2", 1, {0, 0, 0, 1, 1, 0, 0, 0, 1.4f, 1.0f, 0.5f});
    // Satellite of group 1 along the direction from atom 1 to atom 2 of the list.
    const int o1 = b.atom("O1", 2, {0, 0, 0, 1, 1, 2.01f, 0, 0, 0, 0, 0, 0, 0, 0, 0.7f, 2.01f});
    // Local theta 0 puts this atom on the satellite's own axis, so its expected place depends on
    // the reference direction and the distance and not on the satellite's chi of 0.7.
    const int o2 = b.atom("O2", 2, {0, 0, 0, 1, 1, 0, 0, 0, 1.25f, 0.0f, 0.0f});
    // Three points: atoms given at their positions keep them.
    const int n1 = b.atom("N1", 1, {0.6f, 0.55f, 0.5f, 1, 1, 3.0f, 0, 0, 0.7f, 0.5f, 0.45f, 0.62f, 0.6f, 0.4f});
    // A three-point group takes the first atom's position and the two points in columns 9 to 14 as
    // its frame. This second atom is given by its position, from which the set-up has to find its
    // local coordinates.
    const int n2 = b.atom("N2", 1, {0.65f, 0.52f, 0.47f, 1, 1});
    b.value({1, 1, 1});
    const auto& rs = *b.st->Rigid;
    ASSERT_EQ(rs.Groups.size(), 3u);
    const Rigid_Group& g1 = rs.Groups[0];
    EXPECT_EQ(g1.Group_Option, -5);
    EXPECT_EQ(g1.IPG, 1);
    EXPECT_EQ(g1.TLS_Flag, 1);
    EXPECT_NEAR(g1.T[0], 0.02, 1e-7);
    EXPECT_NEAR(g1.S[1], -0.013, 1e-7);
    EXPECT_FLOAT_EQ(b.st->PP.Prof_Par(1, 111, 1), -0.013f) << "zero trace written back";
    // Two carbon and two oxygen atoms: 2 x 12.01 + 2 x 16.00 = 56.02. Without the satellite the
    // main group would weigh 24.02.
    EXPECT_NEAR(g1.Group_Mass, 56.02, 1e-4) << "the satellite's atoms count for its main group";
    const Rigid_Group& g2 = rs.Groups[1];
    EXPECT_EQ(g2.Main_Group, 1);
    // Column 16 of the satellite was 2.01, read as reference atoms 2 and 1. Its option 2.01 names
    // main group 1 in the same way.
    EXPECT_EQ(g2.Ref_Atom_1, 2);
    EXPECT_EQ(g2.Ref_Atom_2, 1);
    // The satellite's origin is its first reference atom; O2 lies 1.25 A along the 1 -> 2 direction.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(b.xyz(o1)[c], b.xyz(c2)[c], 1e-6);
    const auto& P = b.st->Ph.Phase_Metrics(1).Cr_Orth_cel;
    auto cart = [&](const std::array<double, 3>& x) {
        return std::array<double, 3>{P[0][0] * x[0] + P[0][1] * x[1] + P[0][2] * x[2],
                                     P[1][0] * x[0] + P[1][1] * x[1] + P[1][2] * x[2],
                                     P[2][0] * x[0] + P[2][1] * x[1] + P[2][2] * x[2]};
    };
    const auto a1 = cart(b.xyz(c1)), a2 = cart(b.xyz(c2)), q = cart(b.xyz(o2));
    const double l12 = std::hypot(a2[0] - a1[0], a2[1] - a1[1], a2[2] - a1[2]);
    // The vector from atom 1 to atom 2 is scaled to length 1.25 and compared component by
    // component, so a reversed direction fails as well as a wrong length.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(q[c] - a2[c], 1.25 * (a2[c] - a1[c]) / l12, 1e-5);
    EXPECT_FLOAT_EQ(b.st->At.Atom_Par(o1, 12), b.st->At.Atom_Par(c2, 1)) << "reference position written back";
    // Three points: the group becomes a standard group and its atoms stay where they were given.
    EXPECT_FLOAT_EQ(b.st->At.Atom_Par(n1, 6), 1.0f);
    EXPECT_NEAR(b.xyz(n1)[0], 0.6, 2e-6);
    EXPECT_NEAR(b.xyz(n2)[1], 0.52, 2e-6);
    EXPECT_NEAR(b.xyz(n2)[2], 0.47, 2e-6);
    // The first call turned the group's option into 1. This second call builds the atoms from the
    // angles and local coordinates written back then, so agreement shows that the conversion loses
    // nothing.
    b.value({1, 1, 1});
    EXPECT_NEAR(b.xyz(n2)[0], 0.65, 2e-6) << "and there again as a standard group";
}

TEST(RigidSetup, RefusalsNameTheAtomAndStop) {
    struct Case {
        const char* name;
        std::function<void(Phase_Builder&)> build;
        // stop must equal the whole text of the exception, while line has to occur somewhere in
        // the messages written before it.
        const char* stop;
        const char* line;
    };
    const Case cases[] = {
        {"unknown option", [](Phase_Builder& b) { b.atom("C1", 1, {0, 0, 0, 1, 1, 7.0f}); },
         " abs(P6) must be equal to: 1, 2, 3, 4 OR 5", " => Group No 1 unknown option"},
        {"main group after its satellite",
         [](Phase_Builder& b) {
             // The option 2.02 names group 2 as the main group, which comes later in the list. The
             // set-up works through the groups in order and cannot place a satellite on atoms it
             // has not reached.
             b.atom("C1", 1, {0, 0, 0, 1, 1, 2.02f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3.0f});
             b.atom("O1", 2, {0, 0, 0, 1, 1, 1.0f});
         },
         "Put Main Group before its satellites", "atom C1 of phase 1"},
        {"negative second reference atom",
         [](Phase_Builder& b) {
             b.atom("C1", 1, {0, 0, 0, 1, 1, 1.0f});
             // 1.99 reads as atom 2 with a remainder of -0.01, hence the negative second reference
             // atom.
             b.atom("O1", 2, {0, 0, 0, 1, 1, 2.01f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1.99f});
         },
         " Satellite group with a wrong reference atom", "negative second reference atom"},
        {"reference atom outside the main group",
         [](Phase_Builder& b) {
             b.atom("C1", 1, {0, 0, 0, 1, 1, 1.0f});
             // Atom 5 does not exist in this list of two, let alone in main group 1.
             b.atom("O1", 2, {0, 0, 0, 1, 1, 2.01f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5.0f});
         },
         " Satellite group without ref. group", "   or the reference group is not correct"},
        {"another symbol in the group",
         [](Phase_Builder& b) {
             // N2 has option 0 and so continues the group that C1 opened, but its symbol differs
             // from the group's.
             b.atom("C1", 1, {0, 0, 0, 1, 1, 1.0f});
             b.atom("N2", 1, {0, 0, 0, 1, 1});
         },
         "  Atoms in a group must have the same label", "i.e \"C \""},
        {"unknown element for the centre of mass",
         [](Phase_Builder& b) {
             b.atom("C1", 1, {0, 0, 0, 1, 1, 1.01f});
             b.st->At.Atom_Typ(1) = "Xx";
         },
         " Problem with IPG=1 option", " => Undefined atom : Xx   in centre of mass calculations"},
        {"Z-matrix kind in a standard group", [](Phase_Builder& b) { b.atom("C1", 1, {0, 0, 0, 1, 1, 1.0f}, 3); },
         " Rigid-group atom with an unknown coordinate kind", "has coordinate kind 3"},
        {"collinear three points",
         [](Phase_Builder& b) {
             // The three points lie on one line, along the cell diagonal, so they span no plane
             // and define no frame.
             b.atom("C1", 1, {0.1f, 0.1f, 0.1f, 1, 1, 3.0f, 0, 0, 0.2f, 0.2f, 0.2f, 0.3f, 0.3f, 0.3f});
         },
         " Three-point group without a frame", "coincident or collinear"},
        {"Uij of another kind", [](Phase_Builder& b) { b.atom("O", 2, {0, 0, 0, 1, 1, 0, 2.0f, 0, 0, 0, 0, 0, 0.01f}); },
         "Parameter xl(iat,15) is 1 (Uij)", "Error in converting atomic temperature factors"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own state, since a refused set-up may leave the previous one half
        // done.
        Phase_Builder b;
        Capture_Messages cap;
        b.st->Msg = cap.iface();
        c.build(b);
        // Stays empty when nothing is thrown, so a missing refusal fails the comparison below.
        // Exceptions of another type are not caught here and fail the test.
        std::string what;
        try {
            b.value({1, 0, 0});
        } catch (const Fatal_Stop& e) {
            what = e.what();
        }
        EXPECT_EQ(what, c.stop);
        std::string all;
        for (const auto& l : cap.lines) all += l + "\n";
        EXPECT_NE(all.find(c.line), std::string::npos) << all;
    }
}

TEST(RigidSfac, FreeAtomsMatchCctbxDirectSummation) {
    for (const Sfac_Case* c : Sfac_Cases) {
        auto st = New_State();
        ASSERT_TRUE(Load_Case(*st, *c, 1)) << c->name;
        st->Ph.Jbt(1) = 4;
        // Labels without digits: every atom is free.
        for (int i = 1; i <= st->Ph.Nat(1); ++i) st->At.Atom_Label(i) = std::string(1, char('A' + i - 1)) + "x";
        // Each reflection gets its own index, because the amplitude is stored per reflection and
        // read back from the same place.
        int ir = 0;
        for (const auto& r : c->refl) {
            ++ir;
            float v = 0.0f;
            const std::array<float, 3> h{float(r.h[0]), float(r.h[1]), float(r.h[2])};
            Sfac_Rigid_Groups_Deriv(*st, 1, ir, 1, st->Ph.Nsym(1), st->Ph.Nat(1), 0, 1, h, float(r.s2), v, nullptr);
            // The intensity is compared through its square root. The parts of F(h) are measured
            // against |F(h)| rather than against themselves, so that a part close to 0 does not
            // demand an impossible relative accuracy.
            const double F = std::sqrt(r.mean), Fh = std::hypot(r.fre, r.fim);
            EXPECT_NEAR(std::sqrt(double(v)), F, 2e-5 * F) << c->name << " " << ir;
            EXPECT_NEAR(st->Dyn.ASFA(ir, 1), r.fre, 2e-5 * Fh) << c->name << " " << ir;
            EXPECT_NEAR(st->Dyn.BSFA(ir, 1), r.fim, 2e-5 * Fh) << c->name << " " << ir;
            float q = 0.0f;
            // Runs in the same cycle, so the marks set by the call before still hold and both
            // kernels see the same positions.
            Sfac_Rigid_Groups(*st, 1, ir, 1, st->Ph.Nsym(1), st->Ph.Nat(1), 0, 1, h, float(r.s2), q);
            EXPECT_FLOAT_EQ(q, v) << "the kernel without derivatives";
        }
    }
}

// Every coded parameter's derivative against a central difference of the kernel's own value.
void check_derivatives(Phase_Builder& b, const std::vector<std::array<float, 3>>& hkls, const std::string& what) {
    for (const auto& h : hkls) {
        // The kernel adds into the array, so it is zeroed for each reflection and sized to hold
        // the highest parameter number.
        b.d.assign(std::size_t(b.codes) + 1, 0.0f);
        const float v0 = b.value(h, b.d.data());
        ASSERT_GT(v0, 0.0f);
        // The largest derivative sets an absolute part of the tolerance. A derivative that is tiny
        // beside the others drowns in the rounding of the float intensity, and a purely relative
        // limit would fail on it.
        double largest = 0;
        for (float e : b.d) largest = std::max(largest, double(std::fabs(e)));
        auto numeric = [&](float& x, double step) {
            const float keep = x;
            // The parameter is a float, so the step really taken differs from the one asked for.
            // dx1 and dx2 measure the stored steps, and the quotient uses their sum instead of
            // twice the nominal step. The old value is put back before returning, so the next
            // parameter starts from the same state.
            x = float(keep + step);
            const double up = b.value(h), dx1 = double(x) - keep;
            x = float(keep - step);
            const double dn = b.value(h), dx2 = keep - double(x);
            x = keep;
            return (up - dn) / (dx1 + dx2);
        };
        for (int i = 1; i <= b.nat; ++i)
            for (int c = 1; c <= 18; ++c) {
                const int p = b.st->At.Atom_Code(i, c);
                if (p == 0) continue;
                // Steps suit the scale of each column: 1e-2 for column 4, 1e-3 for column 5, and
                // 1e-4 from column 13 on for the free atom, whose betas are only a few
                // thousandths. A blank second character in the label marks that atom; group atoms
                // have a digit there.
                const double step = c == 4 ? 1e-2 : c == 5 ? 1e-3 : c >= 13 && b.st->At.Atom_Label(i).view()[1] == ' ' ? 1e-4 : 2e-4;
                const double n = numeric(b.st->At.Atom_Par(i, c), step);
                EXPECT_NEAR(b.d[std::size_t(p)], n, 2e-3 * largest + 2e-3 * std::fabs(n))
                    << what << " atom " << b.st->At.Atom_Label(i).str() << " column " << c << " hkl " << h[0] << h[1]
                    << h[2];
            }
        for (int t = 1; t <= 21; ++t) {
            const int p = b.st->PP.Prof_Code(1, 97 + t, 1);
            if (p == 0) continue;
            // The step is smaller for L and S than for T. S22 has no code and is passed over, but
            // it still takes part: each value call resets it to -(S11 + S33), so the difference by
            // S11 contains the change of S22 that the analytic derivative also includes.
            const double n = numeric(b.st->PP.Prof_Par(1, 97 + t, 1), t <= 6 ? 1e-4 : 2e-5);
            EXPECT_NEAR(b.d[std::size_t(p)], n, 2e-3 * largest + 3e-3 * std::fabs(n))
                << what << " TLS entry " << t << " hkl " << h[0] << h[1] << h[2];
        }
    }
}

TEST(RigidSfac, DerivativesOfStandardGroupsAndFreeAtoms) {
    Phase_Builder b;
    const int o = b.atom("O", 2, {0.11f, 0.23f, 0.31f, 0.6f, 0.9f, 2.0f, 0, 0, 0, 0, 0, 0, 0.004f, 0.003f, 0.002f,
                                  0.0005f, 0.0004f, 0.0003f});
    // The kernel forms beta derivatives only for N_t above 1. Left lower, the betas would still
    // damp the atom while their derivatives stayed 0, and the comparison would fail.
    b.st->At.N_t(o) = 2;
    for (int c : {1, 2, 3, 4, 5, 13, 14, 15, 16, 17, 18}) b.code(o, c);
    const int c1 = b.atom("C1", 1, {0, 0, 0, 1.1f, 1.0f, 1.0f, 0.7f, 0.4f, 0.0f, 0.0f, 0.0f, 0.21f, 0.33f, 0.27f, 0.9f});
    const int c2 = b.atom("C2", 1, {0, 0, 0, 1.3f, 0.8f, 0, 0, 0, 1.5f, 1.2f, 0.4f});
    const int c3 = b.atom("C3", 1, {0, 0, 0, 1.2f, 1.0f, 0, 0, 0, 0.6f, -1.0f, 0.8f}, 1);
    const int c4 = b.atom("C4", 1, {0, 0, 0, 1.0f, 1.0f, 0, 0, 0, 1.1f, 2.0f, -0.7f}, 2);
    // The group's own parameters: two angles, the origin and chi. All atoms of the group depend on
    // them, so these derivatives sum over several Jacobian entries.
    for (int c : {7, 8, 12, 13, 14, 15}) b.code(c1, c);
    // The three atoms use spherical, Cartesian and cylindrical local coordinates. Columns 9 to 11
    // therefore mean something different in each, and so do their derivatives.
    for (int i : {c2, c3, c4})
        for (int c : {4, 5, 9, 10, 11}) b.code(i, c);
    check_derivatives(b, {{1, 2, 3}, {2, -1, 1}, {0, 3, -2}, {3, 1, 4}}, "standard");
    // Centric operator sums and integrated data without Friedel averaging change the form.
    b.st->Ph.Cen(1) = 2;
    check_derivatives(b, {{1, 2, 3}}, "centric");
    b.st->Ph.Cen(1) = 1;
    // With Irf 4 the kernel squares the amplitude of h alone. The builder's f'' makes this differ
    // from the mean over h and -h, so the second set of chain-rule factors is checked.
    b.st->PP.Irf(1, 1) = 4;
    check_derivatives(b, {{2, -1, 1}}, "plain");
}

TEST(RigidSfac, DerivativesOfTlsGroupsAndSatellites) {
    // T, L and S in slot order. The 0 at entry 13 is S22, which the set-up replaces by -(0.004 -
    // 0.002) = -0.002.
    const float tls[21] = {0.020f, 0.015f, 0.025f, 0.002f, -0.001f, 0.003f, 0.004f, 0.003f, 0.005f, 0.0005f, 0.0002f,
                           -0.0004f, 0.004f, 0.0f, -0.002f, 0.001f, 0.0015f, -0.001f, 0.0007f, -0.0012f, 0.0009f};
    for (bool satellites : {false, true}) {
        SCOPED_TRACE(satellites ? "TLS group with satellites" : "TLS group about its centre of mass");
        Phase_Builder b;
        for (int t = 0; t < 21; ++t) b.st->PP.Prof_Par(1, 98 + t, 1) = tls[t];
        b.tls_codes();
        // P6 5.01: the tensors refer to the centre of mass; 5.0: to the origin.
        const float p6 = satellites ? 5.0f : 5.01f;
        // Biso is 0 and uncoded in the TLS group, so the damping of its atoms comes from the
        // tensors alone. The nonzero local coordinates keep this first atom off the group's
        // origin.
        const int c1 = b.atom("C1", 1, {0, 0, 0, 0.0f, 1.0f, p6, 0.7f, 0.4f, 0.3f, 0.9f, 0.2f, 0.21f, 0.33f, 0.27f, 0.9f});
        const int c2 = b.atom("C2", 1, {0, 0, 0, 0.0f, 1.0f, 0, 0, 0, 1.5f, 1.2f, 0.4f});
        const int c3 = b.atom("C3", 1, {0, 0, 0, 0.0f, 1.0f, 0, 0, 0, 1.4f, 2.2f, 2.0f});
        for (int c : {7, 8, 12, 13, 14, 15}) b.code(c1, c);
        for (int c : {9, 10, 11}) b.code(c3, c);
        // Atoms 1 and 2 serve the satellites as reference atoms. Their local coordinates are coded
        // only in the run without satellites.
        if (!satellites)
            for (int i : {c1, c2})
                for (int c : {9, 10, 11}) b.code(i, c);
        if (satellites) {
            // One satellite along atom 1 -> atom 2, one oriented as its main group (reference atom 2).
            const int o1 = b.atom("O1", 2, {0, 0, 0, 0.3f, 1.0f, 2.01f, 0, 0, 0, 0, 0, 0, 0, 0, 0.5f, 2.01f});
            const int o2 = b.atom("O2", 2, {0, 0, 0, 0.3f, 1.0f, 0, 0, 0, 1.3f, 0.8f, 0.6f});
            // Option 2.01 opens a new group even though the label O1 repeats. Reference 2.0 has no
            // second atom, so the satellite takes the orientation of its main group, and its
            // second atom is given in Cartesian form.
            const int n1 = b.atom("O1", 2, {0, 0, 0, 0.3f, 1.0f, 2.01f, 0, 0, 0.0f, 0, 0, 0, 0, 0, 0.3f, 2.0f});
            const int n2 = b.atom("O2", 2, {0, 0, 0, 0.3f, 1.0f, 0, 0, 0, 1.1f, 1.3f, -0.9f}, 1);
            for (int i : {o1, n1}) b.code(i, 15);
            for (int i : {o2, n2})
                for (int c : {4, 9, 10, 11}) b.code(i, c);
        }
        check_derivatives(b, {{1, 2, 3}, {2, -1, 1}, {3, 1, 4}}, satellites ? "satellites" : "TLS");
    }
}

TEST(RigidSfac, TlsExponentAndRotatedPositionDerivatives) {
    // A general matrix and not that of a cell. Its off-diagonal values keep the Cartesian axes
    // mixed, so that an exchanged index shows in the result.
    const Mat3r A{{{0.14, 0.0, 0.0}, {0.01, 0.12, 0.0}, {0.03, 0.0, 0.11}}};
    const Vec3r r{0.7, -1.2, 0.4};
    const std::array<double, 3> h{2, -1, 3};
    std::array<double, 21> d{};
    TLS_Exponent_Derivs(h, A, r, d);
    EXPECT_NEAR(d[13], -(d[12] + d[14]), 1e-12);
    // Against the exponent -2 pi^2 s^T (T + A_r L A_r^T + A_r S + S^T A_r^T) s with S22 = -(S11 + S33).
    auto E = [&](const std::array<double, 21>& p) {
        const double s[3] = {A[0][0] * h[0] + A[0][1] * h[1] + A[0][2] * h[2], A[1][0] * h[0] + A[1][1] * h[1] + A[1][2] * h[2],
                             A[2][0] * h[0] + A[2][1] * h[1] + A[2][2] * h[2]};
        const double w[3] = {r[1] * s[2] - r[2] * s[1], r[2] * s[0] - r[0] * s[2], r[0] * s[1] - r[1] * s[0]};
        const double T[3][3] = {{p[0], p[3], p[4]}, {p[3], p[1], p[5]}, {p[4], p[5], p[2]}};
        const double L[3][3] = {{p[6], p[9], p[10]}, {p[9], p[7], p[11]}, {p[10], p[11], p[8]}};
        // The trace rule is built into this exponent, so changing S11 or S33 moves S22 as well,
        // just as entries 12 and 14 of the derivatives assume.
        const double S22 = -(p[12] + p[14]);
        const double S[3][3] = {{p[12], p[15], p[16]}, {p[18], S22, p[17]}, {p[19], p[20], p[14]}};
        double e = 0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) e += s[i] * T[i][j] * s[j] + w[i] * L[i][j] * w[j] + 2 * w[i] * S[i][j] * s[j];
        // Uses the rounded pi^2 of the code under test, so the two sides do not differ by the
        // constant.
        return -2 * 9.869604 * e;
    };
    // The exponent is linear in the tensor entries. Starting from all zeros is therefore as good
    // as any other point, and the central difference has no truncation error.
    std::array<double, 21> p{};
    for (int t = 0; t < 21; ++t) {
        // The exponent above does not read entry 13, so its difference would be 0. The rule for
        // that entry is checked directly instead.
        if (t == 13) continue;
        auto up = p, dn = p;
        up[t] += 1e-4;
        dn[t] -= 1e-4;
        EXPECT_NEAR(d[t], (E(up) - E(dn)) / 2e-4, 1e-6 * (1 + std::fabs(d[t]))) << "entry " << t + 1;
    }
    std::array<std::array<double, 3>, 6> R{};
    // In the order of the function's arguments: three frame angles, the distance, the local polar
    // angle and the local azimuth.
    const double q[6] = {0.6, 1.1, 0.3, 1.7, 0.9, -0.4};
    Rotated_Position_Derivs(q[0], q[1], q[2], q[3], q[4], q[5], R);
    auto X = [&](const double* t) {
        Rigid_Group g;
        g.theta = t[0];
        g.phi = t[1];
        g.chi = t[2] + t[5];
        const auto M = TSML_Geometry::Matrix_Rot_Euler(float(t[1]), float(t[0]), float(t[2] + t[5]));
        // The local azimuth is added to chi in the matrix, which leaves the local vector in the
        // x-z plane. Both angles turn about the same axis, so the position is unchanged.
        const double v[3] = {t[3] * std::sin(t[4]), 0.0, t[3] * std::cos(t[4])};
        return std::array<double, 3>{M[0][0] * v[0] + M[0][2] * v[2], M[1][0] * v[0] + M[1][2] * v[2], M[2][0] * v[0] + M[2][2] * v[2]};
    };
    for (int k = 0; k < 6; ++k) {
        double up[6], dn[6];
        std::copy(q, q + 6, up);
        std::copy(q, q + 6, dn);
        // The library matrix takes float angles. A step much smaller than 1e-3 would drown in
        // their rounding, which is also why the tolerance is as wide as 2e-3.
        up[k] += 1e-3;
        dn[k] -= 1e-3;
        const auto a = X(up), b = X(dn);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(R[k][c], (a[c] - b[c]) / 2e-3, 2e-3) << "row " << k + 1;
    }
    // Chi and the local azimuth enter as a sum, so the two rows must be equal.
    for (int c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(R[2][c], R[5][c]);
}

TEST(RigidTls, DiagonalisationListingAndSummaryInTheLastCycle) {
    Test_Support::Scratch_Folder_Current dir("rigid_tls");
    // T is diagonal, so its eigenvalues are its diagonal entries times 100 and the eigenvectors
    // are the axes. This makes the printed lines predictable.
    const std::array<double, 6> T{0.02, 0.03, 0.01, 0, 0, 0}, L{0, 0, 0, 0, 0, 0};
    // The cycle passed is 1. With one cycle in all it is also the last and the summary is written;
    // with three cycles only the listing is.
    for (int ncy : {1, 3}) {
        ASSERT_EQ(Tessera::open_unit(71, "tls.out", Tessera::Unit_Action::Stream), 0);
        ASSERT_EQ(Tessera::open_unit(81, "tls.sum", Tessera::Unit_Action::Stream), 0);
        Diagonalize_TLS_T("C ", T, L, 2, 71, 81, 1, ncy);
        // The units must be closed before the files are read, so that buffered lines have reached
        // them.
        Tessera::close_unit(71);
        Tessera::close_unit(81);
        auto slurp = [](const char* f) {
            std::ifstream in(f);
            std::stringstream s;
            s << in.rdbuf();
            return s.str();
        };
        const std::string out = slurp("tls.out"), sum = slurp("tls.sum");
        EXPECT_NE(out.find(" => Diagonalization of T-tensor(100xAngstroms**2) of RBG no. 2(C )"), std::string::npos) << out;
        EXPECT_NE(out.find("       2.0000   ----    1.00000    0.00000    0.00000"), std::string::npos) << out;
        EXPECT_NE(out.find("       3.0000   ----    0.00000    1.00000    0.00000"), std::string::npos) << out;
        EXPECT_NE(out.find("       0.0000   ----"), std::string::npos) << "L = 0: zero eigenvalues";
        EXPECT_EQ(sum.find("TL-tensors of RBG") != std::string::npos, ncy == 1) << sum;
    }
}

} // namespace

namespace {

Molecule_Record cartesian(const std::vector<std::array<float, 3>>& xyz, const std::vector<std::string>& labels = {}) {
    Molecule_Record m;
    Init_Molecule_Record(m, int(xyz.size()));
    m.Coor_Type = 'C';
    for (std::size_t i = 0; i < xyz.size(); ++i) {
        m.Atom_Coor[i] = xyz[i];
        m.Atom_Label[i] = i < labels.size() ? labels[i] : "C" + std::to_string(i + 1);
    }
    // Neither the orientation nor the centre is trivial, so a conversion that ignored one of them
    // would miss the expected positions.
    m.Orient_Matrix = TSML_Geometry::Matrix_Rot_Euler(0.3f, 0.5f, -0.2f);
    m.Centre = {0.1f, 0.2f, 0.3f};
    return m;
}

TEST(Molecules, ConnectivityFromDistances) {
    Rigid_Group_State rs;
    // Planar trans zigzag, bonds 1.5 A, angles 109.5 degrees: the 1-3 distance is within 3 A.
    const float c = std::cos(109.5f * Rad), s = std::sin(109.5f * Rad);
    const std::array<float, 3> p1{0, 0, 0}, p2{1.5f, 0, 0}, p3{1.5f - 1.5f * c, 1.5f * s, 0};
    const std::array<float, 3> p4{p3[0] + 1.5f, p3[1], 0};
    Molecule_Record z = cartesian({p1, p2, p3, p4});
    Connectivity(rs, z);
    // Places in the array count from 0 but the atom numbers inside count from 1, so entry 1 is the
    // second atom and refers to atom 1. An atom has as many references as there are atoms before
    // it, at most three, and the rest stay 0.
    EXPECT_EQ(z.Atom_Conn[1], (std::array<int, 3>{1, 0, 0}));
    EXPECT_EQ(z.Atom_Conn[2], (std::array<int, 3>{2, 1, 0}));
    EXPECT_EQ(z.Atom_Conn[3], (std::array<int, 3>{3, 1, 2}));
    EXPECT_FALSE(rs.Mol_Error);
    struct Case {
        const char* name;
        std::vector<std::array<float, 3>> xyz;
        std::vector<std::string> labels;
        // The first reference of the third atom: 2 if it is bonded to the second atom, 1 if it
        // falls back to the first. In the two hydrogen cases atoms 2 and 3 are 1.0 A apart and
        // atom 1 is 2.69 A from atom 3. The same geometry thus gives 1 or 2 depending on the
        // labels alone.
        int n1_of_3;
    } cases[] = {
        {"two atoms H are not bonded", {{0, 0, 0}, {2.5f, 0, 0}, {2.5f, 1.0f, 0}}, {"C", " H", "H"}, 1},
        {"H1 and H2 are", {{0, 0, 0}, {2.5f, 0, 0}, {2.5f, 1.0f, 0}}, {"C", "H1", "H2"}, 2},
        {"3.0 A is a bond", {{0, 0, 0}, {0, 0, 5}, {0, 3.0f, 5}}, {}, 2},
        {"3.01 A is not", {{0, 0, 0}, {0, 0, 5}, {0, 3.01f, 5}}, {}, 1},
    };
    for (const auto& k : cases) {
        Molecule_Record m = cartesian(k.xyz, k.labels);
        Connectivity(rs, m);
        EXPECT_EQ(m.Atom_Conn[2][0], k.n1_of_3) << k.name;
    }
    // No pair is within bonding distance, so the references fall back to the first atoms of the
    // list in rising order.
    Molecule_Record far = cartesian({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 10}});
    Connectivity(rs, far);
    EXPECT_EQ(far.Atom_Conn[1], (std::array<int, 3>{1, 0, 0}));
    EXPECT_EQ(far.Atom_Conn[2], (std::array<int, 3>{1, 2, 0}));
    EXPECT_EQ(far.Atom_Conn[3], (std::array<int, 3>{1, 2, 3}));
    // A torsion of -180 degrees is reported as 180.
    float d = 0, a = 0, t = 0;
    Zmatrix_Atom_Values({p3[0] + 1.5f, p3[1], 0}, p3, p2, p1, d, a, t);
    EXPECT_FLOAT_EQ(t, 180.0f);
}

TEST(Molecules, ZmatrixRoundTripOnRandomAtoms) {
    Rigid_Group_State rs;
    TSML_Crystal_Metrics::Cell_Type cell;
    TSML_Crystal_Metrics::Set_Cell({7.1f, 8.3f, 9.2f}, {90.0f, 103.0f, 90.0f}, cell);
    // The fixed seed makes each run draw the same atoms, so a failure can be repeated. The product
    // wraps modulo 2^32, which is defined for unsigned integers.
    std::uint32_t seed = 12345;
    auto rnd = [&] {
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly, so the result is at least 0 and stays below 1.
        return float(seed >> 8) / float(1u << 24);
    };
    for (int trial = 0; trial < 20; ++trial) {
        // A chain of 7 atoms 1.2 to 1.8 A apart, each off the line of the two before.
        std::vector<std::array<float, 3>> xyz{{0.3f, -0.2f, 0.5f}};
        for (int i = 1; i < 7; ++i) {
            std::array<float, 3> p;
            for (int c = 0; c < 3; ++c) p[c] = rnd() * 2 - 1;
            const float l = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            // A random direction is scaled to a length between 1.2 and 1.8 A, which keeps
            // successive atoms within the bonding distance of 3 A.
            const float b = 1.2f + 0.6f * rnd();
            for (int c = 0; c < 3; ++c) p[c] = xyz.back()[c] + b * p[c] / l;
            xyz.push_back(p);
        }
        Molecule_Record m = cartesian(xyz);
        // The copy is taken before m is converted. Its fractional positions are the reference for
        // the whole round trip.
        Molecule_Record before = m;
        Cartesian_to_Fractional(before, cell);
        Cartesian_to_Zmatrix(rs, m, cell);
        ASSERT_FALSE(rs.Mol_Error) << rs.Mol_Error_Message;
        EXPECT_EQ(m.Coor_Type, 'Z');
        Molecule_Record back = m;
        Zmatrix_to_Cartesian(back);
        // In the frame of the first three atoms, and in the crystal through the new orientation and centre.
        const auto& e = back.Atom_Coor;
        for (int i = 0; i < 7; ++i) {
            // The conversion may turn and shift the molecule, but distances to the first atom must
            // survive. They are compared with the plain length of e because that atom sits at the
            // origin of the new frame.
            const float dx = xyz[i][0] - xyz[0][0], dy = xyz[i][1] - xyz[0][1], dz = xyz[i][2] - xyz[0][2];
            EXPECT_NEAR(std::sqrt(e[i][0] * e[i][0] + e[i][1] * e[i][1] + e[i][2] * e[i][2]),
                        std::sqrt(dx * dx + dy * dy + dz * dz), 2e-4);
        }
        // The frame of the first three atoms: the second lies on x, and the third in the x-y plane
        // with positive y. The sign check matters because a mirrored frame would still pass the
        // distance test.
        EXPECT_NEAR(e[1][1], 0.0f, 1e-6);
        EXPECT_NEAR(e[2][2], 0.0f, 1e-6);
        EXPECT_GT(e[2][1], 0.0f);
        // The stricter check: the internal coordinates together with the new orientation and
        // centre must reproduce the original places in the cell. Here 5e-5 of the longest axis is
        // about 0.0005 A.
        Cartesian_to_Fractional(back, cell);
        for (int i = 0; i < 7; ++i)
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(back.Atom_Coor[i][c], before.Atom_Coor[i][c], 5e-5) << trial << " " << i;
    }
    // A known connectivity with an index 0 fails for that atom, and the next good conversion clears it.
    Molecule_Record bad = cartesian({{0, 0, 0}, {1.5f, 0, 0}, {2, 1.3f, 0}, {3, 1.2f, 0.8f}});
    bad.Connect_Known = true;
    // The fourth atom needs three references, and the 0 in its second place names no atom. With
    // Connect_Known set the conversion takes this list as given and does not derive one from the
    // distances.
    bad.Atom_Conn = {{{0, 0, 0}}, {{1, 0, 0}}, {{2, 1, 0}}, {{3, 0, 1}}};
    Cartesian_to_Zmatrix(rs, bad, cell);
    EXPECT_TRUE(rs.Mol_Error);
    EXPECT_NE(rs.Mol_Error_Message.find("the connectivity is wrong for atom: C4"), std::string::npos);
    Molecule_Record good = cartesian({{0, 0, 0}, {1.5f, 0, 0}, {2, 1.3f, 0}, {3, 1.2f, 0.8f}});
    Cartesian_to_Zmatrix(rs, good, cell);
    EXPECT_FALSE(rs.Mol_Error);
}

TEST(Molecules, ListingOfARecord) {
    Phase_Builder b;
    Capture_Messages cap;
    b.st->Msg = cap.iface();
    Molecule_Record m;
    // A record without atoms still lists its heading, the column titles and the Euler matrix. The
    // lower-case z is accepted as a Z-matrix.
    Init_Molecule_Record(m, 0);
    m.Name = "RGB_C";
    m.Coor_Type = 'z';
    m.Therm_Type = "ISO";
    m.Orient_Matrix = TSML_Geometry::Matrix_Rot_Euler(0, 0, 0);
    Write_Molecule(*b.st, m);
    std::string all;
    for (const auto& l : cap.lines) all += l + "\n";
    EXPECT_NE(all.find("MOLECULE of name :  RGB_C\n"), std::string::npos) << all;
    EXPECT_NE(all.find("Type of Molecular description: Z-MATRIX"), std::string::npos);
    EXPECT_NE(all.find("Number of atoms:   0"), std::string::npos);
    EXPECT_NE(all.find("Atom    Type    distance  Bond-Angle Torsion-Ang  N1  N2  N3      Biso        Occ"),
              std::string::npos);
    // Neither tensors nor a geometrical centre may appear: the thermal type is ISO, and the
    // coordinates are not Cartesian positions.
    EXPECT_EQ(all.find("tensor"), std::string::npos);
    EXPECT_EQ(all.find("Geometrical centre"), std::string::npos);
    EXPECT_NE(all.find("Euler Matrix of molecule ( RGB_C ):"), std::string::npos);
    EXPECT_NE(all.find("0.00000   1.00000   0.00000"), std::string::npos) << all;
    cap.lines.clear();
    Molecule_Record c = cartesian({{1, 0, 0}, {3, 0, 0}});
    c.Name = "RGB_N";
    c.Therm_Type = "TLS";
    // The atom at x = 3 has species ZE and does not count, so the centre is at 1.0. Counting it
    // would give 2.0.
    c.Atom_Species = {"C", "ZE"};
    Write_Molecule(*b.st, c);
    all.clear();
    for (const auto& l : cap.lines) all += l + "\n";
    EXPECT_NE(all.find("T-tensor (T11,T22,T33,T12,T13,T23):"), std::string::npos) << all;
    EXPECT_NE(all.find("(S31,S32,S33):"), std::string::npos);
    // The geometrical centre of the atoms other than ZE.
    EXPECT_NE(all.find("Geometrical centre of molecule ( RGB_N ):   1.00000   0.00000   0.00000"), std::string::npos)
        << all;
}

TEST(Molecules, PositionsAndDerivativesInTheKernel) {
    Phase_Builder b;
    auto& cell = b.st->Ph.Phase_Metrics(1);
    // With right angles and round lengths the expected positions can be worked out by hand. The
    // flat matrix copies are renewed below, since the builder filled them from its own cell.
    TSML_Crystal_Metrics::Set_Cell({6.0f, 7.0f, 8.0f}, {90.0f, 90.0f, 90.0f}, cell);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            b.st->Ph.Phase_Cr_Orth(1 + r + 3 * c, 1) = cell.Cr_Orth_cel[r][c];
            b.st->Ph.Phase_Orth_Cr(1 + r + 3 * c, 1) = cell.Orth_Cr_cel[r][c];
        }
    // Z-matrix lines: distance, bond angle, torsion (radians) and the connectivity in columns 6-8.
    const int c1 = b.atom("C1", 1, {0, 0, 0, 1.0f, 1.0f, 4.0f, 0.0f, 0.0f, 0, 0, 0, 0.2f, 0.3f, 0.4f, 0.0f}, 3);
    // Only the first atom has the group option in column 6, here 4. For the others columns 6 to 8
    // name the atoms that distance, angle and torsion refer to, so the second atom has one and the
    // fourth has three.
    const int c2 = b.atom("C2", 1, {0, 0, 0, 1.0f, 1.0f, 1, 0, 0, 1.5f, 0, 0}, 3);
    const int c3 = b.atom("C3", 1, {0, 0, 0, 1.0f, 1.0f, 2, 1, 0, 1.4f, 115 * Rad, 0}, 3);
    const int c4 = b.atom("C4", 1, {0, 0, 0, 1.0f, 1.0f, 3, 2, 1, 1.45f, 110 * Rad, 60 * Rad}, 3);
    const int c5 = b.atom("C5", 1, {0, 0, 0, 1.0f, 1.0f, 4, 3, 2, 1.5f, 105 * Rad, -170 * Rad}, 3);
    b.value({1, 0, 0});
    // With all angles 0 the bond of 1.5 A lies along x: 0.2 + 1.5 / 6 = 0.45, while y stays at
    // 0.3.
    EXPECT_NEAR(b.xyz(c2)[0], 0.2 + 1.5 / 6.0, 1e-6);
    EXPECT_NEAR(b.xyz(c2)[1], 0.3, 1e-6);
    EXPECT_NEAR(b.xyz(c1)[2], 0.4, 1e-6);
    EXPECT_EQ(b.st->Rigid->Phase_Molecules[1], 1);
    EXPECT_EQ(b.st->Rigid->Molecules[0].Name, "RGB_C ");
    // CHI of 90 degrees turns the molecule about z.
    b.st->At.Atom_Par(c1, 15) = 90 * Rad;
    b.value({1, 0, 0});
    EXPECT_NEAR(b.xyz(c2)[0], 0.2, 1e-6);
    // The bond now lies along y, whose axis is 7 A long: 0.3 + 1.5 / 7 = 0.514.
    EXPECT_NEAR(b.xyz(c2)[1], 0.3 + 1.5 / 7.0, 1e-6);
    b.st->At.Atom_Par(c1, 7) = 0.6f;
    b.st->At.Atom_Par(c1, 8) = -0.4f;
    b.st->At.Atom_Par(c1, 15) = 1.1f;
    for (int c : {7, 8, 12, 13, 14, 15}) b.code(c1, c);
    // The second atom is placed by its distance alone, and the third by distance and angle. Their
    // remaining columns have no effect and get no code.
    b.code(c2, 9);
    for (int c : {9, 10}) b.code(c3, c);
    for (int i : {c4, c5})
        for (int c : {4, 9, 10, 11}) b.code(i, c);
    check_derivatives(b, {{1, 2, 3}, {2, -1, 1}, {3, 1, 4}}, "molecule");
    // A reference to a later atom is refused.
    b.st->At.Atom_Par(c4, 8) = 5;
    EXPECT_THROW(b.value({1, 0, 0}), Fatal_Stop);
}

// The positions the cell content counts: those the full set-up gives the atoms of a standard and a TLS
// group, with free and three-point atoms where they are, and nothing of the state changed on the way.
TEST(RigidSetup, PlacedPositionsAreTheSetUpsAndChangeNothing) {
    Phase_Builder b;
    const float th = 40 * Rad, ph = 25 * Rad, chi = 70 * Rad;
    b.atom("O", 2, {0.1f, 0.2f, 0.3f, 0.5f, 1.0f});
    b.atom("C1", 1, {0, 0, 0, 1.0f, 1.0f, 0.0f, th, ph, 0.0f, 0.0f, 0.0f, 0.25f, 0.3f, 0.35f, chi});
    b.atom("C2", 1, {0, 0, 0, 1.0f, 1.0f, 0, 0, 0, 1.5f, 80 * Rad, 30 * Rad});
    b.atom("C3", 1, {0, 0, 0, 1.0f, 1.0f, 0, 0, 0, 0.4f, -1.1f, 0.9f}, 1);
    b.atom("N1", 1, {0, 0, 0, 1, 1, 5.0f, 0.2f, 0.3f, 0, 0, 0, 0.6f, 0.1f, 0.2f, 0.4f});
    b.atom("N2", 1, {0, 0, 0, 1, 1, 0, 0, 0, 1.3f, 0.5f, 0.5f});
    const int slots = b.st->At.Atom_Par.extent(2);
    std::vector<float> before;
    // The whole rows are copied and compared exactly, so a change in a column other than the
    // position would show too.
    for (int i = 1; i <= b.nat; ++i)
        for (int c = 1; c <= slots; ++c) before.push_back(b.st->At.Atom_Par(i, c));
    const auto x = Rigid_Atom_Positions(*b.st, 1, b.nat, 0);
    std::vector<float> after;
    for (int i = 1; i <= b.nat; ++i)
        for (int c = 1; c <= slots; ++c) after.push_back(b.st->At.Atom_Par(i, c));
    EXPECT_EQ(after, before);
    // The positions were worked out without leaving a group state behind, so a later structure
    // factor still does its own full set-up.
    EXPECT_FALSE(b.st->Rigid) << "no group state made";
    b.value({1, 2, 3}); // the full set-up writes the positions into the columns
    ASSERT_EQ(x.size(), std::size_t(b.nat));
    for (int i = 1; i <= b.nat; ++i)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(x[std::size_t(i - 1)][std::size_t(c)], b.xyz(i)[std::size_t(c)], 1e-6) << i;
    // The sixth atom was read in with zeros as its position. A result near 0 would mean that the
    // TLS group had been skipped.
    EXPECT_GT(std::fabs(x[5][0]) + std::fabs(x[5][1]) + std::fabs(x[5][2]), 0.05f)
        << "the TLS group's second atom is placed, not left at its columns as read";
}

TEST(RigidSetup, QuietSetUpKeepsThreePointAndTlsAtoms) {
    Phase_Builder b;
    b.atom("C1", 1, {0.11f, 0.12f, 0.13f, 1, 1, 5.0f, 0.2f, 0.3f, 0, 0, 0, 0.2f, 0.2f, 0.2f});
    b.atom("C2", 1, {0.31f, 0.32f, 0.33f, 1, 1, 0, 0, 0, 1.0f, 0.5f, 0.5f});
    // Option 7 does not exist. The full set-up stops on it, so it reveals which of the two set-ups
    // has run.
    b.atom("N1", 1, {0, 0, 0, 1, 1, 7.0f});
    float r = 0.0f;
    EXPECT_NO_THROW(Sfac_Rigid_Groups(*b.st, 1, 1, 1, b.st->Ph.Nsym(1), b.nat, 0, 1, {1, 1, 1}, 0.01f, r))
        << "an invalid option passes the quiet set-up";
    // The options and local coordinates would place this atom elsewhere. Keeping 0.31 shows that
    // the quiet set-up leaves a TLS group's atoms at their columns.
    EXPECT_FLOAT_EQ(b.st->At.Atom_Par(2, 1), 0.31f);
    EXPECT_FLOAT_EQ(b.st->At.Atom_Par(1, 3), 0.13f);
    EXPECT_GT(r, 0.0f);
    // The same cycle does not set the phase up again: the full set-up would stop on option 7.
    EXPECT_NO_THROW(Sfac_Rigid_Groups_Deriv(*b.st, 1, 1, 1, b.st->Ph.Nsym(1), b.nat, 0, 1, {1, 1, 1}, 0.01f, r, nullptr));
    // The new cycle number clears the marks, so the next call runs the full set-up and meets the
    // invalid option.
    b.st->Ctl.Cycle_Now = 2;
    EXPECT_THROW(Sfac_Rigid_Groups_Deriv(*b.st, 1, 1, 1, b.st->Ph.Nsym(1), b.nat, 0, 1, {1, 1, 1}, 0.01f, r, nullptr),
                 Fatal_Stop);
}

} // namespace

namespace {

TEST(Molecules, ZmatrixAgreesWithTheLibrary) {
    // The same Z-matrix through the engine's conversion and the library's.
    const std::vector<std::array<float, 3>> z = {
        {0, 0, 0}, {1.52f, 0, 0}, {1.43f, 109.0f, 0}, {1.50f, 112.0f, 65.0f}, {1.41f, 104.0f, -170.0f}, {1.09f, 109.5f, 180.0f}};
    const std::vector<std::array<int, 3>> conn = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 2, 1}, {4, 3, 2}, {5, 4, 3}};
    Molecule_Record m;
    Init_Molecule_Record(m, 6);
    m.Coor_Type = 'Z';
    m.Atom_Coor = z;
    m.Atom_Conn = conn;
    Zmatrix_to_Cartesian(m);
    TSML_Molecules::Molecule_Type lib;
    TSML_Molecules::Init_Molecule(lib, 6);
    lib.Coordinates_Type = 'Z';
    // The connectivity is declared as given, so both conversions work from the same references and
    // only their geometry is compared.
    lib.Connectivity_Set = true;
    for (int i = 0; i < 6; ++i) {
        lib.Atom_Coord[std::size_t(i)] = z[std::size_t(i)];
        lib.Atom_Conn[std::size_t(i)] = conn[std::size_t(i)];
        lib.Atom_Label[std::size_t(i)] = "C" + std::to_string(i + 1);
        lib.Atom_Species[std::size_t(i)] = "C";
    }
    ASSERT_TRUE(TSML_Molecules::Zmatrix_to_Cartesian(lib));
    for (int i = 0; i < 6; ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(m.Atom_Coor[std::size_t(i)][c], lib.Atom_Coord[std::size_t(i)][c], 2e-4) << i << " " << c;
}

TEST(RigidSetup, ARunResetLeavesNothingOfThePrevious) {
    Phase_Builder b;
    Capture_Messages cap;
    b.st->Msg = cap.iface();
    b.atom("C1", 1, {0, 0, 0, 1, 1, 1.0f});
    // The set-up creates the group state and writes the banner. Both are checked before the reset,
    // so that the final check has something to clear.
    b.value({1, 0, 0});
    ASSERT_TRUE(b.st->Rigid);
    EXPECT_TRUE(b.st->Rigid->Banner_Written);
    Reset_Refinement_State(*b.st);
    EXPECT_FALSE(b.st->Rigid) << "groups, molecules, banner and orientation file belong to one run";
}

} // namespace

namespace {

TEST(RigidSetup, ListingOfListedGroupsAndFreeAtoms) {
    Phase_Builder b;
    Capture_Messages cap;
    b.st->Msg = cap.iface();
    // A listed free atom given with Uij (ADP kind 1) and its betas listed; a listed standard group
    // with a centre of mass; a listed satellite along atoms 3 -> 2.
    b.atom("O", 2, {0.1f, 0.2f, 0.3f, 0.5f, 1.0f, -1.0f, 1.0f, -1.0f, 0, 0, 0, 0, 0.01f, 0.02f, 0.03f, 0, 0.001f, 0});
    // A negative option asks for the listing, while its size still gives the kind of group. The
    // satellite below refers to atoms 3 and 2, counted over the whole list with the free atom as
    // number 1, and is therefore listed with C2 and C1.
    b.atom("C1", 1, {0, 0, 0, 1, 1, -1.01f, 0.5f, 0.6f, 0, 0, 0, 0.25f, 0.25f, 0.25f, 0.7f});
    b.atom("C2", 1, {0, 0, 0, 1, 1, 0, 0, 0, 1.5f, 1.0f, 0.5f});
    b.atom("N1", 1, {0, 0, 0, 1, 1, -2.01f, 0, 0, 0, 0, 0, 0, 0, 0, 0.2f, 3.02f});
    b.atom("N2", 1, {0, 0, 0, 1, 1, 0, 0, 0, 1.2f, 0.3f, 0.0f});
    b.value({1, 0, 0});
    std::string all;
    for (const auto& l : cap.lines) all += l + "\n";
    for (const char* want : {"Rigid-body-constraints / TLS option  Version 1.0.0",
                             "==========> Phase  1", "==> Converting Uij factors into Betaij factors", " Betaij: ",
                             " ==> Standard option : rigid-body group C  Nr  1", "C  : 0.250 0.250 0.250    Theta : 0.500",
                             " Nr   X     Y     Z     Biso      D     Alpha     Rz",
                             " ==> Satellite group N  Nr  2  -> reference atoms : (C2    ,C1    ) of group Nr  1",
                             " D(2-2) : 1.200"})
        EXPECT_NE(all.find(want), std::string::npos) << want << "\n" << all;
    // beta = 2 pi^2 F U F^T, and the ADP kind is cleared.
    const auto& F = b.st->Ph.Phase_Metrics(1).Orth_Cr_cel;
    // Columns 13 to 18 are ordered 11 22 33 12 13 23, so the 0.001 in column 17 is U13 and appears
    // twice in the symmetric matrix.
    const double U[3][3] = {{0.01, 0, 0.001}, {0, 0.02, 0}, {0.001, 0, 0.03}};
    double b11 = 0;
    for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l) b11 += F[0][k] * U[k][l] * F[0][l];
    EXPECT_NEAR(b.st->At.Atom_Par(1, 13), 19.739208802178716 * b11, 1e-7);
    // The kind must be cleared once the columns hold betas. Otherwise the next set-up would
    // convert them a second time.
    EXPECT_FLOAT_EQ(b.st->At.Atom_Par(1, 7), 0.0f);
    EXPECT_EQ(b.st->Ctl.IDUM, 1);
}

} // namespace
