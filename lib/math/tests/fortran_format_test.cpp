// The field writer and the format interpreter against the gfortran 12 case table
// (data/fortran_cases.txt, written by tools/fortran_fixture/gen_cases.f90), plus malformed formats.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "math/fortran_format.hpp"

using namespace Tessera;

namespace {

std::vector<std::string> split(const std::string& s, char sep, std::size_t max_parts = 0) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        if (max_parts && out.size() + 1 == max_parts) {
            out.push_back(s.substr(start));
            break;
        }
        std::size_t p = s.find(sep, start);
        if (p == std::string::npos) {
            out.push_back(s.substr(start));
            break;
        }
        out.push_back(s.substr(start, p - start));
        start = p + 1;
    }
    return out;
}

std::vector<std::vector<std::string>> fixture_lines(const std::string& kind_prefix) {
    std::ifstream in(std::string(TESSERA_TEST_DATA) + "/fortran_cases.txt");
    EXPECT_TRUE(in.good());
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        auto f = split(line, '|', 4);
        if (f.size() < 4 || (kind_prefix == "field" && f[1] == "*")) continue;
        if (kind_prefix == "field" ? (f[0] == "4" || f[0] == "8" || f[0] == "i" || f[0] == "l" || f[0] == "a")
                                   : f[0] == kind_prefix)
            rows.push_back(f);
    }
    return rows;
}

// "[out]" -> out; several records "[a][b]" -> {"a", "b"}.
std::vector<std::string> bracketed(const std::string& s) {
    std::vector<std::string> out;
    if (s.size() < 2 || s.front() != '[' || s.back() != ']') return out;
    std::string body = s.substr(1, s.size() - 2);
    std::size_t start = 0;
    while (true) {
        std::size_t p = body.find("][", start);
        if (p == std::string::npos) {
            out.push_back(body.substr(start));
            break;
        }
        out.push_back(body.substr(start, p - start));
        start = p + 2;
    }
    return out;
}

float f32(const std::string& hex) { return std::bit_cast<float>(static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16))); }
double f64(const std::string& hex) { return std::bit_cast<double>(static_cast<std::uint64_t>(std::stoull(hex, nullptr, 16))); }

struct Desc {
    std::string code; // F E ES G D I L A
    int w = -1, d = -1, e = -1;
    bool plain = true; // no sign-mode prefix
};

Desc parse_desc(std::string s) {
    Desc r;
    if (s.rfind("SP", 0) == 0 || s.rfind("SS", 0) == 0) {
        r.plain = false;
        s = s.substr(2);
    }
    std::size_t i = 0;
    while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) ++i;
    r.code = s.substr(0, i);
    auto num = [&](int& out) {
        std::size_t j = i;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
        if (j > i) out = std::atoi(s.substr(i, j - i).c_str());
        i = j;
    };
    num(r.w);
    if (i < s.size() && s[i] == '.') {
        ++i;
        num(r.d);
    }
    if (i < s.size() && s[i] == 'E') {
        ++i;
        num(r.e);
    }
    return r;
}

} // namespace

