// Reference tables: keys, counts, statistics and the telling rows, the load/free rule and look-ups.
#include "bondvalence/bv_tables.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

using namespace TSML_Bv_Tables;

namespace {
// Checks the contents, key order, look-ups and load/free behaviour of four reference tables: ions,
// bond-valence pairs, soft bond-valence pairs and soft ions. Each table sits behind a handle that
// is empty until its load call, so a case loads what it reads before it dereferences the handle or
// calls a counting helper. Look-ups return an index from 0, or -1 when nothing matches, while the
// row numbers in the lists of expected values count from 1. In the two pair tables a row is a
// cation and the 14 columns are anions.
int filled_bv(int k) {
    int n = 0;
    for (const auto& r : *Bv_Param_Table) n += r.D0[k] > 0.0f;
    return n;
}
// Here a column counts as filled when R0 + B reaches 1e-5. The same test would not work for the
// other pair table, whose empty cells still hold a B0 of 0.37.
int filled_soft(int k) {
    int n = 0;
    for (const auto& r : *Soft_Bv_Param_Table) n += (r.R0[k] + r.B[k] >= 1.0e-5f);
    return n;
}
} // namespace

TEST(IonTable, KeysCountsAndTellingRows) {
    // Freeing first makes the case start without a table, whatever ran before it in this process.
    Free_Ion_Table();
    EXPECT_FALSE(Ion_Table);
    Load_Ion_Table();
    ASSERT_TRUE(Ion_Table);
    ASSERT_EQ(Ion_Table->size(), 183u);
    const auto& t = *Ion_Table;
    EXPECT_EQ(t[0].Symb, "H+1 ");
    EXPECT_EQ(t[182].Symb, "DU-1");
    std::set<std::string> keys;
    int pos = 0, neg = 0, zero = 0;
    double soft_sum = 0;
    std::set<int> zs;
    for (const auto& r : t) {
        // A set drops repeats, so a size equal to the number of rows proves that no key occurs
        // twice.
        keys.insert(r.Symb);
        (r.Charge > 0 ? pos : r.Charge < 0 ? neg : zero)++;
        // Summed in double so that adding up adds next to no rounding error. Changing one softness
        // by clearly more than 0.0001 breaks the total even if its row is not listed below.
        soft_sum += r.Softness;
        // Rows such as NH+1 and DU-1 carry Z = -1 and are left out of the count of distinct
        // elements.
        if (r.Z > 0) zs.insert(r.Z);
    }
    EXPECT_EQ(keys.size(), 183u);
    EXPECT_EQ(pos, 170);
    EXPECT_EQ(neg, 11);
    EXPECT_EQ(zero, 2);
    EXPECT_EQ(zs.size(), 82u);
    EXPECT_NEAR(soft_sum, 22.14738, 1e-4);
    struct Row { int row; const char* s; int z, q, dq; float w; int pn, g, b; float r, sf; };
    const Row rows[] = {{1, "H+1 ", 1, 1, 1, 1.0079f, 1, 1, 0, 0.37f, 0.0f},
                        {4, "LI+1", 3, 1, 1, 6.941f, 1, 1, 1, 1.31f, 0.02847f},
                        {12, "O-2 ", 8, -2, -2, 15.9994f, 2, 6, 1, 1.33f, 0.14752f},
                        {25, "CL+7", 17, 7, -1, 35.4527f, 3, 7, 1, 0.99f, 0.00854f},
                        {29, "AR-0", 18, 0, 0, 39.948f, 3, 8, 1, 0.0f, 0.99999f},
                        {52, "FE+2", 26, 2, 3, 55.845f, 4, 8, 2, 1.26f, 0.13832f},
                        {135, "TB+4", 65, 4, 3, 158.9254f, 6, 0, 3, 1.61f, 0.99999f},
                        {182, "NH+1", -1, 1, 1, 18.04f, 4, 1, 0, 2.1f, 0.06993f},
                        {183, "DU-1", -1, -1, -1, 1.0079f, 1, 1, 0, 0.0f, 0.0f}};
    for (const auto& e : rows) {
        SCOPED_TRACE(e.s);
        const auto& r = t[e.row - 1];
        EXPECT_EQ(r.Symb, e.s);
        EXPECT_EQ(r.Z, e.z);
        EXPECT_EQ(r.Charge, e.q);
        EXPECT_EQ(r.Default_Charge, e.dq);
        // Exact comparison of floats holds here because both sides are the same decimal literal
        // rounded to float; no arithmetic comes between.
        EXPECT_EQ(r.Atomic_Weight, e.w);
        EXPECT_EQ(r.Principal_N, e.pn);
        EXPECT_EQ(r.Group, e.g);
        EXPECT_EQ(r.Block, e.b);
        EXPECT_EQ(r.Radius, e.r);
        EXPECT_EQ(r.Softness, e.sf);
    }
    EXPECT_EQ(t[static_cast<std::size_t>(Find_Ion_Exact("B+3 "))].Principal_N, 1);
    EXPECT_EQ(t[static_cast<std::size_t>(Find_Ion_Exact("BE+2"))].Principal_N, 2);
    EXPECT_EQ(t[static_cast<std::size_t>(Find_Ion_Exact("TB+3"))].Softness, 0.11187f);
}

