// The X-ray form-factor table: key order, reference rows, the zero and negative terms, fx(s).
#include "tables/xray_form_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "reference_rows.hpp"

using namespace TSML_Element_Tables;

namespace {

// Blank-fills to four characters to match the stored keys: "h" becomes "h   ", while "fe+3" is
// already full.
std::string padded(std::string_view s) {
    std::string t(s);
    t.resize(4, ' ');
    return t;
}

// fx(s) added in single precision in the order of the terms.
float fx(const Xray_Form_Type& r, float s) {
    float s2 = s * s, f = 0.0f;
    // A term with a zero amplitude adds nothing, which lets ions with fewer than four Gaussians
    // share this loop.
    for (int i = 0; i < 4; ++i) f += r.A[i] * std::exp(-r.B[i] * s2);
    return f + r.C;
}

// Needs the full blank-filled key in lower case, and returns its row counted from 1, or 0 if no
// row matches.
int find(std::string_view key) {
    for (int i = 1; i <= Xray_Form_Table.Count; ++i)
        if (Xray_Form_Table(i).Key.str() == key) return i;
    return 0;
}

// Loads the global table before each test and frees it after, so every test starts from the
// built-in values.
class XrayFormTable : public ::testing::Test {
protected:
    void SetUp() override { Load_Xray_Form_Table(); }
    void TearDown() override { Free_Xray_Form_Table(); }
};

} // namespace

TEST_F(XrayFormTable, KeysInOrderUniqueAndLowerCase) {
    ASSERT_EQ(Xray_Form_Table.Count, 214);
    std::set<std::string> seen;
    int last_z = 0;
    for (int i = 1; i <= 214; ++i) {
        const Xray_Form_Type& r = Xray_Form_Table(i);
        EXPECT_EQ(r.Key.str(), padded(tables_reference::Xray_Keys[i - 1])) << i;
        // insert reports false in its second member when the key is already in the set, which
        // exposes a duplicate.
        EXPECT_TRUE(seen.insert(r.Key.str()).second) << i;
        for (char c : r.Key.str()) EXPECT_FALSE(c >= 'A' && c <= 'Z') << i;
        // Z may repeat, as atom and ions follow each other, but must not fall up to row 211. The
        // last three rows (o-2, ze and d) are appended after Z = 98 with Z of 8, 1 and 1, so they
        // are outside this rule.
        if (i <= 211) {
            EXPECT_GE(r.Z, last_z) << i;
            last_z = r.Z;
        }
    }
    EXPECT_EQ(Xray_Form_Table(211).Z, 98);
    EXPECT_EQ(Xray_Form_Table(212).Z, 8);
}

TEST_F(XrayFormTable, ReferenceRowsExact) {
    for (const auto& c : tables_reference::Xray_Rows) {
        const Xray_Form_Type& r = Xray_Form_Table(c.row);
        SCOPED_TRACE(c.row);
        EXPECT_EQ(r.Key.str(), c.key);
        EXPECT_EQ(r.Z, c.z);
        EXPECT_EQ(r.A, c.a);
        EXPECT_EQ(r.B, c.b);
        EXPECT_EQ(r.C, c.c);
    }
}

TEST_F(XrayFormTable, ZeroAndNegativeTermsWhereExpected) {
    // Ions fitted with three Gaussians, whose fourth amplitude and exponent are both zero. Keys in
    // these sets need their padding, or count would miss them.
    const std::set<std::string> three = {"mo+6", "pd+2", "ag+2", "cd+2", "in+3", "sb+5"};
    const std::set<std::string> neg_b = {"o-1 ", "k+1 ", "ca+2", "sc+3", "ti+3", "ti+4",
                                         "sr+2", "y+3 ", "zr+4", "rh+3", "rh+4", "sn+4"};
    const std::set<std::string> neg_a = {"o-1 ", "v+5 ", "sr+2", "y+3 ", "zr+4", "rh+3", "rh+4", "pd+4"};
    const std::set<std::string> neg_c = {"be+2", "b   ", "n   ", "cl  ", "cl-1", "k+1 ", "ca+2", "sc+3",
                                         "ti+3", "ti+4", "nb+3", "nb+5", "mo+3", "mo+5", "ru+3", "bi+5"};
    for (const Xray_Form_Type& r : Xray_Form_Table.rows()) {
        const std::string& k = r.Key.str();
        SCOPED_TRACE(k);
        bool any_zero = false, any_neg_a = false, any_neg_b = false;
        for (int i = 0; i < 4; ++i) {
            any_zero = any_zero || r.A[i] == 0.0f || r.B[i] == 0.0f;
            any_neg_a = any_neg_a || r.A[i] < 0.0f;
            any_neg_b = any_neg_b || r.B[i] < 0.0f;
        }
        // o-2 has two zero terms and ze has nothing but zeros, so they are expected here but kept
        // out of the three-term set, whose third amplitude must not vanish.
        bool zero_expected = three.count(k) || k == "o-2 " || k == "ze  ";
        EXPECT_EQ(any_zero, zero_expected);
        if (three.count(k)) { EXPECT_TRUE(r.A[3] == 0.0f && r.B[3] == 0.0f && r.A[2] != 0.0f); }
        // Comparing the two truth values works both ways: a listed key that lost its minus sign
        // fails, and so does an unlisted key that gained one.
        EXPECT_EQ(any_neg_a, neg_a.count(k) == 1);
        EXPECT_EQ(any_neg_b, neg_b.count(k) == 1);
        EXPECT_EQ(r.C < 0.0f, neg_c.count(k) == 1);
    }
}

