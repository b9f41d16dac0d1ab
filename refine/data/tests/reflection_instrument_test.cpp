// Instrumental terms of a reflection: the formulas by Res, the table look-up at and between rows,
// the bisection against the linear search from row 1 on increasing tables (repeated values too),
// and the kinds that write nothing.
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "irf_fixture.hpp"
#include "refine/data/tch_widths.hpp"
#include "refine/data/reflection_instrument.hpp"

namespace {

using data_tests::Irf_Run;

// Fills pattern 1 and sets its row count. Rows left by a longer earlier table stay in Irf_Table,
// so NPOINTS alone marks where the table ends.
void set_table(refine::Engine_State& st, const std::vector<std::array<float, 6>>& rows) {
    st.Pat.NPOINTS(1) = int(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (int c = 1; c <= 6; ++c) st.Pat.Irf_Table(int(i) + 1, c, 1) = rows[i][std::size_t(c - 1)];
}

// The search of the resolution look-up as a scan from row 1.
std::array<float, 6> linear(const refine::Engine_State& st, float x) {
    const auto& T = st.Pat.Irf_Table;
    const int n = st.Pat.NPOINTS(1);
    std::array<float, 6> v{};
    int row = 0;
    // Outside the table the end row is returned unchanged, with no extrapolation. A one-row table
    // is settled here for every x the tests pass.
    if (x < T(1, 1, 1)) row = 1;
    else if (x >= T(n, 1, 1)) row = n;
    if (row) {
        for (int c = 1; c <= 6; ++c) v[std::size_t(c - 1)] = T(row, c, 1);
        return v;
    }
    for (int i = 1; i < n; ++i)
        if (T(i, 1, 1) <= x && x < T(i + 1, 1, 1)) {
            const float f = (x - T(i, 1, 1)) / (T(i + 1, 1, 1) - T(i, 1, 1));
            // The test compares with EXPECT_EQ, so this expression has to round exactly as the
            // look-up does; an algebraically equal form could fail.
            for (int c = 1; c <= 6; ++c) v[std::size_t(c - 1)] = T(i, c, 1) + (T(i + 1, c, 1) - T(i, c, 1)) * f;
            break;
        }
    return v;
}

TEST(IrfLookup, RowsEndsAndInterpolation) {
    Irf_Run r;
    set_table(*r.st, {{10, 1, 2, 3, 4, 5}});
    for (float x : {0.0f, 10.0f, 50.0f}) EXPECT_EQ(refine::Irf_Table_Lookup(*r.st, 1, x)[1], 1.0f);
    set_table(*r.st, {{10, 1, 2, 3, 4, 5}, {20, 2, 4, 6, 8, 10}, {40, 0.3f, 0.7f, 1.1f, 1.3f, 1.7f}});
    EXPECT_EQ(refine::Irf_Table_Lookup(*r.st, 1, 20.0f)[2], 4.0f); // row i exactly
    EXPECT_EQ(refine::Irf_Table_Lookup(*r.st, 1, 40.0f)[5], 1.7f); // row n
    EXPECT_EQ(refine::Irf_Table_Lookup(*r.st, 1, 5.0f)[3], 3.0f);  // below row 1
    // Halfway between rows 1 and 2: f = (15 - 10) / (20 - 10) = 0.5, and column 2 gives 1 + (2 -
    // 1) * 0.5 = 1.5.
    EXPECT_FLOAT_EQ(refine::Irf_Table_Lookup(*r.st, 1, 15.0f)[1], 1.5f);
    // The three rows are still stored; a count of zero alone must make the look-up return zeros.
    r.st->Pat.NPOINTS(1) = 0;
    EXPECT_EQ(refine::Irf_Table_Lookup(*r.st, 1, 15.0f)[1], 0.0f);
}

TEST(IrfLookup, BisectionEqualsTheLinearSearchOnIncreasingTables) {
    Irf_Run r;
    // The fixed seed gives the same tables on each run, so a reported table number can be
    // reproduced.
    std::mt19937 gen(27);
    std::uniform_real_distribution<float> step(0.0f, 2.0f), val(-5.0f, 5.0f);
    for (int t = 0; t < 50; ++t) {
        std::vector<std::array<float, 6>> rows(std::size_t(1 + t % 40));
        float x = val(gen);
        for (auto& row : rows) {
            x += (t % 3 == 0 && gen() % 4 == 0) ? 0.0f : step(gen); // repeated abscissae allowed
            row = {x, val(gen), val(gen), val(gen), val(gen), val(gen)};
        }
        set_table(*r.st, rows);
        std::uniform_real_distribution<float> probe(rows.front()[0] - 1.0f, rows.back()[0] + 1.0f);
        for (int p = 0; p < 200; ++p) {
            // The first probes are the row abscissae themselves, where the choice of interval
            // matters most; the others reach up to 1 beyond either end.
            const float q = p < int(rows.size()) ? rows[std::size_t(p)][0] : probe(gen);
            EXPECT_EQ(refine::Irf_Table_Lookup(*r.st, 1, q), linear(*r.st, q)) << "table " << t << " x " << q;
        }
    }
}

TEST(IrfReflection, FormulasByKind) {
    Irf_Run r;
    auto& P = r.st->Pat;
    auto& D = r.st->Dyn;
    // The angle 0.349 is half of x = 40 degrees in radians, so the tangent and cosine agree with
    // x.
    const float x = 40.0f, t = std::tan(0.349f), c = std::cos(0.349f);
    const float sh[6] = {0.01f, -0.02f, 0.03f, 0.04f, 0.05f, 0.06f};
    for (int p = 1; p <= 6; ++p) P.Irf_Shape_Set(p, 2, 1) = sh[p - 1];
    const auto run = [&](int res) {
        P.Res(1) = res;
        // Both widths start at -7, so a kind that writes nothing is told apart from one that
        // computes a value.
        D.GGI(1, 1) = D.CCI(1, 1) = -7.0f;
        refine::Irf_Reflection_Params(*r.st, 1, 2, 1, x, t * t, t, c);
    };
    run(1);
    EXPECT_FLOAT_EQ(D.GGI(1, 1), 0.01f * t * t - 0.02f * t + 0.03f);
    EXPECT_FLOAT_EQ(D.CCI(1, 1), 0.04f * t + 0.05f / c + 0.06f);
    run(2);
    EXPECT_FLOAT_EQ(D.CCI(1, 1), (0.04f * x + 0.05f) * x + 0.06f);
    run(3);
    EXPECT_FLOAT_EQ(D.GGI(1, 1), (0.01f * x - 0.02f) * x + 0.03f);
    run(-1);
    float hg = 0, hl = 0;
    // Here the first three constants give a total width and the next two a mixing value linear in
    // x, 0.04 + 0.05 * 40 = 2.04. The expected Gaussian part is squared because GGI holds a
    // squared width.
    refine::PV_To_Voigt_Widths(std::sqrt(0.01f * t * t - 0.02f * t + 0.03f), 0.04f + 0.05f * x, hg, hl);
    EXPECT_FLOAT_EQ(D.GGI(1, 1), hg * hg);
    EXPECT_FLOAT_EQ(D.CCI(1, 1), hl);
    for (int res : {0, 5, 6, 7}) {
        run(res);
        EXPECT_EQ(D.GGI(1, 1), -7.0f) << res;
        EXPECT_EQ(D.CCI(1, 1), -7.0f) << res;
    }
    // U = V = 0, W = 0.01 and no Lorentzian: the same at every angle.
    for (int p = 1; p <= 6; ++p) P.Irf_Shape_Set(p, 1, 1) = p == 3 ? 0.01f : 0.0f;
    P.Res(1) = 1;
    for (float a : {0.1f, 0.7f, 1.2f}) {
        refine::Irf_Reflection_Params(*r.st, 1, 1, 1, 2 * a * 57.29578f, std::tan(a) * std::tan(a), std::tan(a),
                                      std::cos(a));
        EXPECT_FLOAT_EQ(D.GGI(1, 1), 0.01f);
        EXPECT_EQ(D.CCI(1, 1), 0.0f);
    }
    // The ASYM constants, and the tables of Res 8.
    P.Irf_Asym_Given(1) = refine::L_True;
    set_table(*r.st, {{0, 0, 0, 0.2f, 0.3f, 0}});
    // Res is still 1, so the widths come from the formula while columns 4 and 5 of the table
    // supply SL_I and DL_I.
    refine::Irf_Reflection_Params(*r.st, 1, 1, 1, x, t * t, t, c);
    EXPECT_EQ(D.SL_I(1, 1), 0.2f);
    EXPECT_EQ(D.DL_I(1, 1), 0.3f);
    set_table(*r.st, {{10, 0.1f, 0.01f, 0.02f, 0.03f, 0}, {50, 0.5f, 0.05f, 0.06f, 0.07f, 0}});
    P.Res(1) = 8;
    // x = 30 lies halfway between the rows, so column 2 gives 0.3, which is squared for GGI, and
    // column 3 gives 0.03 for CCI. The tangent arguments are zero, so these widths can come only
    // from the table.
    refine::Irf_Reflection_Params(*r.st, 1, 1, 1, 30.0f, 0, 0, 1);
    EXPECT_FLOAT_EQ(D.GGI(1, 1), 0.3f * 0.3f);
    EXPECT_FLOAT_EQ(D.CCI(1, 1), 0.03f);
    EXPECT_FLOAT_EQ(D.DL_I(1, 1), 0.05f);
}

TEST(IrfReflection, TimeOfFlightTablesByKind) {
    Irf_Run r;
    auto& P = r.st->Pat;
    auto& D = r.st->Dyn;
    set_table(*r.st, {{1, 10, 20, 30, 40, 50}, {2, 20, 40, 60, 80, 100}});
    // Zeroed so that a column group whose flag is off shows as untouched. The flags are switched
    // on one after another and stay on, each adding its own columns.
    D.GGI(1, 1) = D.ALFI(1, 1) = D.SL_I(1, 1) = 0.0f;
    P.Irf_Shift_Table(1) = refine::L_True;
    refine::Irf_Table_Index(*r.st, 1, 1, 1.5f);
    EXPECT_EQ(D.GGI(1, 1), 0.0f);
    // Column 6 halfway between 50 and 100; the shift goes into SL_I.
    EXPECT_FLOAT_EQ(D.SL_I(1, 1), 75.0f);
    P.Irf_AlfBet_Table(1) = refine::L_True;
    refine::Irf_Table_Index(*r.st, 1, 1, 1.5f);
    EXPECT_EQ(D.GGI(1, 1), 0.0f);
    EXPECT_FLOAT_EQ(D.ALFI(1, 1), 45.0f);
    EXPECT_FLOAT_EQ(D.BETI(1, 1), 60.0f);
    P.Irf_SigGam_Table(1) = refine::L_True;
    refine::Irf_Table_Index(*r.st, 1, 1, 1.5f);
    EXPECT_FLOAT_EQ(D.GGI(1, 1), 15.0f); // sigma^2 as tabulated, not squared
    EXPECT_FLOAT_EQ(D.CCI(1, 1), 30.0f);
}

} // namespace
