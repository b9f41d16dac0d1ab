// Site ties of coordinates and anisotropic parameters against python3-cctbx for every Wyckoff position
// of the 230 default settings (tools/site_constraints/cctbx_wyckoff_sites.py), at the representative
// position and moved by the lattice vector (2, -1, 3): as many free parameters as cctbx, shifts of the
// coordinates kept by the special operator, and tied betas invariant under the site's operators.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>

#include "atoms/position_constraints.hpp"
#include "code_fixture.hpp"
#include "data_rows.hpp"

namespace {

using namespace codes_test;

std::vector<float> Reals(const std::string& text) {
    std::vector<float> v;
    std::istringstream in(text);
    for (float x; in >> x;) v.push_back(x);
    return v;
}

template <std::size_t N> int Distinct(const std::array<int, N>& codes) {
    std::set<int> s;
    for (int c : codes)
        if (c != 0) s.insert(c);
    return static_cast<int>(s.size());
}

TEST(SiteTies, EveryWyckoffPositionAgreesWithCctbx) {
    const auto rows = tessera_test::Table_Rows(std::string(TESSERA_TEST_DATA) + "/wyckoff_sites_cctbx.txt", '|');
    ASSERT_EQ(rows.size(), 1731u);
    int bad = 0;
    for (const auto& row : rows) {
        const SpaceGroup_Type& g = Hall(row[0]);
        const auto xv = Reals(row[1]);
        const int nx = std::stoi(row[2]), nu = std::stoi(row[3]);
        const auto sp = Reals(row[4]);
        for (const Vec3 shift : {Vec3{0, 0, 0}, Vec3{2, -1, 3}}) {
            const Vec3 x{xv[0] + shift[0], xv[1] + shift[1], xv[2] + shift[2]};
            int count = 7;
            std::array<int, 3> codes{};
            Vec3 mult{1, 1, 1};
            bool ok = Get_atompos_ctr(x, g, count, codes, mult) && Distinct(codes) == nx && count == 10;
            // A shift of parameter n by 0.01 n, through the multipliers, is kept by the special operator.
            std::array<double, 3> d{};
            for (int i = 0; i < 3; ++i) d[i] = codes[i] == 0 ? 0.0 : mult[i] * 0.01 * codes[i];
            for (int i = 0; i < 3; ++i) {
                double p = 0;
                for (int j = 0; j < 3; ++j) p += sp[static_cast<std::size_t>(3 * i + j)] * d[j];
                ok = ok && std::abs(p - d[i]) < 1e-5;
            }

            Tensor6 betas{0.01f, 0.02f, 0.03f, 0.004f, 0.005f, 0.006f};
            std::array<int, 6> bc{};
            Tensor6 bm{1, 1, 1, 1, 1, 1};
            count = 0;
            get_atombet_ctr(x, betas, g, count, bc, bm);
            ok = ok && Distinct(bc) == nu;
            for (int i = 0; i < 6; ++i)
                if (bc[i] != 0) betas[i] += bm[i] * 0.001f * float(bc[i] % 7 + 1);
            const auto ops = TSML_Atoms::Folded_Site_Stabiliser(x, g);
            for (std::size_t k = 1; k < ops.size(); ++k) {
                const auto& r = g.Ops[static_cast<std::size_t>(ops[k] - 1)].Rotation;
                const double t[3][3] = {{betas[0], betas[3], betas[4]}, {betas[3], betas[1], betas[5]},
                                        {betas[4], betas[5], betas[2]}};
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j) {
                        double v = 0;
                        for (int a = 0; a < 3; ++a)
                            for (int b = 0; b < 3; ++b) v += r[i][a] * t[a][b] * r[j][b];
                        ok = ok && std::abs(v - t[i][j]) < 1e-6;
                    }
            }
            if (!ok && ++bad <= 10) ADD_FAILURE() << row[0] << " at " << row[1] << " moved by " << shift[0];
        }
    }
    EXPECT_EQ(bad, 0);
}

TEST(SiteTies, BetaReportNamesTheBetas) {
    // A fourfold axis along c (P 4/m m m, 0 0 z): aac000, the parameter number advancing for all six.
    const SpaceGroup_Type& g = Hall("-P 4 2");
    Tensor6 b{0.01f, 0.02f, 0.03f, 0.004f, 0.005f, 0.006f};
    std::array<int, 6> c{};
    Tensor6 m{1, 1, 1, 1, 1, 1};
    int count = 4;
    std::ostringstream out;
    get_atombet_ctr({0, 0, 0.2f}, b, g, count, c, m, std::nullopt, &out);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(c, (std::array<int, 6>{5, 5, 7, 0, 0, 0}));
    EXPECT_FLOAT_EQ(b[1], 0.01f);
    const std::string text = out.str();
    EXPECT_EQ(text.substr(0, text.find('\n')), "     Codes on Betas       :      5    5    7    0    0    0");
    EXPECT_NE(text.find("\n     Codes and multipliers:  a a c 0 0 0   1.000  1.000  1.000  0.000  0.000  0.000\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n     Beta_TOT matrix:  \n"), std::string::npos) << text;
}

TEST(SiteTies, ARelationCodesCannotWriteLeavesTheCodes) {
    // -y+z, -x+z, z fixes the plane z = x + y: z would follow two free coordinates.
    SpaceGroup_Type g;
    const std::vector<std::string> ops{"x,y,z", "-y+z,-x+z,z"};
    TSML_Symmetry::Set_SpaceGroup("plane", g, ops, 2, "FIX");
    ASSERT_FALSE(TSML_Symmetry::Err_Symmetry.Err_Flag) << TSML_Symmetry::Err_Symmetry.message();
    std::array<int, 3> codes{0, 0, 4};
    Vec3 mult{1, 1, 1};
    int count = 4;
    EXPECT_FALSE(Get_atompos_ctr({0.1f, 0.2f, 0.3f}, g, count, codes, mult));
    EXPECT_EQ(codes, (std::array<int, 3>{0, 0, 4}));
    EXPECT_EQ(count, 4);

    // Through a VARY line: the line fails with the module's message and nothing is registered.
    auto atoms = Atoms({{"C1", {0.1f, 0.2f, 0.3f}}});
    auto s = Store(11);
    EXPECT_EQ(Read(s, {"VARY XYZ", "VARY OCC"}, atoms, g), "Site-symmetry constraints cannot be expressed by codes for X_C1");
    EXPECT_EQ(s.Refinable_Count, 0);
    EXPECT_EQ(atoms.Atoms[0].X_Code, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(atoms.Atoms[0].Occ_Code, 0);
}

} // namespace
