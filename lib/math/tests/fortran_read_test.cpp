// Formatted and list-directed reading against the read cases of the gfortran table
// (data/fortran_cases.txt), and the defined outcome of inputs gfortran cannot be asked about.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "math/fortran_read.hpp"
#include "math/number_fields.hpp"

using namespace Tessera;

namespace {

struct Read_Case {
    std::string format;
    std::vector<std::string> records;
    std::string sig;
    int iostat = 0;
    std::vector<std::string> values;
};

std::vector<std::string> split_on(const std::string& s, const std::string& sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        std::size_t p = s.find(sep, start);
        if (p == std::string::npos) {
            out.push_back(s.substr(start));
            return out;
        }
        out.push_back(s.substr(start, p - start));
        start = p + sep.size();
    }
}

std::vector<Read_Case> read_cases() {
    std::ifstream in(std::string(TESSERA_TEST_DATA) + "/fortran_cases.txt");
    std::vector<Read_Case> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("read|", 0) != 0) continue;
        // read|format|[rec][rec]|sig|iostat|values: the records may hold '|', so cut from both ends.
        std::size_t a = line.find('|', 5);
        std::size_t z3 = line.rfind('|');
        std::size_t z2 = line.rfind('|', z3 - 1);
        std::size_t z1 = line.rfind('|', z2 - 1);
        Read_Case c;
        c.format = line.substr(5, a - 5);
        std::string recs = line.substr(a + 1, z1 - a - 1);
        c.records = split_on(recs.substr(1, recs.size() - 2), "][");
        c.sig = line.substr(z1 + 1, z2 - z1 - 1);
        c.iostat = std::stoi(line.substr(z2 + 1, z3 - z2 - 1));
        c.values = split_on(line.substr(z3 + 1), ";");
        out.push_back(c);
    }
    return out;
}

char hex_buf[32];
std::string hex32(float v) {
    std::snprintf(hex_buf, sizeof hex_buf, "%08X", std::bit_cast<std::uint32_t>(v));
    return hex_buf;
}
std::string hex64(double v) {
    std::snprintf(hex_buf, sizeof hex_buf, "%016llX", static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(v)));
    return hex_buf;
}

} // namespace

// Each case reads into targets preset as gfortran's were (-999, "????????", .false.); the records are
// padded to 80 columns as the Fortran internal file was.
TEST(FortranRead, MatchesGfortran) {
    // Where we keep the Fortran rule and gfortran 12 does not: it reads "+05.+" as 5 (an exponent sign
    // without digits, accepted only after a leading zero), and refuses a repeated value for an item of
    // another kind (3*766.8 into REAL(4), REAL(4), REAL(8)). And where we refuse what gfortran reads:
    // "1,5" into a real is a number typed with a decimal comma, not 1 followed by 5.
    const std::set<std::string> deviations = {"(f8.1)|+05.+   |D", "*|3*+766.8,3.e+1|RRD", "*|1,5|R"};
    auto cases = read_cases();
    ASSERT_GT(cases.size(), 250u);
    int failures = 0;
    for (const auto& c : cases) {
        int ti[4];
        float tr[4];
        double td[4];
        std::string ta[4];
        bool tl[4];
        for (int k = 0; k < 4; ++k) {
            ti[k] = -999;
            tr[k] = -999.0f;
            td[k] = -999.0;
            ta[k] = "????????";
            tl[k] = false;
        }
        std::vector<Read_Target> targets;
        int n[5] = {0, 0, 0, 0, 0};
        for (char s : c.sig) {
            switch (s) {
            case 'I': targets.emplace_back(&ti[n[0]++]); break;
            case 'R': targets.emplace_back(&tr[n[1]++]); break;
            case 'D': targets.emplace_back(&td[n[2]++]); break;
            case 'A': targets.emplace_back(&ta[n[3]++]); break;
            default: targets.emplace_back(&tl[n[4]++]); break;
            }
        }
        std::vector<std::string> recs = c.records;
        for (auto& r : recs) r.resize(80, ' ');
        // gfortran's rule is the reads' non-finite form (Inf, NaN, 1.5-2, Q exponents as it reads them).
        Read_Status st = c.format == "*" ? read_list(recs, targets, Reals::non_finite)
                                         : read_format(recs, c.format, targets, Reals::non_finite);
        std::vector<std::string> got;
        int m[5] = {0, 0, 0, 0, 0};
        for (char s : c.sig) {
            switch (s) {
            case 'I': got.push_back(std::to_string(ti[m[0]++])); break;
            case 'R': got.push_back(hex32(tr[m[1]++])); break;
            case 'D': got.push_back(hex64(td[m[2]++])); break;
            case 'A': got.push_back("[" + ta[m[3]++] + "]"); break;
            default: got.push_back(tl[m[4]++] ? "T" : "F"); break;
            }
        }
        bool same = st.iostat == c.iostat && (c.iostat > 0 || got == c.values);
        std::string key = c.format + "|" + c.records[0] + "|" + c.sig;
        if (deviations.count(key)) {
            EXPECT_FALSE(same) << key << " now matches gfortran: drop it from the list";
            continue;
        }
        if (c.iostat != 0 && st.message.empty()) same = false;
        if (!same && ++failures <= 40) {
            std::string g, e;
            for (auto& v : got) g += v + ";";
            for (auto& v : c.values) e += v + ";";
            ADD_FAILURE() << c.format << " [" << c.records[0] << "] " << c.sig << ": gfortran " << c.iostat << " " << e
                          << " got " << st.iostat << " " << g << " (" << st.message << ")";
        }
    }
    EXPECT_EQ(failures, 0);
}

