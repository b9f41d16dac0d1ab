// The anomalous-dispersion table by atomic number and by symbol, and the anode wavelengths.
#include "tables/anomalous_table.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "reference_rows.hpp"
#include "tables/anomalous_energy.hpp"

using namespace TSML_Element_Tables;

namespace {

// Checks the dispersion rows against reference constants by position and by symbol, then the load
// cycle, the anode wavelengths and the values returned for a given energy. Tests built on the
// fixture start from a fresh load and release the table afterwards, while the plain tests arrange
// their own state or need no load. Rows count from 1, but the five Fp and Fpp columns are indexed
// from 0.
int find(std::string_view symbol4) {
    for (int i = 1; i <= Anomalous_Table.Count; ++i) {
        // Stored symbols are two characters wide, so two more blanks make the four-character form
        // of the argument: "h " becomes "h   ".
        std::string s = Anomalous_Table(i).Symbol.str() + "  ";
        if (s == symbol4) return i;
    }
    return 0;
}

// Reloading before each test keeps a value changed in one test from reaching the next.
class AnomalousTable : public ::testing::Test {
protected:
    void SetUp() override { Load_Anomalous_Table(); }
    void TearDown() override { Free_Anomalous_Table(); }
};

} // namespace

TEST_F(AnomalousTable, RowsByAtomicNumberThenCaliforniumAndZero) {
    ASSERT_EQ(Anomalous_Table.Count, 99);
    // ASSERT stops the test on a wrong count, before rows up to 99 are read.
    const auto& syms = tables_reference::Anomalous_Symbols; // h ... bk, ze
    for (int z = 1; z <= 97; ++z) {
        std::string s(syms[z - 1]);
        s.resize(2, ' ');
        EXPECT_EQ(Anomalous_Table(z).Symbol.str(), s) << z;
    }
    EXPECT_EQ(Anomalous_Table(98).Symbol.str(), "cf");
    EXPECT_EQ(Anomalous_Table(99).Symbol.str(), "ze");
    for (const Anomalous_Type& r : Anomalous_Table.rows())
        for (int k = 0; k < 5; ++k) EXPECT_GE(r.Fpp[k], 0.0f) << r.Symbol.str();
    // Californium carries real corrections now that it has a row.
    EXPECT_LT(Anomalous_Table(98).Fp[0], -10.0f);
    EXPECT_GT(Anomalous_Table(98).Fpp[2], 10.0f);
}

TEST_F(AnomalousTable, ReferenceRowsExact) {
    for (const auto& c : tables_reference::Anomalous_Rows) {
        // The ze entry is checked at row 99 whatever row number the reference gives; the others
        // use their own.
        int row = c.symbol == "ze" ? 99 : c.row;
        const Anomalous_Type& r = Anomalous_Table(row);
        SCOPED_TRACE(c.symbol);
        EXPECT_EQ(r.Symbol.str(), c.symbol);
        EXPECT_EQ(r.Fp, c.fp);
        EXPECT_EQ(r.Fpp, c.fpp);
    }
    // Hydrogen, helium and the ze row hold zero corrections in all five columns.
    for (int row : {1, 2, 99})
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(Anomalous_Table(row).Fp[k], 0.0f) << row;
            EXPECT_EQ(Anomalous_Table(row).Fpp[k], 0.0f) << row;
        }
    const Anomalous_Type& fe = Anomalous_Table(26);
    EXPECT_EQ(fe.Fp[2], -1.179f);
    EXPECT_EQ(fe.Fpp[2], 3.204f);
    EXPECT_EQ(fe.Fp[1], -2.095f);
    EXPECT_EQ(fe.Fpp[1], 0.566f);
}

TEST_F(AnomalousTable, ScanBySymbol) {
    // The compare is exact and symbols are stored in lower case, so "fe  " gives row 26 and "Fe  "
    // gives 0, the answer for not found.
    EXPECT_EQ(find("fe  "), 26);
    EXPECT_EQ(find("Fe  "), 0);
    EXPECT_EQ(find("cf  "), 98);
    EXPECT_EQ(find("ze  "), 99);
    EXPECT_EQ(find("h   "), 1);
}