TEST_F(XrayFormTable, FormFactorValues) {
    const Xray_Form_Type& h = Xray_Form_Table(find("h   "));
    const Xray_Form_Type& fe3 = Xray_Form_Table(find("fe+3"));
    const Xray_Form_Type& o1 = Xray_Form_Table(find("o-1 "));
    EXPECT_EQ(find("fe+3"), 54);
    EXPECT_EQ(find("Fe+3"), 0);
    EXPECT_EQ(find("fe3+"), 0);
    EXPECT_EQ(find("o-1 "), 13);
    EXPECT_FLOAT_EQ(fx(h, 0.0f), 0.999953f);
    // At s = 0 all exponentials are 1, so this is 11.1764 + 7.3863 + 3.3948 + 0.0724 + 0.9707 =
    // 23.0006, close to the 26 - 3 electrons of the ion.
    EXPECT_FLOAT_EQ(fx(fe3, 0.0f), 23.0006f);
    EXPECT_FLOAT_EQ(fx(o1, 0.0f), 8.99222f);
    EXPECT_NEAR(fx(h, 0.5f), 0.10303f, 5e-6f);
    EXPECT_NEAR(fx(fe3, 0.5f), 11.5317f, 5e-5f);
    // A negative exponent grows with s, as stored.
    EXPECT_FLOAT_EQ(o1.A[3] * std::exp(-o1.B[3] * 4.0f), -20.307f * std::exp(0.01404f * 4.0f));
    EXPECT_NEAR(fx(Xray_Form_Table(212), 0.0f), 9.989f, 1e-5f);
    const Xray_Form_Type& d = Xray_Form_Table(find("d   "));
    const Xray_Form_Type& ze = Xray_Form_Table(find("ze  "));
    for (float s : {0.0f, 0.1f, 0.5f, 1.3f, 2.0f}) {
        // Exact equality holds because d carries the same coefficients as h and both sums run in
        // the same order.
        EXPECT_EQ(fx(d, s), fx(h, s));
        EXPECT_EQ(fx(ze, s), 0.0f);
    }
    EXPECT_EQ(d.Z, 1);
    EXPECT_EQ(ze.Z, 1);
    // Every atom and ion holds about Z minus its charge electrons at s = 0 (valence forms apart).
    for (const Xray_Form_Type& r : Xray_Form_Table.rows()) {
        const std::string& k = r.Key.str();
        // ze must be skipped, since its Z is 1 but its form factor is zero.
        if (k == "ze  " || k == "cv  " || k == "siv ") continue;
        std::size_t sign = k.find_first_of("+-");
        // Reads the single digit after the sign: "fe+3" gives 3 and so 23 electrons, "o-1 " gives
        // -1 and so 9. A key without a sign is neutral.
        int charge = sign == std::string::npos ? 0 : (k[sign + 1] - '0') * (k[sign] == '+' ? 1 : -1);
        float electrons = static_cast<float>(r.Z - charge);
        // The tolerance is 0.05 up to 50 electrons and one thousandth of the count beyond, so
        // 0.098 for cf with 98.
        EXPECT_NEAR(fx(r, 0.0f), electrons, std::max(0.05f, 1e-3f * electrons)) << k;
    }
}

TEST(XrayFormTableLifeCycle, LoadRestoresInPlaceAndReleaseIsHarmless) {
    Free_Xray_Form_Table();
    Free_Xray_Form_Table();
    EXPECT_FALSE(Xray_Form_Table.loaded());
    Load_Xray_Form_Table();
    // Kept to prove that the second load refills the same storage; the two edits below must be
    // undone by it.
    const Xray_Form_Type* storage = Xray_Form_Table.row(1);
    Xray_Form_Table(54).A[0] = 0.0f;
    Xray_Form_Table(54).Key = "zz";
    Load_Xray_Form_Table();
    EXPECT_EQ(Xray_Form_Table.row(1), storage);
    EXPECT_EQ(Xray_Form_Table(54).A[0], 11.1764f);
    EXPECT_EQ(Xray_Form_Table(54).Key.str(), "fe+3");
    Free_Xray_Form_Table();
    EXPECT_FALSE(Xray_Form_Table.loaded());
    // Once released, the table answers a row request with null, even for a row number that was
    // valid before.
    EXPECT_EQ(Xray_Form_Table.row(54), nullptr);
}
