// The form-factor rule of the kernels: table interpolation at and between its points, end values
// held, empty intervals passed over, the caller's value kept when no interval holds x; the choice
// between table and analytic record; the library's X-ray records against gemmi's IT92 values; and
// the Mott-Bethe form for electrons.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "refine/sfac/form_factor.hpp"
#include "refine/state/engine_array.hpp"
#include "refine/state/engine_state.hpp"
#include "tables/xray_form_table.hpp"

namespace {

// The members of the pattern store that the rule reads, for two patterns of three species.
struct Store {
    refine::Array1<std::int32_t> Nsc{{2}};
    refine::Array2<std::int32_t> Scat_Npts{{3, 2}};
    refine::Array3<float> Scat_Abscissa{{60, 3, 2}};
    refine::Array3<float> Scat_Coef{{60, 3, 2}};
    refine::Array2<float> Scat_Val1{{3, 2}};
    refine::Array2<float> Scat_Val2{{3, 2}};
    void table(int n, int p, std::vector<float> x, std::vector<float> y) {
        Scat_Npts(n, p) = int(x.size());
        for (std::size_t i = 0; i < x.size(); ++i) {
            Scat_Abscissa(int(i) + 1, n, p) = x[i];
            Scat_Coef(int(i) + 1, n, p) = y[i];
        }
    }
    void record(int n, int p, const TSML_Element_Tables::Xray_Form_Type& r) {
        Scat_Npts(n, p) = 0;
        for (int i = 0; i < 4; ++i) {
            Scat_Coef(2 * i + 1, n, p) = r.A[i];
            Scat_Coef(2 * i + 2, n, p) = r.B[i];
        }
        Scat_Coef(9, n, p) = r.C;
        Scat_Coef(10, n, p) = r.A[0] + r.A[1] + r.A[2] + r.A[3] + r.C;
        Scat_Coef(11, n, p) = float(r.Z);
    }
};

float interp(const Store& s, float x, float start = -99.0f) {
    float y = start;
    refine::Interpol_Form_Factor(s, 1, x, 1, y);
    return y;
}

TEST(FormFactorTable, InterpolationAtAndBetweenThePoints) {
    Store s;
    s.table(1, 1, {0, 100, 100, 300, 600}, {10, 8, 7, 4, 1});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float x, y;
    } cases[] = {
        {-5, 10}, {0, 10},    // at and below the first point
        {50, 9},              // inside
        {100, 7},             // an inner point: the empty interval 100..100 passed over
        {99.999f, 8.00002f},  // just below it
        {200, 5.5f}, {300, 4}, {450, 2.5f},
        {600, 1}, {1e6f, 1}, // at and above the last point
    };
    for (const auto& c : cases) EXPECT_NEAR(interp(s, c.x), c.y, 1e-4f) << c.x;
    // No interval holds a NaN: the caller's value stays.
    EXPECT_EQ(interp(s, nan, -99.0f), -99.0f);
    // A one-point table gives its value everywhere.
    s.table(1, 1, {250}, {3});
    for (float x : {-1.0f, 250.0f, 900.0f}) EXPECT_EQ(interp(s, x), 3.0f);
    // Abscissae out of order: the first interval that holds x wins (200 lies in 0..300 and in 100..400).
    s.table(1, 1, {0, 300, 100, 400}, {4, 1, 2, 0});
    EXPECT_NEAR(interp(s, 200), 2.0f, 1e-6f);
    EXPECT_NEAR(interp(s, 350), 2.0f - 250.0f * 2.0f / 300.0f, 1e-5f);
}