// Records given without padding: fields beyond the end read as blanks; records_used counts records.
// Spellings a user may type that are not the number they look like: a decimal comma into a real is
// refused (a list with points, or of integers, stays a list), hexadecimal and other C-library forms are
// no numbers; the checked field reads a plus sign as a minus sign is read.
TEST(FortranRead, DecimalCommaAndCSpellings) {
    const struct {
        const char* text;
        bool ok;
        float first;
    } reals[] = {{"1,5406", false, 0}, {"0.0 0,5", false, 0}, {"-0,5 1", false, 0}, {"0.0,0.5", true, 0.0f},
                 {"1.5, 2", true, 1.5f},  {"0x5 1", false, 0},  {"0X1p3 1", false, 0}, {"1e5 1", true, 1e5f}};
    for (const auto& c : reals) {
        float a = -1, b = -1;
        const auto st = read_list(c.text, {&a, &b});
        EXPECT_EQ(st.ok(), c.ok) << c.text << ": " << st.message;
        if (c.ok) EXPECT_EQ(a, c.first) << c.text;
    }
    int i = 0, j = 0;
    EXPECT_TRUE(read_list("1,5", {&i, &j}).ok());
    EXPECT_EQ(j, 5);
    for (const char* w : {"0,5", "-1,5406", "+2,0"}) EXPECT_TRUE(Decimal_Comma_Word(w)) << w;
    for (const char* w : {"0.0,0.5", "1,2,3", ",5", "5,", "a,5"}) EXPECT_FALSE(Decimal_Comma_Word(w)) << w;
    float v = 0;
    EXPECT_TRUE(TSML_Text_Tools::Read_Number_Field("+0.5", v));
    EXPECT_EQ(v, 0.5f);
    for (const char* w : {"0x5", "0,5", "1d", "++1", "+-1", "inf"}) EXPECT_FALSE(TSML_Text_Tools::Read_Number_Field(w, v)) << w;
    // A D exponent reads as an E exponent, as the list-directed and formatted reads take it.
    EXPECT_TRUE(TSML_Text_Tools::Read_Number_Field("1d3", v));
    EXPECT_EQ(v, 1000.0f);
}

