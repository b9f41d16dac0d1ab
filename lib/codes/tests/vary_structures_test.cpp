// VARY on real structures with special positions: spinel MgAl2O4 (F d -3 m, origin 2) and U3Si2
// (P 4/m b m, sites x, x+1/2, z). The free coordinates and displacement components of each site are
// python3-cctbx's (tools/codes/cctbx_site_counts.py); after trial values are applied in value mode every
// atom still sits on its site and its displacement tensor is still invariant.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "atoms/position_constraints.hpp"
#include "code_fixture.hpp"

namespace {

using namespace codes_test;

struct Expect {
    const char* label;
    int coordinates, displacements; // free, from cctbx
};

int Distinct(const int* codes, int n) {
    std::set<int> s;
    for (int i = 0; i < n; ++i)
        if (codes[i] != 0) s.insert(codes[i]);
    return static_cast<int>(s.size());
}

// Every operator that fixed the original site fixes the moved one, and leaves the tensor unchanged.
void Expect_On_Site(const TSML_Atoms::Atom_Type& a, const Vec3& original, const SpaceGroup_Type& g) {
    const auto ops = TSML_Atoms::Folded_Site_Stabiliser(original, g);
    for (std::size_t k = 1; k < ops.size(); ++k) {
        const auto& o = g.Ops[static_cast<std::size_t>(ops[k] - 1)];
        for (int i = 0; i < 3; ++i) {
            double y = o.Translation[i];
            for (int j = 0; j < 3; ++j) y += o.Rotation[i][j] * a.X[j];
            const double d = y - a.X[i];
            EXPECT_NEAR(d, std::round(d), 2e-5) << a.Label.trimmed() << " operator " << ops[k];
        }
        const auto& u = a.U;
        const double t[3][3] = {{u[0], u[3], u[4]}, {u[3], u[1], u[5]}, {u[4], u[5], u[2]}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                double r = 0;
                for (int k2 = 0; k2 < 3; ++k2)
                    for (int l = 0; l < 3; ++l) r += o.Rotation[i][k2] * t[k2][l] * o.Rotation[j][l];
                EXPECT_NEAR(r, t[i][j], 1e-6) << a.Label.trimmed() << " beta " << i << j;
            }
    }
}

void Vary_All(const char* hall, std::initializer_list<Site> sites, std::initializer_list<Expect> expect, int total) {
    const SpaceGroup_Type& g = Hall(hall);
    auto atoms = Atoms(sites);
    for (auto& a : atoms.Atoms) {
        int counter = 0;
        std::array<int, 6> c{};
        Tensor6 m{1, 1, 1, 1, 1, 1};
        get_atombet_ctr(a.X, a.U, g, counter, c, m); // start from an invariant tensor
    }
    auto s = Store(11 * static_cast<int>(sites.size()));
    EXPECT_EQ(Read(s, {"VARY XYZ OCC BISO BANI"}, atoms, g), "");
    EXPECT_EQ(s.Refinable_Count, total) << hall;
    std::size_t i = 0;
    for (const Expect& e : expect) {
        const auto& a = atoms.Atoms[i++];
        EXPECT_EQ(a.Label.trimmed(), e.label);
        EXPECT_EQ(Distinct(a.X_Code.data(), 3), e.coordinates) << e.label;
        EXPECT_EQ(Distinct(a.U_Code.data(), 6), e.displacements) << e.label;
    }
    EXPECT_TRUE(Store_Holds(s, atoms));

    std::vector<Vec3> original;
    for (const auto& a : atoms.Atoms) original.push_back(a.X);
    for (int p = 0; p < s.Refinable_Count; ++p) s.Refinable_Values[static_cast<std::size_t>(p)] += 0.0137f * float(p % 5 + 1);
    for (int round = 0; round < 2; ++round) {
        State_To_Atoms(s, atoms, "V");
        EXPECT_FALSE(Code_Parser_Error.Err_Flag);
        for (std::size_t k = 0; k < atoms.Atoms.size(); ++k) Expect_On_Site(atoms.Atoms[k], original[k], g);
    }
}

TEST(VaryStructures, SpinelInFd3m) {
    Vary_All("-F 4vw 2vw 3",
        {{"Mg1", {0.125f, 0.125f, 0.125f}}, {"Al1", {0.5f, 0.5f, 0.5f}}, {"O1", {0.2624f, 0.2624f, 0.2624f}}},
        {{"Mg1", 0, 1}, {"Al1", 0, 2}, {"O1", 1, 2}}, 3 + 4 + 5);
}

TEST(VaryStructures, U3Si2InP4mbmKeepsTheHalfOffset) {
    Vary_All("-P 4 2ab", {{"U1", {0, 0, 0}}, {"U2", {0.181f, 0.681f, 0.5f}}, {"Si1", {0.389f, 0.889f, 0.0f}}},
        {{"U1", 0, 2}, {"U2", 1, 3}, {"Si1", 1, 3}}, 4 + 6 + 6);
    // The tie x, x+1/2 itself: a new x moves y by the same amount.
    const SpaceGroup_Type& g = Hall("-P 4 2ab");
    auto atoms = Atoms({{"Si1", {0.389f, 0.889f, 0.0f}}});
    auto s = Store(11);
    EXPECT_EQ(Read(s, {"VARY X_Si1"}, atoms, g), "");
    ASSERT_EQ(s.Refinable_Count, 1);
    EXPECT_EQ(atoms.Atoms[0].X_Code, (std::array<int, 3>{1, 1, 0}));
    s.Refinable_Values[0] = 0.4f;
    State_To_Atoms(s, atoms, "v");
    EXPECT_FLOAT_EQ(atoms.Atoms[0].X[0], 0.4f);
    EXPECT_FLOAT_EQ(atoms.Atoms[0].X[1], 0.9f);
    EXPECT_FLOAT_EQ(atoms.Atoms[0].X[2], 0.0f);
}

} // namespace