TEST(FormFactorRule, TableOrAnalyticRecord) {
    Store s;
    TSML_Element_Tables::Load_Xray_Form_Table();
    const auto& rows = TSML_Element_Tables::Xray_Form_Table_Rows();
    const auto* o = TSML_Element_Tables::Find_Xray_Form(rows, "o");
    ASSERT_NE(o, nullptr);
    s.Nsc(1) = -2;
    s.table(1, 1, {0, 2000}, {6, 2}); // tabulated: 2000 sin(theta)/lambda from 0 to 1
    s.record(2, 1, *o);               // n <= |Nsc| but no table: the record
    s.record(3, 1, *o);               // n > |Nsc|: the record, even with a point count
    s.Scat_Npts(3, 1) = 2;
    s.Scat_Abscissa(2, 3, 1) = 2000;
    for (int n = 1; n <= 3; ++n) {
        s.Scat_Val1(n, 1) = 0.25f * float(n);
        s.Scat_Val2(n, 1) = 0.5f * float(n);
    }
    s.Scat_Npts(2, 1) = 0;
    const float s2 = 0.0625f; // sin(theta)/lambda = 0.25: x = 500
    auto f1 = refine::Species_Form_Factor(s, 1, 1, 0, s2);
    EXPECT_NEAR(f1.re, 5.0f + 0.25f, 1e-5f);
    EXPECT_EQ(f1.im, 0.5f);
    const double analytic = o->C + o->A[0] * std::exp(-o->B[0] * s2) + o->A[1] * std::exp(-o->B[1] * s2) +
                            o->A[2] * std::exp(-o->B[2] * s2) + o->A[3] * std::exp(-o->B[3] * s2);
    EXPECT_NEAR(refine::Species_Form_Factor(s, 1, 2, 0, s2).re, analytic + 0.5, 1e-5);
    EXPECT_NEAR(refine::Species_Form_Factor(s, 1, 3, 0, s2).re, analytic + 0.75, 1e-5);
    // A positive Nsc never takes a table.
    s.Nsc(1) = 3;
    EXPECT_NEAR(refine::Species_Form_Factor(s, 1, 3, 0, s2).re, analytic + 0.75, 1e-5);
    // No species: 1.
    EXPECT_EQ(refine::Species_Form_Factor(s, 1, 0, 0, s2).re, 1.0f);
    EXPECT_EQ(refine::Species_Form_Factor(s, 1, -2, 0, s2).im, 0.0f);
    // Electrons: Mott-Bethe on the record, never on a table.
    const float mb = refine::Species_Form_Factor(s, 1, 3, -4, s2).re;
    EXPECT_NEAR(mb, 0.023934 * (8.0 - (analytic + 0.75)) / s2, 1e-5);
    s.Nsc(1) = -2;
    EXPECT_NEAR(refine::Species_Form_Factor(s, 1, 1, 4, s2).re, 5.0f + 0.25f, 1e-5f);
}

TEST(FormFactorRule, LibraryRecordsAgreeWithGemmi) {
    // python3-gemmi Element(...).it92.calculate_sf(s2), tools/form_factors/gemmi_it92.py.
    const struct {
        const char* key;
        float s2;
        double f;
    } ref[] = {
        {"pb", 0.00, 81.948800}, {"pb", 0.05, 67.578816}, {"pb", 0.25, 48.935236}, {"pb", 1.00, 30.228266},
        {"pb", 2.50, 18.979394}, {"s", 0.00, 15.999800},  {"s", 0.05, 10.512490},  {"s", 0.25, 7.020798},
        {"s", 1.00, 3.573756},   {"s", 2.50, 1.805623},   {"o", 0.00, 7.999400},   {"o", 0.05, 5.228697},
        {"o", 0.25, 2.337191},   {"o", 1.00, 1.376922},   {"o", 2.50, 0.938857},
    };
    TSML_Element_Tables::Load_Xray_Form_Table();
    const auto& rows = TSML_Element_Tables::Xray_Form_Table_Rows();
    for (const auto& r : ref) {
        Store s;
        s.Nsc(2) = 0;
        const auto* row = TSML_Element_Tables::Find_Xray_Form(rows, r.key);
        ASSERT_NE(row, nullptr) << r.key;
        s.record(2, 2, *row);
        EXPECT_NEAR(refine::Species_Form_Factor(s, 2, 2, 2, r.s2).re, r.f, 2e-5 * r.f + 1e-5)
            << r.key << " " << r.s2;
    }
}

TEST(FormFactorRule, ReadsTheEngineScatteringStore) {
    auto st = refine::Make_Engine_State();
    auto& p = st->Pat;
    p.Nsc(3) = -1;
    p.Scat_Npts(1, 3) = 3;
    const float x[] = {0, 1000, 2000}, y[] = {8, 5, 3};
    for (int i = 0; i < 3; ++i) {
        p.Scat_Abscissa(i + 1, 1, 3) = x[i];
        p.Scat_Coef(i + 1, 1, 3) = y[i];
    }
    p.Scat_Val1(1, 3) = -0.5f;
    p.Scat_Val2(1, 3) = 0.25f;
    float v = 0;
    refine::Interpol_Form_Factor(p, 3, 1500.0f, 1, v);
    EXPECT_FLOAT_EQ(v, 4.0f);
    const auto f = refine::Species_Form_Factor(p, 3, 1, 0, 0.5625f); // x = 1500
    EXPECT_FLOAT_EQ(f.re, 3.5f);
    EXPECT_EQ(f.im, 0.25f);
}

} // namespace