TEST(FortranRead, ShortRecordsAndRecordCount) {
    int a = -1, b = -1;
    double x = -1;
    std::vector<std::string> recs = {"12", "  3.5"};
    Read_Status st = read_format(recs, "(i2,i5/f8.2)", {&a, &b, &x});
    EXPECT_EQ(st.iostat, 0) << st.message;
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(x, 3.5);
    EXPECT_EQ(st.records_used, 2);
    std::string name; // no declared length: takes the field as it stands
    st = read_format("abc  de", "(a)", {&name});
    EXPECT_EQ(name, "abc  de");
    EXPECT_TRUE(read_format(std::span<const std::string>(), "(i3)", {&a}).iostat < 0);
    std::string word;
    st = read_list("7 8", {&a, &word});
    EXPECT_EQ(word, "8");
}

// Inputs without a gfortran answer in the table: bad formats, mismatched targets, runaway repeats.
TEST(FortranRead, BadFormatsAndTargets) {
    int i = 0;
    double x = 0;
    std::string s(4, ' ');
    EXPECT_GT(read_format("12", "(i2", {&i}).iostat, 0);
    EXPECT_GT(read_format("12", "(f5.2)", {&i}).iostat, 0);
    EXPECT_GT(read_format("12", "(i2)", {&x}).iostat, 0);
    EXPECT_GT(read_format("12", "(a2)", {&x}).iostat, 0);
    EXPECT_GT(read_format("12", "('x',i2)", {&i}).iostat, 0);
    EXPECT_GT(read_format("12", "(2x)", {&i}).iostat, 0);
    EXPECT_GT(read_format("12", "(1000000(1000000(x)),i1)", {&i}).iostat, 0);
    // Groups of nothing but empty groups cost no steps, however often they repeat.
    EXPECT_EQ(read_format("12", "(1000000(()(())),i2)", {&i}).iostat, 0);
    EXPECT_EQ(i, 12);
    EXPECT_LT(read_format("1", "(i1/)", {&i}).iostat, 0);
    Read_Status st = read_list("0*5", {&i});
    EXPECT_GT(st.iostat, 0);
    EXPECT_FALSE(st.message.empty());
    i = 3;
    EXPECT_EQ(read_list("999999999*", {&i}).iostat, 0); // nulls beyond the targets are ignored
    EXPECT_EQ(i, 3);
    // Huge exponents: by gfortran's rule list-directed input overflows to infinity, a formatted field
    // refuses more than four exponent digits' worth (gfortran: 1e9999 reads Inf, 1e10000 is an error);
    // the finite reads refuse both.
    EXPECT_EQ(read_list("1e999999999999", {&x}, Reals::non_finite).iostat, 0);
    EXPECT_TRUE(std::isinf(x));
    EXPECT_EQ(read_format("1e9999", "(f20.0)", {&x}, Reals::non_finite).iostat, 0);
    EXPECT_TRUE(std::isinf(x));
    EXPECT_GT(read_format("1e-999999999999", "(f20.0)", {&x}, Reals::non_finite).iostat, 0);
    EXPECT_EQ(read_list("1e999999999999", {&x}, Reals::finite).iostat, 5010);
    EXPECT_EQ(read_format("1e9999", "(f20.0)", {&x}, Reals::finite).iostat, 5010);
}

namespace {

// Targets of one signature, preset as in the gfortran table, and their values as texts afterwards.
struct Signature_Targets {
    int ti[8];
    float tr[8];
    double td[8];
    std::string ta[8];
    bool tl[8];
    std::vector<Read_Target> targets;
    std::string sig;

    explicit Signature_Targets(const std::string& s) : sig(s) {
        for (int k = 0; k < 8; ++k) {
            ti[k] = -999;
            tr[k] = -999.0f;
            td[k] = -999.0;
            ta[k] = k % 2 ? "????????" : "";
            tl[k] = false;
        }
        int n[5] = {0, 0, 0, 0, 0};
        for (char c : sig) {
            switch (c) {
            case 'I': targets.emplace_back(&ti[n[0]++]); break;
            case 'R': targets.emplace_back(&tr[n[1]++]); break;
            case 'D': targets.emplace_back(&td[n[2]++]); break;
            case 'A': targets.emplace_back(&ta[n[3]++]); break;
            default: targets.emplace_back(&tl[n[4]++]); break;
            }
        }
    }
    std::string values() const {
        std::string out;
        int m[5] = {0, 0, 0, 0, 0};
        for (char c : sig) {
            switch (c) {
            case 'I': out += std::to_string(ti[m[0]++]); break;
            case 'R': out += hex32(tr[m[1]++]); break;
            case 'D': out += hex64(td[m[2]++]); break;
            case 'A': out += "[" + ta[m[3]++] + "]"; break;
            default: out += tl[m[4]++] ? "T" : "F"; break;
            }
            out += ';';
        }
        return out;
    }
};

std::string outcome(const Read_Status& st, const Signature_Targets& t) {
    return std::to_string(st.iostat) + "|" + st.message + "|" + std::to_string(st.records_used) + "|" + t.values();
}

} // namespace