TEST(IonTable, LookUpsAndLifecycle) {
    Load_Ion_Table();
    // A second load must not append: the size stays 183.
    Load_Ion_Table();
    EXPECT_EQ(Ion_Table->size(), 183u);
    // Stored keys are filled with blanks to four characters. The padded look-up adds the blank
    // itself, while the exact one finds H+1 only when the caller supplies it.
    EXPECT_EQ(Find_Ion_Padded("H+1"), 0);
    EXPECT_EQ(Find_Ion_Exact("H+1"), -1);
    EXPECT_EQ(Find_Ion_Exact("H+1 "), 0);
    EXPECT_EQ(Find_Ion_Padded("li+1"), -1);
    // In this table the key is NH+1, in row 182 and so at index 181. The five characters of NH4+1
    // match nothing.
    EXPECT_EQ(Find_Ion_Padded("NH4+1"), -1);
    EXPECT_EQ(Find_Ion_Padded("NH+1"), 181);
    Free_Ion_Table();
    Free_Ion_Table();
    EXPECT_FALSE(Ion_Table);
    // Without a table the look-up reports "not found"; it does not load one.
    EXPECT_EQ(Find_Ion_Padded("H+1"), -1);
}

TEST(BvParamTable, KeysAndStatistics) {
    Load_Bv_Param_Table();
    Load_Bv_Param_Table();
    ASSERT_EQ(Bv_Param_Table->size(), 247u);
    const auto& t = *Bv_Param_Table;
    EXPECT_EQ(t[0].Symb, "AC+3");
    EXPECT_EQ(t[246].Symb, "ZR+4");
    int blank = 0, nine = 0;
    for (std::size_t r = 0; r < t.size(); ++r) {
        // Reads the fourth character directly, so it needs keys padded to four. A blank there
        // means a three-character key such as B+3.
        blank += t[r].Symb[3] == ' ';
        nine += t[r].Symb.find('9') != std::string::npos;
        // Index 42 holds a second CF+3 row outside the alphabetical order, so the comparisons on
        // either side of it are skipped. All the other neighbours must rise strictly.
        if (r > 0 && r != 42 && r != 43) {
            EXPECT_LT(t[r - 1].Symb, t[r].Symb) << r + 1;
        }
    }
    EXPECT_EQ(t[42].Symb, "CF+3");
    EXPECT_EQ(blank, 37);
    EXPECT_EQ(nine, 41);
    // Counts of this build of the table (the published selection lacks some pairs; the reference
    // figures are 182 169 143 125 99 128 78 70 109 68 68 68 1 4).
    const int expect[14] = {180, 169, 141, 124, 99, 126, 78, 70, 107, 68, 68, 68, 1, 4};
    int total = 0;
    for (int k = 0; k < 14; ++k) {
        EXPECT_EQ(filled_bv(k), expect[k]) << Bv_Anion(k);
        total += filled_bv(k);
    }
    EXPECT_EQ(total, 1303);
    std::map<float, int> b0;
    float dmin = 10, dmax = 0;
    for (const auto& r : t)
        for (int k = 0; k < 14; ++k) {
            if (r.D0[k] > 0) {
                // Using a float as the map key works because equal literals give equal floats, so
                // the counts can be read back with 0.37f and the like.
                b0[r.B0[k]]++;
                EXPECT_GE(r.Ref[k], 1);
                EXPECT_LE(r.Ref[k], 34);
                dmin = std::min(dmin, r.D0[k]);
                dmax = std::max(dmax, r.D0[k]);
            } else {
                // An empty cell still carries B0 = 0.37. Only D0 tells whether a pair exists, and
                // code that tested B0 would take every cell as filled.
                EXPECT_EQ(r.D0[k], 0.0f);
                EXPECT_EQ(r.B0[k], 0.37f);
                EXPECT_EQ(r.Ref[k], 0);
            }
        }
    // The three common values cover 1179 + 64 + 52 = 1295 of the 1303 pairs. The other 8 have
    // their own B0, such as 0.94 or 0.519.
    EXPECT_EQ(b0[0.37f], 1179);
    EXPECT_EQ(b0[0.35f], 64);
    EXPECT_EQ(b0[0.40f], 52);
    EXPECT_EQ(dmin, 0.569f);
    EXPECT_EQ(dmax, 3.18f);
    for (const auto& r : t) {
        if (r.D0[12] > 0) {
            EXPECT_EQ(r.Symb, "U+2 ");
        }
        if (r.D0[13] > 0) {
            EXPECT_TRUE(r.Symb == "GA+1" || r.Symb == "MN+9" || r.Symb == "PR+3" || r.Symb == "RH+9");
        }
    }
}

