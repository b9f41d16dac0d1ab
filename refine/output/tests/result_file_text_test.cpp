// The shared pieces of the result files: the in-place F and I fields the writers use agree with the
// suite's field writer digit for digit, and the structure CIF takes the name that the report's rule gives it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "math/fortran_format.hpp"
#include "math/number_scanning.hpp"
#include "math/value_sigma.hpp"
#include "refine/output/result_file_text.hpp"
#include "result_files_fixture.hpp"

namespace {

TEST(ResultFileText, FieldsAgreeWithTheFieldWriter) {
    struct Case {
        double v;
        int w, d;
    } cases[] = {{0.0, 8, 4},       {-0.0, 8, 4},     {0.5, 6, 4},        {-0.5, 7, 4},     {-0.5, 6, 4},
                 {0.5, 5, 4},       {1234.0, 8, 0},   {0.4, 4, 0},        {0.4, 1, 0},      {-0.4, 2, 0},
                 {999.99995, 8, 4}, {1000.0, 8, 4},   {-1.0e-5, 7, 4},    {0.125, 5, 2},    {0.375, 5, 2},
                 {2.5, 3, 0},       {1.0e12, 18, 4},  {1.0e15, 18, 4},    {-123.456, 10, 5}, {3.0e-9, 12, 4},
                 {std::numeric_limits<double>::quiet_NaN(), 8, 2}, {std::numeric_limits<double>::infinity(), 8, 2}};
    for (const auto& c : cases) {
        std::string s;
        Tessera::append_F(s, c.v, c.w, c.d);
        EXPECT_EQ(s, Tessera::fmt_F(c.v, c.w, c.d)) << c.v << " F" << c.w << "." << c.d;
    }
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> mag(-8.0, 8.0);
    std::uniform_int_distribution<int> width(1, 20), dec(0, 8);
    for (int i = 0; i < 20000; ++i) {
        const double v = (i % 2 ? -1.0 : 1.0) * std::pow(10.0, mag(gen));
        const float f = static_cast<float>(v);
        const int w = width(gen), d = dec(gen);
        std::string s;
        Tessera::append_F(s, f, w, d);
        ASSERT_EQ(s, Tessera::fmt_F(f, w, d)) << v << " F" << w << "." << d;
    }
    for (long long v : {0LL, 7LL, -7LL, 999LL, 1000LL, -100LL, -99LL}) {
        std::string s;
        Tessera::append_I(s, v, 3);
        EXPECT_EQ(s, Tessera::fmt_I(v, 3)) << v;
    }
}

TEST(ResultFileText, StructureCifNames) {
    struct Case {
        int patterns, rpa, cry, p;
        const char* name;
    } cases[] = {
        {1, -1, 0, 1, "job.cif"},      {1, -4, 0, 1, "data1.cif"},   {1, -5, 0, 1, "data1.cif"},
        {3, -1, 0, 2, "job_2.cif"},    {3, -4, 0, 2, "data2_2.cif"}, {3, -5, 0, 3, "data3_3.cif"},
        {3, -4, 1, 1, "job.cif"},      {1, -4, 2, 1, "job.cif"},
    };
    result_files_tests::Run r(3);
    for (const auto& c : cases) {
        r.st->Ctl.Num_Patterns = c.patterns;
        r.st->Ctl.JCIL = c.rpa;
        r.st->Ctl.ICRYG = c.cry;
        EXPECT_EQ(refine::Structure_Cif_Name(*r.st, c.p), c.name) << c.patterns << " " << c.rpa << " " << c.cry;
    }
    // Pattern 12 of a long run: two digits after the underscore.
    auto st = refine::Make_Engine_State([] {
        auto d = result_files_tests::Dims();
        d.NPATT = 12;
        return d;
    }());
    st->Ctl.Num_Patterns = 12;
    st->Ctl.JCIL = -1;
    refine::Job_Code(st->Pat) = "run";
    EXPECT_EQ(refine::Structure_Cif_Name(*st, 12), "run_12.cif");
}

} // namespace

namespace {

// The appended v(s) text is the in-place one, trimmed, over values and uncertainties of every size.
// A result file that opens but cannot be written whole (a full disk: /dev/full) stops the run naming it.
TEST(ResultFileText, WriteFailureStopsNamingTheFile) {
    result_files_tests::Run r(1);
    EXPECT_THROW(refine::Write_Text_File(*r.st, "/dev/full", std::string(100000, 'x')), refine::Fatal_Stop);
    ASSERT_FALSE(r.cap.lines.empty());
    EXPECT_EQ(r.cap.lines.back(), " => Error writing file: /dev/full (No space left on device)");
}

TEST(ResultFileText, ValueSigmaAgreesWithTheLibrary) {
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> mag(-9.0, 11.0), smag(-9.0, 6.0);
    std::string lib(30, ' ');
    auto check = [&](float v, float s) {
        std::string ours;
        TSML_Text_Tools::Append_Value_Sigma(ours, v, s);
        lib.assign(30, ' ');
        TSML_Text_Tools::Value_Sigma_Text(v, s, lib);
        ASSERT_EQ(ours, std::string(refine::Trim_Both(lib))) << v << " " << s;
    };
    for (float v : {0.1f, 0.099999994f, 1.0f, 0.99999994f, 9.999999f, 1.0e9f, 999999936.0f, 0.0f, -0.0f, 101.0f, -5.5f})
        for (float s : {0.0f, 1.0e-8f, 1.0e-7f, 0.05f, 1.99f, 2.0f, 10.05f, 1.0e17f, 1.0e18f})
            check(v, s);
    for (int i = 0; i < 200000; ++i) {
        const float v = static_cast<float>((i % 2 ? -1.0 : 1.0) * std::pow(10.0, mag(gen)));
        const float s = i % 7 == 0 ? 0.0f : static_cast<float>(std::pow(10.0, smag(gen)));
        check(v, s);
    }
}

} // namespace
