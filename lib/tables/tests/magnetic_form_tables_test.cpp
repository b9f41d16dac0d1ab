// The magnetic form-factor tables: keys and row partners, reference rows, values at s = 0.
#include "tables/magnetic_form_tables.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "reference_rows.hpp"

using namespace TSML_Element_Tables;

namespace {

// Fills a short key with blanks to the stored width of four, so "FE3" becomes "FE3 ". The resize
// would also cut anything longer, so the key lists must hold at most four characters each.
std::string padded(std::string_view s) {
    std::string t(s);
    t.resize(4, ' ');
    return t;
}

// Scans rows from 1 and returns the first exact match, or 0 when there is none, which is never a
// valid row. For a key stored twice the lower row wins: JHO2 sits in rows 111 and 112 and gives
// 111.
int find_j0(std::string_view key) {
    for (int i = 1; i <= Magnetic_J0_Table.Count; ++i)
        if (Magnetic_J0_Table(i).Key.str() == key) return i;
    return 0;
}

// Sums three Gaussians in s and a constant. Coeff holds amplitude and exponent in turn, with the
// constant last at index 6, so at s = 0 the result is simply c[0] + c[2] + c[4] + c[6].
float bracket(const Magnetic_Form_Type& r, float s) {
    float s2 = s * s;
    const auto& c = r.Coeff;
    return c[0] * std::exp(-c[1] * s2) + c[2] * std::exp(-c[3] * s2) + c[4] * std::exp(-c[5] * s2) + c[6];
}

// The tables are global, so each test loads them afresh and releases them afterwards; a test that
// edits a row cannot affect the next one.
class MagneticFormTables : public ::testing::Test {
protected:
    void SetUp() override { Load_Magnetic_Form_Tables(); }
    void TearDown() override { Free_Magnetic_Form_Tables(); }
};

} // namespace

TEST_F(MagneticFormTables, KeysCountsAndPartners) {
    // The counts are asserted, not just expected, because the loops below use them as fixed
    // bounds.
    ASSERT_EQ(Magnetic_J0_Table.Count, 119);
    ASSERT_EQ(Magnetic_J2_Table.Count, 97);
    ASSERT_EQ(Magnetic_J4_Table.Count, 97);
    ASSERT_EQ(Magnetic_J6_Table.Count, 39);
    for (int i = 1; i <= 119; ++i)
        EXPECT_EQ(Magnetic_J0_Table(i).Key.str(), padded(tables_reference::Magnetic_J0_Keys[i - 1])) << i;
    for (int i = 1; i <= 97; ++i) {
        // Dropping the leading letter of a <j0> key gives the key of the other tables: "MFE3" in
        // row 27 pairs with "FE3 " in row 27 of both <j2> and <j4>. This shared numbering ends at
        // row 97.
        std::string partner = padded(Magnetic_J0_Table(i).Key.str().substr(1));
        EXPECT_EQ(Magnetic_J0_Table(i).Key[0], 'M') << i;
        EXPECT_EQ(Magnetic_J2_Table(i).Key.str(), partner) << i;
        EXPECT_EQ(Magnetic_J4_Table(i).Key.str(), partner) << i;
    }
    for (int k = 1; k <= 39; ++k) {
        EXPECT_EQ(Magnetic_J6_Table(k).Key.str(), padded(tables_reference::Magnetic_J6_Keys[k - 1])) << k;
        // The <j6> rows run 58 behind the <j0> rows: k = 1 pairs with row 59 (CE2), k = 9 with row
        // 67 (GD3) and k = 39 with row 97 (PR3).
        EXPECT_EQ(Magnetic_J6_Table(k).Key.str(), padded(Magnetic_J0_Table(k + 58).Key.str().substr(1))) << k;
    }
}

TEST_F(MagneticFormTables, ReferenceRowsExact) {
    for (const auto& c : tables_reference::Magnetic_Rows) {
        const Magnetic_Form_Type* r = c.order == 0   ? Magnetic_J0_Table.row(c.row)
                                      : c.order == 2 ? Magnetic_J2_Table.row(c.row)
                                      : c.order == 4 ? Magnetic_J4_Table.row(c.row)
                                                     : Magnetic_J6_Table.row(c.row);
        // Must stop the test here, since the pointer is dereferenced just below.
        ASSERT_NE(r, nullptr);
        SCOPED_TRACE(testing::Message() << "j" << c.order << " row " << c.row);
        EXPECT_EQ(r->Key.str(), c.key);
        EXPECT_EQ(r->Coeff, c.coeff);
    }
    EXPECT_EQ(Magnetic_J0_Table(98).Coeff, Magnetic_J0_Table(119).Coeff);
}