TEST(BvParamTable, TellingRowsAndLookUps) {
    Load_Bv_Param_Table();
    const auto& t = *Bv_Param_Table;
    // CF+3 occurs at indices 37 and 42, and the look-up gives the first. The fill counts below
    // show why this matters: that row has 4 pairs, the later one has 1.
    EXPECT_EQ(Find_Bv_Param("CF+3"), 37);
    EXPECT_EQ(Find_Bv_Param("B+3 "), 17);
    EXPECT_EQ(Find_Bv_Param("FE+3"), 71);
    EXPECT_EQ(Find_Bv_Param("Fe+3"), -1);
    // row counts from 1 but k from 0: {72, 0, ...} is t[71].D0[0], the FE+3 row that the look-up
    // above finds at index 71.
    struct E { int row; int k; float d0, b0; int ref; };
    const E es[] = {{1, 0, 2.24f, 0.37f, 2},   {1, 3, 2.75f, 0.40f, 16}, {38, 2, 2.45f, 0.37f, 2},
                    {43, 2, 2.45f, 0.37f, 2},  {72, 0, 1.759f, 0.37f, 1}, {72, 8, 1.815f, 0.37f, 10},
                    {75, 0, 1.74f, 0.38f, 15}, {84, 0, 0.569f, 0.94f, 5}, {84, 1, 0.70779f, 0.558f, 34},
                    {114, 13, 2.32f, 0.37f, 2}, {129, 2, 2.619f, 0.37f, 19}, {224, 12, 2.08f, 0.37f, 5},
                    {228, 0, 2.051f, 0.519f, 18}, {228, 8, 1.93f, 0.35f, 5}, {247, 11, 1.79f, 0.37f, 2}};
    for (const auto& e : es) {
        SCOPED_TRACE(e.row);
        EXPECT_EQ(t[e.row - 1].D0[e.k], e.d0);
        EXPECT_EQ(t[e.row - 1].B0[e.k], e.b0);
        EXPECT_EQ(t[e.row - 1].Ref[e.k], e.ref);
    }
    const int nfill[][2] = {{1, 4}, {38, 4}, {43, 1}, {72, 5}, {75, 10}, {84, 2}, {114, 10}, {129, 3}, {224, 1}, {228, 4}, {247, 12}};
    for (const auto& nf : nfill) {
        int n = 0;
        for (int k = 0; k < 14; ++k) n += t[nf[0] - 1].D0[k] > 0;
        EXPECT_EQ(n, nf[1]) << nf[0];
    }
    EXPECT_EQ(t[0].D0[4], 0.0f);
    // An empty cell has reference 0, which gives the same "Unknown" as a number beyond the list.
    EXPECT_EQ(Bv_Reference(t[0].Ref[4]), "Unknown");
    EXPECT_EQ(Bv_Reference(2), "Brese and O'Keeffe, (1991), Acta Cryst. B47, 192-197 (extrapolated)");
    EXPECT_EQ(Bv_Reference(32), "Private communication");
    EXPECT_EQ(Bv_Reference(99), "Unknown");
    EXPECT_EQ(Bv_Anion_Column("SE-1"), 13);
    EXPECT_EQ(Bv_Anion_Column("O-2"), -1);
    Free_Bv_Param_Table();
    Free_Bv_Param_Table();
    EXPECT_FALSE(Bv_Param_Table);
}

