// Unique reflections of every tabulated setting against the miller sets of cctbx
// (tests/data/hkl_unique_cctbx.txt): the same classes, multiplicities and absences, and the
// multiplicities of a shell adding up to the reflections of the full sphere, with and without Friedel's law.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "data_rows.hpp"
#include "hkl_fixture.hpp"
#include "reflections/hkl_generation.hpp"
#include "reflections/hkl_tests.hpp"
#include "reflections/reciprocal_asu.hpp"

using namespace TSML_Hkl_Tools;

namespace {

struct Case {
    int row = 0;
    float p[6]{};
    float dmin = 0;
    int n_full = 0, n_anom = 0;
    std::vector<std::array<int, 4>> unique; // h k l mult
};

std::vector<Case> cases() {
    std::vector<Case> out;
    for (const std::vector<std::string>& f :
         tessera_test::Table_Rows(std::string(TESSERA_TEST_DATA) + "/hkl_unique_cctbx.txt", '|')) {
        Case c;
        c.row = std::stoi(f[0]);
        std::stringstream cp(f[1]);
        for (float& x : c.p) cp >> x;
        c.dmin = std::stof(f[2]);
        c.n_full = std::stoi(f[3]);
        c.n_anom = std::stoi(f[4]);
        std::stringstream u(f[5]);
        std::array<int, 4> r;
        while (u >> r[0] >> r[1] >> r[2] >> r[3]) c.unique.push_back(r);
        out.push_back(c);
    }
    return out;
}

} // namespace

TEST(Unique_Reflections, EverySettingAgreesWithCctbx) {
    TSML_Group_Tables::Init_Settings_Table();
    const auto all = cases();
    ASSERT_EQ(all.size(), 612u);
    for (const Case& c : all) {
        const auto& rec = TSML_Group_Tables::setting_row(c.row);
        SpaceGroup_Type g;
        TSML_Symmetry::Set_SpaceGroup(rec.hm_symbol, g);
        const std::string how = "row " + std::to_string(c.row) + " " + std::string(rec.hm_symbol);
        const Cell_Type cell = hkl_test::cell(c.p[0], c.p[1], c.p[2], c.p[3], c.p[4], c.p[5]);
        const float smax = 0.5f / c.dmin;

        std::vector<Hkl_Type> ref(4000);
        int n = 0;
        Refl_Unique_Array(cell, g, true, 0.0f, smax, n, ref);
        // Every class of cctbx maps onto exactly one of ours, with the same multiplicity.
        std::map<Hkl3, int> ours;
        int sum = 0;
        for (int i = 0; i < n; ++i) {
            ours[ref[size_t(i)].Hkl] = ref[size_t(i)].Mult;
            sum += ref[size_t(i)].Mult;
        }
        EXPECT_EQ(int(ours.size()), n) << how;
        EXPECT_EQ(n, int(c.unique.size())) << how;
        EXPECT_EQ(sum, c.n_full) << how;
        std::set<Hkl3> seen;
        for (const auto& u : c.unique) {
            const Hkl3 h{u[0], u[1], u[2]};
            EXPECT_FALSE(Refl_Is_Absent(h, g)) << how;
            EXPECT_EQ(Refl_Multiplicity(h, g, true), u[3]) << how;
            const Hkl3 a = Refl_To_Asu(h, g);
            EXPECT_EQ(Refl_In_Asu(a, g), a) << how;
            auto it = ours.find(a);
            if (it == ours.end()) {
                ADD_FAILURE() << how << " cctbx class " << u[0] << " " << u[1] << " " << u[2] << " missing";
                continue;
            }
            EXPECT_EQ(it->second, u[3]) << how;
            EXPECT_TRUE(seen.insert(a).second) << how;
        }

        // The absence test alone, over the whole sphere, leaves cctbx's count of reflections.
        const auto mx = Refl_Index_Maxima(cell, smax);
        int present = 0;
        for (int h = -mx[0]; h <= mx[0]; ++h)
            for (int k = -mx[1]; k <= mx[1]; ++k)
                for (int l = -mx[2]; l <= mx[2]; ++l)
                    if ((h || k || l) && Refl_Sin_Theta_Lambda({h, k, l}, cell) <= smax &&
                        !Refl_Is_Absent({h, k, l}, g))
                        ++present;
        EXPECT_EQ(present, c.n_full) << how;

        // Without Friedel's law: one entry per class of the point group.
        int nf = 0, sumf = 0;
        Refl_Unique_Sorted(cell, g, false, 0.0f, smax, "s", nf, ref);
        for (int i = 0; i < nf; ++i) sumf += ref[size_t(i)].Mult;
        EXPECT_EQ(nf, c.n_anom) << how;
        EXPECT_EQ(sumf, c.n_full) << how;
        for (int i = 1; i < nf; ++i) EXPECT_LE(ref[size_t(i - 1)].S, ref[size_t(i)].S) << how;
    }
}