TEST(AnomalousTableLifeCycle, LoadRestoresInPlaceAndReleaseIsHarmless) {
    // Two releases in a row cover both a table that may be loaded and one that is surely absent.
    Free_Anomalous_Table();
    Free_Anomalous_Table();
    EXPECT_FALSE(Anomalous_Table.loaded());
    Load_Anomalous_Table();
    // The address of row 1 is kept to show that the second load reuses the allocation: pointers to
    // rows survive a reload, though changed values do not.
    const Anomalous_Type* storage = Anomalous_Table.row(1);
    Anomalous_Table(26).Fpp[2] = 0.0f;
    Anomalous_Table(26).Symbol = "xx";
    Load_Anomalous_Table();
    EXPECT_EQ(Anomalous_Table.row(1), storage);
    EXPECT_EQ(Anomalous_Table(26).Fpp[2], 3.204f);
    EXPECT_EQ(Anomalous_Table(26).Symbol.str(), "fe");
    Free_Anomalous_Table();
    EXPECT_FALSE(Anomalous_Table.loaded());
}

TEST(XrayAnodeTable, PresentWithoutLoadInColumnOrder) {
    ASSERT_EQ(Xray_Anode_Table.size(), tables_reference::Anode_Rows.size());
    for (std::size_t i = 0; i < Xray_Anode_Table.size(); ++i) {
        const auto& c = tables_reference::Anode_Rows[i];
        EXPECT_EQ(Xray_Anode_Table[i].Symbol.str(), c.symbol);
        EXPECT_EQ(Xray_Anode_Table[i].K_Alpha[0], c.k_alpha1);
        EXPECT_EQ(Xray_Anode_Table[i].K_Alpha[1], c.k_alpha2);
        EXPECT_EQ(Xray_Anode_Table[i].K_Beta, c.k_beta);
    }
    EXPECT_EQ(Xray_Anode_Table[2].Symbol.str(), "CU");
    EXPECT_EQ(Xray_Anode_Table[2].K_Alpha[0], 1.54059f);
}

// The anode lines the table holds, within 0.5 %; xraylib's f', f'' elsewhere (python3-xraylib Fi, -Fii),
// and no value where it has none.
TEST(AnomalousEnergy, AnodeLinesAndValuesAwayFromThem) {
    // Columns count from 1 here and 0 means no line. 1.5418 is 0.08 % from 1.54059 and still
    // selects column 3, index 2 in Fp; 1.7890 is over 7 % from its nearest line and selects none.
    const struct {
        double lambda;
        int column;
    } lines[] = {{2.28988, 1}, {1.93631, 2}, {1.5406, 3}, {1.5418, 3}, {0.7107, 4}, {0.5594, 5},
                 {1.7890, 0}, {1.40, 0}, {1.0, 0}, {0.0, 0}};
    for (const auto& c : lines) EXPECT_EQ(Anode_Line_Column(c.lambda), c.column) << c.lambda;
    // Wavelengths become energies by division: 2.0 is about 6.2 keV, below iron's K edge near 7.1
    // keV, and 1.54059 about 8.0 keV, above it, hence the jump in f'' from 0.62 to 3.19.
    const struct {
        int z;
        double lambda;
        float fp, fpp;
    } values[] = {{26, 1.54059, -1.10575f, 3.19159f}, {26, 2.0, -1.8432f, 0.62075f}, {82, 0.3, -0.84708f, 2.48367f}};
    for (const auto& c : values) {
        const Anomalous_Pair v = Anomalous_At_Energy(c.z, Hc_Kev_Angstrom / c.lambda);
        EXPECT_TRUE(v.Ok);
        EXPECT_NEAR(v.Fp, c.fp, 1e-4) << c.z << " " << c.lambda;
        EXPECT_NEAR(v.Fpp, c.fpp, 1e-4) << c.z << " " << c.lambda;
    }
    // Atomic numbers outside the data and energies that are zero, negative or too small must clear
    // Ok and leave both values at zero.
    for (auto [z, kev] : {std::pair{0, 10.0}, {150, 10.0}, {26, 0.0}, {26, -1.0}, {26, 1.0e-6}}) {
        const Anomalous_Pair v = Anomalous_At_Energy(z, kev);
        EXPECT_FALSE(v.Ok) << z << " " << kev;
        EXPECT_EQ(v.Fp, 0.0f);
        EXPECT_EQ(v.Fpp, 0.0f);
    }
}