// A prepared format reads as its text does: values, iostat, message and records used, over the gfortran
// table and over formats that stop the read (bad texts, literals, mismatched edits, records running out).
// The plan is used twice, so a BZ, kP or position of one read cannot leak into the next.
TEST(FortranRead, PreparedFormatReadsAsItsText) {
    struct Case {
        std::string format;
        std::vector<std::string> records;
        std::string sig;
    };
    std::vector<Case> cases;
    for (const auto& c : read_cases())
        if (c.format != "*") cases.push_back({c.format, c.records, c.sig});
    const std::vector<Case> more = {
        {"(f10.4,f11.1,f9.2)", {"   10.0000      152.0    12.33", "   10.0200      1.5e3   -0.5"}, "RRRRRR"},
        {"(3f8.3)", {"  1.2345 -2.5     Inf", "  nan    +  1 2 3 "}, "RRDDDR"},
        {"(bz,2i4,bn,i4)", {" 1 2 3 4 5 6"}, "III"},
        {"(2p,f8.2,e10.2,0p,f6.1)", {"   1.25  1.5e2  3"}, "DDD"},
        {"(i3,t2,i2,tl1,i1,tr1,a2)", {"123456789"}, "IIIA"},
        {"(a,i3)", {"abc"}, "AI"},
        {"(a4,a2,a)", {"abcdefghij"}, "AAA"},
        {"(l3,1x,l4)", {" .t  fal"}, "LL"},
        {"(i3/i3/i3)", {"  1", "  2"}, "III"},
        {"(2(i2,1x),:,f5.1)", {"12 34 ", "  9.5"}, "IIRIID"},
        {"(i12)", {" 99999999999"}, "I"},
        {"(i2", {"12"}, "I"},
        {"('x',i2)", {"12"}, "I"},
        {"(2x)", {"12"}, "I"},
        {"(f5.2)", {"12"}, "I"},
        {"(i0)", {"12"}, "I"},
        {"", {"12"}, "I"},
        {"(g6.0,g4.0,g3.0,g2.0)", {"  1.5e1  7 ab t"}, "DIAL"},
        {"(f20.0)", {"1e-999999999999"}, "D"},
        {"(f20.0,f20.0)", {"1e9999              1e-50"}, "RR"},
        {"(i3)", {}, "I"},
        // Plain numeric fields and skips, which a plan reads without the walk: counts and their
        // counters, blanks, lone signs, implied decimals, exponents, a tab, a short record, more targets
        // than fields, bad texts and mismatched targets.
        {"(10(i2,f6.0))", {" 1   123 1   456 2  1.5e2 1    -  1  +    1 12 3 4 5  9 1234567"}, "IRIRIRIRIRIRIRIR"},
        {"(10(i2,f6.0))", {" 1   123 1"}, "IRIRIR"},
        {"(2x,i4,3x,f6.2,tr1,d8.3)", {"xx  12   1234.5 1234567"}, "IRD"},
        {"(e10.3,d10.2,f5.1)", {"  1234e2     12d-1 12+3"}, "RDR"},
        {"(3f8.0)", {"  1.5\t  2"}, "RRR"},
        {"(2f6.2)", {"  1234  5678"}, "RRR"},
        {"(i4,f6.3)", {" 12x  1.0"}, "IR"},
        {"(f6.1)", {"  12.5"}, "I"},
        {"(i3)", {"  1.5"}, "R"},
        {"(2i3,f8.0)", {"  1  2     NaN"}, "IIR"},
        {"(i20)", {"  99999999999999999"}, "I"},
        // Whole fields, which a plan reads without making their text: blanks inside, -0, a sign then
        // blanks, an all-blank field, an implied decimal, 18 digits rounded to a REAL(4) and a REAL(8),
        // 19 digits, and counts beyond an integer's range.
        {"(i4,i4,f6.0,f6.0,f6.0,d6.0,f6.1,f5.0)", {"  -0 1 2    -0 +  7        12 34   123  -42"}, "IIRRRDRR"},
        {"(f20.0,d20.0,f20.0)", {"  123456789012345678 -123456789012345678 1234567890123456789"}, "RDR"},
        {"(i12,i4)", {" 99999999999  12"}, "II"},
        {"(i12,i4)", {" -2147483648  12"}, "II"},
        {"(i3,i3)", {"  - +1"}, "II"},
    };
    cases.insert(cases.end(), more.begin(), more.end());
    ASSERT_GT(cases.size(), 250u);
    int failures = 0;
    for (const auto& c : cases) {
        Signature_Targets plain(c.sig), prepared(c.sig), again(c.sig);
        const Read_Format_Plan plan = Prepare_Read_Format(c.format);
        const std::string want = outcome(read_format(c.records, c.format, plain.targets), plain);
        const std::string got = outcome(read_format(c.records, plan, prepared.targets), prepared);
        const std::string got_again = outcome(read_format(c.records, plan, again.targets), again);
        if ((got != want || got_again != want) && ++failures <= 20)
            ADD_FAILURE() << c.format << " [" << (c.records.empty() ? "" : c.records[0]) << "] " << c.sig
                          << ": text " << want << " prepared " << got << " again " << got_again;
        if (c.records.size() == 1) { // the one-record overloads agree too
            Signature_Targets one(c.sig);
            EXPECT_EQ(outcome(read_format(std::string_view(c.records[0]), plan, one.targets), one), want) << c.format;
        }
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(Prepare_Read_Format("(i3)").text(), "(i3)");
    int i = 0;
    EXPECT_EQ(read_format("  7", Read_Format_Plan(), {&i}).iostat, read_format("  7", "", {&i}).iostat);
}

// The finite list read refuses a real that is not finite, naming the item: NaN, Inf and a value beyond its
// target's kind (1e308 overflows a REAL(4)); the non-finite read takes them as gfortran does.
TEST(FortranRead, ListReadRefusesWhatIsNotFinite) {
    float f = 0.0f;
    double d = 0.0;
    int i = 0;
    EXPECT_TRUE(Tessera::read_list("2.5 1e308 7", {&f, &d, &i}, Reals::finite).ok());
    EXPECT_EQ(f, 2.5f);
    EXPECT_EQ(d, 1e308);
    EXPECT_EQ(i, 7);
    const struct {
        const char* text;
        const char* item;
    } refused[] = {{"NaN 1 2", "item 1"}, {"1 Inf 2", "item 2"}, {"1 2 -Infinity", "item 3"}, {"1e308 1 2", "item 1"},
                   {"1 1e999 2", "item 2"}, {"1 1.5-2 2", "item 2"}};
    for (const auto& c : refused) {
        float a = 0.0f, c3 = 0.0f;
        double b = 0.0;
        EXPECT_TRUE(Tessera::read_list(c.text, {&a, &b, &c3}, Reals::non_finite).ok()) << c.text;
        const auto st = Tessera::read_list(c.text, {&a, &b, &c3}, Reals::finite);
        EXPECT_EQ(st.iostat, 5010) << c.text;
        EXPECT_NE(st.message.find(c.item), std::string::npos) << c.text << ": " << st.message;
    }
    EXPECT_LT(Tessera::read_list("1", {&f, &d}, Reals::finite).iostat, 0); // running out stays end of file
    EXPECT_GT(Tessera::read_list("x", {&f}, Reals::finite).iostat, 0);
}