// Every single-field case of the table, through the field function and through the interpreter.
TEST(FortranFormat, FieldsMatchGfortran) {
    auto rows = fixture_lines("field");
    ASSERT_GT(rows.size(), 15000u);
    int failures = 0;
    for (const auto& r : rows) {
        const std::string& kind = r[0];
        Desc ds = parse_desc(r[1]);
        auto expect = bracketed(r[3]);
        ASSERT_EQ(expect.size(), 1u) << r[3];
        std::string got, via_format;
        std::string fmt = "(" + r[1] + ")";
        if (kind == "4" || kind == "8") {
            double v = kind == "4" ? static_cast<double>(f32(r[2])) : f64(r[2]);
            bool single = kind == "4";
            if (ds.plain && ds.code == "F") got = fmt_F(v, ds.w, ds.d);
            else if (ds.plain && ds.code == "E") got = fmt_E(v, ds.w, ds.d, ds.e);
            else if (ds.plain && ds.code == "ES") got = fmt_ES(v, ds.w, ds.d, ds.e);
            else if (ds.plain && ds.code == "G" && !single) got = fmt_G(v, ds.w, ds.d, ds.e);
            else got = expect[0];
            via_format = single ? format(fmt, {static_cast<float>(v)}) : format(fmt, {v});
        } else if (kind == "i") {
            long long v = std::stoll(r[2]);
            got = ds.plain ? fmt_I(v, ds.w, ds.d) : expect[0];
            via_format = format(fmt, {v});
        } else if (kind == "l") {
            got = fmt_L(r[2] == "T", ds.w);
            via_format = format(fmt, {r[2] == "T"});
        } else {
            got = fmt_A(r[2], ds.w);
            via_format = format(fmt, {r[2]});
        }
        if (got != expect[0] || via_format != expect[0]) {
            if (++failures <= 40)
                ADD_FAILURE() << r[0] << "|" << r[1] << "|" << r[2] << ": gfortran [" << expect[0] << "] field ["
                              << got << "] format [" << via_format << "]";
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST(FortranFormat, ListDirectedMatchesGfortran) {
    int failures = 0, n = 0;
    for (const char* k : {"4", "8", "i4", "i8"}) {
        for (const auto& r : fixture_lines(k)) {
            if (r[1] != "*") continue;
            ++n;
            auto expect = bracketed(r[3]);
            std::string got;
            if (r[0] == "4") got = list_directed(f32(r[2]));
            else if (r[0] == "8") got = list_directed(f64(r[2]));
            else if (r[0] == "i4") got = list_directed(std::stoi(r[2]));
            else got = list_directed(std::stoll(r[2]));
            if (expect.size() != 1 || got != expect[0]) {
                if (++failures <= 20) ADD_FAILURE() << r[0] << "|" << r[2] << ": gfortran " << r[3] << " got [" << got << "]";
            }
        }
    }
    EXPECT_GT(n, 500);
    EXPECT_EQ(failures, 0);
}

// The rows of the field table that trip ports most often, spelled out.
TEST(FortranFormat, KnownTraps) {
    EXPECT_EQ(fmt_F(0.5, 4, 3), ".500");
    EXPECT_EQ(fmt_F(-0.5, 4, 3), "****");
    EXPECT_EQ(fmt_F(-0.001, 5, 2), "-0.00");
    EXPECT_EQ(fmt_F(-0.0, 5, 2), "-0.00");
    EXPECT_EQ(fmt_F(0.125, 4, 2), "0.12");
    EXPECT_EQ(fmt_F(2.5, 3, 0), " 2.");
    EXPECT_EQ(fmt_F(3.5, 3, 0), " 4.");
    EXPECT_EQ(fmt_E(1e9, 8, 2), "0.10E+10");
    EXPECT_EQ(fmt_E(1e9, 7, 2), ".10E+10");
    EXPECT_EQ(fmt_E(-1e9, 8, 2), "-.10E+10");
    EXPECT_EQ(fmt_E(0.0, 12, 5), " 0.00000E+00");
    EXPECT_EQ(fmt_E(1e300, 12, 5), " 0.10000+301");
    EXPECT_EQ(fmt_I(123456, 5), "*****");
    EXPECT_EQ(fmt_I(7, 5, 3), "  007");
    EXPECT_EQ(fmt_F(1e30, 8, 0), "********");
    EXPECT_EQ(fmt_F(std::nan(""), 8, 3), "     NaN");
    EXPECT_EQ(fmt_F(INFINITY, 8, 3), "Infinity");
    EXPECT_EQ(fmt_F(-INFINITY, 8, 3), "    -Inf");
    EXPECT_EQ(fmt_F(INFINITY, 2, 1), "**");
    EXPECT_EQ(list_directed(1.2345f), "   1.23450005    ");
    EXPECT_EQ(fmt_F(-0.00005f, 9, 4), "  -0.0000"); // the REAL(4) value is just below 5e-5 in magnitude
}

// F fields come from exact integer arithmetic where the value allows it and from printf elsewhere:
// the two agree on every value, width, digit count and sign mode of a large table. The table holds
// exact ties at each digit count (odd multiples of 2^-(d+1)), carries (9.9995), negative zero,
// subnormals, the neighbours of 2^53 where the fast form stops, huge values, and random bit patterns
// of every size, as doubles and as REAL(4) values.
TEST(FortranFormat, FastFieldsMatchPrintf) {
    std::vector<double> v = {0.0,    -0.0,    0.5,     -0.5,    1.5,      2.5,       0.125,   0.375,  9.9995,
                             -9.9995, 0.99995, 99.995, 1e-300, 5e-324,   -5e-324,   2.2e-308, 1e15,   1e16 + 2,
                             1e22,   1e300,   -1e300,  0x1p53,  0x1p53 - 1, 0x1p52 + 0.5, 0x1p53 + 2, 123456789.0};
    for (int d = 0; d <= 24; ++d)
        for (double odd : {1.0, 3.0, 5.0, 7.0, 25.0, 1001.0, 65537.0, 123456789.0, 4503599627370495.0})
            for (double sign : {1.0, -1.0}) v.push_back(sign * std::ldexp(odd, -(d + 1)));
    std::uint64_t x = 0x9E3779B97F4A7C15ull;
    auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        return x;
    };
    for (int i = 0; i < 1000; ++i) {
        // An exponent of 2^-70 to 2^70, most of them near the values files hold.
        const std::uint64_t bits = (next() & 0x800fffffffffffffull) | (std::uint64_t(1023 - 70 + next() % 141) << 52);
        const double r = std::bit_cast<double>(bits);
        v.push_back(r);
        v.push_back(double(float(r)));
        v.push_back(std::round(r * 1000.0) / 1000.0 + 0.0005);
    }
    using fortran_edit::Sign_Mode;
    int failures = 0;
    long long checked = 0;
    for (double a : v)
        for (int d = 0; d <= 24; ++d)
            for (int w : {0, 1, 3, 8, 12, 30})
                for (Sign_Mode s : {Sign_Mode::Processor, Sign_Mode::Plus}) {
                    const std::string fast = fortran_edit::f_field(a, w, d, 0, s), ref = fortran_edit::f_field_printf(a, w, d, 0, s);
                    // The field appended to a line that holds text already.
                    std::string line = "\tx";
                    fortran_edit::append_f_field(line, a, w, d, 0, s);
                    ++checked;
                    if ((fast != ref || line != "\tx" + ref) && ++failures <= 20)
                        ADD_FAILURE() << std::hexfloat << a << " F" << w << "." << d << ": [" << fast << "] [" << line
                                      << "] printf [" << ref << "]";
                }
    // REAL(4) values of every magnitude and sign in the narrow fields the pattern files use, where the
    // optional zero and the overflow decide the layout.
    std::mt19937_64 g(12345);
    std::uniform_real_distribution<double> mant(-1.0, 1.0);
    std::uniform_int_distribution<int> expo(-6, 9), width(1, 16), dec(0, 6);
    for (int i = 0; i < 200000; ++i) {
        const double a = float(mant(g) * std::pow(10.0, expo(g)));
        const int w = width(g), d = std::min(dec(g), std::max(0, w - 1));
        std::string line = "\tx";
        fortran_edit::append_f_field(line, a, w, d, 0, Sign_Mode::Processor);
        ++checked;
        if (line != "\tx" + fortran_edit::f_field_printf(a, w, d, 0, Sign_Mode::Processor) && ++failures <= 20)
            ADD_FAILURE() << a << " F" << w << "." << d << ": [" << line << "]";
    }
    EXPECT_EQ(failures, 0) << "of " << checked;
}

// Out-of-range requests give a defined field, never a huge allocation or a crash.
TEST(FortranFormat, AbsurdFieldRequests) {
    EXPECT_EQ(fmt_I(5, -3), "");
    EXPECT_EQ(fmt_I(5, 3, 4), "***");
    EXPECT_EQ(fmt_F(1.0, 1 << 30, 2).size(), static_cast<std::size_t>(fortran_edit::max_field_width));
    EXPECT_EQ(fmt_E(-2.0, 12, -4), "************");
    EXPECT_EQ(format("(i4,1x,i4)", {std::size_t{7}, 8u}), "   7    8");
    EXPECT_EQ(fmt_E(1.0, 8, 0), "********");
    EXPECT_EQ(fmt_E(1.0, 10, 3, 1 << 30), "**********");
    EXPECT_EQ(fmt_A("abc", 1 << 30).size(), static_cast<std::size_t>(fortran_edit::max_field_width));
}

namespace {

std::vector<Format_Value> parse_values(const std::string& enc) {
    std::vector<Format_Value> vals;
    if (enc.empty()) return vals;
    for (const auto& part : split(enc, ';')) {
        std::size_t colon = part.find(':');
        std::string k = part.substr(0, colon), v = part.substr(colon + 1);
        if (k == "i") vals.emplace_back(std::stoll(v));
        else if (k == "r4") vals.emplace_back(std::strtof(v.c_str(), nullptr));
        else if (k == "r8") vals.emplace_back(std::strtod(v.c_str(), nullptr));
        else if (k == "a") vals.emplace_back(v);
        else vals.emplace_back(v == "T");
    }
    return vals;
}

} // namespace

// FORMAT texts with several items and records: repeats, groups, reversion, positioning, literals, modes,
// and random chains of X, T, TL and TR between texts.
TEST(FortranFormat, InterpreterMatchesGfortran) {
    // Chains of tabs with no output between them, after which gfortran 12 puts the text where no column
    // rule leads (e.g. "febg" at column 1 after T11); we keep the column that the rule gives.
    const std::set<std::string> erratic_tabs = {
        "(a,t2,tl2,tr6,t3,a,t2)", "(a,a,t3,6x,tl6,a,a)", "(tr6,a,t6,tr4,t10,t2,a)", "(a,a,tl6,t11,t4,t11,a)",
        "(a,3x,tl6,a,t7,t8,a)",   "(a,tl4,2x,tl3,a,4x,t5)", "(a,t6,a,tl6,tl6,a,tl4)"};
    auto rows = fixture_lines("fmt");
    ASSERT_GT(rows.size(), 80u);
    for (const auto& r : rows) {
        auto vals = parse_values(r[2]);
        Format_Result got = write_format(r[1], vals);
        // A text parsed once by its writer writes the same records and messages.
        const Format_Result again = write_format(Tessera::fortran_edit::parse_format(r[1]), vals);
        EXPECT_EQ(again.ok, got.ok) << r[1];
        EXPECT_EQ(again.records, got.records) << r[1];
        EXPECT_EQ(again.message, got.message) << r[1];
        if (erratic_tabs.count(r[1])) {
            EXPECT_NE(got.records, bracketed(r[3])) << r[1] << " now matches gfortran: drop it from the list";
            continue;
        }
        if (r[3] == "ERROR") {
            EXPECT_FALSE(got.ok) << r[1];
            EXPECT_FALSE(got.message.empty()) << r[1];
            continue;
        }
        EXPECT_TRUE(got.ok) << r[1] << ": " << got.message;
        EXPECT_EQ(got.records, bracketed(r[3])) << r[1] << " with " << r[2];
    }
}

// Texts gfortran refuses at run time (IOSTAT 5006 for each of these) and limits of our own: every one
// gives ok = false and a message, never a crash or a runaway loop.
TEST(FortranFormat, MalformedFormatsAreRefused) {
    const char* bad[] = {"(i3", "i3)", "(q5)", "(i)", "(f8)", "(f8.)", "(e8.2e)", "(3)", "(i3,,i3)", "((i3)",
                         "('abc)", "(2x)", "(t0,i3)", "(i3,tl)", "(-2i3)", "(0i3)", "(i3.4)", "(a0)", "(p,i3)",
                         "(e10.0)", "(i99999999999)", "(f0)", "(x)", "(ss)", "(2x3)", "(f8.2.1)", "(0x,i2)",
                         "(tr,i3)", "(t,i3)", "(tl0,i3)", "(*(1x))", "(i3,*(1x))", "(2*(i2))", "(+2pf8.2)",
                         "(1p)", "(i-3)", "(en10.2)", "(100000000(1000000(x)),i1)", "(i20000)", "(t2000000,i1)",
                         "", "()", "(1000000000x,i1)", "(2000000i1)", "(a,1h,i3)",
                         "(i1,100000(/,1000000x,'x'))"};
    for (const char* f : bad) {
        Format_Result r = write_format(f, {1});
        EXPECT_FALSE(r.ok) << f;
        EXPECT_FALSE(r.message.empty()) << f;
    }
    std::string deep(200, '(');
    EXPECT_FALSE(write_format(deep + "i1" + std::string(200, ')'), {1}).ok);
    // An item that does not suit its edit.
    Format_Result m = write_format("(i3,f8.2)", {1, 2});
    EXPECT_FALSE(m.ok);
    EXPECT_EQ(m.message, "item 2 is an integer, not for the F edit");
    EXPECT_FALSE(write_format("(a)", {2.5}).ok);
    EXPECT_FALSE(write_format("(6pe12.4)", {1.5}).ok);
    // Accepted as gfortran accepts them: text after the closing parenthesis, a comma before it, no commas.
    EXPECT_EQ(format("(i3)junk", {1}), "  1");
    EXPECT_EQ(format("(a,)", {"x"}), "x");
    EXPECT_EQ(format("(i3i4)", {1, 2}), "  1   2");
    EXPECT_EQ(format("i3,1x,a", {1, "b"}), "  1 b");
    EXPECT_EQ(format("(g0.0)", {1}), "1");
}