TEST(SoftBvParamTable, KeysCountsAndTellingRows) {
    Load_Soft_Bv_Param_Table();
    ASSERT_EQ(Soft_Bv_Param_Table->size(), 168u);
    const auto& t = *Soft_Bv_Param_Table;
    EXPECT_EQ(t[0].Symb, "AG+1");
    EXPECT_EQ(t[167].Symb, "ZR+4");
    // Strictly rising order with no exception, so this table has no repeated key either.
    for (std::size_t r = 1; r < t.size(); ++r) EXPECT_LT(t[r - 1].Symb, t[r].Symb);
    // This build's counts from the softBV set (reference figures 148 103 92 54 47 88 55 41 21).
    const int expect[14] = {148, 104, 93, 55, 50, 88, 56, 45, 37, 0, 0, 0, 0, 0};
    for (int k = 0; k < 14; ++k) EXPECT_EQ(filled_soft(k), expect[k]) << Bv_Anion(k);
    int no_oxide = 0;
    for (const auto& r : t) {
        int n = 0;
        for (int k = 0; k < 14; ++k) {
            const bool f = r.R0[k] + r.B[k] >= 1.0e-5f;
            n += f;
            if (f) {
                EXPECT_GT(r.R0[k], 0.66f);
                EXPECT_LE(r.R0[k], 2.82304f);
                EXPECT_GE(r.B[k], 0.30f);
                EXPECT_LE(r.B[k], 0.786f);
                EXPECT_GE(r.Ref[k], 33);
                EXPECT_LE(r.Ref[k], 35);
                // Cutoffs come in steps of one half: 5.5 x 2 = 11 is whole, whereas 5.3 x 2 would
                // fail.
                EXPECT_EQ(r.R_Cutoff[k] * 2.0f, std::round(r.R_Cutoff[k] * 2.0f));
                // Nc may be 0 in a filled cell, as for AG+1 in column 6, so a reader has to allow
                // for that before using it.
                EXPECT_TRUE(r.Nc[k] == 0.0f || r.Nc[k] >= 1.0f);
            } else {
                EXPECT_EQ(r.R0[k] + r.B[k] + r.Nc[k] + r.R_Cutoff[k], 0.0f);
                EXPECT_EQ(r.Ref[k], 0);
            }
        }
        EXPECT_GE(n, 1) << r.Symb;
        no_oxide += r.R0[0] == 0.0f;
    }
    // Agrees with the first count above: 168 rows less 148 filled in column 0 leaves 20.
    EXPECT_EQ(no_oxide, 20);
    struct E { const char* s; int k; float r0, b, nc, cut; int ref; };
    const E es[] = {{"AG+1", 0, 1.78239f, 0.394f, 4.438f, 5.0f, 33}, {"AG+1", 6, 2.17409f, 0.385f, 0.0f, 5.0f, 34},
                    {"B+3 ", 8, 1.46869f, 0.315f, 0.0f, 4.0f, 34},   {"B+3 ", 3, 1.821f, 0.709f, 0.0f, 6.5f, 33},
                    {"CE+3", 1, 1.92656f, 0.458f, 12.75f, 5.5f, 34}, {"H+1 ", 1, 0.70779f, 0.558f, 2.0f, 4.5f, 35},
                    {"XE+2", 1, 1.77407f, 0.569f, 2.0f, 6.5f, 34},   {"ZR+4", 5, 2.26265f, 0.626f, 6.333f, 7.0f, 34},
                    {"FE+3", 0, 1.7084f, 0.42f, 5.733f, 5.0f, 33}};
    for (const auto& e : es) {
        SCOPED_TRACE(e.s);
        const int r = Find_Soft_Bv_Param(e.s);
        // Stops the case on a missing key, before -1 is used as an index.
        ASSERT_GE(r, 0);
        EXPECT_EQ(t[r].R0[e.k], e.r0);
        EXPECT_EQ(t[r].B[e.k], e.b);
        EXPECT_EQ(t[r].Nc[e.k], e.nc);
        EXPECT_EQ(t[r].R_Cutoff[e.k], e.cut);
        EXPECT_EQ(t[r].Ref[e.k], e.ref);
    }
    EXPECT_EQ(t[static_cast<std::size_t>(Find_Soft_Bv_Param("ZR+4"))].R0[8], 0.0f); // N-3 empty in this row
    EXPECT_EQ(t[1].R0[2] + t[1].B[2], 0.0f);                                       // AG+2 with CL-1
    EXPECT_EQ(Find_Soft_Bv_Param("Ag+1"), -1);
    Free_Soft_Bv_Param_Table();
    EXPECT_FALSE(Soft_Bv_Param_Table);
}