TEST_F(MagneticFormTables, FindingAnIonAndItsHigherIntegrals) {
    struct Case {
        const char* key;
        int row, j6_row; // j6_row 0: no <j6>; row > 97: <j0> only
    };
    const Case cases[] = {{"MFE3", 27, 0}, {"MGD3", 67, 9}, {"MPR3", 97, 39}, {"MO1 ", 98, 0}, {"MXX1", 99, 0},
                          {"MXX2", 100, 0}, {"JCE2", 101, 0}, {"JHO2", 111, 0}, {"JO1 ", 119, 0}, {"MSC0", 1, 0},
                          {"MCE2", 59, 1}};
    for (const Case& c : cases) {
        int r = find_j0(c.key);
        EXPECT_EQ(r, c.row) << c.key;
        // Only <j0> rows 59 to 97 have a <j6> partner: row 67 gives 9, while rows 27 and 98 give
        // 0.
        int j6 = (r > 58 && r <= 97) ? r - 58 : 0;
        EXPECT_EQ(j6, c.j6_row) << c.key;
        if (j6) { EXPECT_EQ(Magnetic_J6_Table(j6).Key.str(), padded(std::string(c.key).substr(1))) << c.key; }
    }
    EXPECT_EQ(find_j0("mfe3"), 0);
    EXPECT_EQ(find_j0("FE3 "), 0);
    EXPECT_EQ(find_j0("MFE3 "), 0); // five characters never equal a four-character key
    EXPECT_EQ(Magnetic_J0_Table(111).Coeff, Magnetic_J0_Table(112).Coeff);
}

TEST_F(MagneticFormTables, ValuesAtZero) {
    // Row 27 is MFE3: 0.3972 + 0.6295 - 0.0314 + 0.0044 = 0.9997.
    EXPECT_FLOAT_EQ(bracket(Magnetic_J0_Table(27), 0.0f), 0.9997f);
    // Rows 99 and 100 hold only zeros, so the sum is exactly zero at any s and needs no tolerance.
    // The loop below leaves them out for the same reason.
    EXPECT_EQ(bracket(Magnetic_J0_Table(99), 0.7f), 0.0f);
    EXPECT_EQ(bracket(Magnetic_J0_Table(100), 0.0f), 0.0f);
    // <j0>(0) is 1 for every ion; JDY3 of the original table stands apart at 1.13.
    for (int i = 1; i <= 119; ++i) {
        if (i == 99 || i == 100) continue;
        float tol = Magnetic_J0_Table(i).Key.str() == "JDY3" ? 0.14f : 0.02f;
        EXPECT_NEAR(bracket(Magnetic_J0_Table(i), 0.0f), 1.0f, tol) << Magnetic_J0_Table(i).Key.str();
    }
}

// Runs without the fixture because it controls loading and release itself. The second release
// checks that freeing empty tables is allowed.
TEST(MagneticFormTablesLifeCycle, LoadRestoresInPlaceEachTableOnItsOwn) {
    Free_Magnetic_Form_Tables();
    Free_Magnetic_Form_Tables();
    EXPECT_FALSE(Magnetic_J0_Table.loaded() || Magnetic_J2_Table.loaded() || Magnetic_J4_Table.loaded() ||
                 Magnetic_J6_Table.loaded());
    Load_Magnetic_Form_Tables();
    // This address is compared after the second load, to show that reloading overwrites the rows
    // without moving them.
    const Magnetic_Form_Type* j0 = Magnetic_J0_Table.row(1);
    Magnetic_J0_Table(27).Coeff[0] = 9.0f;
    Magnetic_J6_Table(9).Key = "XXXX";
    // A table released alone is rebuilt while the others keep their storage.
    Magnetic_J4_Table.Rows.reset();
    Load_Magnetic_Form_Tables();
    EXPECT_EQ(Magnetic_J0_Table.row(1), j0);
    EXPECT_TRUE(Magnetic_J4_Table.loaded());
    EXPECT_EQ(Magnetic_J0_Table(27).Coeff[0], 0.3972f);
    EXPECT_EQ(Magnetic_J6_Table(9).Key.str(), "GD3 ");
    EXPECT_EQ(Magnetic_J4_Table(27).Coeff[0], -0.5507f);
    Free_Magnetic_Form_Tables();
    EXPECT_FALSE(Magnetic_J0_Table.loaded() || Magnetic_J6_Table.loaded());
}