TEST(SoftIonTable, RowsRangesAndAgreement) {
    Load_Soft_Ion_Table();
    // Both tables are needed, since each ion row is compared with column 0 of its row in the pair
    // table.
    Load_Soft_Bv_Param_Table();
    ASSERT_EQ(Soft_Ion_Table->size(), 132u);
    const auto& t = *Soft_Ion_Table;
    EXPECT_EQ(t[0].Symb, "H+1  ");
    EXPECT_EQ(t[8].Symb, "NH4+1");
    EXPECT_EQ(t[131].Symb, "W+6  ");
    std::map<float, int> cut;
    for (const auto& r : t) {
        SCOPED_TRACE(r.Symb);
        EXPECT_EQ(r.Ref, 33);
        for (float v : {r.Nc, r.R0, r.R_Cutoff, r.D0, r.Rmin, r.Alpha}) EXPECT_NE(v, 0.0f);
        EXPECT_GE(r.Nc, 1.0f);
        EXPECT_LE(r.Nc, 11.79f);
        EXPECT_GE(r.D0, 0.23307f);
        EXPECT_LE(r.D0, 6.27677f);
        EXPECT_GE(r.Rmin, 1.03098f);
        EXPECT_LE(r.Rmin, 3.13121f);
        EXPECT_GE(r.Alpha, 1.74216f);
        EXPECT_LE(r.Alpha, 2.95858f);
        cut[r.R_Cutoff]++;
        // Keys have five characters here and four in the pair table. Cutting the fifth turns "W+6
        // " into "W+6 "; cutting NH4+1 would give "NH4+", so that key is mapped by hand.
        const std::string key = r.Symb == "NH4+1" ? "NH+1" : r.Symb.substr(0, 4);
        const int p = Find_Soft_Bv_Param(key);
        ASSERT_GE(p, 0);
        const auto& pr = (*Soft_Bv_Param_Table)[static_cast<std::size_t>(p)];
        // These two rows are left out of the comparison of values, though they too must pass the
        // range checks and have a row in the pair table.
        if (r.Symb != "RE+3 " && r.Symb != "NH4+1") {
            EXPECT_EQ(r.R0, pr.R0[0]);
            EXPECT_EQ(r.Nc, pr.Nc[0]);
            EXPECT_EQ(r.R_Cutoff, pr.R_Cutoff[0]);
            // Alpha is the inverse of B: for FE+3, 1 / 0.42 = 2.380952. The small tolerance allows
            // for its being stored with rounded digits.
            EXPECT_NEAR(r.Alpha, 1.0 / pr.B[0], 1.0e-6);
        }
    }
    // The counts add up to 132, the number of rows, so no other cutoff occurs.
    EXPECT_EQ(cut, (std::map<float, int>{{4.0f, 1}, {4.5f, 2}, {5.0f, 29}, {5.5f, 75}, {6.0f, 21}, {6.5f, 4}}));
    const int fe = Find_Soft_Ion("FE+3");
    ASSERT_EQ(fe, 39);
    EXPECT_EQ(t[39].D0, 1.66681f);
    EXPECT_EQ(t[39].Rmin, 1.86647f);
    EXPECT_EQ(t[39].Alpha, 2.380952f);
    EXPECT_EQ(t[69].D0, 0.81067f); // RE+3
    EXPECT_EQ(Find_Soft_Ion("H+1 "), 0);
    EXPECT_EQ(Find_Soft_Ion("NH4+"), -1);
    EXPECT_EQ(Find_Soft_Ion("Fe+3"), -1);
    EXPECT_EQ(Find_Soft_Ion("TI+2"), -1);
    (*Soft_Ion_Table)[0].Nc = 99.0f;
    // Loading over an existing table restores its rows: the 99 written above gives way to 1.923.
    Load_Soft_Ion_Table();
    EXPECT_EQ(t[0].Nc, 1.923f);
    Free_Soft_Ion_Table();
    Free_Soft_Ion_Table();
    EXPECT_FALSE(Soft_Ion_Table);
    Free_Soft_Bv_Param_Table();
}
